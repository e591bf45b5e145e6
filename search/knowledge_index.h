#pragma once
// Everything a knowledge base can lead a user to, indexed once: its questions for hints
// after a miss, and its questions, answers and article pages for searching.
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "full_text.h"
#include "known_questions.h"
#include "question_index.h"

namespace search {

// A row of the search: it leads to a question, which is then asked, or to a page that no
// answer links to, which is then opened.
struct Found {
    std::u16string question;  // empty for a page
    std::u16string page;      // the page's path when question is empty
    std::u16string title;     // the question, or the page's title (its file name without one)
    std::u16string snippet;   // the text around the words, marked (see full_text.h)
};

class KnowledgeIndex {
public:
    // Reads and indexes the base under programDir (see ReadKnownBase). Throws FullTextError
    // or std::bad_alloc when the index cannot be made.
    static std::shared_ptr<const KnowledgeIndex> Build(std::u16string_view programDir,
                                                       const PageReader& pages,
                                                       const ReadingLimits& limits = {});

    // The questions a user who typed text most likely meant, likeliest first.
    std::vector<std::u16string> Hints(std::u16string_view text, std::size_t limit = 5) const;
    // The search over questions, answers and pages.
    std::vector<Found> Search(std::u16string_view text, std::size_t limit = 50) const;

    std::size_t QuestionCount() const { return questions_.Count(); }
    std::size_t PageCount() const { return pages_.size(); }
    bool Truncated() const { return truncated_; }

private:
    KnowledgeIndex() = default;
    void LinkPages(const KnownBase& base);
    std::vector<Found> SearchAsTyped(std::u16string_view text, std::size_t limit) const;

    QuestionIndex questions_;
    std::unique_ptr<FullTextIndex> text_;
    std::vector<std::u16string> pages_;  // paths
    std::vector<std::u16string> pageTitles_;
    // The first question, in index order, whose answer links to each page.
    std::unordered_map<std::u16string, std::uint32_t> linkingQuestion_;
    bool truncated_ = false;

    mutable std::mutex searching_;  // the stemmers keep state while they work
    mutable WordStemmer stemmer_;
};

}  // namespace search
