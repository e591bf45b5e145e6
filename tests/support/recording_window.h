/*
 * Stands in for the dialogue's window in tests: each DialogueWindow call the handlers make is
 * recorded in a public field that the test presets or reads. SetInputText runs onChange only when
 * the text really changes, so ClearInput on an empty field fires nothing. Hints are kept both as a
 * log of missed texts and as whether they are shown now.
 */
#pragma once
// A window for the dialogue's handlers that records what they do to it; setting the
// input runs onChange (Edit1Change) as the real input field does.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue.h"

namespace testing_support {

class RecordingWindow : public dialogue::DialogueWindow {
public:
    std::u16string input;
    std::vector<std::u16string> transcript;
    std::vector<std::u16string> suggestions;
    std::vector<std::u16string> messages;
    // -1 means nothing is selected; tests set it before a handler reads SelectedSuggestion.
    int selected = -1;
    bool detailsVisible = true;
    bool inputFocused = false;
    int aboutShown = 0;
    std::vector<std::string> events;
    std::function<void()> onChange;
    std::vector<std::u16string> hintsOffered;  // the missed texts, in turn
    bool hintsShown = false;

    std::u16string InputText() const override { return input; }
    void SetInputText(const std::u16string& text) override {
        if (text == input) return;
        input = text;
        if (onChange) onChange();
    }
    void ClearInput() override { SetInputText(u""); }
    void FocusInput() override { inputFocused = true; }
    void ClearTranscript() override { transcript.clear(); }
    void AppendTranscript(const std::u16string& line) override { transcript.push_back(line); }
    void ShowSuggestions(dialogue::SuggestionList shown) override {
        suggestions.clear();
        for (std::size_t i = 0; i < shown.Count(); ++i) suggestions.emplace_back(shown.Question(i));
    }
    int SelectedSuggestion() const override { return selected; }
    std::u16string Suggestion(int index) const override {
        // at() throws std::out_of_range for an index outside the suggestions shown.
        return suggestions.at(static_cast<std::size_t>(index));
    }
    void SetDetailsVisible(bool visible) override { detailsVisible = visible; }
    void ShowMessage(const std::u16string& text) override { messages.push_back(text); }
    void ShowAbout() override {
        ++aboutShown;
        events.push_back("about");
    }
    void OfferHints(const std::u16string& missed) override {
        hintsOffered.push_back(missed);
        hintsShown = true;
    }
    void WithdrawHints() override { hintsShown = false; }
};

}  // namespace testing_support
