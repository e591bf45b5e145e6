/*
 * Drives Dialogue through a recording window, with knowledge files written into a program folder,
 * and checks the transcript, details panel, page path, input, focus, message boxes and suggestions
 * after each action. Typing goes through the window's change hook so Edit1Change rebuilds the
 * suggestions, and asking then calls InBtnClick, as a user would. The fixture writes a UTF-8 file,
 * a Windows-1251 file, an empty file and one holding only line breaks. Tests then rewrite or
 * remove files to check when a file is read again and what survives a failed load.
 */
#include <gtest/gtest.h>

#include <functional>

#include "collation.h"
#include "dialogue.h"
#include "errors.h"
#include "program_folder.h"
#include "recording_window.h"
#include "utf8_text.h"

using namespace dialogue;
using testing_support::ProgramFolder;
using testing_support::Utf8WithMark;

namespace {

using FakeWindow = testing_support::RecordingWindow;

class DialogueTest : public testing::Test {
protected:
    // Each test gets its own fixture, so dialogue reads a fresh set of files under folder.Dir().
    DialogueTest() : list(DefaultCollator()), dialogue(window, list, folder.Dir()) {
        // The hook is set in the body, after dialogue is built, because it calls into dialogue.
        window.onChange = [this] { dialogue.Edit1Change(); };
        // The lines cover several cases: blanks before a question, and a question with a trailing
        // blank that "грипп" never matches. They also hold a "$$" answer with no page, a line with
        // no answer, and a page path written with backslashes.
        folder.Write(u"г", Utf8WithMark("головная боль|$/golova.html$Отдохните.\r\n"
                                        "  Головокружение|Присядьте.  \r\n"
                                        "горло болит|Полощите горло.\r\n"
                                        "грипп |никогда не найдётся\r\n"
                                        "Грипп|$$Пейте больше.\r\n"
                                        "глаз\r\n"
                                        "гол|$\\статьи\\гол.html$Ссылка с обратной чертой\r\n"));
        folder.Write(u"ь", "\xDF\xE1\xEB\xEE\xEA\xEE|\xC4\xE0\n");  // "Яблоко|Да" in Windows-1251
        // An empty file for "п" leads to the "no results" message, while the file of line breaks
        // for "б" answers as not found.
        folder.Write(u"п", "");
        folder.Write(u"б", "\r\n\r\n");
    }

    // Types text as the user would: the input changes and Edit1Change runs.
    void Type(std::u16string_view text) { window.SetInputText(std::u16string(text)); }
    // Ask sets the text first so suggestions run, then presses the button; a test that must skip
    // the suggestion step sets window.input directly.
    void Ask(std::u16string_view text) {
        Type(text);
        dialogue.InBtnClick();
    }

    // Fields must stay in this order: the constructor's initializer list uses folder, window and
    // list to build dialogue.
    ProgramFolder folder;
    FakeWindow window;
    PhraseList list;
    Dialogue dialogue;
};

}  // namespace

TEST_F(DialogueTest, AnswersWithEchoAndClearsInput) {
    struct Case {
        std::u16string input;
        std::vector<std::u16string> transcript;
        bool details;
        std::u16string pagePath;
    };
    // An answer without a page leaves the page path at the "bio" folder; a "$path$" answer appends
    // its path, with backslashes turned into slashes.
    const std::u16string bio = folder.Dir() + u"bio";
    // Input is trimmed for the echo and matched case-insensitively against the whole question, so
    // "горло" misses "горло болит" and "грипп" finds "Грипп". "ЯБЛОКО" is answered from the file
    // "ь", which serves letters that have no file of their own.
    const Case cases[] = {
        {u"  ГОЛОВНАЯ боль  ",
         {u"Вы сказали: ГОЛОВНАЯ боль", u"Целитор: Отдохните."},
         true,
         bio + u"/golova.html"},
        {u"головокружение", {u"Вы сказали: головокружение", u"Целитор: Присядьте."}, false, bio},
        {u"грипп", {u"Вы сказали: грипп", u"Целитор: Пейте больше."}, false, bio},
        {u"глаз", {u"Вы сказали: глаз", u"Целитор: "}, false, bio},
        {u"гол",
         {u"Вы сказали: гол", u"Целитор: Ссылка с обратной чертой"},
         true,
         bio + u"/статьи/гол.html"},
        {u"горло", {u"Вы сказали: горло", u"Целитор: Ничего не найдено!"}, false, bio},
        {u"ЯБЛОКО", {u"Вы сказали: ЯБЛОКО", u"Целитор: Да"}, false, bio},
        {u"?", {u"Вы сказали: ?", u"Целитор: Ничего не найдено!"}, false, bio},
        {u"б", {u"Вы сказали: б", u"Целитор: Ничего не найдено!"}, false, bio},
    };
    // Each ask replaces the transcript, so every case expects exactly its own echo and answer.
    for (const auto& c : cases) {
        Ask(c.input);
        EXPECT_EQ(window.transcript, c.transcript) << ToUtf8(c.input);
        EXPECT_EQ(window.detailsVisible, c.details) << ToUtf8(c.input);
        EXPECT_EQ(dialogue.PagePath(), c.pagePath) << ToUtf8(c.input);
        EXPECT_EQ(window.input, u"") << ToUtf8(c.input);
        EXPECT_TRUE(window.suggestions.empty()) << ToUtf8(c.input);
        EXPECT_TRUE(window.inputFocused) << ToUtf8(c.input);
        // Focus is cleared so the next case proves that InBtnClick focuses the input again.
        window.inputFocused = false;
    }
    // None of these answers, "not found" included, raises a message box.
    EXPECT_TRUE(window.messages.empty());
}

