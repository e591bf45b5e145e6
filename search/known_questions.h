#pragma once
// What a knowledge base can answer, read whole: every question that asking would answer,
// with its answer and the page it links to, and the article pages beside them.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace search {

struct KnownQuestion {
    std::u16string question;  // as its knowledge file writes it
    std::u16string answer;    // without its link
    std::u16string page;      // the linked page's path, normalised; empty without a link
    std::u16string file;      // the knowledge file's path, as the program forms it
    std::size_t line = 0;     // 1-based, by the program's own line splitting
};

struct PageText {
    std::u16string title;
    std::u16string text;
};

struct KnownPage {
    std::u16string path;  // normalised, as KnownQuestion::page
    PageText content;
};

// Reads a page's words; nullopt for a page that cannot be read or is refused.
using PageReader = std::function<std::optional<PageText>(const std::u16string& path)>;

// Bounds that keep a strange base from making the index large: what lies past them is
// left out of the index, never read.
struct ReadingLimits {
    std::size_t maxQuestions = 2'000'000;
    std::size_t maxPages = 10'000;
    std::size_t maxPageFolderDepth = 8;
    // Questions, answers and pages together, in UTF-16 units: the index takes about
    // fifteen bytes for each byte of text, so this keeps it under half a gigabyte.
    std::size_t maxTextUnits = std::size_t{16} << 20;
};

struct KnownBase {
    std::vector<KnownQuestion> questions;
    std::vector<KnownPage> pages;
    // Every page a line links to, whether or not asking ever reaches that line; normalised.
    std::vector<std::u16string> linkedPages;
    bool truncated = false;  // a limit left something out
};

// Every question of the knowledge files under programDir (ending with "/") that asking
// would answer: the file it stands in is the one its key selects, and of the lines with its
// key it is the one that answers. Files that cannot be read are left out. Pages are those
// linked from answers and every .htm/.html file under the article folder, read by pages.
KnownBase ReadKnownBase(std::u16string_view programDir, const PageReader& pages,
                        const ReadingLimits& limits = {});

// The form of a page's path by which links and folder listings meet.
std::u16string NormalisedPagePath(std::u16string_view path);

}  // namespace search
