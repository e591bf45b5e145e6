#pragma once
// The names of the temporary files WriteAtomically makes beside the file it replaces:
// ".tsldemo-check-" and a random token of 26 small letters and digits (130 bits), nothing
// taken from the file's own name. A run killed between writing and renaming leaves one
// behind; its token is one nobody picks by hand, so such a name can be taken for the
// checker's own. Earlier versions named them "." + the file's name + ".tsldemo-check-" + six
// letters or digits, a pattern a user's own file may follow: such names are only reported.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::string_view kTemporaryPrefix = ".tsldemo-check-";
inline constexpr std::size_t kTemporaryTokenLength = 26;

enum class TemporaryNaming {
    None,    // not a temporary file's name
    Random,  // the prefix and a token as NewTemporaryName makes them, and nothing else
    Former,  // the earlier pattern: may as well be a name the user chose
};
TemporaryNaming TemporaryNamingOf(std::string_view name);

// A fresh name: the prefix and a token from the system's random source. Throws
// std::exception when there is no such source.
std::string NewTemporaryName();

// Why a regular file with a temporary file's name is not provably one that an interrupted
// run of the checker left, or empty when it is: a random name, one link, this user's, in a
// knowledge folder that really lies inside the program folder (a link may lead it elsewhere,
// where the file is someone else's business).
std::string WhyNotProvablyLeft(TemporaryNaming naming, std::uint64_t links, bool ownedByThisUser,
                               bool folderInsideBase);

// Whether folder's real path lies inside base's real path (or is it).
bool RealPathInside(const std::string& folder, const std::string& base);

}  // namespace platform
