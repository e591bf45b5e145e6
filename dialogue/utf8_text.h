#pragma once
// The core's UTF-16 text to and from UTF-8, the text of paths, of messages and of the
// platform layer. Lone surrogates and invalid bytes become U+FFFD.
#include <string>
#include <string_view>

namespace dialogue {

std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);

}  // namespace dialogue
