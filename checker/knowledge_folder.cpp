/*
 * Lists the names in the program's knowledge folder, and orders them with the fallback file's name
 * always among them.
 */
#include "knowledge_folder.h"

#include <algorithm>
#include <filesystem>

#include "rules.h"
#include "utf8_path.h"
#include "utf8_text.h"

namespace checker {

KnowledgeFolderListing ListKnowledgeFolder(std::u16string_view programDir) {
    KnowledgeFolderListing listing;
    // Errors go into listing.error instead of being thrown, and the loop stops at the first one,
    // so names holds what was listed before it.
    for (std::filesystem::directory_iterator
             it(platform::PathFromUtf8(dialogue::ToUtf8(dialogue::KnowledgeFolder(programDir))),
                listing.error),
         end;
         !listing.error && it != end; it.increment(listing.error)) {
        listing.names.push_back(platform::Utf8FromPath(it->path().filename()));
    }
    return listing;
}

std::vector<std::string> NamesInOrder(std::vector<std::string> names) {
    const std::string fallbackName = dialogue::ToUtf8(dialogue::kFallbackName);
    if (std::find(names.begin(), names.end(), fallbackName) == names.end())
        names.push_back(fallbackName);
    // Sorted by UTF-8 bytes; the fallback name is added only when absent, so it never appears
    // twice.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace checker
