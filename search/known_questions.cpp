/*
 * Collects, from a program's knowledge files, every question that asking would actually answer,
 * plus the article pages to index with them. ReadKnownBase walks the one-unit files under the
 * knowledge folder in sorted order. It keeps a line only where its lowercased key selects that
 * file, and of lines sharing a key it keeps the one the collator sorts first. Linked answers are
 * split into answer text and a normalised page path; ReadPages then adds the linked pages and the
 * .htm/.html files under the article root. A single text-unit counter shared by questions and
 * pages, together with ReadingLimits, bounds what is read and sets truncated.
 */
#include "known_questions.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>
#include <unordered_map>

#include "collation.h"
#include "errors.h"
#include "knowledge_files.h"
#include "decoding.h"
#include "line_splitting.h"
#include "rules.h"
#include "text.h"

namespace search {
namespace {

namespace fs = std::filesystem;

struct Candidate {
    // line points into the decoded text of the file being read, so a Candidate is valid only
    // within that file's loop iteration, where all of them are consumed.
    std::u16string_view line;  // trimmed, in the file's decoded text
    // The question is the first questionLength units of line; this is how it is cut back out when
    // the question is stored.
    std::size_t questionLength = 0;
    std::size_t lineNo = 0;
};

// A name as text; none for a name the system holds in bytes that are no text (such a file
// is never one the program names).
std::optional<std::u16string> Utf16Name(const fs::path& path) {
    // The conversion throws when the name cannot be converted; callers skip such entries.
    try {
        return path.u16string();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The knowledge files the program may select: mem/<one unit>.
std::vector<std::u16string> KnowledgeFileNames(std::u16string_view programDir) {
    std::vector<std::u16string> names;
    std::error_code error;
    const fs::path folder(dialogue::KnowledgeFolder(programDir));
    // An error opening or advancing the listing ends it quietly, so a missing folder gives no
    // names.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::optional<std::u16string> name = Utf16Name(it->path().filename());
        // Only names one UTF-16 unit long are kept, matching KnowledgeFilePath, which is formed
        // from a single unit.
        if (name && name->size() == 1) names.push_back(*name);
    }
    // Sorting makes the order of files, and so of questions and their ids, independent of
    // directory order.
    std::sort(names.begin(), names.end());
    return names;
}

void AddLinkedAnswer(std::u16string_view programDir, std::u16string_view answer,
                     KnownQuestion& known) {
    // Only an answer starting with "$" carries a link; any other answer, the empty one included,
    // is kept whole.
    if (answer.empty() || answer.front() != u'$') {
        known.answer = answer;
        return;
    }
    dialogue::LinkedAnswer cut = dialogue::SplitLink(answer);
    known.answer = std::move(cut.rest);
    // A "$" answer whose link part is empty keeps its rest but names no page.
    if (!cut.link.empty())
        known.page = NormalisedPagePath(dialogue::ArticlePath(programDir, cut.link));
}

void ReadPages(std::u16string_view programDir, const PageReader& reader,
               const ReadingLimits& limits, std::size_t& textUnits, KnownBase& base) {
    std::vector<std::u16string> paths;
    // Linked pages are read even when they lie outside the article folder or have another
    // extension.
    for (const KnownQuestion& q : base.questions) {
        if (!q.page.empty()) paths.push_back(q.page);
    }
    std::error_code error;
    const fs::path root(dialogue::ArticleRoot(programDir));
    fs::recursive_directory_iterator it(root, fs::directory_options::none, error), end;
    std::size_t listed = 0;
    for (; !error && it != end; it.increment(error)) {
        // Entries at depth maxPageFolderDepth or deeper are skipped and not descended into. With
        // the default of 8, entries directly under the root are depth 0, and depth 7 is the
        // deepest listed.
        if (static_cast<std::size_t>(it.depth()) >= limits.maxPageFolderDepth) {
            it.disable_recursion_pending();
            continue;
        }
        // Every listed entry counts, folders and other files included, so with maxPages 10,000 the
        // walk stops at the 40,001st entry and marks the base truncated.
        if (++listed > limits.maxPages * 4) {
            base.truncated = true;
            break;
        }
        const std::optional<std::u16string> path = Utf16Name(it->path());
        if (!path) continue;
        std::u16string extension = fs::path(*path).extension().u16string();
        // Only ASCII capitals are lowered, which is enough for ".HTML" or ".Htm".
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](char16_t c) { return c >= u'A' && c <= u'Z' ? c + 32 : c; });
        if (extension != u".html" && extension != u".htm") continue;
        paths.push_back(NormalisedPagePath(*path));
    }
    std::sort(paths.begin(), paths.end());
    // Normalised paths make a page that is both linked and found in the folder one entry here.
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    for (const std::u16string& path : paths) {
        // The budget is checked before each read, so the last page read may take textUnits past
        // maxTextUnits.
        if (base.pages.size() >= limits.maxPages || textUnits >= limits.maxTextUnits) {
            base.truncated = true;
            break;
        }
        // With no reader every page gives nullopt. Pages that are unread or refused are skipped
        // and do not count toward maxPages.
        std::optional<PageText> content = reader ? reader(path) : std::nullopt;
        if (!content) continue;
        textUnits += content->title.size() + content->text.size();
        base.pages.push_back({path, std::move(*content)});
    }
}

}  // namespace

