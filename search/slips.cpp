/*
 * Finds the words of a vocabulary that lie within a few typing slips of a given word. Add files
 * each word under every padded pair of neighbouring units it holds. Near counts how many of the
 * query's pairs each stored word shares, and only words sharing enough of them reach SlipDistance.
 * SlipDistance is an optimal-string-alignment distance that gives up once it passes a limit.
 * AllowedSlips sets that limit from the query's length, and the same limit sets how many shared
 * pairs a candidate needs.
 */
#include "slips.h"

#include <algorithm>

namespace search {
namespace {

// Words are padded so that their first and last letters form pairs of their own.
constexpr char16_t kPad = u'\u0001';

// Packs each pair as the previous unit in the high 16 bits and the current unit in the low 16. A
// word of n units yields n + 1 pairs: "cat" gives (pad,c), (c,a), (a,t) and (t,pad).
template <typename Visit>
void ForEachPair(std::u16string_view word, Visit&& visit) {
    char16_t previous = kPad;
    for (char16_t c : word) {
        visit((std::uint32_t{previous} << 16) | c);
        previous = c;
    }
    visit((std::uint32_t{previous} << 16) | kPad);
}

}  // namespace

// The result is exact only up to limit; callers can tell "too far" only by comparing it with limit
// + 1.
int SlipDistance(std::u16string_view a, std::u16string_view b, int limit) {
    const int n = static_cast<int>(a.size());
    const int m = static_cast<int>(b.size());
    // Each unit of difference in length needs its own insertion or deletion, so a gap larger than
    // limit settles the answer without building the table.
    if (std::abs(n - m) > limit) return limit + 1;
    // Three rows of the dynamic programme: the one before last for swaps.
    std::vector<int> before(static_cast<std::size_t>(m) + 1), last(before.size()),
        row(before.size());
    // Row 0: turning an empty prefix of a into the first j units of b takes j insertions.
    for (int j = 0; j <= m; ++j) last[static_cast<std::size_t>(j)] = j;
    for (int i = 1; i <= n; ++i) {
        row[0] = i;
        int best = row[0];
        for (int j = 1; j <= m; ++j) {
            const auto uj = static_cast<std::size_t>(j);
            const int cost = a[static_cast<std::size_t>(i - 1)] == b[uj - 1] ? 0 : 1;
            // Deletion, insertion, or substitution, which is free when the two units agree.
            int value = std::min({last[uj] + 1, row[uj - 1] + 1, last[uj - 1] + cost});
            // A swap of neighbours, counted as one step from two rows back: "ab" against "ba"
            // gives 1 rather than 2.
            if (i > 1 && j > 1 && a[static_cast<std::size_t>(i - 1)] == b[uj - 2] &&
                a[static_cast<std::size_t>(i - 2)] == b[uj - 1]) {
                value = std::min(value, before[uj - 2] + 1);
            }
            row[uj] = value;
            best = std::min(best, value);
        }
        // A later cell can only come from a cell of this row, or through a swap whose skipped
        // diagonal cell is never larger, so once every value here is past limit, so is the result.
        if (best > limit) return limit + 1;
        // Rotates the rows so that last holds the row just built and before holds the one ahead of
        // it; row's old contents are overwritten on the next pass.
        std::swap(before, last);
        std::swap(last, row);
    }
    // After the loop last is row n; when a is empty it is still row 0, which gives m.
    return std::min(last[static_cast<std::size_t>(m)], limit + 1);
}

int AllowedSlips(std::size_t length) {
    if (length <= 3) return 0;
    if (length <= 6) return 1;
    return 2;
}

void SlipFinder::Add(std::uint32_t id, std::u16string_view word) {
    // emplace leaves an existing entry in place, so an id added twice keeps its first word.
    words_.emplace(id, word);
    ForEachPair(word, [&](std::uint32_t pair) {
        std::vector<std::uint32_t>& ids = pairs_[pair];
        // The back() check keeps a word from being listed twice under a pair that occurs twice in
        // it, as (a,n) does in "anana".
        if (ids.empty() || ids.back() != id) ids.push_back(id);
    });
}

std::vector<std::pair<std::uint32_t, int>> SlipFinder::Near(std::u16string_view word) const {
    std::vector<std::pair<std::uint32_t, int>> found;
    const int allowed = AllowedSlips(word.size());
    // Words of up to three units get nothing back, not even themselves.
    if (allowed == 0) return found;
    // Each slip spoils at most three of the word's pairs (a swap of neighbours does).
    const int needed = std::max(1, static_cast<int>(word.size()) + 1 - 3 * allowed);
    std::unordered_map<std::uint32_t, int> shared;
    ForEachPair(word, [&](std::uint32_t pair) {
        const auto at = pairs_.find(pair);
        if (at == pairs_.end()) return;
        // A pair that occurs twice in the query counts twice for each word that holds it.
        for (std::uint32_t id : at->second) ++shared[id];
    });
    for (const auto& [id, count] : shared) {
        if (count < needed) continue;
        const std::u16string& candidate = words_.at(id);
        const int distance = SlipDistance(word, candidate, allowed);
        if (distance <= allowed) found.emplace_back(id, distance);
    }
    // Sorted by distance and then by id, so the order does not depend on the hash map's order.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second < b.second : a.first < b.first;
    });
    return found;
}

}  // namespace search
