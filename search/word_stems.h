#pragma once
// Word stems by Snowball's stemmers: Russian for Cyrillic words, English for Latin ones,
// so that "бессонницей" and "бессонница", or "headaches" and "headache", meet.
#include <string>
#include <string_view>

#include "utf8_text.h"

struct sb_stemmer;

namespace search {

// One instance per thread: Snowball's stemmers keep their working state inside.
class WordStemmer {
public:
    WordStemmer();
    ~WordStemmer();
    WordStemmer(const WordStemmer&) = delete;
    WordStemmer& operator=(const WordStemmer&) = delete;

    // The stem of a folded word (see FoldedWords); a word of neither script, or one the
    // stemmers cannot take, is its own stem.
    std::u16string Stem(std::u16string_view word);

private:
    sb_stemmer* russian_ = nullptr;
    sb_stemmer* english_ = nullptr;
    std::string utf8_;
};

// UTF-8 and back for the Snowball and SQLite interfaces, as the core converts.
using dialogue::FromUtf8;
using dialogue::ToUtf8;

}  // namespace search
