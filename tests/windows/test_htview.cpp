// The article viewer: reading pages in their encodings, our own page for a missing one,
// find-in-page, links, history, zoom and the window's reuse.
#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QComboBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>
#include <QTimer>
#include <QToolButton>
#include <QtEndian>
#include <QtTest>

#include <cmath>
#include <utility>

#ifdef Q_OS_UNIX
#include <signal.h>
#endif

#include "find_bar.h"
#include "htview.h"
#include "pdf_instead.h"
#include "markup_whitelist.h"
#include "article_browser.h"
#include "page_fixtures.h"
#include "panel.h"
#include "page_helper.h"
#include "page_measuring.h"
#include "special_files.h"
#include "window_test_support.h"

using page_fixtures::Cp1251;
using page_fixtures::Utf16;
using windows::ChoosePdfInstead;
using windows::FindBar;
using windows::PrintDialogLeadsSomewhere;
using windows::Thtv;

namespace {

// Holds ё twice, so a page decoded in the wrong encoding fails the comparisons; several tests look
// for this whole sentence in the shown text.
const QString kArticle = QStringLiteral("Грипп — острая вирусная инфекция. Ёлка и щётка.");

// Wraps a body in a whole page whose title is always «Статья»; head goes in before the title, so a
// meta charset or a style sheet placed there comes ahead of the body.
QString Page(const QString& body, const QString& head = {}) {
    return QStringLiteral("<html><head>%1<title>Статья</title></head><body>%2</body></html>")
        .arg(head, body);
}

// Makes any missing parent folders, then replaces the file's whole content; a failed open or short
// write fails the calling test with the path in the message.
void Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A file that is no regular file, named with this extension in folder: a FIFO made there,
// or a device name that needs nothing made.
QString NonRegular(const QString& folder, const QString& extension) {
    // The name comes from special_files, so this helper and the data rows that name the same file
    // agree on it.
    const QString path = folder + u'/' + special_files::NonRegularName(extension);
    // QVERIFY returns from the function it stands in, and a function returning QString cannot hold
    // it; the lambda called at once gives it a void function to leave.
    [&] { QVERIFY2(special_files::MakeNonRegular(path), qPrintable(path)); }();
    return path;
}

// Where the system makes no symbolic links for this user (Wine makes none), the cases about
// them cannot run; the rest still do.
constexpr const char* kNoLinks = "this system makes no symbolic links for this user";

// A square of one colour encoded as PNG in memory; the tests use it for images that must load, for
// files outside the folder and for a data address.
QByteArray PngBytes(int side, Qt::GlobalColor colour) {
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A PNG chunk: its length, type, data and CRC-32.
QByteArray PngChunk(const QByteArray& type, const QByteArray& data) {
    // Four bytes reserved, then filled with the length in big-endian order; the length counts the
    // data only, not the type or the CRC.
    QByteArray chunk(4, '\0');
    qToBigEndian(quint32(data.size()), chunk.data());
    chunk += type + data;
    // CRC-32 as PNG uses it: reflected polynomial 0xEDB88320, started and finished with all ones,
    // taken over the type and the data but not the length.
    quint32 crc = 0xffffffffu;
    for (const char byte : type + data) {
        crc ^= quint8(byte);
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is XORed in only for a set bit, without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    QByteArray sum(4, '\0');
    qToBigEndian(crc ^ 0xffffffffu, sum.data());
    return chunk + sum;
}

// A PNG that claims this size and holds no pixels at all.
QByteArray PngDeclaring(quint32 width, quint32 height) {
    // The 13-byte IHDR body: width, height, bit depth and colour type, with compression, filter
    // and interlace left at zero.
    QByteArray header(13, '\0');
    qToBigEndian(width, header.data());
    qToBigEndian(height, header.data() + 4);
    header[8] = 8;  // bits per sample
    header[9] = 6;  // RGBA
    // Signature, IHDR and IEND only, with no IDAT: for 100000 x 100000 at 4 bytes a pixel the
    // header alone claims forty billion bytes while the file is a few dozen.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) + PngChunk("IEND", {});
}

// A 1 x 1 PNG whose compressed text chunks hold `chunks` times 64 MiB of text.
QByteArray PngWithTextBomb(int chunks) {
    const QByteArray png = PngBytes(1, Qt::red);
    // qCompress puts the length in front of the zlib stream.
    const QByteArray text = QByteArray("k\0\0", 3) + qCompress(QByteArray(64 << 20, 'a'), 9).mid(4);
    // The last 12 bytes are the IEND chunk: 4 of length, 4 of type, no data and 4 of CRC; the text
    // chunks are inserted before it.
    const qsizetype end = png.size() - 12;  // IEND
    QByteArray bomb = png.left(end);
    // Every chunk holds the same compressed text, so 8 chunks claim 8 x 64 MiB = 512 MiB once
    // inflated.
    for (int i = 0; i < chunks; ++i) bomb += PngChunk("zTXt", text);
    return bomb + png.mid(end);
}

// A progressive JPEG of a plain picture whose scans come `times` times over: each pass is
// decoded over every block of the picture again.
QByteArray JpegRepeatingItsScans(int side, int times) {
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // Progressive writing splits the picture into several scans, each beginning with an SOS
    // marker.
    writer.setProgressiveScanWrite(true);
    writer.write(image);
    // Entropy-coded data stuffs each 0xFF, so these two bytes are markers only.
    const qsizetype scans = bytes.indexOf(QByteArray("\xff\xda"));
    // The EOI marker ends the stream; everything between the first SOS and it is the run of scans.
    const qsizetype end = bytes.lastIndexOf(QByteArray("\xff\xd9"));
    // Header up to the first SOS, the whole run of scans times over, then the EOI: with times = 40
    // a decoder goes through every scan forty times.
    return bytes.left(scans) + bytes.mid(scans, end - scans).repeated(times) + bytes.mid(end);
}

// A PNG of 16 bits per sample, which decodes to 8 bytes a pixel.
QByteArray Png16Bit(int side) {
    // 2048 a side at 8 bytes a pixel decodes to 2048 x 2048 x 8 = 32 MiB, however small the file.
    QImage image(side, side, QImage::Format_RGBA64);
    image.fill(Qt::darkMagenta);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Pages judged by the helper's own limits of CPU time and memory alone: with the machine's
// cores busy, the viewer's wait for a verdict would refuse pages that fit.
class HelperTimeByItsOwnLimits {
public:
    // Raises the viewer's wait for the helper to 30 s while the object lives; the destructor puts
    // back kPageHelperTimeoutMs even when a failing check ends the test early.
    HelperTimeByItsOwnLimits() { page_measure::PageHelper::SetTimeoutMs(30000); }
    ~HelperTimeByItsOwnLimits() {
        page_measure::PageHelper::SetTimeoutMs(page_measure::kPageHelperTimeoutMs);
    }
    // Not copyable, so the normal timeout is put back exactly once.
    HelperTimeByItsOwnLimits(const HelperTimeByItsOwnLimits&) = delete;
    HelperTimeByItsOwnLimits& operator=(const HelperTimeByItsOwnLimits&) = delete;
};

// The size of the image the view holds for this address, as it would draw it.
QSize ImageSize(QTextBrowser* view, const QString& src) {
    // Looked up under the address as the page wrote it, relative or not; a resource may be held as
    // a decoded image, a pixmap or raw bytes still to decode.
    const QVariant resource = view->document()->resource(QTextDocument::ImageResource, QUrl(src));
    if (resource.userType() == QMetaType::QImage) return resource.value<QImage>().size();
    if (resource.userType() == QMetaType::QPixmap) return resource.value<QPixmap>().size();
    if (resource.userType() == QMetaType::QByteArray)
        return QImage::fromData(resource.toByteArray()).size();
    // Nothing held gives an invalid size, which equals none of the sizes the rows expect.
    return {};
}

// Where the link to href sits in the view, in viewport coordinates.
QPoint LinkPoint(QTextBrowser* view, const QString& href) {
    QTextDocument* document = view->document();
    // Walks every fragment of every block in document order; the first fragment whose anchor is
    // href decides.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().anchorHref() == href) {
                QTextCursor cursor(document);
                // The middle character of the fragment rather than its edge, so the point lies on
                // the link's own text.
                cursor.setPosition(fragment.position() + fragment.length() / 2);
                return view->cursorRect(cursor).center();
            }
        }
    }
    // Negative coordinates mark a link not found; ClickLink fails the test on them with the href
    // in the message.
    return {-1, -1};
}

void ClickLink(QTextBrowser* view, const QString& href) {
    const QPoint point = LinkPoint(view, href);
    QVERIFY2(point.x() >= 0, qPrintable(href));
    // The point is in viewport coordinates, as cursorRect gives it, so the click goes to the
    // viewport, not the view.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, point);
}

// Types text as key presses carrying the characters, Cyrillic included.
void Type(QWidget* widget, const QString& text) {
    // Key_unknown with the text attached: the widget gets the character itself, Cyrillic or not,
    // without any key code for it.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void PressMouse(QWidget* widget, Qt::MouseButton button) {
    // Press and release are sent straight to the widget at its centre; the release holds no button
    // any more, so the back and forward mouse buttons reach the window as a full click.
    const QPoint centre = widget->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, centre, widget->mapToGlobal(centre), button, button,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, widget->mapToGlobal(centre), button,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// A dark colour scheme as desktop themes set one.
QPalette DarkPalette() {
    // Every colour role a page, the panel or the find bar could draw with is set at once, so
    // backgrounds turn dark and text turns light together.
    QPalette dark;
    const QColor window(53, 53, 53), base(61, 61, 61), text(230, 230, 230);
    for (const auto& [role, colour] :
         {std::pair{QPalette::Window, window}, std::pair{QPalette::Base, base},
          std::pair{QPalette::AlternateBase, window}, std::pair{QPalette::Button, window},
          std::pair{QPalette::WindowText, text}, std::pair{QPalette::Text, text},
          std::pair{QPalette::ButtonText, text}, std::pair{QPalette::Link, QColor(42, 130, 218)}}) {
        dark.setColor(role, colour);
    }
    return dark;
}

// sRGB relative luminance: each channel is linearised, the 0.03928 threshold splitting the linear
// part from the power curve, then weighted 0.2126, 0.7152 and 0.0722; white gives 1, black 0.
double Luminance(QRgb pixel) {
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(pixel)) + 0.7152 * channel(qGreen(pixel)) +
           0.0722 * channel(qBlue(pixel));
}

// The lighter luminance over the darker, each plus 0.05: white on black gives 1.05 / 0.05 = 21, a
// colour on itself 1; the tests demand at least 4.5.
double Contrast(QRgb a, QRgb b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The commonest colour in an area of an image, taken as its background, and the contrast
// of the text drawn on it: the pixel farthest from the background (the core of a glyph).
struct TextOnBackground {
    // The commonest colour of the measured area.
    QColor background;
    // Highest contrast between any colour in the area and the background: 1 when the area holds
    // one colour only.
    double contrast = 0;
};

TextOnBackground Measure(const QImage& image, const QRect& area) {
    QHash<QRgb, int> counts;
    // Clipped to the image, so an area reaching past the grab counts only the pixels inside it.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // Strictly greater: on a tie the colour met first stays, and the hash's order is
        // unspecified.
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    // Starts at 1, the contrast of the background with itself; an empty area leaves background 0
    // and contrast 1.
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, Contrast(it.key(), background));
    return {QColor(background), best};
}

// The first line of the page's first paragraph of ordinary text, in viewport coordinates.
QRect FirstParagraphLine(QTextBrowser* view) {
    QTextDocument* document = view->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // Headings and blocks under 20 characters after trimming are passed over, so the measured
        // line is a paragraph of body text.
        if (block.blockFormat().headingLevel() != 0 || block.text().trimmed().size() < 20) continue;
        // Blocks inside a table are passed over as well.
        if (QTextCursor(block).currentTable()) continue;
        const QRectF bounds = document->documentLayout()->blockBoundingRect(block);
        const QTextLine line = block.layout()->lineAt(0);
        // The block's bounds plus the first line's offset give document coordinates; the width is
        // the text's natural width, not the block's, and subtracting the scroll bars' values moves
        // the rectangle into the viewport that is grabbed.
        return QRectF(bounds.left() + line.x(), bounds.top() + line.y(), line.naturalTextWidth(),
                      line.height())
            .toAlignedRect()
            .translated(-view->horizontalScrollBar()->value(), -view->verticalScrollBar()->value());
    }
    // No such paragraph gives an empty rectangle, which readableUnderADarkPalette rejects.
    return {};
}

