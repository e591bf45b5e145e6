/*
 * Finds the questions closest to a typed text at several strengths of match, giving each question
 * one nearness value, where lower is nearer. Add folds a question into words and interns the words
 * and their stems. It records which questions hold each stem and files the question in four
 * KeyedIds lists: exact key, folded words, word set and stem set. Finish sorts those lists and
 * must run before Near. Near tries the lists for the text and its other-layout readings, and
 * MatchWords scores word by word with stems and slips. Keep leaves each question its lowest value,
 * and the result is sorted by nearness, then id.
 */
#include "question_index.h"

#include <algorithm>
#include <limits>

#include "folding.h"
#include "keyboard_layout.h"
#include "rules.h"

namespace search {
namespace {

// What one query word costs when matched to a question word: nothing when equal, a little
// when only the stem is, more for each slip.
constexpr double kStemCost = 0.25;
// The cost is per slip, so a stem two slips away costs 1.0, four times an equal stem with a
// different word.
constexpr double kSlipCost = 0.5;
// What a question's words beyond those asked for cost, each: of two questions holding the
// words typed, the shorter is likelier meant.
constexpr double kExtraWordCost = 0.05;

std::u16string Joined(const std::vector<std::u16string>& words) {
    std::u16string key;
    for (const std::u16string& word : words) {
        // Words are joined with single spaces: {"a", "b"} gives "a b", and an empty list gives "".
        if (!key.empty()) key.push_back(u' ');
        key += word;
    }
    return key;
}

void Keep(std::unordered_map<std::uint32_t, double>& best, std::uint32_t id, double nearness) {
    auto [at, added] = best.try_emplace(id, nearness);
    // Lower is nearer, so the smallest value a question gets by any route is kept.
    if (!added) at->second = std::min(at->second, nearness);
}

}  // namespace

void QuestionIndex::KeyedIds::Add(std::u16string_view key, std::uint32_t id) {
    // Only the hash and id are stored. The key is rebuilt from the question at lookup, so each
    // list holds one small pair per question.
    pairs_.emplace_back(std::hash<std::u16string_view>{}(key), id);
}

void QuestionIndex::KeyedIds::Finish() {
    // Sorting by (hash, id) lets ForEach find a hash by binary search; lookups before Finish can
    // miss.
    std::sort(pairs_.begin(), pairs_.end());
    pairs_.shrink_to_fit();
}

template <class KeyOf, class Visit>
void QuestionIndex::KeyedIds::ForEach(std::u16string_view key, KeyOf&& keyOf, Visit&& visit) const {
    const std::size_t hash = std::hash<std::u16string_view>{}(key);
    auto at =
        std::lower_bound(pairs_.begin(), pairs_.end(), std::make_pair(hash, std::uint32_t{0}));
    for (; at != pairs_.end() && at->first == hash; ++at) {
        // Different keys with equal hashes are told apart by rebuilding each candidate's key
        // through keyOf.
        if (keyOf(at->second) == key) visit(at->second);
    }
}

std::u16string WordSetKey(std::vector<std::u16string> words) {
    // The key ignores order: "боль головная" and "головная боль" give the same key. Repeated words
    // stay, so "да да" differs from "да".
    std::sort(words.begin(), words.end());
    return Joined(words);
}

std::uint32_t QuestionIndex::WordId(const std::u16string& word) {
    // A new word's id is the count of words so far; words_ and stemOfWord_ grow together, so one
    // id indexes both.
    auto [at, added] = wordIds_.try_emplace(word, static_cast<std::uint32_t>(stemOfWord_.size()));
    if (!added) return at->second;
    words_.push_back(word);
    const std::u16string stem = stemmer_.Stem(word);
    // Stems are interned the same way. Each new stem gets an empty question list and is entered
    // for slip lookup under its id.
    auto [stemAt, stemAdded] =
        stemIds_.try_emplace(stem, static_cast<std::uint32_t>(stems_.size()));
    if (stemAdded) {
        stems_.push_back(stem);
        questionsWithStem_.emplace_back();
        stemSlips_.Add(stemAt->second, stem);
    }
    stemOfWord_.push_back(stemAt->second);
    return at->second;
}

void QuestionIndex::Reserve(std::size_t questions) {
    questions_.reserve(questions);
    byKey_.Reserve(questions);
    byFolded_.Reserve(questions);
    byWordSet_.Reserve(questions);
    byStemSet_.Reserve(questions);
}

void QuestionIndex::Finish() {
    byKey_.Finish();
    byFolded_.Finish();
    byWordSet_.Finish();
    byStemSet_.Finish();
}

std::vector<std::u16string> QuestionIndex::WordsOf(const Entry& entry) const {
    std::vector<std::u16string> words;
    words.reserve(entry.words.size());
    for (std::uint32_t id : entry.words) words.push_back(words_[id]);
    return words;
}

std::vector<std::u16string> QuestionIndex::StemsOf(const Entry& entry) const {
    std::vector<std::u16string> stems;
    stems.reserve(entry.words.size());
    for (std::uint32_t id : entry.words) stems.push_back(stems_[stemOfWord_[id]]);
    return stems;
}

void QuestionIndex::Add(std::u16string_view question) {
    const auto id = static_cast<std::uint32_t>(questions_.size());
    Entry entry{std::u16string(question), {}};
    const std::vector<std::u16string> words = FoldedWords(question);
    std::vector<std::u16string> stems;
    for (const std::u16string& word : words) {
        const std::uint32_t wordId = WordId(word);
        entry.words.push_back(wordId);
        const std::uint32_t stem = stemOfWord_[wordId];
        stems.push_back(stems_[stem]);
        std::vector<std::uint32_t>& with = questionsWithStem_[stem];
        // Question ids rise as questions are added, so checking only the last entry keeps each
        // stem's list sorted and without repeats when a question holds the stem twice.
        if (with.empty() || with.back() != id) with.push_back(id);
    }
    // byKey_ takes every question, even one without words; the other three lists take only
    // questions with words.
    byKey_.Add(dialogue::NormalisedKey(question), id);
    if (!words.empty()) {
        byFolded_.Add(Joined(words), id);
        byWordSet_.Add(WordSetKey(words), id);
        byStemSet_.Add(WordSetKey(stems), id);
    }
    questions_.push_back(std::move(entry));
}

void QuestionIndex::MatchWords(const std::vector<std::u16string>& words, double penalty,
                               WordStemmer& stemmer,
                               std::unordered_map<std::uint32_t, double>& best) const {
    if (words.empty()) return;
    // For every query word, the stems it may stand for and what each costs.
    struct Reading {
        std::uint32_t stem;
        double cost;
    };
    std::vector<std::vector<Reading>> readings(words.size());
    std::vector<std::u16string> queryStems;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::u16string stem = stemmer.Stem(words[i]);
        queryStems.push_back(stem);
        const auto exact = stemIds_.find(stem);
        // An equal stem costs 0 here; the scoring below charges kStemCost when the question holds
        // the stem under a different word.
        if (exact != stemIds_.end()) readings[i].push_back({exact->second, 0});
        for (const auto& [id, distance] : stemSlips_.Near(stem)) {
            // A neighbour counts only at a nonzero distance, since the equal stem is added above,
            // and within AllowedSlips of the shorter of the two stems.
            if (distance > 0 &&
                distance <= AllowedSlips(std::min(stem.size(), stems_[id].size()))) {
                readings[i].push_back({id, kSlipCost * distance});
            }
        }
    }
    // Same stems in any order: its own band.
    byStemSet_.ForEach(
        WordSetKey(queryStems),
        [&](std::uint32_t id) { return WordSetKey(StemsOf(questions_[id])); },
        [&](std::uint32_t id) { Keep(best, id, nearness::kStems + penalty); });
    // Questions holding a reading of any query word, scored word by word.
    std::unordered_map<std::uint32_t, bool> candidates;
    for (const auto& options : readings) {
        for (const Reading& reading : options) {
            // A question becomes a candidate when it holds any reading of any query word; the map
            // serves as a set.
            for (std::uint32_t id : questionsWithStem_[reading.stem]) candidates.emplace(id, true);
        }
    }
    // Queries of 1–2 words must match every word, 3–5 words may miss one, and 6 words may miss
    // two.
    const std::size_t missesAllowed = words.size() / 3;
    for (const auto& [id, unused] : candidates) {
        const Entry& entry = questions_[id];
        std::vector<bool> used(entry.words.size(), false);
        double cost = 0;
        std::size_t missed = 0;
        for (std::size_t i = 0; i < words.size(); ++i) {
            double bestCost = std::numeric_limits<double>::infinity();
            std::size_t bestAt = 0;
            // Each query word in turn takes the cheapest unused question word, the first one on a
            // tie, so no question word serves two query words.
            for (std::size_t j = 0; j < entry.words.size(); ++j) {
                if (used[j]) continue;
                const std::uint32_t wordId = entry.words[j];
                const std::uint32_t stem = stemOfWord_[wordId];
                for (const Reading& reading : readings[i]) {
                    if (reading.stem != stem) continue;
                    double c = reading.cost;
                    if (c == 0) {
                        const auto word = wordIds_.find(words[i]);
                        c = word != wordIds_.end() && word->second == wordId ? 0 : kStemCost;
                    }
                    if (c < bestCost) {
                        bestCost = c;
                        bestAt = j;
                    }
                }
            }
            if (bestCost == std::numeric_limits<double>::infinity()) {
                ++missed;
            } else {
                used[bestAt] = true;
                cost += bestCost;
            }
        }
        if (missed > missesAllowed) continue;
        const std::size_t matched = words.size() - missed;
        const double band = missed == 0 ? nearness::kWords : nearness::kSomeWords;
        // Each match uses a distinct question word, so matched never exceeds entry.words.size()
        // and this subtraction cannot wrap.
        const double extra = kExtraWordCost * static_cast<double>(entry.words.size() - matched);
        // Consider 3 query words and a 2-word question matching two of them by stem only (0.25
        // each), with one missed. That gives 0.5/3 + 0 extra + 1/3, so the question gets
        // kSomeWords + penalty + 0.5.
        Keep(best, id,
             band + penalty + cost / static_cast<double>(words.size()) + extra +
                 static_cast<double>(missed) / static_cast<double>(words.size()));
    }
}

