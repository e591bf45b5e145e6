// Hints after a miss and the search window, driven as a user drives them, on the sample base.
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "Unit1.h"
#include "c_locale_collation.h"
#include "search_window.h"
#include "window_test_support.h"

using windows::TForm1;

namespace {

// Folder of the sample knowledge base, with a trailing slash; init hands it to every new form as a
// UTF-16 string, so each test starts from the same base.
const QString kSample = QStringLiteral(TSL_SOURCE_DIR "/data/");
// The index is made on a thread of its own; a busy machine may take a while.
constexpr int kIndexWaitMs = 30000;

// Typed key by key, as a keyboard with that layout types it.
void Type(QWidget* widget, const QString& text) {
    // Each character becomes one click whose key code is the Unicode value of its upper-case form,
    // so Latin letters land on Qt's letter keys, while the event text carries the character
    // itself, whatever the layout.
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Click, widget, static_cast<Qt::Key>(c.toUpper().unicode()),
                            QString(c), Qt::NoModifier);
    }
}

// Texts of the list's rows from top to bottom, so a test can compare their order and put every row
// into a failure message.
QStringList Rows(const QListWidget* list) {
    QStringList rows;
    for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
    return rows;
}

}  // namespace

// Every test gets a fresh main window from init, destroyed in cleanup, so hints, the reply pane
// and the query count never carry over from one test to the next.
class TestHints : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TForm1> form_;

    // Puts focus in the field before the text and the Return key, so the later checks that the
    // field still holds focus test the form's own behaviour after a question.
    void Ask(const QString& text) {
        form_->Edit1->setFocus();
        form_->Edit1->setText(text);
        QTest::keyClick(form_->Edit1, Qt::Key_Return);
    }

