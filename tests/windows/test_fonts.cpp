// The fonts the windows ask for: each family is itself or its metric-compatible fallback,
// never Qt's last resort, and the texts sized for them fit their controls.
#include <memory>

#include <QAbstractButton>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

#include "Mesager.h"
#include "Unit1.h"
#include "font_fallbacks.h"
#include "qt_strings.h"

class TestFonts : public QObject {
    Q_OBJECT

private slots:
    // Under the offscreen platform on Windows Qt knows no font at all, so the fallbacks come
    // from the files, as on a Windows without Arial Narrow; on Linux fontconfig has them.
    void initTestCase() { windows::InstallFontFallbacks(QStringLiteral(TSL_FONTS_DIR)); }

    void requestedFamilyIsItselfOrItsFallback_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QStringList>("allowed");
        QTest::newRow("Times New Roman")
            << QStringLiteral("Times New Roman")
            << QStringList{QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")};
        QTest::newRow("Arial Narrow") << QStringLiteral("Arial Narrow")
                                      << QStringList{QStringLiteral("Arial Narrow"),
                                                     QStringLiteral("Liberation Sans Narrow")};
        const QStringList sans{QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"),
                               QStringLiteral("Liberation Sans")};
        QTest::newRow("Tahoma") << QStringLiteral("Tahoma") << sans;
        QTest::newRow("MS Shell Dlg 2") << QStringLiteral("MS Shell Dlg 2")
                                        << (sans + QStringList{QStringLiteral("MS Shell Dlg 2")});
        // What the articles' style sheets ask for.
        QTest::newRow("sans-serif")
            << QStringLiteral("sans-serif")
            << QStringList{QStringLiteral("Arial"), QStringLiteral("DejaVu Sans"),
                           QStringLiteral("Liberation Sans")};
        QTest::newRow("serif") << QStringLiteral("serif")
                               << QStringList{QStringLiteral("Times New Roman"),
                                              QStringLiteral("DejaVu Serif"),
                                              QStringLiteral("Liberation Serif")};
    }
    void requestedFamilyIsItselfOrItsFallback() {
        QFETCH(QString, family);
        QFETCH(QStringList, allowed);
        for (const bool bold : {false, true}) {
            QFont font(family);
            font.setPixelSize(16);
            font.setBold(bold);
            const QString got = QFontInfo(font).family();
            QVERIFY2(allowed.contains(got, Qt::CaseInsensitive), qPrintable(got));
        }
    }

    // Each label and button of the main and About windows holds its text whole, as laid out
    // at 100 %; at 125 and 150 % the fonts and the controls scale together.
    void textsFitTheirControls() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        windows::TForm1 form(windows::ToU16(dir.path() + QLatin1Char('/')));
        auto* about = new windows::TViw(&form);
        QList<QWidget*> controls;
        for (const char* name : {"Button1", "InBtn", "ViewBtn"})
            controls << form.findChild<QWidget*>(QString::fromLatin1(name));
        for (const char* name : {"Label1", "Label2"})
            controls << about->findChild<QWidget*>(QString::fromLatin1(name));
        for (QWidget* control : controls) {
            QVERIFY(control);
            const QFontMetrics metrics(control->font());
            QString text;
            QRect room = control->contentsRect();
            if (auto* label = qobject_cast<QLabel*>(control)) {
                text = label->text();
            } else {
                text = qobject_cast<QAbstractButton*>(control)->text();
                room.adjust(2, 2, -2, -2);  // the button's frame
            }
            const QString what =
                control->objectName() + QStringLiteral(": ") + QFontInfo(control->font()).family();
            QVERIFY2(metrics.height() <= room.height(), qPrintable(what));
            QVERIFY2(metrics.horizontalAdvance(text) <= room.width(), qPrintable(what));
        }
    }
};

QTEST_MAIN(TestFonts)
#include "test_fonts.moc"