// Sets a palette on the application for as long as it lives.
class ApplicationPalette {
public:
    // Keeps the application's palette before replacing it; the destructor puts it back even when a
    // check ends the test early, so later tests run on the usual colours.
    explicit ApplicationPalette(const QPalette& palette) : saved_(QApplication::palette()) {
        QApplication::setPalette(palette);
    }
    ~ApplicationPalette() { QApplication::setPalette(saved_); }
    // Not copyable, so the saved palette is put back exactly once.
    ApplicationPalette(const ApplicationPalette&) = delete;
    ApplicationPalette& operator=(const ApplicationPalette&) = delete;

private:
    QPalette saved_;
};

using window_testing::ModalCatcher;
using window_testing::UrlRecorder;

}  // namespace

// Each test function gets a fresh viewer from init and loses it in cleanup; all of them share one
// temporary folder for the test object's whole life.
class TestHtview : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsPagesInTheirEncodings_data();
    void showsPagesInTheirEncodings();
    void sampleArticlesReadWithoutGarbling();
    void windowLook();
    void unreadablePagesShowOurOwnPage_data();
    void unreadablePagesShowOurOwnPage();
    void refusedPagesGoToErrorReport_data();
    void refusedPagesGoToErrorReport();
    void strangePagesAtTheLimitsAreShown_data();
    void strangePagesAtTheLimitsAreShown();
    void relativeImageLoads();
    void findCountsAndStepsThroughMatches();
    void findNothingShowsCueAndEscapeClears();
    void findFollowsThePage();
    void secondPageReusesTheWindow();
    void samePageAgainIsReadAgain();
    void closeAndReopenKeepsSizeAndPlace();
    void externalLinksGoToTheDesktop();
    void internalLinksAndHistory();
    void zoomKeysAndWheel();
    void zoomStopsWhereTheShownPageStillFits();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void ctrlWHidesLikeTheCloseBox_data();
    void ctrlWHidesLikeTheCloseBox();
    void accessibleRole();
    void articleIsAReadableDocument();
    void hostileResourcesAreLeftOut_data();
    void hostileResourcesAreLeftOut();
    void styleSheetsOnlyFromTheArticleFolder();
    void pageGivenOutsideTheFolderIsShown();
    void hostileLinksAreNotFollowed_data();
    void hostileLinksAreNotFollowed();
    void preparedPagesReadAsMeasured_data();
    void preparedPagesReadAsMeasured();
    void hostilePagesAreShownWithinBoundsOrRefused_data();
    void hostilePagesAreShownWithinBoundsOrRefused();
    void ctrlPOpensThePrintDialogWithPdf();
    void printsThePageAsPdf();
    void pdfInsteadWhereNoPrinterIsSetUp();
    void readableUnderADarkPalette_data();
    void readableUnderADarkPalette();
    void findBarReadableUnderADarkPalette();
    void findCountIsInTheAccessibleName();
    void contextMenuDrivesTheViewer_data();
    void contextMenuDrivesTheViewer();
    void ctrlHomeAndEndGoToTheEnds();
    void helperMeasuresHostilePages_data();
    void helperMeasuresHostilePages();
    void failingHelperRefusesThePage_data();
    void failingHelperRefusesThePage();

private:
    // Writes bytes under the temporary folder at name and returns the full path, ready for ShowHT.
    QString Fixture(const QString& name, const QByteArray& bytes);
    // Shows the page and waits until the viewer is the active window, which every test that sends
    // keys needs.
    void ShowActive(const QString& page);

    // Made with the test object and removed with it: files written by one test stay for the later
    // ones, so a test that needs a name fresh or absent writes or removes it itself.
    QTemporaryDir dir_;
    // Owned here between init and cleanup; its article folder is bio inside dir_.
    Thtv* viewer_ = nullptr;
};

QString TestHtview::Fixture(const QString& name, const QByteArray& bytes) {
    const QString path = dir_.filePath(name);
    Write(path, bytes);
    return path;
}

void TestHtview::ShowActive(const QString& page) {
    viewer_->ShowHT(page);
    // ShowHT must show the window by itself; no test calls show.
    QVERIFY(viewer_->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(viewer_));
}

void TestHtview::init() {
    // A temporary folder that could not be made fails each test at once.
    QVERIFY(dir_.isValid());
    // The article folder dir_/bio need not exist yet; tests that need it make it.
    viewer_ = new Thtv(dir_.filePath(QStringLiteral("bio")));
}

void TestHtview::cleanup() {
    delete viewer_;
    viewer_ = nullptr;
}

void TestHtview::showsPagesInTheirEncodings_data() {
    QTest::addColumn<QByteArray>("bytes");
    // The heading and kArticle in one body, so each encoding must carry ё and the rest alike.
    const QString body = QStringLiteral("<h1>Грипп</h1><p>") + kArticle + QStringLiteral("</p>");
    QTest::newRow("UTF-8 with meta charset")
        << Page(body,
                QStringLiteral(
                    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"))
               .toUtf8();
    // No charset at all: the viewer must tell Windows-1251 from UTF-8 by the bytes alone.
    QTest::newRow("Windows-1251 without charset") << Cp1251(Page(body));
    QTest::newRow("Windows-1251 with charset") << Cp1251(
        Page(body, QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; "
                                  "charset=windows-1251\">")));
}

void TestHtview::showsPagesInTheirEncodings() {
    QFETCH(QByteArray, bytes);
    // Every row writes the same file name, replacing the previous row's bytes.
    const QString path = Fixture(QStringLiteral("article.html"), bytes);
    viewer_->ShowHT(path);
    QVERIFY(viewer_->isVisible());
    // The viewer is not modal, so the main window stays usable beside it.
    QVERIFY(!viewer_->isModal());
    const QString text = viewer_->wb1->toPlainText();
    QVERIFY2(text.contains(kArticle), qPrintable(text));
    // The source is the local file's own URL, which the history and link tests compare against.
    QCOMPARE(viewer_->wb1->source(), QUrl::fromLocalFile(path));
    QCOMPARE(viewer_->wb1->documentTitle(), QStringLiteral("Статья"));
}

void TestHtview::sampleArticlesReadWithoutGarbling() {
    // Reads the articles kept with the sources; the test is skipped where there are none.
    const QDir bio(QStringLiteral(TSL_SOURCE_DIR "/data/bio"));
    const QStringList pages = bio.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    if (pages.isEmpty()) QSKIP("no sample articles in data/bio");
    for (const QString& name : pages) {
        viewer_->ShowHT(bio.filePath(name));
        const QString text = viewer_->wb1->toPlainText();
        // UTF-8 read as Windows-1251 turns every Russian letter into "Р" or "С" and another.
        QVERIFY2(!text.contains(QChar::ReplacementCharacter), qPrintable(name));
        // Every Russian article holds at least one of the commonest short words, so garbling that
        // leaves no replacement characters still fails here.
        QVERIFY2(text.contains(QStringLiteral(" и ")) || text.contains(QStringLiteral(" в ")),
                 qPrintable(name));
        QVERIFY2(!viewer_->wb1->documentTitle().isEmpty(), qPrintable(name));
    }
}

void TestHtview::windowLook() {
    // Object name and title are fixed values; the title is what the desktop shows for the window.
    QCOMPARE(viewer_->objectName(), QStringLiteral("htv"));
    QCOMPARE(viewer_->windowTitle(), QStringLiteral("Просмотр"));
    QVERIFY(viewer_->isWindow());
    viewer_->ShowHT(Fixture(QStringLiteral("a.html"), Page(QStringLiteral("a")).toUtf8()));
    // The frame geometry includes the window frame, so 800 x 600 is the outer size.
    QCOMPARE(viewer_->frameGeometry().size(), QSize(800, 600));
    QCOMPARE(viewer_->Button1->text(), QStringLiteral("Найти на странице"));
    // A 41-pixel panel holds the button at 6,6; the view fills the rest of the window below it.
    QCOMPARE(viewer_->Button1->geometry(), QRect(6, 6, 131, 25));
    QCOMPARE(viewer_->Panel1->geometry(), QRect(0, 0, viewer_->width(), 41));
    QCOMPARE(viewer_->wb1->geometry(), QRect(0, 41, viewer_->width(), viewer_->height() - 41));
    // The panel keeps a fixed light colour of its own rather than the palette's, which
    // findBarReadableUnderADarkPalette checks under dark colours.
    QCOMPARE(viewer_->Panel1->palette().color(QPalette::Window), QColor(255, 251, 240));
    QVERIFY(viewer_->FindBar1->isHidden());
    // Every control must carry an accessible name; its object name goes into the failure message.
    for (QWidget* control :
         {static_cast<QWidget*>(viewer_->wb1), static_cast<QWidget*>(viewer_->Button1),
          static_cast<QWidget*>(viewer_->FindBar1->FindEdit),
          static_cast<QWidget*>(viewer_->FindBar1->FindNextButton),
          static_cast<QWidget*>(viewer_->FindBar1->FindPrevButton),
          static_cast<QWidget*>(viewer_->FindBar1->FindCloseButton)}) {
        QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
    }
}

void TestHtview::unreadablePagesShowOurOwnPage_data() {
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("heading");
    // Each row names a path relative to the temporary folder and the heading the viewer's own page
    // must show for it.
    QTest::newRow("missing file") << QStringLiteral("bio/нет-такой.html")
                                  << QStringLiteral("Страница не найдена");
    QTest::newRow("missing folder")
        << QStringLiteral("nowhere/x.html") << QStringLiteral("Страница не найдена");
    // Something exists at that path but is a folder, so its heading differs from the missing
    // cases.
    QTest::newRow("a folder, not a page")
        << QStringLiteral("bio") << QStringLiteral("Страница не открывается");
}

void TestHtview::unreadablePagesShowOurOwnPage() {
    QFETCH(QString, relative);
    QFETCH(QString, heading);
    // bio is made so that the first row is a missing file in an existing folder and the last is
    // that folder itself.
    QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("bio")));
    const QString path = dir_.filePath(relative);
    viewer_->ShowHT(path);
    QVERIFY(viewer_->isVisible());
    const QString text = viewer_->wb1->toPlainText();
    QVERIFY2(text.contains(heading), qPrintable(text));
    // The page names the path in native separators, as the system shows it.
    QVERIFY2(text.contains(QDir::toNativeSeparators(path)), qPrintable(text));
}

void TestHtview::refusedPagesGoToErrorReport_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    // kMaxPageBytes + 1 spaces is one byte over; strangePagesAtTheLimitsAreShown shows exactly
    // kMaxPageBytes, so the limit includes its own value.
    QTest::newRow("larger than the limit")
        << QByteArray(windows::kMaxPageBytes + 1, ' ') << QStringLiteral("слишком велика");
    // Each table is left open, so the next one nests inside its cell: kMaxTableDepth + 1 tables
    // deep.
    QTest::newRow("tables nested too deep")
        << QStringLiteral("<table><tr><td>x").repeated(windows::kMaxTableDepth + 1).toUtf8()
        << QStringLiteral("слишком сложна");
    // kMaxElementDepth + 1 divs left open, one inside the next.
    QTest::newRow("elements nested too deep")
        << QStringLiteral("<div>а").repeated(windows::kMaxElementDepth + 1).toUtf8()
        << QStringLiteral("слишком сложна");
}

void TestHtview::refusedPagesGoToErrorReport() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QString small =
        Fixture(QStringLiteral("small.html"), Page(QStringLiteral("Маленькая")).toUtf8());
    const QString bad = Fixture(QStringLiteral("bad.html"), bytes);

    // Hidden viewer: the report comes, the viewer stays hidden.
    {
        ModalCatcher catcher;
        viewer_->ShowHT(bad);
        QCOMPARE(catcher.Name(), QStringLiteral("ErrorReport"));
        QVERIFY2(catcher.Text().contains(reason), qPrintable(catcher.Text()));
        QVERIFY2(catcher.Text().contains(QDir::toNativeSeparators(bad)),
                 qPrintable(catcher.Text()));
        // A refused page never shows a hidden viewer; the modal report is all the user sees.
        QVERIFY(!viewer_->isVisible());
    }
    // Shown viewer: the page it shows stays, and so does its history.
    viewer_->ShowHT(small);
    {
        ModalCatcher catcher;
        viewer_->ShowHT(bad);
        QCOMPARE(catcher.Name(), QStringLiteral("ErrorReport"));
    }
    QVERIFY(viewer_->isVisible());
    QCOMPARE(viewer_->wb1->source(), QUrl::fromLocalFile(small));
    QVERIFY(viewer_->wb1->toPlainText().contains(QStringLiteral("Маленькая")));
    // No back entry: the refused page never entered the history.
    QVERIFY(!viewer_->wb1->isBackwardAvailable());
}

