#pragma once
// Text folded for matching what the user meant rather than what was typed: letter case,
// "ё" and "е", stress and other accent marks, and the blanks, dashes, quotes and other
// punctuation between words no longer matter.
#include <string>
#include <string_view>
#include <vector>

namespace search {

// The words of text, folded: lower-cased, "ё" read as "е", combining marks dropped ("й"
// stays a letter of its own), split at every character that is neither a letter nor a
// digit. Words longer than kMaxWordLength are cut there.
std::vector<std::u16string> FoldedWords(std::u16string_view text);

// The folded words joined by one blank: two texts with equal keys read the same to a user.
std::u16string FoldedKey(std::u16string_view text);

inline constexpr std::size_t kMaxWordLength = 64;

// Whether a folded word is written in Cyrillic letters (first letter decides).
bool IsCyrillicWord(std::u16string_view word);

}  // namespace search
