#pragma once
// Slips of typing: a letter wrong, missing, doubled or two swapped, counted per word and
// allowed in proportion to the word's length.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace search {

// The optimal-string-alignment distance (substitution, insertion, deletion and a swap of
// neighbours each count one) of a and b, or limit + 1 when it is larger than limit.
int SlipDistance(std::u16string_view a, std::u16string_view b, int limit);

// How many slips a word of this many units may hold and still be recognised: none in
// words of up to three letters (any other short word would do), one up to six, two beyond.
int AllowedSlips(std::size_t length);

// The words of a vocabulary near a given word, found by the letter pairs they share
// before any distance is computed.
class SlipFinder {
public:
    // Words are numbered by their place in the vocabulary, which must outlive the finder.
    void Add(std::uint32_t id, std::u16string_view word);

    // The ids of the vocabulary's words within AllowedSlips(word) of word, with their
    // distance, the word itself (distance 0) included when it is there. A caller matching
    // stems allows only what the shorter of the two allows: "дневн" is no slip of "дневник".
    std::vector<std::pair<std::uint32_t, int>> Near(std::u16string_view word) const;

private:
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> pairs_;
    std::unordered_map<std::uint32_t, std::u16string> words_;
};

}  // namespace search
