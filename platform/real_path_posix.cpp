/*
 * realpath resolves the path through the C library, and its result is copied into a string.
 */
#include <cstdlib>
#include <memory>

#include "real_path.h"

namespace platform {

std::optional<std::string> RealPath(std::string_view path) {
    const std::string name(path);
    // An embedded NUL would cut the C string short, so such a path is refused.
    if (name.empty() || name.find('\0') != std::string::npos) return std::nullopt;
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(name.c_str(), nullptr),
                                                           &std::free);
    if (!real) return std::nullopt;
    return std::string(real.get());
}

}  // namespace platform
