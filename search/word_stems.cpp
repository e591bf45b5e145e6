#include "word_stems.h"

#include <libstemmer.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include "folding.h"

namespace search {

WordStemmer::WordStemmer()
    : russian_(sb_stemmer_new("russian", "UTF_8")), english_(sb_stemmer_new("english", "UTF_8")) {}

WordStemmer::~WordStemmer() {
    if (russian_) sb_stemmer_delete(russian_);
    if (english_) sb_stemmer_delete(english_);
}

std::u16string WordStemmer::Stem(std::u16string_view word) {
    bool latin = false;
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

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size();) {
        UChar32 c;
        U16_NEXT(text.data(), i, text.size(), c);
        if (U_IS_SURROGATE(c)) c = 0xFFFD;
        char buffer[U8_MAX_LENGTH];
        std::size_t length = 0;
        U8_APPEND_UNSAFE(buffer, length, c);
        out.append(buffer, length);
    }
    return out;
}

std::u16string FromUtf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto size = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < size;) {
        UChar32 c;
        U8_NEXT(bytes, i, size, c);
        if (c < 0) c = 0xFFFD;
        if (U_IS_BMP(c)) {
            out.push_back(static_cast<char16_t>(c));
        } else {
            out.push_back(U16_LEAD(c));
            out.push_back(U16_TRAIL(c));
        }
    }
    return out;
}

}  // namespace search