std::u16string NormalisedPagePath(std::u16string_view path) {
    // A link that is not well-formed UTF-16 names no page of the listing: it stays as written.
    try {
        // "art/./x/../page.html" becomes "art/page.html", in generic form with "/" separators.
        return fs::path(path).lexically_normal().generic_u16string();
    } catch (const std::exception&) {
        return std::u16string(path);
    }
}

KnownBase ReadKnownBase(std::u16string_view programDir, const PageReader& pages,
                        const ReadingLimits& limits) {
    KnownBase base;
    std::size_t textUnits = 0;
    const dialogue::PhraseCollator& collator = dialogue::DefaultCollator();
    // Caches SelectKnowledgeFile by the key's first unit. The file chosen for the first key met
    // with a unit is reused for every later key starting with it.
    std::unordered_map<char16_t, std::u16string> selected;  // the file each first unit selects
    for (const std::u16string& name : KnowledgeFileNames(programDir)) {
        const std::u16string path = dialogue::KnowledgeFilePath(programDir, name.front());
        std::u16string text;
        try {
            text = dialogue::DecodeKnowledgeText(dialogue::ReadKnowledgeFile(path));
        } catch (const std::exception&) {
            continue;  // the program reports such a file when asked; the index goes without it
        }
        // In the fallback file, every line's key is checked against the selection, even when its
        // first unit is the file's name.
        const bool fallback = name == dialogue::kFallbackName;
        // Of the lines with one key, the one first in list order answers; keys in file order.
        std::vector<Candidate> answering;
        std::unordered_map<std::u16string, std::size_t> byKey;
        std::size_t lineNo = 0;
        dialogue::ForEachLine(text, [&](std::u16string_view whole) {
            ++lineNo;
            const std::u16string_view line = dialogue::TrimView(whole);
            const std::u16string_view question = dialogue::GetLeft(line);
            const std::u16string_view answer = dialogue::GetRight(line);
            // Links are gathered from every line before the tests that drop lines, so linkedPages
            // also holds pages of lines that never answer.
            if (!answer.empty() && answer.front() == u'$') {
                const std::u16string link = dialogue::SplitLink(answer).link;
                if (!link.empty()) {
                    base.linkedPages.push_back(
                        NormalisedPagePath(dialogue::ArticlePath(programDir, link)));
                }
            }
            // A line with no question, or whose question has leading or trailing spaces (trimming
            // would shorten it), never answers and is dropped.
            if (question.empty() || dialogue::TrimView(question).size() != question.size()) return;
            std::u16string key = dialogue::LowerCase(question);
            const char16_t first = key.front();
            // A line whose key starts with this file's own unit is kept without asking, except in
            // the fallback file.
            if (first != name.front() || fallback) {
                // A line answers only where its key's first unit selects this file.
                auto [at, added] = selected.try_emplace(first);
                if (added) at->second = dialogue::SelectKnowledgeFile(programDir, key);
                if (at->second != path) return;
            }
            // try_emplace keeps a key's first position, so keys stay in order of first appearance.
            // A later line with the same key replaces the candidate when the collator puts its
            // whole line first.
            auto [at, added] = byKey.try_emplace(std::move(key), answering.size());
            if (added) {
                answering.push_back({line, question.size(), lineNo});
            } else if (collator.Compare(line, answering[at->second].line) < 0) {
                answering[at->second] = {line, question.size(), lineNo};
            }
        });
        for (const Candidate& candidate : answering) {
            if (base.questions.size() >= limits.maxQuestions || textUnits >= limits.maxTextUnits) {
                base.truncated = true;
                break;
            }
            KnownQuestion known;
            known.question = candidate.line.substr(0, candidate.questionLength);
            AddLinkedAnswer(programDir, dialogue::GetRight(candidate.line), known);
            known.file = path;
            known.line = candidate.lineNo;
            // The whole trimmed line counts toward the budget, question and answer together.
            textUnits += candidate.line.size();
            base.questions.push_back(std::move(known));
        }
    }
    std::sort(base.linkedPages.begin(), base.linkedPages.end());
    base.linkedPages.erase(std::unique(base.linkedPages.begin(), base.linkedPages.end()),
                           base.linkedPages.end());
    // Pages are read after all the files, so they get only the text budget the questions left.
    ReadPages(programDir, pages, limits, textUnits, base);
    return base;
}

}  // namespace search
