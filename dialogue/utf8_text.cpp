/*
 * Converts between UTF-16 and UTF-8 through ICU, writing U+FFFD for ill-formed input. Each
 * direction sizes its output for the worst case, then cuts it to the length ICU reports, or to
 * nothing when ICU reports failure.
 */
#include "utf8_text.h"

#include <unicode/ustring.h>

namespace dialogue {

std::string ToUtf8(std::u16string_view text) {
    // Three bytes per unit always suffice: a surrogate pair's two units take four bytes.
    std::string out(text.size() * 3, '\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
                       static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
    out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
    return out;
}

std::u16string FromUtf8(std::string_view text) {
    // One unit per byte suffices: a four-byte sequence gives two units.
    std::u16string out(text.size(), u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
                         static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
    out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
    return out;
}

}  // namespace dialogue
