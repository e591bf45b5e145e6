/*
 * Stems one word with Snowball. Words IsCyrillicWord accepts go to the Russian stemmer, words
 * holding any a–z letter go to the English one, and all other words come back unchanged. Both
 * stemmers are made once per instance and freed by the destructor. The UTF-8 buffer is kept
 * between calls.
 */
#include "word_stems.h"

#include <libstemmer.h>

#include "folding.h"

namespace search {

WordStemmer::WordStemmer()
    : russian_(sb_stemmer_new("russian", "UTF_8")), english_(sb_stemmer_new("english", "UTF_8")) {}

WordStemmer::~WordStemmer() {
    // Either stemmer may be null when sb_stemmer_new fails; Stem then returns words of that script
    // unchanged.
    if (russian_) sb_stemmer_delete(russian_);
    if (english_) sb_stemmer_delete(english_);
}

std::u16string WordStemmer::Stem(std::u16string_view word) {
    bool latin = false;
    // Only lower-case a–z counts, so an upper-case Latin word that is not Cyrillic comes back
    // unstemmed.
    for (char16_t c : word) latin = latin || (c >= u'a' && c <= u'z');
    sb_stemmer* stemmer = IsCyrillicWord(word) ? russian_ : latin ? english_ : nullptr;
    if (!stemmer || word.empty()) return std::u16string(word);
    utf8_ = ToUtf8(word);
    const sb_symbol* stem = sb_stemmer_stem(
        stemmer, reinterpret_cast<const sb_symbol*>(utf8_.data()), static_cast<int>(utf8_.size()));
    if (!stem) return std::u16string(word);
    return FromUtf8(std::string_view(reinterpret_cast<const char*>(stem),
                                     static_cast<std::size_t>(sb_stemmer_length(stemmer))));
}

}  // namespace search
