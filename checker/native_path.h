#pragma once
// Paths as the user's system writes them. The checker names files with "/" throughout, as
// the knowledge files' links do; what it prints for a person shows "mem\г" on Windows.
#include <algorithm>
#include <filesystem>
#include <string>

namespace checker {

inline std::string NativeSeparators(std::string path) {
    std::replace(path.begin(), path.end(), '/',
                 static_cast<char>(std::filesystem::path::preferred_separator));
    return path;
}

}  // namespace checker