void TestHtview::strangePagesAtTheLimitsAreShown_data() {
    QTest::addColumn<QByteArray>("bytes");
    // Exactly at the size limit, in bytes that are neither markup nor text.
    QTest::newRow("zero bytes up to the size limit") << QByteArray(windows::kMaxPageBytes, '\0');
    QTest::newRow("one word up to the size limit") << QByteArray(windows::kMaxPageBytes, 'w');
    QTest::newRow("tables nested to the limit")
        << QStringLiteral("<table border=1><tr><td>x").repeated(windows::kMaxTableDepth).toUtf8();
    QTest::newRow("lists nested to the limit")
        << QStringLiteral("<ul><li>x").repeated(windows::kMaxElementDepth / 2).toUtf8();
    QTest::newRow("random bytes") << [] {
        QByteArray bytes(256 * 1024, '\0');
        // A fixed seed gives the same 256 KiB on every run; each step multiplies by 1664525 and
        // adds 1013904223 modulo 2^32, and only the top byte is kept because the low bits of such
        // a generator repeat in short cycles.
        quint32 state = 12345;
        for (char& byte : bytes) {
            state = state * 1664525u + 1013904223u;
            byte = static_cast<char>(state >> 24);
        }
        return bytes;
    }();
}

void TestHtview::strangePagesAtTheLimitsAreShown() {
    QFETCH(QByteArray, bytes);
    const QString path = Fixture(QStringLiteral("strange.html"), bytes);
    viewer_->ShowHT(path);
    QVERIFY(viewer_->isVisible());
    QCOMPARE(viewer_->wb1->source(), QUrl::fromLocalFile(path));
    // Find and zoom run on the page with no check of their outcome: the row passes when every call
    // returns.
    viewer_->FindBar1->Open();
    viewer_->FindBar1->FindEdit->setText(QStringLiteral("x"));
    viewer_->FindBar1->FindNext();
    viewer_->ZoomIn();
}

void TestHtview::relativeImageLoads() {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The picture sits in a subfolder of the article folder and the page links it relatively.
    QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("bio/pics")));
    QVERIFY(image.save(dir_.filePath(QStringLiteral("bio/pics/dot.png"))));
    const QString path = Fixture(QStringLiteral("bio/page.html"),
                                 Page(QStringLiteral("<img src=\"pics/dot.png\">")).toUtf8());
    viewer_->ShowHT(path);
    // Looked up under the relative address exactly as the page wrote it.
    const QVariant resource = viewer_->wb1->document()->resource(
        QTextDocument::ImageResource, QUrl(QStringLiteral("pics/dot.png")));
    QImage loaded;
    // Either form is accepted; both must come to the same 4 x 4 picture.
    if (resource.userType() == QMetaType::QByteArray) {
        QVERIFY(loaded.loadFromData(resource.toByteArray()));
    } else {
        loaded = resource.value<QImage>();
    }
    QCOMPARE(loaded.size(), QSize(4, 4));
}

