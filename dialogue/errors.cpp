/*
 * Builds the text the error types carry: each error keeps its UTF-16 message and a UTF-8 copy that
 * what() returns.
 */
#include "errors.h"

#include <cerrno>
#include <cstring>

#include "utf8_text.h"

namespace dialogue {

DialogueError::DialogueError(std::u16string message)
    : message_(std::move(message)), utf8_(ToUtf8(message_)) {}

DecodeError::DecodeError() : DialogueError(kNoMappingMessage) {}

OutOfMemoryError::OutOfMemoryError() : DialogueError(ReasonText(ENOMEM)) {}

std::u16string ReasonText(int error) {
    std::u16string reason = FromUtf8(std::strerror(error));
    while (!reason.empty() && (reason.back() == u' ' || reason.back() == u'.')) reason.pop_back();
    return reason;
}

std::u16string ErrorReportText(std::u16string_view message) {
    std::u16string out(message);
    // A final 'l' (0x6C) gains a period, while '!' (0x21) or ')' (0x29) gets none.
    if (!out.empty() && out.back() > u'.') out.push_back(u'.');
    return out;
}

}  // namespace dialogue
