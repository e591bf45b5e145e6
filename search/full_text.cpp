#include "full_text.h"

#include <sqlite3.h>
#include <unicode/uchar.h>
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
        auto [at, added] = stemOf.try_emplace(std::string(run));
        if (!added) return at->second;
        const std::vector<std::u16string> words = FoldedWords(FromUtf8(run));
        std::u16string stem;
        for (const std::u16string& word : words) stem += stemmer.Stem(word);
        if (!stem.empty()) {
            auto [id, fresh] = stemIds.try_emplace(stem, static_cast<std::uint32_t>(stems.size()));
            if (fresh) {
                stems.push_back(stem);
                slips.Add(id->second, stem);
            }
        }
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
    auto* state = reinterpret_cast<FullTextIndex::Tokenizing*>(tokenizer);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    int i = 0;
    while (i < size) {
        int start = i;
        UChar32 c = 0;
        while (start < size) {
            int next = start;
            U8_NEXT(bytes, next, size, c);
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
                token = state->Stem(run.substr(0, kMaxWordLength * 4));
            }
            if (!token.empty()) {
                const int rc =
                    emit(context, 0, token.data(), static_cast<int>(token.size()), start, end);
                if (rc != SQLITE_OK) return rc;
            }
        }
        i = end > start ? end : size;
        if (end == start) break;
    }
    return SQLITE_OK;
}

int CreateTokenizer(void* state, const char**, int, Fts5Tokenizer** out) {
    *out = reinterpret_cast<Fts5Tokenizer*>(state);
    return SQLITE_OK;
}

void DeleteTokenizer(Fts5Tokenizer*) {}

void Check(sqlite3* db, int rc, const char* what) {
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
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw FullTextError("SQLite: " + message);
    }
    fts5_api* api = nullptr;
    {
        Statement get(db_, "SELECT fts5(?1)");
        sqlite3_bind_pointer(get.get(), 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr);
        get.Step();
    }
    if (!api) throw FullTextError("SQLite has no FTS5");
    fts5_tokenizer tokenizer{CreateTokenizer, DeleteTokenizer, Tokenize};
    Check(db_, api->xCreateTokenizer(api, "stems", tokenizing_.get(), &tokenizer, nullptr), "FTS5");
    Check(db_,
          sqlite3_exec(db_,
                       "CREATE VIRTUAL TABLE texts USING fts5(title, body, tokenize='stems', "
                       "detail='full'); "
                       "INSERT INTO texts(texts, rank) VALUES('pgsz', 4000);",
                       nullptr, nullptr, nullptr),
          "FTS5");
    Check(db_, sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr), "SQLite");
}

FullTextIndex::~FullTextIndex() { sqlite3_close(db_); }

void FullTextIndex::Add(std::int64_t document, std::u16string_view title,
                        std::u16string_view text) {
    Statement insert(db_, "INSERT INTO texts(rowid, title, body) VALUES(?1, ?2, ?3)");
    sqlite3_bind_int64(insert.get(), 1, document);
    BindText(insert.get(), 2, title);
    BindText(insert.get(), 3, text);
    insert.Step();
}

void FullTextIndex::Finish() {
    Check(db_,
          sqlite3_exec(db_, "COMMIT; INSERT INTO texts(texts) VALUES('optimize');", nullptr,
                       nullptr, nullptr),
          "FTS5");
}

std::string FullTextIndex::Expression(std::u16string_view query, bool allWords) const {
    std::string expression;
    for (const std::u16string& word : FoldedWords(query)) {
        const std::u16string stem = tokenizing_->stemmer.Stem(word);
        std::vector<std::u16string> forms{stem};
        for (const auto& [id, distance] : tokenizing_->slips.Near(stem)) {
            if (distance > 0 &&
                distance <= AllowedSlips(std::min(stem.size(), tokenizing_->stems[id].size()))) {
                forms.push_back(tokenizing_->stems[id]);
            }
        }
        if (!expression.empty()) expression += allWords ? " AND " : " OR ";
        expression += "(";
        for (std::size_t i = 0; i < forms.size(); ++i) {
            if (i > 0) expression += " OR ";
            // Appended piece by piece: GCC 12 at -O3 misreads the temporaries of "+" (-Wrestrict).
            expression.push_back('"');
            expression.append(ToUtf8(forms[i]));
            expression.push_back('"');
        }
        expression += ")";
    }
    return expression;
}

std::vector<TextMatch> FullTextIndex::Search(std::u16string_view query, std::size_t limit) const {
    std::vector<TextMatch> found;
    for (const bool allWords : {true, false}) {
        const std::string expression = Expression(query, allWords);
        if (expression.empty()) return found;
        Statement select(db_,
                         "SELECT rowid, snippet(texts, -1, char(2), char(3), '…', 12) FROM texts "
                         "WHERE texts MATCH ?1 ORDER BY bm25(texts, 4.0, 1.0) LIMIT ?2");
        sqlite3_bind_text(select.get(), 1, expression.data(), static_cast<int>(expression.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_int64(select.get(), 2, static_cast<sqlite3_int64>(limit));
        while (select.Step()) {
            const auto* snippet =
                static_cast<const char16_t*>(sqlite3_column_text16(select.get(), 1));
            found.push_back({sqlite3_column_int64(select.get(), 0),
                             snippet ? std::u16string(snippet) : std::u16string()});
        }
        if (!found.empty()) break;
    }
    return found;
}

std::size_t FullTextIndex::BytesUsed() const {
    sqlite3_int64 used = 0;
    int current = 0, highwater = 0;
    if (sqlite3_db_status(db_, SQLITE_DBSTATUS_CACHE_USED, &current, &highwater, 0) == SQLITE_OK) {
        used = current;
    }
    return static_cast<std::size_t>(used);
}

}  // namespace search