void TestHtview::findCountsAndStepsThroughMatches() {
    // Windows-1251 without charset, matches in every letter case, one inside a longer word
    // and one across a change of formatting.
    const QString path = Fixture(
        QStringLiteral("gripp.html"),
        Cp1251(Page(QStringLiteral("<h1>Грипп</h1><p>При гриппе и простуде. ГРИПП опасен.</p>"
                                   "<p>Прививка от <b>гр</b>иппа.</p><p>грипп</p>"))));
    ShowActive(path);
    FindBar* bar = viewer_->FindBar1;

    // Ctrl+F sent to the window itself, not to a control, opens the bar with focus in its field.
    QTest::keyClick(viewer_, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(bar->isVisible());
    QCOMPARE(QApplication::focusWidget(), bar->FindEdit);
    Type(bar->FindEdit, QStringLiteral("ГРИПП"));
    // Five matches in document order: "Грипп" in the heading, "гриппе", "ГРИПП", "гриппа" split by
    // the bold tag, and the last "грипп"; the first is current.
    QCOMPARE(bar->FindCount->text(), QStringLiteral("1 из 5"));
    const QList<QTextEdit::ExtraSelection> highlights = viewer_->wb1->extraSelections();
    // One highlight per match, each selecting the five letters in whatever case they were written.
    QCOMPARE(highlights.size(), 5);
    for (const auto& highlight : highlights) {
        QCOMPARE(highlight.cursor.selectedText().toLower(), QStringLiteral("грипп"));
    }

    // A key, its modifiers, the widget it is sent to and the count expected after it.
    struct Key {
        int key;
        Qt::KeyboardModifiers modifiers;
        QWidget* target;
        const char* counter;
    };
    // Return steps on and Shift+Return back; from 1, Shift with keypad Enter wraps to 5 and from 5
    // Return wraps to 1; F3 works from the page as well as from the field.
    const Key keys[] = {
        {Qt::Key_Return, Qt::NoModifier, bar->FindEdit, "2 из 5"},
        {Qt::Key_Return, Qt::ShiftModifier, bar->FindEdit, "1 из 5"},
        {Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier, bar->FindEdit,
         "5 из 5"},                                                 // wraps back
        {Qt::Key_Return, Qt::NoModifier, bar->FindEdit, "1 из 5"},  // wraps on
        {Qt::Key_F3, Qt::NoModifier, viewer_->wb1, "2 из 5"},
        {Qt::Key_F3, Qt::NoModifier, viewer_->wb1, "3 из 5"},
        {Qt::Key_F3, Qt::ShiftModifier, bar->FindEdit, "2 из 5"},
    };
    for (const Key& key : keys) {
        QTest::keyClick(key.target, static_cast<Qt::Key>(key.key), key.modifiers);
        QCOMPARE(bar->FindCount->text(), QString::fromUtf8(key.counter));
    }
    // The current match is the one the view was moved to.
    QCOMPARE(viewer_->wb1->textCursor().position(), highlights[1].cursor.selectionStart());

    // The buttons step exactly as the keys do.
    bar->FindNextButton->click();
    QCOMPARE(bar->FindCount->text(), QStringLiteral("3 из 5"));
    bar->FindPrevButton->click();
    QCOMPARE(bar->FindCount->text(), QStringLiteral("2 из 5"));

    // Typing on keeps the place where possible: "гриппа" matches only in "гриппа".
    Type(bar->FindEdit, QStringLiteral("а"));
    // Only the split "гриппа" matches, so the count falls to one.
    QCOMPARE(bar->FindCount->text(), QStringLiteral("1 из 1"));
    QTest::keyClick(bar->FindEdit, Qt::Key_Backspace);
    // Back to five matches, staying on the one "гриппа" was: heading, "гриппе", "ГРИПП", then
    // "гриппа" is the fourth.
    QCOMPARE(bar->FindCount->text(), QStringLiteral("4 из 5"));
}

void TestHtview::findNothingShowsCueAndEscapeClears() {
    const QString path = Fixture(QStringLiteral("p.html"),
                                 Page(QStringLiteral("<p>Простуда и кашель.</p>")).toUtf8());
    ShowActive(path);
    FindBar* bar = viewer_->FindBar1;
    // The field's colour before any search, for comparing the not-found cue against.
    const QColor normal = bar->FindEdit->palette().color(QPalette::Base);

    // Clicking the button opens the bar just as Ctrl+F does.
    QTest::mouseClick(viewer_->Button1, Qt::LeftButton);
    QVERIFY(bar->isVisible());
    QCOMPARE(QApplication::focusWidget(), bar->FindEdit);
    Type(bar->FindEdit, QStringLiteral("КАШ"));
    QCOMPARE(bar->FindCount->text(), QStringLiteral("1 из 1"));
    QCOMPARE(bar->FindEdit->palette().color(QPalette::Base), normal);

    // The field now holds "КАШЕЛЬЖ", which the page does not contain.
    Type(bar->FindEdit, QStringLiteral("ЕЛЬЖ"));
    QCOMPARE(bar->FindCount->text(), QStringLiteral("Не найдено"));
    const QColor cue = bar->FindEdit->palette().color(QPalette::Base);
    QVERIFY(cue != normal);
    // The cue is a reddish tint: its red exceeds its green by more than 30.
    QVERIFY(cue.red() > cue.green() + 30);
    QVERIFY(viewer_->wb1->extraSelections().isEmpty());
    QTest::keyClick(bar->FindEdit, Qt::Key_Return);  // nothing to step to; nothing breaks
    QCOMPARE(bar->FindCount->text(), QStringLiteral("Не найдено"));

    // Back to "КАШЕЛЬ": one match, highlighted again.
    QTest::keyClick(bar->FindEdit, Qt::Key_Backspace);
    QCOMPARE(viewer_->wb1->extraSelections().size(), 1);
    // Escape hides the bar, drops its highlights and gives focus back to the page.
    QTest::keyClick(bar->FindEdit, Qt::Key_Escape);
    QVERIFY(bar->isHidden());
    QVERIFY(viewer_->wb1->extraSelections().isEmpty());
    QCOMPARE(QApplication::focusWidget(), viewer_->wb1);
    QVERIFY(viewer_->isVisible());  // Escape closes the bar, not the window

    // Ctrl+F again brings back the search with its text selected, ready to be replaced.
    QTest::keyClick(viewer_->wb1, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(bar->isVisible());
    // The text kept from before, upper case as typed, selected so the next key replaces it.
    QCOMPARE(bar->FindEdit->selectedText(), QStringLiteral("КАШЕЛЬ"));
    QCOMPARE(bar->FindCount->text(), QStringLiteral("1 из 1"));
    // Select all and delete leave an empty field: no count and no highlights.
    QTest::keyClick(bar->FindEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(bar->FindEdit, Qt::Key_Delete);
    QCOMPARE(bar->FindCount->text(), QString());
    QVERIFY(viewer_->wb1->extraSelections().isEmpty());
}

void TestHtview::findFollowsThePage() {
    // Two matches in the first page, one in the second.
    const QString first =
        Fixture(QStringLiteral("one.html"), Page(QStringLiteral("Грипп, грипп.")).toUtf8());
    const QString second =
        Fixture(QStringLiteral("two.html"), Page(QStringLiteral("грипп")).toUtf8());
    ShowActive(first);
    // Opens the bar as the button does; setText alone runs the search, no key is typed.
    viewer_->Button1Click();
    viewer_->FindBar1->FindEdit->setText(QStringLiteral("грипп"));
    QCOMPARE(viewer_->FindBar1->FindCount->text(), QStringLiteral("1 из 2"));
    // Showing another page reruns the open search on that page.
    viewer_->ShowHT(second);
    QCOMPARE(viewer_->FindBar1->FindCount->text(), QStringLiteral("1 из 1"));
    QCOMPARE(viewer_->wb1->extraSelections().size(), 1);
    // Going back reruns it too, on the first page's two matches.
    QTest::keyClick(viewer_, Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(viewer_->wb1->source(), QUrl::fromLocalFile(first));
    QCOMPARE(viewer_->FindBar1->FindCount->text(), QStringLiteral("1 из 2"));
}

void TestHtview::secondPageReusesTheWindow() {
    const QString first =
        Fixture(QStringLiteral("first.html"), Page(QStringLiteral("Первая")).toUtf8());
    const QString second =
        Fixture(QStringLiteral("second.html"), Cp1251(Page(QStringLiteral("Вторая"))));
    // Counted before any page, the hidden viewer included: no page may add a window beside it.
    const auto windows = QApplication::topLevelWidgets().size();
    viewer_->ShowHT(first);
    // A size the user chose must survive the next page.
    viewer_->resize(700, 500);
    viewer_->ShowHT(second);
    QVERIFY(viewer_->isVisible());
    QCOMPARE(QApplication::topLevelWidgets().size(), windows);
    QCOMPARE(viewer_->size(), QSize(700, 500));
    QCOMPARE(viewer_->wb1->toPlainText(), QStringLiteral("Вторая"));
    // The first page stays in the history behind the second.
    QVERIFY(viewer_->wb1->isBackwardAvailable());
}

void TestHtview::samePageAgainIsReadAgain() {
    const QString path =
        Fixture(QStringLiteral("same.html"), Page(QStringLiteral("Старый текст")).toUtf8());
    viewer_->ShowHT(path);
    // The same file rewritten in another encoding before it is asked for again.
    Write(path, Cp1251(Page(QStringLiteral("Новый текст"))));
    viewer_->ShowHT(path);
    QCOMPARE(viewer_->wb1->toPlainText(), QStringLiteral("Новый текст"));
    // Showing the same path again reads the file afresh and adds no history entry.
    QVERIFY(!viewer_->wb1->isBackwardAvailable());
}

void TestHtview::closeAndReopenKeepsSizeAndPlace() {
    const QString first =
        Fixture(QStringLiteral("first.html"), Page(QStringLiteral("Первая")).toUtf8());
    const QString second =
        Fixture(QStringLiteral("second.html"), Page(QStringLiteral("Вторая")).toUtf8());
    viewer_->ShowHT(first);
    // Geometry set after the first page, then the window closed as by the close box.
    const QRect placed(40, 30, 620, 430);
    viewer_->setGeometry(placed);
    QVERIFY(viewer_->close());
    QVERIFY(!viewer_->isVisible());
    viewer_->ShowHT(second);
    QVERIFY(viewer_->isVisible());
    // The next page reopens the window at the same place and size.
    QCOMPARE(viewer_->geometry(), placed);
    QCOMPARE(viewer_->wb1->toPlainText(), QStringLiteral("Вторая"));
}

void TestHtview::externalLinksGoToTheDesktop() {
    // Records the URLs handed to the desktop instead of opening them.
    UrlRecorder recorder;
    for (const char* scheme : {"http", "https", "mailto"}) {
        // Each scheme's URLs go to the recorder's "open" slot for the length of the test.
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "open");
    }
    const QString path =
        Fixture(QStringLiteral("links.html"),
                Page(QStringLiteral("<p><a href=\"http://example.org/a\">сайт</a></p>"
                                    "<p><a href=\"https://www.who.int/ru\">ВОЗ</a></p>"
                                    "<p><a href=\"mailto:doctor@example.org\">письмо</a></p>"))
                    .toUtf8());
    ShowActive(path);
    for (const char* href :
         {"http://example.org/a", "https://www.who.int/ru", "mailto:doctor@example.org"}) {
        ClickLink(viewer_->wb1, QString::fromLatin1(href));
    }
    // Handlers removed before any check, so a failing check cannot leave them in place for later
    // tests.
    for (const char* scheme : {"http", "https", "mailto"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));

    const QList<QUrl> expected{QUrl(QStringLiteral("http://example.org/a")),
                               QUrl(QStringLiteral("https://www.who.int/ru")),
                               QUrl(QStringLiteral("mailto:doctor@example.org"))};
    QCOMPARE(recorder.urls, expected);
    // External links never replace the page shown.
    QCOMPARE(viewer_->wb1->source(), QUrl::fromLocalFile(path));
    QVERIFY(viewer_->wb1->toPlainText().contains(QStringLiteral("ВОЗ")));
}

void TestHtview::internalLinksAndHistory() {
    UrlRecorder recorder;
    // Local files handed to the desktop are recorded as well.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    const QString start = Fixture(
        QStringLiteral("bio/start.html"),
        Page(QStringLiteral(
                 "<p><a href=\"more/next.html\">дальше</a> <a href=\"missing.html\">нет</a> "
                 "<a href=\"pic.png\">картинка</a></p>"))
            .toUtf8());
    // The next page is in Windows-1251, so a followed link is decoded by its own bytes, not the
    // first page's encoding.
    const QString next = Fixture(
        QStringLiteral("bio/more/next.html"),
        Cp1251(Page(QStringLiteral("<p>Следующая <a href=\"../start.html\">назад</a></p>"))));
    ShowActive(start);

    ClickLink(viewer_->wb1, QStringLiteral("more/next.html"));
    QCOMPARE(viewer_->wb1->source(), QUrl::fromLocalFile(next));
    QVERIFY(viewer_->wb1->toPlainText().contains(QStringLiteral("Следующая")));

    // Alt+Left on the page goes back and Alt+Right on the button goes forward: the keys act
    // wherever focus is in the window.
    QTest::keyClick(viewer_->wb1, Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(viewer_->wb1->source(), QUrl::fromLocalFile(start));
    QTest::keyClick(viewer_->Button1, Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(viewer_->wb1->source(), QUrl::fromLocalFile(next));
    // The mouse's back and forward buttons move through the history over the page and over the
    // panel alike.
    PressMouse(viewer_->wb1->viewport(), Qt::BackButton);
    QCOMPARE(viewer_->wb1->source(), QUrl::fromLocalFile(start));
    PressMouse(viewer_->wb1->viewport(), Qt::ForwardButton);
    QCOMPARE(viewer_->wb1->source(), QUrl::fromLocalFile(next));
    PressMouse(viewer_->Panel1, Qt::BackButton);
    QCOMPARE(viewer_->wb1->source(), QUrl::fromLocalFile(start));

    // A link to a page that is not there shows our page; Back returns from it.
    ClickLink(viewer_->wb1, QStringLiteral("missing.html"));
    QVERIFY(viewer_->wb1->toPlainText().contains(QStringLiteral("Страница не найдена")));
    // Back from our page returns to the start page with its text, so our page took a history entry
    // of its own.
    QTest::keyClick(viewer_->wb1, Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(viewer_->wb1->source(), QUrl::fromLocalFile(start));
    QVERIFY(viewer_->wb1->toPlainText().contains(QStringLiteral("дальше")));

    // A link to a picture goes to its own program.
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QVERIFY(picture.save(dir_.filePath(QStringLiteral("bio/pic.png"))));
    // The picture is made just before the click, so the link leads to an existing file in the
    // folder.
    ClickLink(viewer_->wb1, QStringLiteral("pic.png"));
    // Removed before the comparison, so a failure cannot leave the handler in place.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(recorder.urls,
             QList<QUrl>{QUrl::fromLocalFile(dir_.filePath(QStringLiteral("bio/pic.png")))});
    QCOMPARE(viewer_->wb1->source(), QUrl::fromLocalFile(start));
}

void TestHtview::zoomKeysAndWheel() {
    ShowActive(Fixture(QStringLiteral("z.html"), Page(QStringLiteral("Текст")).toUtf8()));
    QTextBrowser* view = viewer_->wb1;
    // Point size at 100 percent, to compare after the reset.
    const qreal normal = view->font().pointSizeF();
    QCOMPARE(viewer_->ZoomPercent(), 100);

    // One step up from 100 gives 110; two steps down from there give 90; Ctrl+0 returns to 100.
    QTest::keyClick(view, Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(viewer_->ZoomPercent(), 110);
    QVERIFY(view->font().pointSizeF() > normal);
    // The document's default font follows the view's, so text without a size of its own scales
    // with the zoom.
    QCOMPARE(view->document()->defaultFont().pointSizeF(), view->font().pointSizeF());
    QTest::keyClick(view, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(viewer_->ZoomPercent(), 90);
    QTest::keyClick(view, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(viewer_->ZoomPercent(), 100);
    QCOMPARE(view->font().pointSizeF(), normal);

    const QPoint centre = view->viewport()->rect().center();
    // A delta of 120 is one wheel notch: with Ctrl held it is one zoom step.
    QWheelEvent up(centre, view->viewport()->mapToGlobal(centre), {}, QPoint(0, 120), Qt::NoButton,
                   Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &up);
    QCOMPARE(viewer_->ZoomPercent(), 110);
    // Half notches add up: the first -60 changes nothing, the second completes a notch and steps
    // down to 100.
    QWheelEvent half(centre, view->viewport()->mapToGlobal(centre), {}, QPoint(0, -60),
                     Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &half);
    QCOMPARE(viewer_->ZoomPercent(), 110);
    QApplication::sendEvent(view->viewport(), &half);
    QCOMPARE(viewer_->ZoomPercent(), 100);

    // Thirty steps each way pass both bounds: 300 percent at most, 50 at least, and further steps
    // change nothing.
    for (int i = 0; i < 30; ++i) viewer_->ZoomIn();
    QCOMPARE(viewer_->ZoomPercent(), 300);
    for (int i = 0; i < 30; ++i) viewer_->ZoomOut();
    QCOMPARE(viewer_->ZoomPercent(), 50);
}

// A page measured fit in the normal size would be laid out taller than Qt's layout takes
// at three times that size: the zoom stops before it.
void TestHtview::zoomStopsWhereTheShownPageStillFits() {
    // The page takes the helper long to measure; the longer wait keeps a busy machine from
    // refusing it.
    const HelperTimeByItsOwnLimits generous;
    // 60000 short lines, one paragraph: fit at 100 percent but too tall at 300.
    ShowActive(Fixture(QStringLiteral("tall.html"), "<p>" + QByteArray("x<br>").repeated(60000)));
    QTextBrowser* view = viewer_->wb1;
    QVERIFY(view->toPlainText().startsWith(u'x'));
    // Zooms in until a step changes nothing, that is until the zoom stops.
    for (int before = 0; before != viewer_->ZoomPercent();) {
        before = viewer_->ZoomPercent();
        viewer_->ZoomIn();
    }
    // It must stop above 100, yet below the 300 ceiling that zoomKeysAndWheel reaches on a short
    // page.
    QVERIFY2(viewer_->ZoomPercent() > 100 && viewer_->ZoomPercent() < 300,
             qPrintable(QString::number(viewer_->ZoomPercent())));
    QVERIFY(view->toPlainText().startsWith(u'x'));
    // The laid-out height stays under twice kMaxLaidOutHeight at the zoom it stopped at.
    QVERIFY(view->document()->documentLayout()->documentSize().height() <
            page_measure::kMaxLaidOutHeight * 2);
    // ZoomReset returns to 100 from a stopped zoom as from any other.
    viewer_->ZoomReset();
    QCOMPARE(viewer_->ZoomPercent(), 100);
}

void TestHtview::enterPressesTheFocusedButton_data() {
    // Key codes are stored as int; keypad Enter is sent below with the keypad modifier a keypad
    // key carries.
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
}

void TestHtview::enterPressesTheFocusedButton() {
    QFETCH(int, key);
    ShowActive(Fixture(QStringLiteral("page.html"), Page(QStringLiteral("Текст")).toUtf8()));
    QVERIFY(viewer_->FindBar1->isHidden());
    // Tab focus, as when the user tabs onto the button.
    viewer_->Button1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(viewer_->Button1, static_cast<Qt::Key>(key),
                    key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QVERIFY(viewer_->FindBar1->isVisible());
    QCOMPARE(QApplication::focusWidget(), viewer_->FindBar1->FindEdit);
}

void TestHtview::ctrlWHidesLikeTheCloseBox_data() {
    // Object names of the widget focused before Ctrl+W, found with findChild.
    QTest::addColumn<QString>("focus");
    QTest::newRow("page") << "wb1";
    QTest::newRow("button") << "Button1";
    QTest::newRow("find field") << "FindEdit";
}

// The window only hides, keeps its place and size, and the next page shows it again.
void TestHtview::ctrlWHidesLikeTheCloseBox() {
    QFETCH(QString, focus);
    ShowActive(Fixture(QStringLiteral("page.html"), Page(QStringLiteral("Текст")).toUtf8()));
    // The bar is opened first so its field is visible and can take focus in the last row.
    viewer_->Button1Click();
    const QRect placed(40, 30, 620, 430);
    viewer_->setGeometry(placed);
    QWidget* target = viewer_->findChild<QWidget*>(focus);
    QVERIFY(target);
    target->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(target, Qt::Key_W, Qt::ControlModifier);
    QVERIFY(!viewer_->isVisible());
    // Not deleted on close: the same viewer object must serve the next page.
    QVERIFY(!viewer_->testAttribute(Qt::WA_DeleteOnClose));
    ShowActive(Fixture(QStringLiteral("next.html"), Page(QStringLiteral("Дальше")).toUtf8()));
    QCOMPARE(viewer_->geometry(), placed);
    QCOMPARE(viewer_->wb1->toPlainText(), QStringLiteral("Дальше"));
}

void TestHtview::accessibleRole() {
    // The viewer is a top-level window to accessibility tools, its panel a pane.
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(viewer_);
    QVERIFY(window);
    QCOMPARE(window->role(), QAccessible::Window);
    QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(viewer_->Panel1);
    QVERIFY(panel);
    QCOMPARE(panel->role(), QAccessible::Pane);

    // The find bar is a group of its own in the panel, beside the button, holding its controls.
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(viewer_->FindBar1);
    QVERIFY(bar);
    QCOMPARE(bar->role(), QAccessible::Grouping);
    QCOMPARE(bar->text(QAccessible::Name), QStringLiteral("Поиск на странице"));
    // The bar's accessible parent is the panel, not the window.
    QCOMPARE(bar->parent()->object(), viewer_->Panel1);
    QList<QObject*> children;
    for (int i = 0; i < bar->childCount(); ++i) children << bar->child(i)->object();
    for (QObject* control : {static_cast<QObject*>(viewer_->FindBar1->FindEdit),
                             static_cast<QObject*>(viewer_->FindBar1->FindNextButton),
                             static_cast<QObject*>(viewer_->FindBar1->FindCount)}) {
        QVERIFY2(children.contains(control), qPrintable(control->objectName()));
    }
    // The button exposes no accessible children of its own.
    QCOMPARE(QAccessible::queryAccessibleInterface(viewer_->Button1)->childCount(), 0);
}

// The article is a document whose text is read by position, as a screen reader reads it.
void TestHtview::articleIsAReadableDocument() {
    viewer_->ShowHT(Fixture(
        QStringLiteral("doc.html"),
        Page(QStringLiteral("<h1>Грипп</h1><p>") + kArticle + QStringLiteral("</p>")).toUtf8()));
    QAccessibleInterface* article = QAccessible::queryAccessibleInterface(viewer_->wb1);
    QVERIFY(article);
    QCOMPARE(article->role(), QAccessible::Document);
    QCOMPARE(article->text(QAccessible::Name), QStringLiteral("Статья"));
    QVERIFY(article->state().readOnly);
    QAccessibleTextInterface* text = article->textInterface();
    QVERIFY(text);
    // The text as a reader gets it: the heading, a line break, then kArticle; "Грипп\n" takes
    // offsets 0 to 5, so 6 to 11 is the article's first word.
    const QString whole = QStringLiteral("Грипп\n") + kArticle;
    QCOMPARE(text->characterCount(), whole.size());
    QCOMPARE(text->text(0, text->characterCount()), whole);
    QCOMPARE(text->text(6, 11), QStringLiteral("Грипп"));
    // Out-of-range offsets are held to the text.
    QCOMPARE(text->text(-5, 5), QStringLiteral("Грипп"));
    // From the last character to ten past the end gives that last character only.
    QCOMPARE(text->text(whole.size() - 1, whole.size() + 10), whole.right(1));
    // Selecting through the accessible interface moves the view's own cursor.
    text->setSelection(0, 6, 11);
    QCOMPARE(text->selectionCount(), 1);
    QCOMPARE(viewer_->wb1->textCursor().selectedText(), QStringLiteral("Грипп"));
    text->removeSelection(0);
    QCOMPARE(text->selectionCount(), 0);
}

void TestHtview::hostileResourcesAreLeftOut_data() {
    QTest::addColumn<QString>("src");
    QTest::addColumn<QSize>("size");
    // Every resource left out must come back as 1 x 1; only the image inside the folder keeps its
    // 4 x 4.
    const QSize leftOut(1, 1);
    QTest::newRow("image in the folder loads") << QStringLiteral("dot.png") << QSize(4, 4);
    // Devices whose reading never ends.
    QTest::newRow("/dev/zero") << QStringLiteral("/dev/zero") << leftOut;
    QTest::newRow("/dev/urandom") << QStringLiteral("/dev/urandom") << leftOut;
    // A file 300 MiB long with no image in it.
    QTest::newRow("300 MB sparse image") << QStringLiteral("huge.png") << leftOut;
    QTest::newRow("image that is no regular file")
        << special_files::NonRegularName(QStringLiteral("png")) << leftOut;
    QTest::newRow("symbolic link out of the folder")
        << QStringLiteral("outside-link.png") << leftOut;
    // %00 is an escaped NUL; a name cut there must reach no file.
    QTest::newRow("NUL after a link out of the folder")
        << QStringLiteral("outside-link.png%00.png") << leftOut;
    QTest::newRow("NUL after an image in the folder") << QStringLiteral("dot.png%00") << leftOut;
    QTest::newRow("symbolic link to a device") << QStringLiteral("zero-link.png") << leftOut;
    QTest::newRow("../ out of the folder") << QStringLiteral("../outside/dot.png") << leftOut;
    // "bio-x" begins with "bio" but is a folder beside it.
    QTest::newRow("sibling folder named like the article folder")
        << QStringLiteral("../bio-x/dot.png") << leftOut;
    QTest::newRow("symbolic link into a sibling named like it")
        << QStringLiteral("sibling-link.png") << leftOut;
    QTest::newRow("absolute path out of the folder")
        << QUrl::fromLocalFile(dir_.filePath(QStringLiteral("outside/dot.png"))).toString()
        << leftOut;
    // A remote address on the local machine; remote images are not fetched.
    QTest::newRow("remote") << QStringLiteral("http://127.0.0.1:9/dot.png") << leftOut;
    // Even an image carried in the address itself is left out.
    QTest::newRow("data address") << QStringLiteral("data:image/png;base64,") +
                                         PngBytes(4, Qt::red).toBase64()
                                  << leftOut;
    QTest::newRow("not an image") << QStringLiteral("text.png") << leftOut;
    QTest::newRow("image too large once decoded") << QStringLiteral("bomb.png") << leftOut;
}

void TestHtview::hostileResourcesAreLeftOut() {
    QFETCH(QString, src);
    QFETCH(QSize, size);
    // Folders made in every row, since any row may be the first to run.
    QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("bio")));
    QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("outside")));
    const QString bio = dir_.filePath(QStringLiteral("bio"));
    Write(bio + QStringLiteral("/dot.png"), PngBytes(4, Qt::red));
    Write(dir_.filePath(QStringLiteral("outside/dot.png")), PngBytes(4, Qt::red));
    Write(dir_.filePath(QStringLiteral("bio-x/dot.png")), PngBytes(4, Qt::red));
    // linked records whether every symbolic link could be made; in each later && MakeLink comes
    // first, so every link is still tried after one fails.
    bool linked = special_files::MakeLink(dir_.filePath(QStringLiteral("bio-x/dot.png")),
                                          bio + QStringLiteral("/sibling-link.png"));
    Write(bio + QStringLiteral("/text.png"), QByteArray("just words"));
    {
        // Resized in its own scope, so the file is closed before the page reads it.
        QFile huge(bio + QStringLiteral("/huge.png"));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.resize(300LL * 1024 * 1024));  // sparse: takes no room on disk
    }
    {
        // A small file that claims 20000 x 20000 pixels.
        QImage wide(20000, 1, QImage::Format_Mono);
        wide.fill(0);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // A picture of one colour compresses to a small file however many pixels it claims.
        QVERIFY(wide.scaled(20000, 20000).save(&buffer, "PNG"));
        Write(bio + QStringLiteral("/bomb.png"), png);
    }
    // The name matches the data row's NonRegularName for png.
    NonRegular(bio, QStringLiteral("png"));
    linked = special_files::MakeLink(dir_.filePath(QStringLiteral("outside/dot.png")),
                                     bio + QStringLiteral("/outside-link.png")) &&
             linked;
    linked = special_files::MakeLink(QStringLiteral("/dev/zero"),
                                     bio + QStringLiteral("/zero-link.png")) &&
             linked;
    // Only rows about links are skipped where links cannot be made; the others run.
    if (src.contains(QLatin1String("-link.")) && !linked) QSKIP(kNoLinks);

    const QString page = Fixture(
        QStringLiteral("bio/images.html"),
        Page(QStringLiteral("<p>До</p><img src=\"%1\"><p>После</p>").arg(src.toHtmlEscaped()))
            .toUtf8());
    viewer_->ShowHT(page);
    QCOMPARE(viewer_->wb1->source(), QUrl::fromLocalFile(page));
    // Text after the image shows, so a left-out image does not stop the page.
    QVERIFY(viewer_->wb1->toPlainText().contains(QStringLiteral("После")));
    viewer_->wb1->document()->size();  // lays the page out, which draws on the image
    QCOMPARE(ImageSize(viewer_->wb1, src), size);
}

void TestHtview::styleSheetsOnlyFromTheArticleFolder() {
    const QString bio = dir_.filePath(QStringLiteral("bio"));
    QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("outside")));
    // The sheet inside the folder colours paragraphs red, the one outside green.
    Write(bio + QStringLiteral("/red.css"), QByteArray("p { color: #ff0000 }"));
    Write(dir_.filePath(QStringLiteral("outside/green.css")), QByteArray("p { color: #00ff00 }"));
    const bool linked = special_files::MakeLink(dir_.filePath(QStringLiteral("outside/green.css")),
                                                bio + QStringLiteral("/green-link.css"));
    // Only the file name, so the page links the sheet relatively from bio.
    const QString nonRegular = QFileInfo(NonRegular(bio, QStringLiteral("css"))).fileName();
    // Rewrites the same page with the given sheet, shows it and reads the colour at the first
    // paragraph's second character.
    const auto colourOf = [this](const QString& href) {
        const QString page = Fixture(
            QStringLiteral("bio/styled.html"),
            Page(
                QStringLiteral("<p>Текст</p>"),
                QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"%1\">").arg(href))
                .toUtf8());
        viewer_->ShowHT(page);
        QTextCursor cursor(viewer_->wb1->document());
        cursor.setPosition(1);
        return cursor.charFormat().foreground().color();
    };
    QCOMPARE(colourOf(QStringLiteral("red.css")), QColor(255, 0, 0));
    for (const QString& href :
         {QStringLiteral("green-link.css"), QStringLiteral("green-link.css%00.css"),
          QStringLiteral("../outside/green.css"), nonRegular, QStringLiteral("/dev/urandom"),
          QStringLiteral("/dev/zero")}) {
        // A missing link skips only its own entries, with a warning, because QSKIP would end the
        // whole loop.
        if (href.startsWith(QLatin1String("green-link")) && !linked) {
            qWarning("%s: %s", kNoLinks, qPrintable(href));
            continue;
        }
        const QColor colour = colourOf(href);
        // Red is refused too, so the previous page's sheet must not carry over to the rewritten
        // page.
        QVERIFY2(colour != QColor(0, 255, 0) && colour != QColor(255, 0, 0), qPrintable(href));
        QVERIFY2(viewer_->wb1->toPlainText().contains(QStringLiteral("Текст")), qPrintable(href));
    }
}

