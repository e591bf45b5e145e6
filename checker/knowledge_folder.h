#pragma once
// What the knowledge folder holds, as the check and the repairs both read it.
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace checker {

struct KnowledgeFolderListing {
    std::vector<std::string> names;  // the names mem/ holds, in UTF-8, as listed
    std::error_code error;           // why the listing stopped short, when it did
};

// Lists the knowledge folder of the program folder programDir.
KnowledgeFolderListing ListKnowledgeFolder(std::u16string_view programDir);

// The names in order, with the fallback file's among them even when it is missing: it takes
// its place in the order all the same.
std::vector<std::string> NamesInOrder(std::vector<std::string> names);

}  // namespace checker
