/*
 * Keeps an in-memory SQLite FTS5 index of documents' titles and bodies, whose tokens are word
 * stems made by a custom tokenizer registered as "stems". The constructor opens one transaction
 * and prepares an insert. Add uses that insert, and Finish commits and optimises, so every Add
 * must come before Finish. Search turns a query into an FTS5 expression of stems, plus stems seen
 * in documents that lie within a few slips. It first requires all words, then accepts any. Snippet
 * stems a stored body again to mark the words that matched. The tokenizer's cache and stem list
 * are filled while indexing, and Snippet keeps adding to them.
 */
#include "full_text.h"

#include <sqlite3.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "folding.h"
#include "word_stems.h"

namespace search {

// The tokenizer's state: the stemmer, the stems already made for words seen (most words
// recur), and the stems of the documents, in which a query's slips are looked for.
struct FullTextIndex::Tokenizing {
    WordStemmer stemmer;
    std::unordered_map<std::string, std::string> stemOf;
    std::unordered_map<std::u16string, std::uint32_t> stemIds;
    std::vector<std::u16string> stems;
    SlipFinder slips;

    const std::string& Stem(std::string_view run) {
        // The cache key is the raw UTF-8 run, so differently cased spellings get separate entries
        // but equal stems.
        auto [at, added] = stemOf.try_emplace(std::string(run));
        if (!added) return at->second;
        const std::vector<std::u16string> words = FoldedWords(FromUtf8(run));
        std::u16string stem;
        // A run can fold into several words; their stems are joined into one token.
        for (const std::u16string& word : words) stem += stemmer.Stem(word);
        // A run that folds to no word gets no id, and its token is empty, which Tokenize skips.
        if (!stem.empty()) {
            // Ids are indexes into stems, which is how Expression turns slips.Near's ids back into
            // text.
            auto [id, fresh] = stemIds.try_emplace(stem, static_cast<std::uint32_t>(stems.size()));
            if (fresh) {
                stems.push_back(stem);
                slips.Add(id->second, stem);
            }
        }
        // References to unordered_map elements survive later inserts, so the returned reference
        // stays valid.
        at->second = ToUtf8(stem);
        return at->second;
    }
};

namespace {

// A word is a run of letters and digits, with the marks that sit on them (a stress mark
// does not split a word).
bool IsWordPart(UChar32 c) { return u_isalnum(c) || u_charType(c) == U_NON_SPACING_MARK; }

int Tokenize(Fts5Tokenizer* tokenizer, void* context, int flags, const char* text, int size,
             int (*emit)(void*, int, const char*, int, int, int)) {
    // The tokenizer handle is the Tokenizing state itself, because CreateTokenizer hands it back
    // unchanged.
    auto* state = reinterpret_cast<FullTextIndex::Tokenizing*>(tokenizer);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    int i = 0;
    while (i < size) {
        int start = i;
        UChar32 c = 0;
        while (start < size) {
            int next = start;
            U8_NEXT(bytes, next, size, c);
            // A word may not begin with a mark or an invalid byte (c < 0); a stray stress mark
            // before a word counts as a separator.
            if (c >= 0 && IsWordPart(c) && u_charType(c) != U_NON_SPACING_MARK) break;
            start = next;
        }
        int end = start;
        while (end < size) {
            int next = end;
            U8_NEXT(bytes, next, size, c);
            if (c < 0 || !IsWordPart(c)) break;
            end = next;
        }
        if (end > start) {
            const std::string_view run(text + start, static_cast<std::size_t>(end - start));
            // Queries arrive as stems already, which stemming again could change.
            std::string token;
            if (flags & FTS5_TOKENIZE_QUERY) {
                token = ToUtf8(FoldedKey(FromUtf8(run)));
            } else {
                // 4 is the longest UTF-8 sequence, so the first 256 bytes cover kMaxWordLength
                // code points. The emitted offsets still span the whole run.
                token = state->Stem(run.substr(0, kMaxWordLength * 4));
            }
            if (!token.empty()) {
                // Offsets are byte offsets into the UTF-8 text, as FTS5 expects; flags 0 marks an
                // ordinary token, not a synonym.
                const int rc =
                    emit(context, 0, token.data(), static_cast<int>(token.size()), start, end);
                if (rc != SQLITE_OK) return rc;
            }
        }
        // With no word left, start equals size, and the loop stops.
        i = end > start ? end : size;
        if (end == start) break;
    }
    return SQLITE_OK;
}

int CreateTokenizer(void* state, const char**, int, Fts5Tokenizer** out) {
    *out = reinterpret_cast<Fts5Tokenizer*>(state);
    return SQLITE_OK;
}

// Nothing to free: the state belongs to FullTextIndex through tokenizing_.
void DeleteTokenizer(Fts5Tokenizer*) {}

void Check(sqlite3* db, int rc, const char* what) {
    // SQLITE_DONE and SQLITE_ROW count as success, so sqlite3_step's codes can pass through.
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        throw FullTextError(std::string(what) + ": " +
                            (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
    }
}

class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        Check(db, sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr), "SQLite");
    }
    // sqlite3_finalize does nothing with a null statement.
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return statement_; }
    bool Step() {
        const int rc = sqlite3_step(statement_);
        Check(db_, rc, "SQLite");
        return rc == SQLITE_ROW;
    }