// Case is folded by character: a capital outside the BMP finds its small letter.
TEST_F(DialogueTest, CapitalsBeyondTheBmpFindTheirSmallLetters) {
    folder.Write(u"x", Utf8WithMark("x\U00010428 \U000104D8|Найдено.\r\n"));
    for (const std::u16string& input :
         {std::u16string(u"X\U00010400 \U000104B0"), std::u16string(u"x\U00010428 \U000104D8")}) {
        Ask(input);
        // ASSERT stops the case before transcript[1] is read from a shorter transcript.
        ASSERT_EQ(window.transcript.size(), 2u) << ToUtf8(input);
        EXPECT_EQ(window.transcript[1], u"Целитор: Найдено.") << ToUtf8(input);
    }
}

TEST_F(DialogueTest, BlankInputAndEmptyFileShowMessages) {
    Ask(u"головная боль");
    const auto transcript = window.transcript;
    const auto page = dialogue.PagePath();

    // Blank input shows a message and keeps the previous transcript and page path.
    Ask(u"   ");
    EXPECT_EQ(window.messages, std::vector<std::u16string>{u"Введите текст!"});
    EXPECT_EQ(window.transcript, transcript);
    EXPECT_EQ(dialogue.PagePath(), page);
    // The details shown by the first answer are hidden, although nothing was answered.
    EXPECT_FALSE(window.detailsVisible);
    // The blank ask still counts: one answer plus one blank gives two.
    EXPECT_EQ(dialogue.QueryCount(), 2);

    // "п" is an empty file: the echo is written, then a message box takes the answer's place.
    Ask(u"Пусто");
    EXPECT_EQ(window.messages.back(), u"Поиск не дал результатов!");
    EXPECT_EQ(window.transcript, std::vector<std::u16string>{u"Вы сказали: Пусто"});
    EXPECT_EQ(window.input, u"Пусто");  // kept for another try
}

TEST_F(DialogueTest, AboutComesUpBeforeEverySeventhAction) {
    for (int action = 1; action <= 15; ++action) {
        window.events.emplace_back("action");
        // Odd actions ask "грипп" and even ones ask with empty input; both kinds count toward the
        // about window.
        Ask(action % 2 ? u"грипп" : u"");
        if (action == 7) {
            // The seventh action shows the about window and sets the count back to zero.
            EXPECT_EQ(dialogue.QueryCount(), 0);
        }
    }
    std::vector<std::string> expected;
    for (int action = 1; action <= 15; ++action) {
        expected.emplace_back("action");
        // The about entry is recorded during the 7th and 14th Ask, after the marker pushed for
        // that action.
        if (action % 7 == 0) expected.emplace_back("about");
    }
    EXPECT_EQ(window.events, expected);
    // After the reset at action 14, only action 15 is counted.
    EXPECT_EQ(dialogue.QueryCount(), 1);
}

TEST_F(DialogueTest, FailedLoadIsRaisedAfterResetAndKeepsListAndInput) {
    Ask(u"головная боль");
    ASSERT_TRUE(window.detailsVisible);
    // These bytes make the load of "ж" throw DecodeError.
    folder.Write(u"ж", "\xEF\xBB\xBF\xFF\xFE");
    // Setting the field directly skips Edit1Change, so InBtnClick itself loads the file for "ж".
    window.input = u"жар";  // typed without running the suggestions
    EXPECT_THROW(dialogue.InBtnClick(), DecodeError);
    // The transcript, details and page path are already reset when the load throws.
    EXPECT_TRUE(window.transcript.empty());
    EXPECT_FALSE(window.detailsVisible);
    EXPECT_EQ(dialogue.PagePath(), folder.Dir() + u"bio");
    EXPECT_EQ(window.input, u"жар");
    EXPECT_EQ(list.Count(), 7u);  // still the lines of "г"
}

TEST_F(DialogueTest, SuggestionsListQuestionsBeginningWithInput) {
    struct Case {
        std::u16string input;
        std::vector<std::u16string> suggestions;
    };
    // A suggestion shows the part before "|" without its leading blanks, and the input is trimmed
    // and case-folded before matching, as "  ГОЛ " shows.
    const Case cases[] = {
        // The list holds lines untrimmed, so a line with leading blanks sorts first.
        {u"го", {u"Головокружение", u"гол", u"головная боль", u"горло болит"}},
        {u"  ГОЛ ", {u"Головокружение", u"гол", u"головная боль"}},
        {u"гриПП", {u"грипп ", u"Грипп"}},
        {u"грипп |н", {u"грипп "}},  // the prefix runs into the answer
        {u"гол|$", {u"гол"}},
        {u"х", {}},  // served by the fallback file, nothing begins so
        {u"", {}},
    };
    for (const auto& c : cases) {
        Type(c.input);
        EXPECT_EQ(window.suggestions, c.suggestions) << ToUtf8(c.input);
    }
}

