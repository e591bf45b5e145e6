/*
 * Tells a temporary name made by NewTemporaryName apart from one in the older pattern and from any
 * other name, and makes new ones from system randomness. WhyNotProvablyLeft gives the first reason
 * a file cannot be proven left behind, and RealPathInside compares real paths to check that a
 * folder lies within a base.
 */
#include "temporary_name.h"

#include <algorithm>
#include <filesystem>
#include <random>

#include "real_path.h"

namespace platform {

namespace {

// Small letters and digits only: a name keeps its token where names ignore case.
constexpr std::string_view kTokenLetters = "abcdefghijklmnopqrstuvwxyz234567";

bool IsLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsTokenLetter(char c) { return kTokenLetters.find(c) != std::string_view::npos; }

bool IsFormerName(std::string_view name) {
    constexpr std::size_t kUniqueLength = 6;
    // A former name starts with a dot, then anything, then the prefix, then six letters or digits;
    // the length check ensures all of these fit.
    if (name.size() < 2 + kTemporaryPrefix.size() + kUniqueLength || name.front() != '.')
        return false;
    const std::string_view unique = name.substr(name.size() - kUniqueLength);
    const std::string_view infix =
        name.substr(name.size() - kUniqueLength - kTemporaryPrefix.size(), kTemporaryPrefix.size());
    // Capitals are accepted here, unlike in a token from NewTemporaryName.
    return infix == kTemporaryPrefix && std::all_of(unique.begin(), unique.end(), IsLetterOrDigit);
}

}  // namespace

TemporaryNaming TemporaryNamingOf(std::string_view name) {
    // A random name is exactly the prefix followed by the token, every character of which is one
    // of the 32 token letters; anything else is then checked against the former pattern.
    if (name.size() == kTemporaryPrefix.size() + kTemporaryTokenLength &&
        name.substr(0, kTemporaryPrefix.size()) == kTemporaryPrefix) {
        const std::string_view token = name.substr(kTemporaryPrefix.size());
        if (std::all_of(token.begin(), token.end(), IsTokenLetter)) return TemporaryNaming::Random;
    }
    return IsFormerName(name) ? TemporaryNaming::Former : TemporaryNaming::None;
}

std::string NewTemporaryName() {
    static_assert(kTokenLetters.size() == 32, "five bits a letter");
    std::random_device random;  // the system's source (getrandom, RtlGenRandom), not a seed
    std::string name(kTemporaryPrefix);
    std::uint32_t bits = 0;
    int left = 0;
    for (std::size_t i = 0; i < kTemporaryTokenLength; ++i) {
        // Each letter takes 5 bits from a 32-bit value, so six letters use 30 bits, and with 2
        // bits left a new value is drawn.
        if (left < 5) {
            bits = static_cast<std::uint32_t>(random());
            left = 32;
        }
        // The lowest five bits pick the letter: 0 gives 'a', 31 gives '7'.
        name += kTokenLetters[bits & 31];
        bits >>= 5;
        left -= 5;
    }
    return name;
}

std::string WhyNotProvablyLeft(TemporaryNaming naming, std::uint64_t links, bool ownedByThisUser,
                               bool folderInsideBase) {
    // The checks run in order, naming first, and the first that fails gives the reason; an empty
    // text means none failed.
    if (naming != TemporaryNaming::Random)
        return "имя по образцу прежних версий, без случайной метки: такое имя мог дать и "
               "пользователь";
    if (links != 1) return "у файла несколько имён (жёсткие ссылки)";
    if (!ownedByThisUser) return "файл другого пользователя";
    if (!folderInsideBase) return "папка mem ведёт за пределы папки программы";
    return {};
}

bool RealPathInside(const std::string& folder, const std::string& base) {
    const std::optional<std::string> realFolder = RealPath(folder);
    const std::optional<std::string> realBase = RealPath(base);
    if (!realFolder || !realBase) return false;
    // Equal real paths count as inside.
    if (*realFolder == *realBase) return true;
    constexpr char kSeparator = static_cast<char>(std::filesystem::path::preferred_separator);
    std::string prefix = *realBase;
    if (prefix.empty() || prefix.back() != kSeparator)
        prefix += kSeparator;  // a drive's root ends in one
    // Comparing with the separator appended keeps "/srv/app2" from passing as inside "/srv/app",
    // while "/srv/app/mem" passes.
    return realFolder->size() > prefix.size() && realFolder->compare(0, prefix.size(), prefix) == 0;
}

}  // namespace platform