std::vector<NearQuestion> QuestionIndex::Near(std::u16string_view text, std::size_t limit,
                                              WordStemmer& stemmer) const {
    std::unordered_map<std::uint32_t, double> best;
    auto byFoldedWords = [&](const std::vector<std::u16string>& words, double penalty) {
        // Text without words matches nothing through these lists or MatchWords.
        if (words.empty()) return;
        byFolded_.ForEach(
            Joined(words), [&](std::uint32_t id) { return Joined(WordsOf(questions_[id])); },
            [&](std::uint32_t id) { Keep(best, id, nearness::kFolded + penalty); });
        byWordSet_.ForEach(
            WordSetKey(words),
            [&](std::uint32_t id) { return WordSetKey(WordsOf(questions_[id])); },
            [&](std::uint32_t id) { Keep(best, id, nearness::kWordOrder + penalty); });
        MatchWords(words, penalty, stemmer, best);
    };
    byFoldedWords(FoldedWords(text), 0);
    for (const std::u16string& reading : OtherLayoutReadings(text)) {
        // The normalised key is tried only for other-layout readings; a reading equal to a
        // question gets kOtherLayout with no penalty added.
        byKey_.ForEach(
            dialogue::NormalisedKey(reading),
            [&](std::uint32_t id) { return dialogue::NormalisedKey(questions_[id].text); },
            [&](std::uint32_t id) { Keep(best, id, nearness::kOtherLayout); });
        byFoldedWords(FoldedWords(reading), nearness::kOtherLayoutPenalty);
    }
    std::vector<NearQuestion> found;
    found.reserve(best.size());
    for (const auto& [id, value] : best) found.push_back({id, value});
    const auto nearer = [](const NearQuestion& a, const NearQuestion& b) {
        return a.nearness != b.nearness ? a.nearness < b.nearness : a.id < b.id;
    };
    // Only the first limit entries are ordered; the rest are cut.
    if (found.size() > limit) {
        std::partial_sort(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(limit),
                          found.end(), nearer);
        found.resize(limit);
    } else {
        std::sort(found.begin(), found.end(), nearer);
    }
    return found;
}

std::size_t QuestionIndex::BytesUsed() const {
    std::size_t bytes = 0;
    for (const Entry& entry : questions_) {
        // Only the entries' text and word ids are counted, at two bytes per text unit and four per
        // id; the word, stem and keyed tables are left out.
        bytes += sizeof(Entry) + entry.text.capacity() * 2 + entry.words.capacity() * 4;
    }
    return bytes;
}

}  // namespace search