void TestHtview::pageGivenOutsideTheFolderIsShown() {
    // The main window names the page as the knowledge base links it, ".." and all.
    Fixture(QStringLiteral("outside/given.html"), Page(QStringLiteral("Снаружи")).toUtf8());
    QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("bio")));
    // The path goes through ".." out of bio and into outside.
    const QString given = dir_.filePath(QStringLiteral("bio/../outside/given.html"));
    viewer_->ShowHT(given);
    QVERIFY(viewer_->wb1->toPlainText().contains(QStringLiteral("Снаружи")));
    // Still only a regular file: anything else named so shows our page at once.
    QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("outside")));
    const QString nonRegular =
        QFileInfo(NonRegular(dir_.filePath(QStringLiteral("outside")), QStringLiteral("html")))
            .fileName();
    // The same route to a file that is no regular file.
    viewer_->ShowHT(dir_.filePath(QStringLiteral("bio/../outside/") + nonRegular));
    QVERIFY(viewer_->wb1->toPlainText().contains(QStringLiteral("Страница не открывается")));
}

void TestHtview::hostileLinksAreNotFollowed_data() {
    QTest::addColumn<QString>("href");
    QTest::addColumn<QString>("shown");  // our page's words; empty when handed to the desktop
    // Words of our page when a link leads out of the article folder.
    const QString outside = QStringLiteral("за пределы папки статей");
    QTest::newRow("../ out of the folder") << QStringLiteral("../../../../etc/passwd") << outside;
    QTest::newRow("page outside the folder") << QStringLiteral("../outside/given.html") << outside;
    QTest::newRow("symbolic link to a page outside") << QStringLiteral("escape.html") << outside;
    QTest::newRow("page in a sibling folder named like it")
        << QStringLiteral("../bio-x/given.html") << outside;
    QTest::newRow("picture in a sibling folder named like it")
        << QStringLiteral("../bio-x/photo.png") << outside;
    // The system ends a name at NUL: "escape.html%00.html" would open escape.html itself.
    const QString control = QStringLiteral("управляющий символ");
    // A NUL, a line break or a C1 control in the name shows our page for control characters.
    QTest::newRow("NUL after a link to a page outside")
        << QStringLiteral("escape.html%00.html") << control;
    QTest::newRow("NUL after a picture") << QStringLiteral("photo.png%00.png") << control;
    QTest::newRow("line break in the name") << QStringLiteral("photo%0A.png") << control;
    QTest::newRow("C1 control in the name") << QStringLiteral("photo%C2%85.png") << control;
    // One row per program file special_files lists for this system, each refused as an executable.
    for (const special_files::ProgramFile& program : special_files::ProgramFiles())
        QTest::newRow(program.row) << program.name << QStringLiteral("исполняемый файл");
    // Files the desktop could run or pass to a program are refused by their type, not their name:
    // fake.png is a desktop entry.
    QTest::newRow("script that does not count as a program")
        << QStringLiteral("script.sh") << QStringLiteral("другого типа");
    QTest::newRow("desktop entry")
        << QStringLiteral("app.desktop") << QStringLiteral("другого типа");
    QTest::newRow("desktop entry named as a picture")
        << QStringLiteral("fake.png") << QStringLiteral("другого типа");
    QTest::newRow("PostScript picture")
        << QStringLiteral("figure.eps") << QStringLiteral("другого типа");
    QTest::newRow("playlist") << QStringLiteral("radio.pls") << QStringLiteral("другого типа");
    // Anything that is no regular file gets our page too.
    QTest::newRow("no regular file") << special_files::NonRegularName(QStringLiteral("png"))
                                     << QStringLiteral("не на обычный файл");
    QTest::newRow("missing file") << QStringLiteral("missing.png")
                                  << QStringLiteral("Файл не найден");
    // Only an ordinary picture and a PDF go to the desktop, with an empty shown column.
    QTest::newRow("picture") << QStringLiteral("photo.png") << QString();
    QTest::newRow("PDF") << QStringLiteral("leaflet.pdf") << QString();
}