private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

void BindText(sqlite3_stmt* statement, int at, std::u16string_view text) {
    // The length is in bytes, two per UTF-16 unit. SQLITE_TRANSIENT makes SQLite copy the text, so
    // the view need not outlive the call.
    sqlite3_bind_text16(statement, at, text.data(), static_cast<int>(text.size() * 2),
                        SQLITE_TRANSIENT);
}

}  // namespace

FullTextIndex::FullTextIndex() : tokenizing_(std::make_unique<Tokenizing>()) {
    static std::once_flag configured;
    std::call_once(configured, [] { sqlite3_initialize(); });
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(":memory:", &db_, flags, nullptr) != SQLITE_OK) {
        // A failed open may still leave a handle that must be closed; a null handle means
        // allocation failed.
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw FullTextError("SQLite: " + message);
    }
    fts5_api* api = nullptr;
    {
        Statement get(db_, "SELECT fts5(?1)");
        // FTS5 writes its API pointer into api through the pointer bound under the "fts5_api_ptr"
        // type.
        sqlite3_bind_pointer(get.get(), 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr);
        get.Step();
    }
    if (!api) throw FullTextError("SQLite has no FTS5");
    fts5_tokenizer tokenizer{CreateTokenizer, DeleteTokenizer, Tokenize};
    // tokenizing_ is the tokenizer's user data, so it must outlive db_. The destructor closes db_
    // in its body, before the members are destroyed.
    Check(db_, api->xCreateTokenizer(api, "stems", tokenizing_.get(), &tokenizer, nullptr), "FTS5");
    // content='' keeps only the index, not the text, which is why bodies_ holds copies for
    // Snippet. detail='none' keeps no positions. bm25(4.0, 1.0) weighs a title match four times a
    // body match.
    Check(db_,
          sqlite3_exec(db_,
                       "CREATE VIRTUAL TABLE texts USING fts5(title, body, tokenize='stems', "
                       "content='', detail='none'); "
                       "INSERT INTO texts(texts, rank) VALUES('pgsz', 4000); "
                       "INSERT INTO texts(texts, rank) VALUES('rank', 'bm25(4.0, 1.0)');",
                       nullptr, nullptr, nullptr),
          "FTS5");
    // All Adds share this one transaction until Finish commits it.
    Check(db_, sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr), "SQLite");
    Check(db_,
          sqlite3_prepare_v2(db_, "INSERT INTO texts(rowid, title, body) VALUES(?1, ?2, ?3)", -1,
                             &insert_, nullptr),
          "SQLite");
}

FullTextIndex::~FullTextIndex() {
    sqlite3_finalize(insert_);
    sqlite3_close(db_);
}

void FullTextIndex::Add(std::int64_t document, std::u16string_view title,
                        std::u16string_view text) {
    sqlite3_stmt* insert = insert_;
    sqlite3_bind_int64(insert, 1, document);
    BindText(insert, 2, title);
    BindText(insert, 3, text);
    const int rc = sqlite3_step(insert);
    // The statement is reset before Check can throw, so it stays reusable after a failed step.
    sqlite3_reset(insert);
    Check(db_, rc, "FTS5");
    bodies_.emplace(document, text);
}

void FullTextIndex::Finish() {
    // COMMIT needs no pending statement; the optimize merges the index into one segment.
    sqlite3_finalize(insert_);
    insert_ = nullptr;
    Check(db_,
          sqlite3_exec(db_, "COMMIT; INSERT INTO texts(texts) VALUES('optimize');", nullptr,
                       nullptr, nullptr),
          "FTS5");
}

