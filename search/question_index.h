#pragma once
// The questions a knowledge base answers, indexed by what a user who missed one may have
// typed: the other keyboard layout, the folded text, the words in another order, their
// stems, and slips in the words.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "slips.h"
#include "word_stems.h"

namespace search {

// How near a question came: lower is nearer. Each source has its own band, so that an
// equal-but-folded match always outranks one made of stems or slips.
namespace nearness {
inline constexpr double kOtherLayout = 0;
inline constexpr double kFolded = 1;
inline constexpr double kWordOrder = 2;
inline constexpr double kStems = 3;
inline constexpr double kWords = 4;
inline constexpr double kSomeWords = 5;
inline constexpr double kText = 6;
// Added to what a reading on the other layout matches by any source but its own.
inline constexpr double kOtherLayoutPenalty = 0.5;
}  // namespace nearness

struct NearQuestion {
    std::uint32_t id = 0;  // the question's place in the index
    double nearness = 0;
};

class QuestionIndex {
public:
    // Questions are numbered in the order they are added.
    void Add(std::u16string_view question);
    // Room for this many questions, made once rather than grown.
    void Reserve(std::size_t questions);
    // Ends adding; Near may be asked from then on.
    void Finish();

    std::size_t Count() const { return questions_.size(); }
    const std::u16string& Question(std::uint32_t id) const { return questions_[id].text; }

    // The questions nearest to text, nearest first, at most limit; none where nothing is
    // near. A stemmer of the caller's thread stems the text.
    std::vector<NearQuestion> Near(std::u16string_view text, std::size_t limit,
                                   WordStemmer& stemmer) const;

    std::size_t BytesUsed() const;

private:
    struct Entry {
        std::u16string text;
        std::vector<std::uint32_t> words;  // ids, in the question's order
    };

    // Question ids by a key made of their text, found by the key's hash and then checked:
    // a sorted array rather than a map of strings, since most keys name one question.
    class KeyedIds {
    public:
        void Reserve(std::size_t count) { pairs_.reserve(count); }
        void Add(std::u16string_view key, std::uint32_t id);
        void Finish();
        template <class KeyOf, class Visit>
        void ForEach(std::u16string_view key, KeyOf&& keyOf, Visit&& visit) const;

    private:
        std::vector<std::pair<std::size_t, std::uint32_t>> pairs_;
    };

    std::uint32_t WordId(const std::u16string& word);
    std::vector<std::u16string> WordsOf(const Entry& entry) const;
    std::vector<std::u16string> StemsOf(const Entry& entry) const;
    void MatchWords(const std::vector<std::u16string>& words, double penalty, WordStemmer& stemmer,
                    std::unordered_map<std::uint32_t, double>& best) const;

    std::vector<Entry> questions_;
    KeyedIds byKey_;  // the key asking looks up
    KeyedIds byFolded_;
    KeyedIds byWordSet_;
    KeyedIds byStemSet_;

    std::unordered_map<std::u16string, std::uint32_t> wordIds_;
    std::vector<std::u16string> words_;
    std::vector<std::uint32_t> stemOfWord_;
    std::unordered_map<std::u16string, std::uint32_t> stemIds_;
    std::vector<std::u16string> stems_;
    std::vector<std::vector<std::uint32_t>> questionsWithStem_;
    SlipFinder stemSlips_;
    WordStemmer stemmer_;  // for building
};

// The words joined by blanks after sorting: equal for the same words in any order.
std::u16string WordSetKey(std::vector<std::u16string> words);

}  // namespace search
