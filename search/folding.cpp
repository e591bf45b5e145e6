/*
 * Folds text into words for matching. Text made only of ASCII and the basic Russian alphabet takes
 * a fast path of fixed arithmetic. Any other text goes through ICU: it is decomposed, stripped of
 * combining marks, recomposed, lower-cased, and then split at non-alphanumeric code points. Both
 * paths map "ё" to "е" and cut words at kMaxWordLength UTF-16 units. FoldedKey joins the words of
 * FoldedWords; IsCyrillicWord inspects one folded word.
 */
#include "folding.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

namespace search {
namespace {

constexpr char16_t kCyrillicI = u'и';
constexpr char16_t kCombiningBreve = u'\u0306';

// The common case, ASCII and the Russian alphabet, needs neither normalisation nor ICU's
// property lookups: one table-free branch per unit.
bool IsPlainUnit(char16_t c) {
    // А..я spans U+0410..U+044F, the 32 upper-case and 32 lower-case basic Russian letters. Ё and
    // ё lie outside it, so they are listed separately.
    return c < 0x80 || (c >= u'А' && c <= u'я') || c == u'ё' || c == u'Ё';
}

char16_t FoldPlainUnit(char16_t c) {
    // In both ASCII and this Cyrillic block, lower case lies 32 above upper case: 'A' 0x41 becomes
    // 0x61, and 'А' 0x410 becomes 'а' 0x430.
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
    if (c >= u'А' && c <= u'Я') return static_cast<char16_t>(c + 32);
    if (c == u'ё' || c == u'Ё') return u'е';
    return c;
}

bool IsPlainWordUnit(char16_t c) {
    // The unit is tested after folding, so it is already lower case. "й" (U+0439) lies inside
    // а..я, so it stays part of a word.
    return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || (c >= u'а' && c <= u'я');
}

// Everything else: decomposed, marks dropped but the breve of "й", composed again, then
// lower-cased code point by code point.
std::u16string FoldRare(std::u16string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    // If ICU's normalisers are unavailable, the text comes back unchanged (not even lower-cased),
    // and ForEachWord still splits it.
    if (U_FAILURE(status)) return std::u16string(text);
    // This constructor aliases the caller's buffer read-only instead of copying it; text outlives
    // source here.
    const icu::UnicodeString source(false, text.data(), static_cast<int32_t>(text.size()));
    const icu::UnicodeString decomposed = nfd->normalize(source, status);
    if (U_FAILURE(status)) return std::u16string(text);
    icu::UnicodeString kept;
    UChar32 previous = 0;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        i += U16_LENGTH(c);
        const bool mark = u_charType(c) == U_NON_SPACING_MARK;
        // Example: "й" decomposes to и and U+0306. That breve is kept, so NFC rebuilds "й". In "ў"
        // (у and a breve) the breve is dropped, leaving "у"; "ё" loses its diaeresis and becomes
        // "е".
        const bool shortI = c == kCombiningBreve && (previous == kCyrillicI || previous == u'И');
        if (!mark || shortI) kept.append(c);
        // Only base characters update previous, so a breve that follows other marks on и is still
        // kept.
        if (!mark) previous = c;
    }
    icu::UnicodeString composed = nfc->normalize(kept, status);
    if (U_FAILURE(status)) composed = kept;
    std::u16string out;
    out.reserve(static_cast<std::size_t>(composed.length()));
    for (int32_t i = 0; i < composed.length();) {
        UChar32 c = u_tolower(composed.char32At(i));
        // The index advances by the length of the original code point, not of the lowered one,
        // which may differ.
        i += U16_LENGTH(composed.char32At(i));
        if (c == u'ё') c = u'е';
        // A code point above U+FFFF is written back as a surrogate pair.
        if (U_IS_BMP(c)) {
            out.push_back(static_cast<char16_t>(c));
        } else {
            out.push_back(U16_LEAD(c));
            out.push_back(U16_TRAIL(c));
        }
    }
    return out;
}

bool IsWordCodePoint(UChar32 c) { return u_isalnum(c) != 0; }

template <typename Emit>
void ForEachWord(std::u16string_view folded, Emit&& emit) {
    std::size_t i = 0;
    // The scan walks code points, so a surrogate pair is tested as one character. Once no word
    // start remains, start equals the size and the loop ends.
    while (i < folded.size()) {
        std::size_t start = i;
        // Skip to the first unit of a word.
        while (start < folded.size()) {
            UChar32 c;
            std::size_t next = start;
            U16_NEXT(folded.data(), next, folded.size(), c);
            if (IsWordCodePoint(c)) break;
            start = next;
        }
        std::size_t end = start;
        while (end < folded.size()) {
            UChar32 c;
            std::size_t next = end;
            U16_NEXT(folded.data(), next, folded.size(), c);
            if (!IsWordCodePoint(c)) break;
            end = next;
        }
        // A word longer than kMaxWordLength is cut when emitted, but the scan resumes after the
        // whole run, so its tail never becomes a word of its own.
        if (end > start) emit(folded.substr(start, std::min(end - start, kMaxWordLength)));
        i = end > start ? end : start;
    }
}

}  // namespace

std::vector<std::u16string> FoldedWords(std::u16string_view text) {
    std::vector<std::u16string> words;
    bool plain = true;
    // A single non-plain unit anywhere sends the whole text down the ICU path.
    for (char16_t c : text) plain = plain && IsPlainUnit(c);
    if (plain) {
        std::u16string word;
        for (char16_t c : text) {
            const char16_t f = FoldPlainUnit(c);
            if (IsPlainWordUnit(f)) {
                // Letters past the limit are dropped rather than starting a new word: a 70-letter
                // word keeps its first 64.
                if (word.size() < kMaxWordLength) word.push_back(f);
            } else if (!word.empty()) {
                words.push_back(std::move(word));
                word.clear();
            }
        }
        if (!word.empty()) words.push_back(std::move(word));
        return words;
    }
    const std::u16string folded = FoldRare(text);
    ForEachWord(folded, [&](std::u16string_view word) { words.emplace_back(word); });
    return words;
}

std::u16string FoldedKey(std::u16string_view text) {
    std::u16string key;
    for (const std::u16string& word : FoldedWords(text)) {
        // Example: "Ёлка, ЗЕЛЁНАЯ!" gives the words "елка" and "зеленая", so its key is "елка
        // зеленая".
        if (!key.empty()) key.push_back(u' ');
        key += word;
    }
    return key;
}

bool IsCyrillicWord(std::u16string_view word) {
    for (char16_t c : word) {
        // The first alphabetic unit decides, and digits before it are skipped. A word made only of
        // digits gives false.
        if (u_isalpha(c)) return ublock_getCode(c) == UBLOCK_CYRILLIC;
    }
    return false;
}

}  // namespace search