std::u16string FullTextIndex::Snippet(std::int64_t document, const TextMatches& found) const {
    const std::unordered_set<std::u16string>& stems = found.stems;
    const auto at = bodies_.find(document);
    if (at == bodies_.end()) return {};
    const std::u16string_view text = at->second;
    // The words of the text up to the first one found, and a few after it.
    struct Word {
        std::size_t start, end;
        bool found;
    };
    std::vector<Word> words;
    std::size_t first = std::u16string_view::npos;
    // Only words that begin within the first 65536 units are scanned.
    constexpr std::size_t kBefore = 5, kAfter = 10, kScanned = 1 << 16;
    for (std::size_t i = 0; i < text.size() && i < kScanned;) {
        std::size_t start = i;
        UChar32 c = 0;
        while (start < text.size()) {
            std::size_t next = start;
            U16_NEXT(text.data(), next, text.size(), c);
            // Words are bounded the same way as in Tokenize, so each stems as it was indexed.
            if (u_isalnum(c)) break;
            start = next;
        }
        std::size_t end = start;
        while (end < text.size()) {
            std::size_t next = end;
            U16_NEXT(text.data(), next, text.size(), c);
            if (!IsWordPart(c)) break;
            end = next;
        }
        if (end == start) break;
        // This may add a word never indexed to the shared cache and stem list, although Snippet is
        // const.
        const std::string& stem = tokenizing_->Stem(ToUtf8(text.substr(start, end - start)));
        const bool found = stems.count(FromUtf8(stem)) != 0;
        if (found && first == std::u16string_view::npos) first = words.size();
        words.push_back({start, end, found});
        // Scanning stops once kAfter words follow the first match.
        if (first != std::u16string_view::npos && words.size() > first + kAfter) break;
        i = end;
    }
    if (words.empty()) return {};
    // With no match, the snippet starts at the text's beginning.
    if (first == std::u16string_view::npos) first = 0;
    // Example: a first match at word 12 gives from 7 and to 23: five words before it, the match,
    // and ten after.
    const std::size_t from = first > kBefore ? first - kBefore : 0;
    const std::size_t to = std::min(words.size(), first + kAfter + 1);
    std::u16string snippet;
    if (from > 0) snippet += u"…";
    // Copying starts at the first shown word, so the separators between words are kept and
    // anything before is dropped.
    std::size_t copied = words[from].start;
    for (std::size_t w = from; w < to; ++w) {
        snippet += text.substr(copied, words[w].start - copied);
        // Every found word in the window is marked, not only the first.
        if (words[w].found) snippet.push_back(kMarkStart);
        snippet += text.substr(words[w].start, words[w].end - words[w].start);
        if (words[w].found) snippet.push_back(kMarkEnd);
        copied = words[w].end;
    }
    // A trailing ellipsis shows that the text goes on past the last shown word.
    if (words[to - 1].end < text.size()) snippet += u"…";
    return snippet;
}

std::string FullTextIndex::Expression(std::u16string_view query, bool allWords,
                                      std::unordered_set<std::u16string>& stems) const {
    std::string expression;
    for (const std::u16string& word : FoldedWords(query)) {
        // The word is stemmed directly; quoting it below makes the query tokenizer fold it without
        // stemming it again.
        const std::u16string stem = tokenizing_->stemmer.Stem(word);
        std::vector<std::u16string> forms{stem};
        for (const auto& [id, distance] : tokenizing_->slips.Near(stem)) {
            // Distance 0 is the stem itself, already in forms; the allowed slips depend on the
            // shorter stem's length.
            if (distance > 0 &&
                distance <= AllowedSlips(std::min(stem.size(), tokenizing_->stems[id].size()))) {
                forms.push_back(tokenizing_->stems[id]);
            }
        }
        if (!expression.empty()) expression += allWords ? " AND " : " OR ";
        // Example: two words, the first with one near stem, give ("a" OR "b") AND ("c") when all
        // words are required.
        expression += "(";
        for (std::size_t i = 0; i < forms.size(); ++i) {
            if (i > 0) expression += " OR ";
            // Appended piece by piece: GCC 12 at -O3 misreads the temporaries of "+" (-Wrestrict).
            expression.push_back('"');
            expression.append(ToUtf8(forms[i]));
            expression.push_back('"');
            // Every form is recorded so that Snippet can mark any of them.
            stems.insert(forms[i]);
        }
        expression += ")";
    }
    return expression;
}

TextMatches FullTextIndex::Search(std::u16string_view query, std::size_t limit) const {
    TextMatches found;
    for (const bool allWords : {true, false}) {
        // Cleared on each pass, so the stems match the pass whose documents are returned.
        found.stems.clear();
        const std::string expression = Expression(query, allWords, found.stems);
        // A query with no words gives no expression and no documents.
        if (expression.empty()) return found;
        Statement select(db_,
                         "SELECT rowid FROM texts WHERE texts MATCH ?1 ORDER BY rank LIMIT ?2");
        sqlite3_bind_text(select.get(), 1, expression.data(), static_cast<int>(expression.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_int64(select.get(), 2, static_cast<sqlite3_int64>(limit));
        while (select.Step()) found.documents.push_back(sqlite3_column_int64(select.get(), 0));
        if (!found.documents.empty()) break;
    }
    return found;
}

std::size_t FullTextIndex::BytesUsed() const {
    sqlite3_int64 used = 0;
    int current = 0, highwater = 0;
    // Only SQLite's page cache for this connection is counted, not bodies_ or the tokenizer's
    // maps; a failed call reports 0.
    if (sqlite3_db_status(db_, SQLITE_DBSTATUS_CACHE_USED, &current, &highwater, 0) == SQLITE_OK) {
        used = current;
    }
    return static_cast<std::size_t>(used);
}

}  // namespace search