private slots:
    // Runs once before the first test, so every form made in init works under the same locale
    // setting.
    void initTestCase() { testing_support::UseTheCEnvironmentsLocale(); }

    // The window must be exposed and active before any key is sent: the key clicks and the focus
    // checks in every test depend on it holding the keyboard focus.
    void init() {
        form_ = std::make_unique<TForm1>(kSample.toStdU16String());
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        form_->activateWindow();
        // Activation can arrive after the window is shown, hence the retrying check instead of a
        // single one.
        QTRY_VERIFY(form_->isActiveWindow());
    }
    void cleanup() { form_.reset(); }

    // Each row pairs a text that finds no question with the question the first hint must be: a
    // wrong keyboard layout, ё written as е, a stress mark, a doubled blank, swapped words,
    // another word form, a dropped letter, and a word found only inside an article.
    void missOffersTheMeantQuestionFirst_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("meant");  // empty: no question may be offered
        QTest::newRow("Latin layout") << ",tccjyybwf"
                                      << "бессонница";
        QTest::newRow("ё as е") << "головная боль у ребенка"
                                << "головная боль у ребёнка";
        QTest::newRow("stress mark") << "бессо\u0301нница"
                                     << "бессонница";
        QTest::newRow("two blanks") << "головная  боль"
                                    << "головная боль";
        QTest::newRow("word order") << "боль головная"
                                    << "головная боль";
        QTest::newRow("word form") << "бессонницей"
                                   << "бессонница";
        QTest::newRow("letter missing") << "бесонница"
                                        << "бессонница";
        QTest::newRow("article word") << "дневник"
                                      << "головная боль";
        // Nothing in the base comes near this text, so the hint list must stay empty.
        QTest::newRow("nothing near") << "щщщщщ"
                                      << "";
    }
    // A miss must add hints beside the usual reply without moving focus out of the field and
    // without any modal window.
    void missOffersTheMeantQuestionFirst() {
        QFETCH(QString, typed);
        QFETCH(QString, meant);
        window_testing::ModalCatcher modals;
        Ask(typed);
        // The miss as it always was: two lines, the field empty and focused, no «Подробно».
        QCOMPARE(form_->Memo1->toPlainText().split(QLatin1Char('\n')).last(),
                 QStringLiteral("Целитор: Ничего не найдено!"));
        QVERIFY(form_->Edit1->text().isEmpty());
        QVERIFY(form_->Edit1->hasFocus());
        QVERIFY(form_->ViewBtn->isHidden());
        QVERIFY(form_->HintsStrip->isVisible());
        // The label ends with an ellipsis while the index is still being made on its own thread;
        // the rows are read only once it is gone, for at most kIndexWaitMs.
        QTRY_VERIFY_WITH_TIMEOUT(!form_->HintsLabel->text().endsWith(QStringLiteral("…")),
                                 kIndexWaitMs);
        const QStringList rows = Rows(form_->Hints);
        // An empty meant column demands no rows at all; the rows joined by semicolons go into the
        // failure message.
        if (meant.isEmpty()) {
            QVERIFY2(rows.isEmpty(), qPrintable(rows.join(QLatin1Char(';'))));
        } else {
            QVERIFY(!rows.isEmpty());
            QCOMPARE(rows.first(), meant);
            // At most five hints are offered, the meant one first.
            QVERIFY(rows.size() <= 5);
        }
        QVERIFY(form_->Edit1->hasFocus());
        // An empty name means no modal window appeared during the whole exchange.
        QCOMPARE(modals.Name(), QString());
    }

    // Down from the empty field reaches the hints; Enter asks the one chosen, as typed.
    void chosenHintIsAsked() {
        window_testing::ModalCatcher modals;
        Ask(QStringLiteral("бесонница"));
        // The list stays empty until the index is built, so stepping down waits for it.
        QTRY_VERIFY_WITH_TIMEOUT(form_->Hints->count() > 0, kIndexWaitMs);
        // Taken before the choice, so the check below proves exactly one question was asked for
        // it.
        const int queries = form_->State().QueryCount();
        QTest::keyClick(form_->Edit1, Qt::Key_Down);
        QVERIFY(form_->Hints->hasFocus());
        QTest::keyClick(form_->Hints, Qt::Key_Return);
        // The reply quotes the chosen hint, "бессонница", not the misspelt "бесонница" typed
        // before it.
        QVERIFY(form_->Memo1->toPlainText().startsWith(QStringLiteral("Вы сказали: бессонница\n")));
        QVERIFY(form_->Memo1->toPlainText().contains(QStringLiteral("Целитор: Бессонница")));
        QCOMPARE(form_->State().QueryCount(), queries + 1);
        // After an answered question the strip is gone and «Подробно» is shown again.
        QVERIFY(form_->HintsStrip->isHidden());
        QVERIFY(form_->Edit1->hasFocus());
        QVERIFY(form_->ViewBtn->isVisible());
    }

    void typingAgainWithdrawsTheHints() {
        window_testing::ModalCatcher modals;
        Ask(QStringLiteral("бесонница"));
        QVERIFY(form_->HintsStrip->isVisible());
        // One typed character is enough to hide the strip, before any new question is asked.
        Type(form_->Edit1, QStringLiteral("г"));
        QVERIFY(form_->HintsStrip->isHidden());
        // An answered question shows none.
        Ask(QStringLiteral("грипп"));
        QVERIFY(form_->HintsStrip->isHidden());
    }

    // Ctrl+F, words of an article, Enter twice: the question that leads there is asked.
    void searchFindsArticleWordsAndAsksTheQuestion() {
        window_testing::ModalCatcher modals;
        form_->Edit1->setFocus();
        QTest::keyClick(form_->Edit1, Qt::Key_F, Qt::ControlModifier);
        // The search window exists once Ctrl+F has been pressed in the field.
        QVERIFY(form_->Search);
        QVERIFY(form_->Search->isVisible());
        // Focus reaches the search field only after the window is shown, so the check retries.
        QTRY_VERIFY(form_->Search->SearchEdit->hasFocus());
        Type(form_->Search->SearchEdit, QStringLiteral("дневнике"));
        // Results come from the same index as the hints, so they too may take up to kIndexWaitMs.
        QTRY_VERIFY_WITH_TIMEOUT(form_->Search->SearchResults->count() > 0, kIndexWaitMs);
        const QStringList rows = Rows(form_->Search->SearchResults);
        // A result row begins with the question, then a dash and the words found in its article;
        // the inflected "дневнике" still finds "дневник".
        QVERIFY2(rows.first().startsWith(QStringLiteral("головная боль — ")),
                 qPrintable(rows.first()));
        QVERIFY(rows.first().contains(QStringLiteral("дневник")));
        // Enter in the search field moves focus to the results; a second Enter there asks the
        // chosen question in the main window.
        QTest::keyClick(form_->Search->SearchEdit, Qt::Key_Return);
        QVERIFY(form_->Search->SearchResults->hasFocus());
        QTest::keyClick(form_->Search->SearchResults, Qt::Key_Return);
        QVERIFY(
            form_->Memo1->toPlainText().startsWith(QStringLiteral("Вы сказали: головная боль\n")));
        // The window is reused.
        windows::TSearch* first = form_->Search;
        // Opening the search again reuses the same window and puts the given text into its field.
        form_->OpenSearch(QStringLiteral("грипп"));
        QCOMPARE(form_->Search, first);
        QCOMPARE(form_->Search->SearchEdit->text(), QStringLiteral("грипп"));
    }

    // The way out of a miss: the search for the missed text.
    void hintsOfferTheSearch() {
        window_testing::ModalCatcher modals;
        Ask(QStringLiteral("щщщщщ"));
        // A miss with no hints at all still shows the strip's search button.
        QVERIFY(form_->HintsSearchBtn->isVisible());
        QTest::mouseClick(form_->HintsSearchBtn, Qt::LeftButton);
        QVERIFY(form_->Search && form_->Search->isVisible());
        QCOMPARE(form_->Search->SearchEdit->text(), QStringLiteral("щщщщщ"));
        // The search window reports that the same text finds nothing once the index answers.
        QTRY_COMPARE_WITH_TIMEOUT(form_->Search->SearchStatus->text(),
                                  QStringLiteral("Ничего не найдено."), kIndexWaitMs);
    }
};

QTEST_MAIN(TestHints)
#include "test_hints.moc"
