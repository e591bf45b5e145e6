/*
 * Implements the window's handlers over one shared phrase list. A query trims and normalises the
 * input, loads the knowledge file chosen for that key, echoes the input and looks up an answering
 * line. Answers starting with '$' go through GetHiper, which extends PagePath_ and shows the
 * details button. Typing reloads the list only when the selected file changes, then offers entries
 * beginning with the typed prefix. Double-clicking a suggestion copies it into the input.
 */
#include "dialogue.h"

#include "knowledge_files.h"
#include "text.h"
#include "collation.h"

namespace dialogue {

Dialogue::Dialogue(DialogueWindow& window, PhraseList& myList, std::u16string programDir)
    : window_(window), myList_(myList), ProgramDir_(std::move(programDir)) {
    PagePath_ = ArticleRoot(ProgramDir_);
}

void Dialogue::InBtnClick() {
    window_.WithdrawHints();
    // Counted before the empty-input check, so blank clicks count too. The About window appears on
    // clicks 7, 14 and so on.
    if (++QueryCount_ == kAboutEvery) {
        window_.ShowAbout();
        QueryCount_ = 0;
    }
    window_.SetDetailsVisible(false);

    const std::u16string input = Trim(window_.InputText());
    if (input.empty()) {
        window_.ShowMessage(kEnterTextMessage);
        return;
    }
    window_.ClearTranscript();
    // Reset for every query, so links from an earlier answer do not accumulate.
    PagePath_ = ArticleRoot(ProgramDir_);

    const std::u16string key = NormalisedKey(input);
    myList_.Load(SelectKnowledgeFile(ProgramDir_, key));

    window_.AppendTranscript(kEchoPrefix + Trim(window_.InputText()));
    if (myList_.Empty()) {
        window_.ShowMessage(kNoResultsMessage);
        return;
    }
    const bool answered = AnswerFromList(key);
    // Clearing the input runs Edit1Change, which clears the suggestions. The input is kept after
    // the two message paths above, so the user can edit it.
    window_.ClearInput();
    window_.FocusInput();
    if (!answered) window_.OfferHints(input);
}

bool Dialogue::AnswerFromList(std::u16string_view key) {
    const long match = AnsweringLine(*myList_.Entries(), key);
    if (match < 0) {
        window_.AppendTranscript(kNotFoundLine);
        return false;
    }
    const std::u16string_view trimmed = TrimView(myList_.Line(static_cast<std::size_t>(match)));
    std::u16string answer(GetRight(trimmed));
    if (!answer.empty() && answer.front() == u'$') answer = GetHiper(answer);
    window_.AppendTranscript(kAnswerPrefix + answer);
    return true;
}

std::u16string Dialogue::GetHiper(std::u16string_view answer) {
    // Only a non-empty link changes PagePath_ and shows the details button. The remaining text is
    // returned either way.
    LinkedAnswer cut = SplitLink(answer);
    if (!cut.link.empty()) {
        // The link extends PagePath_ by what it adds to the article root under the one rule
        // for article paths (from the root, as each question starts, that is ArticlePath).
        const std::size_t rootLength = ArticleRoot(ProgramDir_).size();
        PagePath_ += std::u16string_view(ArticlePath(ProgramDir_, cut.link)).substr(rootLength);
        window_.SetDetailsVisible(true);
    }
    return std::move(cut.rest);
}

void Dialogue::Edit1Change() {
    const std::u16string typed = window_.InputText();
    if (!typed.empty()) window_.WithdrawHints();
    SuggestPrefix_ = NormalisedKey(typed);
    if (SuggestPrefix_.empty()) {
        window_.ShowSuggestions({});
        return;
    }
    const std::u16string selected = SelectKnowledgeFile(ProgramDir_, SuggestPrefix_);
    // Skips rereading the file while successive keystrokes select the same one.
    if (selected != SuggestFile_) myList_.Load(selected);
    SuggestFile_ = selected;

    if (myList_.Empty()) return;
    std::vector<std::uint32_t> rows;
    for (std::size_t i = 0; i < myList_.Count(); ++i) {
        if (myList_.FoldedBeginsWith(i, SuggestPrefix_))
            rows.push_back(static_cast<std::uint32_t>(i));
    }
    window_.ShowSuggestions(SuggestionList(myList_.Entries(), std::move(rows)));
}

void Dialogue::DictBoxDblClick() {
    const int index = window_.SelectedSuggestion();
    if (index < 0) return;
    // Setting the text runs Edit1Change, which refreshes the suggestions.
    window_.SetInputText(window_.Suggestion(index));
}

}  // namespace dialogue