void TestHtview::hostileLinksAreNotFollowed() {
    QFETCH(QString, href);
    QFETCH(QString, shown);
    const QString bio = dir_.filePath(QStringLiteral("bio"));
    Fixture(QStringLiteral("outside/given.html"), Page(QStringLiteral("Снаружи")).toUtf8());
    // The link is tried before the skip, so rows that do not need it still run.
    const bool linked = special_files::MakeLink(dir_.filePath(QStringLiteral("outside/given.html")),
                                                bio + QStringLiteral("/escape.html"));
    if (href == QLatin1String("escape.html") && !linked) QSKIP(kNoLinks);
    Fixture(QStringLiteral("bio-x/given.html"), Page(QStringLiteral("Рядом")).toUtf8());
    Write(dir_.filePath(QStringLiteral("bio-x/photo.png")), PngBytes(2, Qt::blue));
    // Program files named as pictures hold real PNG bytes; the rest hold a script that would
    // create /tmp/ran if run.
    for (const special_files::ProgramFile& program : special_files::ProgramFiles()) {
        const QByteArray bytes = program.name.endsWith(QLatin1String(".png"))
                                     ? PngBytes(2, Qt::blue)
                                     : QByteArray("#!/bin/sh\ntouch /tmp/ran\n");
        QVERIFY(special_files::MakeProgram(bio + u'/' + program.name, bytes));
    }
    Write(bio + QStringLiteral("/script.sh"), QByteArray("#!/bin/sh\ntouch /tmp/ran\n"));
    const QByteArray entry("[Desktop Entry]\nType=Application\nName=x\nExec=touch /tmp/ran\n");
    Write(bio + QStringLiteral("/app.desktop"), entry);
    Write(bio + QStringLiteral("/fake.png"), entry);
    Write(bio + QStringLiteral("/figure.eps"),
          QByteArray("%!PS-Adobe-3.0 EPSF-3.0\n(/etc/passwd) (r) file\n"));
    Write(bio + QStringLiteral("/radio.pls"),
          QByteArray("[playlist]\nFile1=http://example.invalid/a\nNumberOfEntries=1\n"));
    Write(bio + QStringLiteral("/photo.png"), PngBytes(2, Qt::blue));
    Write(bio + QStringLiteral("/leaflet.pdf"),
          QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<<>>\nendobj\n"));
    NonRegular(bio, QStringLiteral("png"));
    // Removed in case an earlier test left one in the shared folder.
    QFile::remove(bio + QStringLiteral("/missing.png"));

    UrlRecorder recorder;
    // Local files handed to the desktop are recorded, not opened.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    const QString start =
        Fixture(QStringLiteral("bio/links.html"),
                Page(QStringLiteral("<p>Начало <a href=\"%1\">ссылка</a></p>").arg(href)).toUtf8());
    ShowActive(start);
    ClickLink(viewer_->wb1, href);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    // An empty shown column: the file goes to the desktop under its canonical path and the viewer
    // stays on the start page.
    if (shown.isEmpty()) {
        QCOMPARE(
            recorder.urls,
            QList<QUrl>{QUrl::fromLocalFile(QFileInfo(bio + u'/' + href).canonicalFilePath())});
        QCOMPARE(viewer_->wb1->source(), QUrl::fromLocalFile(start));
        return;
    }
    QVERIFY2(recorder.urls.isEmpty(), qPrintable(recorder.urls.value(0).toString()));
    // Our page takes the link's own address, resolved against the start page.
    const QUrl target = QUrl::fromLocalFile(start).resolved(QUrl(href));
    QCOMPARE(viewer_->wb1->source(), target);
    QVERIFY2(viewer_->wb1->toPlainText().contains(shown), qPrintable(viewer_->wb1->toPlainText()));
    // Neither a system file's contents nor the outside page may appear.
    QVERIFY(!viewer_->wb1->toPlainText().contains(QStringLiteral("root:")));
    QVERIFY(!viewer_->wb1->toPlainText().contains(QStringLiteral("Снаружи")));
    // Back returns to the article; Forward shows our page again, not the file.
    QTest::keyClick(viewer_->wb1, Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(viewer_->wb1->source(), QUrl::fromLocalFile(start));
    QTest::keyClick(viewer_->wb1, Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(viewer_->wb1->source(), target);
    QVERIFY2(viewer_->wb1->toPlainText().contains(shown), qPrintable(viewer_->wb1->toPlainText()));
    // No script ran: the marker file it would make is absent.
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/ran")));
}

namespace {

// The root frame counts 1 and each frame inside adds one: a page with two nested tables gives 3.
int FrameDepth(QTextFrame* frame) {
    int deepest = 0;
    for (QTextFrame* child : frame->childFrames()) deepest = std::max(deepest, FrameDepth(child));
    return deepest + 1;
}

}  // namespace

void TestHtview::preparedPagesReadAsMeasured_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("refused");
    // Eighteen tables, each nested in the last cell, each opened with the given spelling.
    const auto tables = [](const QString& open) {
        return (open + QStringLiteral(" border=1><tr><td>x")).repeated(18);
    };
    // Blanks after "<", or capitals, still make a table, so the page is refused.
    QTest::newRow("18 nested tables, blank after <") << tables(QStringLiteral("< table")) << true;
    QTest::newRow("18 nested tables, blanks and capitals")
        << tables(QStringLiteral("<\n\tTaBlE")) << true;
    // Rows and cells left out still nest tables.
    QTest::newRow("18 nested tables, rows and cells left out")
        << QStringLiteral("<table><td>").repeated(18) << true;
    // An entity in the name, quotes, a script, an unclosed comment and closing tags make no
    // tables, so these pages pass.
    QTest::newRow("table named with an entity") << tables(QStringLiteral("<t&#97;ble")) << false;
    QTest::newRow("table name in quotes") << tables(QStringLiteral("<\"table\"")) << false;
    QTest::newRow("tables inside a script")
        << QStringLiteral("<script>") + tables(QStringLiteral("<table")) << false;
    QTest::newRow("tables inside an unclosed comment")
        << QStringLiteral("<!--") + tables(QStringLiteral("<table")) << false;
    QTest::newRow("tables named as closing") << tables(QStringLiteral("</table")) << false;
    // 149000 openings, then as many end tags that close none of them.
    QTest::newRow("quadratic stray end tags")
        << QStringLiteral("<i>").repeated(149000) + QStringLiteral("</b>").repeated(149000) << true;
    // Depth at the limit followed by 200000 stray end tags is still accepted.
    QTest::newRow("stray end tags at the depth limit")
        << QStringLiteral("<b>").repeated(windows::kMaxElementDepth) +
               QStringLiteral("</i>").repeated(200000)
        << false;
    // The depth limit plus 100000 elements under it is refused.
    QTest::newRow("many elements at the depth limit")
        << QStringLiteral("<div>").repeated(windows::kMaxElementDepth) +
               QStringLiteral("<b>x</b>").repeated(100000)
        << true;
    // 20000 cells with no table around them.
    QTest::newRow("stray cells") << QStringLiteral("<td>x").repeated(20000) << true;
    // Exactly kMaxTableCells cells are accepted.
    QTest::newRow("cells at the limit")
        << QStringLiteral("<td>x").repeated(int(article::kMaxTableCells)) << false;
    // 3000 rules over 3000 paragraphs are refused.
    QTest::newRow("style rules times elements")
        << QStringLiteral("<style>") + QStringLiteral("p{color:red}").repeated(3000) +
               QStringLiteral("</style>") + QStringLiteral("<p>a").repeated(3000)
        << true;
    // A universal selector is no simple selector: its rules are left out, the page is shown.
    QTest::newRow("universal rules are left out")
        << QStringLiteral("<style>") + QStringLiteral("*{color:red}").repeated(3000) +
               QStringLiteral("</style>") + QStringLiteral("<p>a").repeated(3000)
        << false;
    // 396 divs deep with 3000 bold elements beneath them.
    const QString deep =
        QStringLiteral("<div>").repeated(396) + QStringLiteral("<b>x</b>").repeated(3000);
    QTest::newRow("deep elements") << deep << false;
    // The same depth under a style sheet, inline or linked, is refused.
    QTest::newRow("deep elements under a style sheet")
        << QStringLiteral("<style>zz{}</style>") + deep << true;
    QTest::newRow("deep elements under a linked style sheet")
        << QStringLiteral("<link rel=stylesheet type=text/css href=a.css>") + deep << true;
    // 200000 characters inside four nested tables are refused; inside one table they are accepted.
    QTest::newRow("text in four nested tables")
        << QStringLiteral("<table><tr><td>").repeated(4) + QString(200000, u'w') << true;
    QTest::newRow("the same text in one table")
        << QStringLiteral("<table><tr><td>") + QString(200000, u'w') << false;
    // A "<" that begins no tag name is text.
    QTest::newRow("'<' that starts no tag") << QStringLiteral("a < 5 <<b>x</b> <= <1>") << false;
}

void TestHtview::preparedPagesReadAsMeasured() {
    QFETCH(QString, html);
    QFETCH(bool, refused);
    // Bytes decoded as the viewer decodes a file, then prepared; the measured shape alone gives
    // the verdict.
    const windows::PreparedPage page =
        windows::PreparePage(windows::DecodePage(html.toUtf8()).text);
    QCOMPARE(page.shape.TooComplex(), refused);
    // Refused pages are never built into a document.
    if (refused) return;
    // What the view makes of the prepared page keeps within what was measured.
    QTextDocument document;
    document.setHtml(page.html);
    // Table nesting of the built document, root frame excluded, stays within kMaxTableDepth.
    QVERIFY2(FrameDepth(document.rootFrame()) - 1 <= windows::kMaxTableDepth,
             qPrintable(page.html.left(200)));
    QVERIFY(page.shape.elementDepth <= windows::kMaxElementDepth);
    // Every block comes from a measured cell or element, plus the document's first block.
    QVERIFY(document.blockCount() <= page.shape.tableCells + page.shape.elements + 1);
}

// Pages that passed every earlier limit and then kept Qt's parser or layout busy for
// minutes. Each is shown without what was left out or brought within bounds, or refused.
// What a hostile page must come to; where the helper's time decides, a slower machine refuses.
enum Verdict { kShown, kRefused, kShownOrRefused };

void TestHtview::hostilePagesAreShownWithinBoundsOrRefused_data() {
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<int>("verdict");
    QTest::addColumn<QString>("shown");  // text the view must show
    // count copies of one short paragraph.
    const auto paragraphs = [](int count) { return QByteArray("<p>абзац</p>").repeated(count); };
    // An image nine million pixels high: shown, with the text after it.
    QTest::newRow("an image millions of pixels high")
        << QByteArray("<p>до</p><img src=\"dot.png\" height=\"9000000\"><p>после</p>")
        << int(kShown) << u"после"_qs;
    QTest::newRow("a hundred images of 100,000 pixels a side")
        << QByteArray("<img src=\"dot.png\" width=100000 height=100000>").repeated(100) +
               "<p>после</p>"
        << int(kShown) << u"после"_qs;
    QTest::newRow("a sibling selector over ten thousand paragraphs")
        << "<style>h1 ~ p { color: red }</style><h1>Заголовок</h1>" + paragraphs(10000)
        << int(kShown) << u"абзац"_qs;
    QByteArray declarations;
    // Six hex digits each: i = 0 gives #100000, i = 19999 gives #104e1f.
    for (int i = 0; i < 20000; ++i)
        declarations += "color: #" + QByteArray::number(0x100000 + i, 16) + ";";
    QTest::newRow("one rule of twenty thousand declarations over as many paragraphs")
        << "<style>p {" + declarations + "}</style>" + paragraphs(20000) << int(kShown)
        << u"абзац"_qs;
    // big.css, written by the test, is just under 8 MiB.
    QTest::newRow("an 8 MiB sheet of declarations over two thousand paragraphs")
        << "<link rel=stylesheet type=text/css href=\"big.css\">" + paragraphs(2000) << int(kShown)
        << u"абзац"_qs;
    QByteArray imports;
    // A different query on each import makes the same 1 MB file a new sheet 2000 times; the
    // helper's time decides.
    for (int i = 0; i < 2000; ++i)
        imports += "@import url(\"mega.css?" + QByteArray::number(i) + "\");\n";
    QTest::newRow("two thousand imports of a 1 MB sheet")
        << "<style>" + imports + "</style>" + paragraphs(100) << int(kShownOrRefused)
        << u"абзац"_qs;
    // loop.css imports itself.
    QTest::newRow("sheets importing themselves")
        << QByteArray("<link rel=stylesheet type=text/css href=\"loop.css\"><p>текст</p>")
        << int(kShown) << u"текст"_qs;
    // Spans this large are refused outright.
    QTest::newRow("500 rows of cells 20,000 columns wide")
        << "<table>" + QByteArray("<tr><td colspan=20000>x</td></tr>").repeated(500) + "</table>"
        << int(kRefused) << QString();
    QTest::newRow("500 rows of cells 20,000 rows tall")
        << "<table>" + QByteArray("<tr><td rowspan=20000>x</td></tr>").repeated(500) + "</table>"
        << int(kRefused) << QString();
    // An entity that never ends shows as written, "&aaaa" and on.
    QTest::newRow("& before a million letters")
        << "<p>&" + QByteArray(1000000, 'a') + "</p>" << int(kShown) << u"&aaaa"_qs;
    // Line height 4000 around a 2000 x 2000 image and a missing one.
    QTest::newRow("lines four thousand times as high as a large image")
        << QByteArray(
               "<style>body { line-height: 4000 }</style><body>до<img src=\"dot.png\" "
               "width=2000 height=2000><img src=\"нет.png\"><p>после</p>")
        << int(kShown) << u"после"_qs;
    QTest::newRow("huge borders, paddings and fonts")
        << QByteArray(
               "<table border=100000 cellpadding=100000 "
               "cellspacing=100000><tr><td>ячейка</td></tr></table>"
               "<p style=\"font-size: 100000px; margin: 100000000px; padding-left: "
               "99999999pt\">буквы</p>"
               "<font size=+100>шрифт</font>")
        << int(kShown) << u"буквы"_qs;
}

void TestHtview::hostilePagesAreShownWithinBoundsOrRefused() {
    // These pages take the helper long to measure; the longer wait keeps a busy machine from
    // refusing them.
    const HelperTimeByItsOwnLimits generous;
    QFETCH(QByteArray, page);
    QFETCH(int, verdict);
    QFETCH(QString, shown);
    const QString bio = dir_.filePath(QStringLiteral("bio"));
    Write(bio + QStringLiteral("/dot.png"), PngBytes(4, Qt::red));
    // Grown by 34-byte rules until it reaches 8 MiB less 64 bytes, so it ends just under 8 MiB.
    QByteArray big;
    while (big.size() < 8 * 1024 * 1024 - 64) big += "p { color: #123456; margin: 1px } ";
    Write(bio + QStringLiteral("/big.css"), big);
    // A 30-byte rule 35000 times: 1,050,000 bytes.
    Write(bio + QStringLiteral("/mega.css"),
          QByteArray("p { color: red; margin: 2px } ").repeated(35000));
    Write(bio + QStringLiteral("/loop.css"),
          QByteArray("@import url(loop.css); p { margin: 1px }"));
    const QString path = Fixture(QStringLiteral("bio/hostile.html"), page);

    // The browser is driven directly: Load gives the verdict, Open shows what Load read.
    windows::ArticleBrowser browser;
    browser.SetArticleFolder(bio);
    browser.resize(780, 520);
    windows::LoadedPage loaded = browser.Load(path);
    const bool refused = loaded.status == windows::PageStatus::Refused;
    // kShownOrRefused rows accept either outcome.
    if (verdict != kShownOrRefused) QCOMPARE(refused, verdict == kRefused);
    if (refused) return;
    browser.Open(QUrl::fromLocalFile(path), std::move(loaded));
    const QSizeF size = browser.document()->documentLayout()->documentSize();

    // Painting must finish and give an image.
    QVERIFY(!browser.viewport()->grab().isNull());
    QVERIFY2(browser.toPlainText().contains(shown), qPrintable(browser.toPlainText().left(200)));
    // Nothing the page asks for is laid out larger than the bounds.
    for (QTextBlock block = browser.document()->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (format.isImageFormat()) {
                QVERIFY(format.toImageFormat().width() <= article::kMaxBoxPixels);
                QVERIFY(format.toImageFormat().height() <= article::kMaxBoxPixels);
            }
            // No font larger than 300 points, whatever the page asks.
            QVERIFY(format.fontPointSize() <= 300);
            // A rule the page's sheets could not keep paints no paragraph red.
            QVERIFY(format.foreground().color() != QColor(Qt::red));
        }
    }
    // The whole document stays under ten million pixels high.
    QVERIFY2(size.height() < 1e7, qPrintable(QString::number(size.height())));
}

// Ctrl+P brings up the print dialog, which offers to print into a PDF file.
void TestHtview::ctrlPOpensThePrintDialogWithPdf() {
    if (QSysInfo::kernelType() == QLatin1String("winnt"))
        QSKIP("Windows' print dialog is the system's own, not a Qt widget to look into");
    ShowActive(QStringLiteral(TSL_SOURCE_DIR "/data/bio/son.html"));
    QStringList printers;
    bool seen = false;
    QTimer timer;
    timer.setInterval(5);
    // The dialog's exec blocks keyClick until it closes; a 5 ms timer firing inside that loop
    // finds it, reads every combo box's entries and rejects it.
    connect(&timer, &QTimer::timeout, this, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        seen = true;
        for (const QComboBox* box : dialog->findChildren<QComboBox*>())
            for (int i = 0; i < box->count(); ++i) printers << box->itemText(i);
        dialog->reject();
    });
    timer.start();
    QTest::keyClick(viewer_, Qt::Key_P, Qt::ControlModifier);
    timer.stop();
    QVERIFY(seen);
    // Exactly one entry names PDF.
    QVERIFY2(printers.filter(QStringLiteral("PDF")).size() == 1, qPrintable(printers.join(u',')));
    QVERIFY(viewer_->isVisible());
}