TEST_F(DialogueTest, FileIsLoadedOnlyWhenItsChoiceChanges) {
    // SuggestFile reports the file last loaded for suggestions, chosen by the input's first
    // letter.
    Type(u"г");
    EXPECT_EQ(dialogue.SuggestFile(), folder.Dir() + u"mem/г");
    folder.Write(u"г",
                 Utf8WithMark("гость|x\n"));  // a later change of the file is not seen while typing
    // The choice is still "г", so the old lines are shown although the file has changed.
    Type(u"го");
    EXPECT_EQ(window.suggestions, (std::vector<std::u16string>{u"Головокружение", u"гол",
                                                               u"головная боль", u"горло болит"}));
    Type(u"я");
    Type(u"ю");  // both fall back to the same file: no reload needed
    EXPECT_EQ(dialogue.SuggestFile(), folder.Dir() + u"mem/ь");
    // Coming back from "ь" changes the choice, so "г" is read again and its new line shows.
    Type(u"го");
    EXPECT_EQ(window.suggestions, std::vector<std::u16string>{u"гость"});
}

TEST_F(DialogueTest, EmptyFileKeepsShownSuggestions) {
    Type(u"го");
    const auto shown = window.suggestions;
    // The empty file is chosen, as SuggestPrefix shows, but the list already shown stays.
    Type(u"п");
    EXPECT_EQ(window.suggestions, shown);
    EXPECT_EQ(dialogue.SuggestPrefix(), u"п");
}

TEST_F(DialogueTest, FailedSuggestionLoadKeepsStateForRetry) {
    Type(u"го");
    const auto shown = window.suggestions;
    // Removing the fallback file makes the load for "я" fail.
    std::filesystem::remove(folder.MemPath(u"ь"));
    // The exception leaves through the window's change hook.
    EXPECT_THROW(Type(u"я"), FileOpenError);
    EXPECT_EQ(window.suggestions, shown);
    // SuggestFile stays on "г", so the next "я" input tries "ь" again instead of treating it as
    // loaded.
    EXPECT_EQ(dialogue.SuggestFile(), folder.Dir() + u"mem/г");
    folder.Write(u"ь", Utf8WithMark("ясли|x\n"));
    Type(u"яс");
    EXPECT_EQ(window.suggestions, std::vector<std::u16string>{u"ясли"});
}

TEST_F(DialogueTest, DoubleClickCopiesSelectedEntryIntoInput) {
    Type(u"го");
    // With nothing selected, the input stays as typed.
    dialogue.DictBoxDblClick();  // nothing selected
    EXPECT_EQ(window.input, u"го");
    // Index 2 of the four "го" suggestions is "головная боль".
    window.selected = 2;
    dialogue.DictBoxDblClick();
    EXPECT_EQ(window.input, u"головная боль");
    // Setting the input runs the suggestions again, which narrows the list to that entry.
    EXPECT_EQ(window.suggestions, std::vector<std::u16string>{u"головная боль"});
    EXPECT_TRUE(window.transcript.empty());  // not asked
}

// The window may keep the list it was shown while the phrase list is loaded again: the
// list shares the lines it shows, so they stay as they were (the sanitizer build sees
// any use of freed text).
TEST(SuggestionListLifetime, ShownListOutlivesLaterLoads) {
    // Keeps the list the dialogue shows, so the test can use it after later loads.
    struct KeepingWindow : testing_support::RecordingWindow {
        SuggestionList kept;
        void ShowSuggestions(SuggestionList shown) override { kept = std::move(shown); }
    };
    ProgramFolder folder;
    folder.Write(u"г", Utf8WithMark("голова|1\nгорло|2\n"));
    folder.Write(u"ь", Utf8WithMark("яблоко|3\n"));
    KeepingWindow window;
    PhraseList list(DefaultCollator());
    Dialogue dialogue(window, list, folder.Dir());
    // This window has no change hook, so Edit1Change is called by hand.
    window.input = u"го";
    dialogue.Edit1Change();
    // A copy of the shown list, checked after two more loads of the phrase list.
    const SuggestionList shown = window.kept;

    folder.Write(u"г", Utf8WithMark("гусь|4\n"));
    window.input =
        std::u16string(u"я");  // a move: GCC 12 misreads copying this literal (-Wrestrict)
    // Loads "ь", which replaces the list's lines.
    dialogue.Edit1Change();
    window.input = u"гу";
    dialogue.InBtnClick();  // loads the changed file of "г"
    ASSERT_EQ(shown.Count(), 2u);
    EXPECT_EQ(shown.Question(0), u"голова");
    EXPECT_EQ(shown.Question(1), u"горло");
    // The list now holds the changed file, while the copy above still has the old lines.
    EXPECT_EQ(list.Line(0), u"гусь|4");
}
