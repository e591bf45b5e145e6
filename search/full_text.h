#pragma once
// Ranked search over texts by their words, in an SQLite FTS5 table held in memory: words
// folded and stemmed as the hints fold and stem them, ranked by BM25, with the text around
// the words found.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "slips.h"

struct sqlite3;
struct sqlite3_stmt;

namespace search {

class FullTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The documents a search found, best first, and the word forms it looked for.
struct TextMatches {
    std::vector<std::int64_t> documents;  // as added
    std::unordered_set<std::u16string> stems;
};

inline constexpr char16_t kMarkStart = u'\u0002';
inline constexpr char16_t kMarkEnd = u'\u0003';

class FullTextIndex {
public:
    // Throws FullTextError when SQLite cannot make the table.
    FullTextIndex();
    ~FullTextIndex();
    FullTextIndex(const FullTextIndex&) = delete;
    FullTextIndex& operator=(const FullTextIndex&) = delete;

    // Adds a document; the title weighs more than the text. Throws FullTextError.
    void Add(std::int64_t document, std::u16string_view title, std::u16string_view text);
    // Ends adding: merges the table's segments. Searching before is allowed but slower.
    void Finish();

    // The best documents for the words of query, best first, at most limit. Every word must
    // be found (as written, in another form or with a slip); when no document holds them all,
    // those holding most of them come. Empty for a query without words.
    TextMatches Search(std::u16string_view query, std::size_t limit) const;
    // The text around the first word found in a document, the words found marked with
    // kMarkStart and kMarkEnd. The table keeps no text (it would be a second copy of every
    // page), so the words are read again; only for the rows shown.
    std::u16string Snippet(std::int64_t document, const TextMatches& found) const;

    std::size_t BytesUsed() const;

    // What SQLite's tokenizer callback works with.
    struct Tokenizing;

private:
    // The query as FTS5 reads it; stems receives every form it looks for.
    std::string Expression(std::u16string_view query, bool allWords,
                           std::unordered_set<std::u16string>& stems) const;

    std::unique_ptr<Tokenizing> tokenizing_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    std::unordered_map<std::int64_t, std::u16string> bodies_;
};

}  // namespace search