// What the dialog's PDF choice does: the page, its title at the top, as text in a PDF file.
void TestHtview::printsThePageAsPdf() {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        QSKIP("pdftotext is missing (scripts/install-deps.sh installs poppler-utils)");
    viewer_->ShowHT(QStringLiteral(TSL_SOURCE_DIR "/data/bio/son.html"));
    const QString title = viewer_->wb1->documentTitle();
    QVERIFY(!title.isEmpty());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir_.filePath(QStringLiteral("article.pdf")));
    // Prints straight into a PDF printer, as the dialog's PDF choice would.
    viewer_->PrintTo(printer);

    QProcess reader;
    // "-" sends the text to standard output, read below as UTF-8.
    reader.start(pdftotext, {QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                             printer.outputFileName(), QStringLiteral("-")});
    QVERIFY(reader.waitForFinished(30000));
    QCOMPARE(reader.exitCode(), 0);
    const QString text = QString::fromUtf8(reader.readAllStandardOutput());
    QVERIFY2(text.trimmed().startsWith(title), qPrintable(text.left(200)));
    QVERIFY(text.contains(QStringLiteral("Сколько нужно спать")));
}

// Where the print dialog would lead nowhere (Windows without a printer), Ctrl+P says so and
// saves the page as a PDF file the user names; elsewhere that choice is driven directly.
void TestHtview::pdfInsteadWhereNoPrinterIsSetUp() {
    ShowActive(QStringLiteral(TSL_SOURCE_DIR "/data/bio/son.html"));
    const QString title = viewer_->wb1->documentTitle();
    const QString path = dir_.filePath(QStringLiteral("статья.pdf"));
    QString offered;
    QTimer timer;
    timer.setInterval(5);
    // Answers the first file dialog only: offered keeps the name it proposed before the test puts
    // its own path in.
    connect(&timer, &QTimer::timeout, this, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || !offered.isEmpty()) return;
        QCOMPARE(dialog->objectName(), QStringLiteral("PdfFile"));
        offered = dialog->selectedFiles().value(0);
        dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->accept();  // through QDialog: QFileDialog hides it
    });
    ModalCatcher boxes;
    timer.start();
    QPrinter printer(QPrinter::HighResolution);
    // Where the print dialog leads somewhere, the PDF choice is called directly; elsewhere Ctrl+P
    // reaches it. Either way the NoPrinter box comes first and is caught.
    if (PrintDialogLeadsSomewhere()) {
        printer.setDocName(title);
        QVERIFY(ChoosePdfInstead(viewer_, printer));
        viewer_->PrintTo(printer);
        QCOMPARE(printer.outputFileName(), path);
    } else {
        QTest::keyClick(viewer_, Qt::Key_P, Qt::ControlModifier);
    }
    timer.stop();

    QCOMPARE(boxes.Name(), QStringLiteral("NoPrinter"));
    // The proposed name is the page title plus ".pdf".
    QVERIFY2(QFileInfo(offered).fileName() == title + QStringLiteral(".pdf"), qPrintable(offered));
    QFile pdf(path);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // The saved file begins with the PDF header.
    QVERIFY(pdf.read(5) == "%PDF-");
    QVERIFY(viewer_->isVisible());
}

void TestHtview::readableUnderADarkPalette_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QColor>("background");
    QTest::newRow("sample article: dark text, no background")
        << QStringLiteral(TSL_SOURCE_DIR "/data/bio/son.html") << QColor(255, 255, 255);
    QTest::newRow("no colours named")
        << Fixture(QStringLiteral("plain.html"),
                   Page(QStringLiteral("<p>") + kArticle + QStringLiteral("</p>")).toUtf8())
        << QColor(255, 255, 255);
    QTest::newRow("the page's own dark colours")
        << Fixture(QStringLiteral("dark.html"),
                   Page(QStringLiteral("<p>") + kArticle + QStringLiteral("</p>"),
                        QStringLiteral(
                            "<style>body { background-color: #202020; color: #e0e0e0; }</style>"))
                       .toUtf8())
        << QColor(32, 32, 32);
}

// Under a dark colour scheme a page is shown on the colours it names, or on white with
// dark text where it names none; its text keeps a contrast of at least 4.5:1.
void TestHtview::readableUnderADarkPalette() {
    QFETCH(QString, page);
    QFETCH(QColor, background);
    // The dark palette holds for this test only.
    const ApplicationPalette dark(DarkPalette());
    ShowActive(page);
    QVERIFY(QTest::qWaitForWindowExposed(viewer_));
    const QRect line = FirstParagraphLine(viewer_->wb1);
    QVERIFY(!line.isEmpty());
    // Background and contrast measured on a grab of the viewport over the first paragraph's first
    // line.
    const TextOnBackground seen = Measure(viewer_->wb1->viewport()->grab().toImage(), line);
    QCOMPARE(seen.background, background);
    QVERIFY2(seen.contrast >= 4.5, qPrintable(QString::number(seen.contrast)));
}

// The find bar lies on the light tool panel: its count and its "not found" cue stay dark
// on light under a dark colour scheme.
void TestHtview::findBarReadableUnderADarkPalette() {
    const ApplicationPalette dark(DarkPalette());
    ShowActive(Fixture(QStringLiteral("p.html"),
                       Page(QStringLiteral("<p>Простуда и кашель.</p>")).toUtf8()));
    FindBar* bar = viewer_->FindBar1;
    QTest::mouseClick(viewer_->Button1, Qt::LeftButton);
    // "каш" matches "кашель" once.
    Type(bar->FindEdit, QStringLiteral("каш"));
    QCOMPARE(bar->FindCount->text(), QStringLiteral("1 из 1"));
    const TextOnBackground count =
        Measure(bar->FindCount->grab().toImage(), bar->FindCount->rect());
    QVERIFY2(count.contrast >= 4.5, qPrintable(QString::number(count.contrast)));

    Type(bar->FindEdit, QStringLiteral("ж"));
    QCOMPARE(bar->FindCount->text(), QStringLiteral("Не найдено"));
    const TextOnBackground notFound =
        Measure(bar->FindCount->grab().toImage(), bar->FindCount->rect());
    QVERIFY2(notFound.contrast >= 4.5, qPrintable(QString::number(notFound.contrast)));
    // Inset by 4 pixels to leave the field's frame out.
    const QRect typed = bar->FindEdit->rect().adjusted(4, 4, -4, -4);
    const TextOnBackground cue = Measure(bar->FindEdit->grab().toImage(), typed);
    QVERIFY2(cue.contrast >= 4.5, qPrintable(QString::number(cue.contrast)));
}

