/*
 * Builds one searchable index over a knowledge base's questions and article pages, and answers two
 * kinds of lookup on it. Build reads the base and feeds every question to both the QuestionIndex
 * and the full-text table. It then links pages to questions and adds the pages to the same table
 * under ids from kFirstPage up, so a full-text hit's id alone says whether it is a question or a
 * page. Hints takes the close questions first and fills the rest from full-text hits. Search ranks
 * full-text hits and turns a page that a question links to into that question. Both lock
 * searching_, because the stemmer they share keeps state.
 */
#include "knowledge_index.h"

#include <algorithm>
#include <filesystem>
#include <unordered_set>

#include "folding.h"
#include "keyboard_layout.h"

namespace search {
namespace {

// Pages are numbered after every question.
constexpr std::int64_t kFirstPage = std::int64_t{1} << 40;
// Candidates the text search hands to the hints, of which the question-bound ones count.
constexpr std::size_t kTextCandidates = 20;

}  // namespace

std::shared_ptr<const KnowledgeIndex> KnowledgeIndex::Build(std::u16string_view programDir,
                                                            const PageReader& pages,
                                                            const ReadingLimits& limits) {
    KnownBase base = ReadKnownBase(programDir, pages, limits);
    // The constructor is private, so std::make_shared cannot reach it and the object is made with
    // new.
    std::shared_ptr<KnowledgeIndex> index(new KnowledgeIndex);
    index->truncated_ = base.truncated;
    index->text_ = std::make_unique<FullTextIndex>();
    index->questions_.Reserve(base.questions.size());
    // Question i is the i-th question added to questions_ and document i in the full-text table,
    // so one number names it in both; Hints and SearchAsTyped rely on this.
    for (std::size_t i = 0; i < base.questions.size(); ++i) {
        const KnownQuestion& known = base.questions[i];
        const auto id = static_cast<std::uint32_t>(i);
        index->questions_.Add(known.question);
        index->text_->Add(id, known.question, known.answer);
    }
    index->questions_.Finish();
    index->LinkPages(base);
    for (std::size_t i = 0; i < base.pages.size(); ++i) {
        KnownPage& page = base.pages[i];
        std::u16string title = page.content.title;
        // A page without a title is ranked and shown under its file name: "art/Pain.html" gets
        // "Pain.html".
        if (title.empty()) title = std::filesystem::path(page.path).filename().u16string();
        index->text_->Add(kFirstPage + static_cast<std::int64_t>(i), title, page.content.text);
        // pages_[i] and pageTitles_[i] belong to document kFirstPage + i; lookups index them by
        // that difference.
        index->pages_.push_back(std::move(page.path));
        index->pageTitles_.push_back(std::move(title));
    }
    index->text_->Finish();
    return index;
}

void KnowledgeIndex::LinkPages(const KnownBase& base) {
    // Of the questions whose answers link to a page, the one named like the page leads to
    // it, else the shortest: "головная боль" rather than "голова болит часто".
    std::unordered_map<std::u16string, std::u16string> titles;
    // Only the page's own title is folded here, not the file name used when it has none.
    for (const KnownPage& page : base.pages)
        titles.emplace(page.path, FoldedKey(page.content.title));
    std::unordered_map<std::u16string, std::pair<bool, std::size_t>> rank;
    for (std::size_t i = 0; i < base.questions.size(); ++i) {
        const KnownQuestion& known = base.questions[i];
        if (known.page.empty()) continue;
        const auto title = titles.find(known.page);
        const bool named = title != titles.end() && title->second == FoldedKey(known.question);
        // The pair compared is (not named, length). false sorts before true, so a question named
        // like the page beats every other, and among equals the shorter wins. The strict < keeps
        // the earlier question on a full tie. For a page titled "Головная боль", "головная боль"
        // gives (false, 13) and wins over "голова болит" with (true, 12).
        const std::pair<bool, std::size_t> mine{!named, known.question.size()};
        auto [at, added] = rank.try_emplace(known.page, mine);
        if (added || mine < at->second) {
            at->second = mine;
            linkingQuestion_[known.page] = static_cast<std::uint32_t>(i);
        }
    }
}

std::vector<std::u16string> KnowledgeIndex::Hints(std::u16string_view text,
                                                  std::size_t limit) const {
    const std::lock_guard lock(searching_);
    std::vector<NearQuestion> near = questions_.Near(text, limit, stemmer_);
    // Where the questions leave room, questions whose answers or pages hold the words.
    if (near.size() < limit) {
        std::unordered_set<std::uint32_t> offered;
        for (const NearQuestion& q : near) offered.insert(q.id);
        // A fixed 20 candidates are fetched whatever the limit, since page hits with no linking
        // question and repeats are dropped below.
        for (const std::int64_t document : text_->Search(text, kTextCandidates).documents) {
            std::uint32_t id = 0;
            if (document < kFirstPage) {
                id = static_cast<std::uint32_t>(document);
            } else {
                const auto linking =
                    linkingQuestion_.find(pages_[static_cast<std::size_t>(document - kFirstPage)]);
                // A page that no question links to cannot be a hint, since a hint is a question to
                // ask.
                if (linking == linkingQuestion_.end()) continue;
                id = linking->second;
            }
            // A question already offered, or reached a second time through its answer or a page,
            // is offered once.
            if (!offered.insert(id).second) continue;
            near.push_back({id, nearness::kText});
            if (near.size() == limit) break;
        }
    }
    std::vector<std::u16string> hints;
    hints.reserve(near.size());
    for (const NearQuestion& q : near) hints.push_back(questions_.Question(q.id));
    return hints;
}

std::vector<Found> KnowledgeIndex::Search(std::u16string_view text, std::size_t limit) const {
    const std::lock_guard lock(searching_);
    std::vector<Found> found = SearchAsTyped(text, limit);
    // Words typed with the other layout on find what they would have typed.
    for (const std::u16string& reading : OtherLayoutReadings(text)) {
        // Other-layout readings are tried only while nothing has been found, and the first reading
        // that finds anything is kept; when text holds both scripts, the Russian-layout reading is
        // tried first.
        if (!found.empty()) break;
        found = SearchAsTyped(reading, limit);
    }
    return found;
}

std::vector<Found> KnowledgeIndex::SearchAsTyped(std::u16string_view text,
                                                 std::size_t limit) const {
    std::vector<Found> found;
    std::unordered_set<std::int64_t> shown;  // questions and pages already in a row
    // Twice the limit is fetched because rows leading to a question or page already shown are
    // dropped below, and would otherwise leave fewer than limit rows.
    const TextMatches matches = text_->Search(text, limit * 2);
    for (const std::int64_t document : matches.documents) {
        Found row;
        // target is what the row leads to: a question id below kFirstPage, or the page's own
        // document id, so the two kinds never collide in shown.
        std::int64_t target = document;
        if (document < kFirstPage) {
            row.question = questions_.Question(static_cast<std::uint32_t>(document));
        } else {
            const auto page = static_cast<std::size_t>(document - kFirstPage);
            const auto linking = linkingQuestion_.find(pages_[page]);
            if (linking != linkingQuestion_.end()) {
                target = linking->second;
                row.question = questions_.Question(linking->second);
            } else {
                row.page = pages_[page];
                row.title = pageTitles_[page];
            }
        }
        if (!shown.insert(target).second) continue;
        if (!row.question.empty()) row.title = row.question;
        // The snippet comes from the document that matched, so a row reached through a page shows
        // that page's text under the linking question.
        row.snippet = text_->Snippet(document, matches);
        found.push_back(std::move(row));
        if (found.size() == limit) break;
    }
    // A question or title that is the query itself comes first, whatever the weights say.
    const std::u16string key = FoldedKey(text);
    // stable_partition keeps the full-text order within both groups, so exact title matches stay
    // ranked among themselves.
    std::stable_partition(found.begin(), found.end(),
                          [&](const Found& row) { return FoldedKey(row.title) == key; });
    return found;
}

}  // namespace search
