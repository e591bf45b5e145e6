#include "keyboard_layout.h"

#include <algorithm>

namespace search {
namespace {

// The keys of the two layouts, in the same order: each position is one key.
constexpr std::u16string_view kLatinKeys =
    u"`qwertyuiop[]asdfghjkl;'zxcvbnm,./~QWERTYUIOP{}ASDFGHJKL:\"ZXCVBNM<>?";
constexpr std::u16string_view kRussianKeys =
    u"ёйцукенгшщзхъфывапролджэячсмитьбю.ЁЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮ,";
static_assert(kLatinKeys.size() == kRussianKeys.size());

char16_t OnOtherLayout(char16_t c, std::u16string_view from, std::u16string_view to) {
    const std::size_t at = from.find(c);
    return at == std::u16string_view::npos ? c : to[at];
}

bool IsLatinLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsCyrillicLetter(char16_t c) { return (c >= u'А' && c <= u'я') || c == u'ё' || c == u'Ё'; }

}  // namespace

std::u16string AsRussianLayout(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out) c = OnOtherLayout(c, kLatinKeys, kRussianKeys);
    return out;
}

std::u16string AsLatinLayout(std::u16string_view text) {
    std::u16string out(text);
    // Only letters: "." and "," are keys of both layouts, and reading them back as "/" and
    // "?" would turn a Russian sentence's punctuation into noise.
    for (char16_t& c : out) {
        if (IsCyrillicLetter(c)) c = OnOtherLayout(c, kRussianKeys, kLatinKeys);
    }
    return out;
}

std::vector<std::u16string> OtherLayoutReadings(std::u16string_view text) {
    std::vector<std::u16string> readings;
    if (std::any_of(text.begin(), text.end(), IsLatinLetter)) {
        readings.push_back(AsRussianLayout(text));
    }
    if (std::any_of(text.begin(), text.end(), IsCyrillicLetter)) {
        readings.push_back(AsLatinLayout(text));
    }
    return readings;
}

}  // namespace search