void TestHtview::helperMeasuresHostilePages_data() {
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QByteArray>("picture");  // bio/pic.png
    QTest::addColumn<int>("verdict");
    QTest::addColumn<QSize>("pictureShown");  // what the view holds of the picture, if shown
    // The page used by every row about a picture.
    const QByteArray picture = QByteArray("<p>Текст</p><img src=\"pic.png\">");
    QTest::newRow("ordinary page, its picture scaled to the size shown")
        << QByteArray("<p>Текст</p><img src=\"pic.png\" width=\"2\" height=\"2\">")
        << PngBytes(4, Qt::red) << int(kShown) << QSize(2, 2);
    // 200000 lines: taller than the layout takes, so refused.
    QTest::newRow("laid out taller than the layout takes")
        << "<p>" + QByteArray("x<br>").repeated(200000) << QByteArray() << int(kRefused) << QSize();
    QTest::newRow("long list") << "<ul>" + QByteArray("<li>x").repeated(40000) << QByteArray()
                               << int(kShownOrRefused) << QSize();
    // Eight chunks of 64 MiB of text each.
    QTest::newRow("picture with text chunks of 512 MiB")
        << picture << PngWithTextBomb(8) << int(kShownOrRefused) << QSize(1, 1);
    // Declares 100000 x 100000 but holds no pixel: shown as 1 x 1.
    QTest::newRow("picture declaring 100000 x 100000 pixels")
        << picture << PngDeclaring(100000, 100000) << int(kShown) << QSize(1, 1);
    // Scans of a 2048-pixel picture repeated 40 times.
    QTest::newRow("progressive picture repeating its scans")
        << picture << JpegRepeatingItsScans(2048, 40) << int(kShownOrRefused) << QSize(2048, 2048);
    QByteArray sixteenBit = "<p>Текст</p>";
    // The same file eight times; a query from the second on makes each a new address, 32 MiB each
    // once decoded, 256 MiB for eight, each drawn at 16 x 16.
    for (int i = 0; i < 8; ++i)
        sixteenBit += "<img width=16 height=16 src=\"pic.png" +
                      (i == 0 ? QByteArray() : "?" + QByteArray::number(i)) + "\">";
    QTest::newRow("eight 16-bit pictures within the page's pixels")
        << sixteenBit << Png16Bit(2048) << int(kShownOrRefused) << QSize(16, 16);
}

void TestHtview::helperMeasuresHostilePages() {
    const HelperTimeByItsOwnLimits generous;
    QFETCH(QByteArray, page);
    QFETCH(QByteArray, picture);
    QFETCH(int, verdict);
    QFETCH(QSize, pictureShown);
    // Rows without a picture write none; the page of such rows links none.
    if (!picture.isEmpty()) Write(dir_.filePath(QStringLiteral("bio/pic.png")), picture);
    const QString path = Fixture(QStringLiteral("bio/measured.html"), page);
    ModalCatcher catcher;
    viewer_->ShowHT(path);
    // A refused page comes as the modal error report, whose text must say the page is "слишком"
    // something.
    const bool refused = catcher.Name() == QStringLiteral("ErrorReport");
    if (verdict != kShownOrRefused) QCOMPARE(refused, verdict == kRefused);
    if (refused) {
        QVERIFY2(catcher.Text().contains(QStringLiteral("слишком")), qPrintable(catcher.Text()));
        return;
    }
    QCOMPARE(viewer_->wb1->source(), QUrl::fromLocalFile(path));
    // Laying out draws the picture, so its size is what the view holds.
    viewer_->wb1->document()->size();
    if (!picture.isEmpty())
        QCOMPARE(ImageSize(viewer_->wb1, QStringLiteral("pic.png")), pictureShown);
}

void TestHtview::failingHelperRefusesThePage_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("missing") << dir_.filePath(QStringLiteral("no-such-helper")) << QStringList();
#ifdef Q_OS_UNIX
    QTest::newRow("dies") << QStringLiteral("/bin/sh")
                          << QStringList{QStringLiteral("-c"), QStringLiteral("exit 3")};
    // sleep 60 outlasts the viewer's wait.
    QTest::newRow("never answers")
        << QStringLiteral("/bin/sh")
        << QStringList{QStringLiteral("-c"), QStringLiteral("exec sleep 60")};
    // cat sends back what it is sent; the row expects the page refused.
    QTest::newRow("answers garbage") << QStringLiteral("/bin/cat") << QStringList();
#endif
}

void TestHtview::failingHelperRefusesThePage() {
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    const QString page = Fixture(QStringLiteral("bio/page.html"), Page(kArticle).toUtf8());
    // Puts the built helper back at scope exit, even when a check ends the test early.
    struct BuiltHelperAgain {
        ~BuiltHelperAgain() {
            page_measure::PageHelper::SetProgram(QStringLiteral(TSL_PAGE_HELPER));
        }
    } builtHelperAgain;
    // This row's program replaces the helper.
    page_measure::PageHelper::SetProgram(program, arguments);
    {
        ModalCatcher catcher;
        viewer_->ShowHT(page);
        QCOMPARE(catcher.Name(), QStringLiteral("ErrorReport"));
        // A failing helper makes the page count as too complex.
        QVERIFY2(catcher.Text().contains(QStringLiteral("Страница слишком сложна для просмотра")),
                 qPrintable(catcher.Text()));
    }
    // Back to the built helper; the same page must now show.
    page_measure::PageHelper::SetProgram(QStringLiteral(TSL_PAGE_HELPER));
    viewer_->ShowHT(page);
    QVERIFY(viewer_->wb1->toPlainText().contains(kArticle));
#ifdef Q_OS_UNIX
    // A helper killed while idle was not the next page's doing: that page gets a new one.
    const qint64 pid = page_measure::PageHelper::Shared().ProcessId();
    // The shared helper still runs after the page was shown.
    QVERIFY(pid > 0);
    // Killed from outside while idle.
    QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
    // The shared helper notices its process is gone and reports 0.
    QTRY_COMPARE(page_measure::PageHelper::Shared().ProcessId(), 0);
    const QString second =
        Fixture(QStringLiteral("bio/second.html"), Page(QStringLiteral("Вторая")).toUtf8());
    viewer_->ShowHT(second);
    QVERIFY(viewer_->wb1->toPlainText().contains(QStringLiteral("Вторая")));
#endif
}

// Runs the whole test object; the test functions defined below are declared in the class, so their
// place in the file does not matter.
QTEST_MAIN(TestHtview)
// A screen reader hears the count as the label's name; what the label is, as its description.
void TestHtview::findCountIsInTheAccessibleName() {
    ShowActive(Fixture(QStringLiteral("count.html"),
                       Page(QStringLiteral("<p>Грипп и грипп, и ещё грипп.</p>")).toUtf8()));
    FindBar* bar = viewer_->FindBar1;
    QAccessibleInterface* count = QAccessible::queryAccessibleInterface(bar->FindCount);
    QVERIFY(count);
    // The description stays fixed; the name shows the count while the bar searches.
    QCOMPARE(count->text(QAccessible::Description), QStringLiteral("Число совпадений"));
    QCOMPARE(count->text(QAccessible::Name), QStringLiteral("Число совпадений"));
    viewer_->Button1Click();
    Type(bar->FindEdit, QStringLiteral("грипп"));
    QCOMPARE(count->text(QAccessible::Name), QStringLiteral("1 из 3"));
    QTest::keyClick(bar->FindEdit, Qt::Key_F3);
    QCOMPARE(count->text(QAccessible::Name), QStringLiteral("2 из 3"));
    Type(bar->FindEdit, QStringLiteral("ж"));
    QCOMPARE(count->text(QAccessible::Name), QStringLiteral("Не найдено"));
    // Escape closes the bar and the name returns to the description.
    QTest::keyClick(bar->FindEdit, Qt::Key_Escape);
    QCOMPARE(count->text(QAccessible::Name), QStringLiteral("Число совпадений"));
}

void TestHtview::contextMenuDrivesTheViewer_data() {
    // Whether the menu is opened from the keyboard or with the mouse.
    QTest::addColumn<bool>("byKeyboard");
    QTest::newRow("right mouse button") << false;
    QTest::newRow("menu key") << true;
}

// The article's context menu offers history, printing and zoom beside copying and
// selecting, enabled as they can act, and each does what its keys do.
void TestHtview::contextMenuDrivesTheViewer() {
    QFETCH(bool, byKeyboard);
    const QString start =
        Fixture(QStringLiteral("bio/start.html"),
                Page(QStringLiteral("<p><a href=\"next.html\">дальше</a></p>")).toUtf8());
    const QString next =
        Fixture(QStringLiteral("bio/next.html"), Page(QStringLiteral("<p>Вторая</p>")).toUtf8());
    ShowActive(start);
    QTextBrowser* view = viewer_->wb1;
    view->setFocus(Qt::OtherFocusReason);

    // Opens the menu by a context-menu event, a keyboard one to the view at 5,5 or a mouse one to
    // the viewport's centre, and returns the popup that opened, or null.
    const auto openMenu = [&]() -> QMenu* {
        const QPoint at = view->viewport()->rect().center();
        if (byKeyboard) {
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                    view->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(view, &event);
        } else {
            QContextMenuEvent event(QContextMenuEvent::Mouse, at,
                                    view->viewport()->mapToGlobal(at));
            QApplication::sendEvent(view->viewport(), &event);
        }
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    };
    // The menu's entries in order: ours by their text, "+" when enabled; the view's own by
    // object name (copying a link's address depends on what lies under the menu).
    const auto entries = [](QMenu* menu) {
        QStringList shown;
        for (const QAction* action : menu->actions()) {
            // Separators and link-copy are left out.
            if (action->isSeparator() || action->objectName() == u"link-copy") continue;
            if (action->objectName().endsWith(QStringLiteral("Action")))
                shown << action->text() + (action->isEnabled() ? QStringLiteral("+") : QString());
            else
                shown << action->objectName();
        }
        return shown;
    };
    // Opens a fresh menu, triggers the entry of that text, the last one if several, and closes the
    // menu.
    const auto trigger = [&](const QString& text) {
        QMenu* menu = openMenu();
        QVERIFY(menu);
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == text) chosen = action;
        QVERIFY2(chosen, qPrintable(text));
        chosen->trigger();
        menu->close();
    };
    // Printing and zoom are always enabled.
    const QString zoom = QStringLiteral("Печать…+,Крупнее+,Мельче+,Обычный размер+");
    // Back and forward get "+" only when enabled, then the view's copy and select-all, then the
    // rest.
    const auto expected = [&](bool back, bool forward) {
        return (QStringLiteral("Назад%1,Вперёд%2,edit-copy,select-all,")
                    .arg(back ? "+" : "", forward ? "+" : "") +
                zoom)
            .split(u',');
    };

    QMenu* menu = openMenu();
    QVERIFY(menu);
    QCOMPARE(entries(menu), expected(false, false));
    // Every entry shows its keys.
    for (const QAction* action : menu->actions()) {
        if (action->objectName().endsWith(QStringLiteral("Action")))
            QVERIFY2(!action->shortcut().isEmpty(), qPrintable(action->text()));
    }
    menu->close();
    // The popup must be gone before the link is clicked.
    QTRY_VERIFY(!QApplication::activePopupWidget());

    ClickLink(view, QStringLiteral("next.html"));
    QCOMPARE(view->source(), QUrl::fromLocalFile(next));
    menu = openMenu();
    QCOMPARE(entries(menu), expected(true, false));
    menu->close();

    trigger(QStringLiteral("Назад"));
    QCOMPARE(view->source(), QUrl::fromLocalFile(start));
    menu = openMenu();
    QCOMPARE(entries(menu), expected(false, true));
    menu->close();
    trigger(QStringLiteral("Вперёд"));
    QCOMPARE(view->source(), QUrl::fromLocalFile(next));

    trigger(QStringLiteral("Крупнее"));
    trigger(QStringLiteral("Крупнее"));
    // Two steps up from 100 give 125: 100, 110, 125, so steps are not all ten points; one step
    // down gives 110.
    QCOMPARE(viewer_->ZoomPercent(), 125);
    trigger(QStringLiteral("Мельче"));
    QCOMPARE(viewer_->ZoomPercent(), 110);
    trigger(QStringLiteral("Обычный размер"));
    QCOMPARE(viewer_->ZoomPercent(), 100);

    if (QSysInfo::kernelType() == QLatin1String("winnt")) return;  // the system's own dialog
    bool printing = false;
    QTimer timer;
    timer.setInterval(5);
    // The same polling as ctrlPOpensThePrintDialogWithPdf: the dialog's loop blocks trigger until
    // the timer rejects it.
    connect(&timer, &QTimer::timeout, this, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        printing = true;
        dialog->reject();
    });
    timer.start();
    trigger(QStringLiteral("Печать…"));
    timer.stop();
    QVERIFY(printing);
}

void TestHtview::ctrlHomeAndEndGoToTheEnds() {
    QString paragraphs;
    // 200 paragraphs give the scroll bar a range.
    for (int i = 0; i < 200; ++i) paragraphs += QStringLiteral("<p>Абзац %1.</p>").arg(i);
    ShowActive(Fixture(QStringLiteral("long.html"), Page(paragraphs).toUtf8()));
    QTextBrowser* view = viewer_->wb1;
    QScrollBar* bar = view->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    view->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(bar->value(), bar->maximum());
    // characterCount includes a final paragraph separator, so the last cursor position is one
    // less.
    QCOMPARE(view->textCursor().position(), view->document()->characterCount() - 1);
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(view->textCursor().position(), 0);
}

#include "test_htview.moc"
