#include "phrase_order.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "collation.h"
#include "collation_weights.h"
#include "decoding.h"
#include "errors.h"
#include "key_sort.h"

namespace dialogue {

namespace {

// The primary keys of one file's lines by the weights of their characters. The ranks of
// the weights the file holds are numbered anew from 1, so that most files take one byte
// a character.
class FileWeightKeys {
public:
    // Null unless the weights cover every line.
    static std::unique_ptr<FileWeightKeys> For(std::span<const std::u16string_view> lines,
                                               const CollationWeights& weights) {
        // Each unit marks its primary weight, without a branch; 0 marks a unit the weights
        // do not cover, which ends the pass at the end of its line.
        std::vector<std::uint8_t> present(weights.Primaries() + 1, 0);
        for (const std::u16string_view line : lines) {
            for (const char16_t c : line) present[weights.Primary(c)] = 1;
            if (present[0] != 0) return nullptr;
        }
        std::vector<std::uint16_t> renumbered(present.size(), 0);
        std::size_t count = 0;
        for (std::size_t p = 1; p < present.size(); ++p)
            if (present[p] != 0) renumbered[p] = static_cast<std::uint16_t>(++count);
        auto keys = std::unique_ptr<FileWeightKeys>(new FileWeightKeys());
        keys->rankBytes_ = count <= 0xFF ? 1 : 2;
        if (keys->rankBytes_ == 1) {
            keys->byteRank_.resize(kUnits);
            for (std::size_t c = 0; c < kUnits; ++c)
                keys->byteRank_[c] = static_cast<std::uint8_t>(
                    renumbered[weights.Primary(static_cast<char16_t>(c))]);
        } else {
            keys->rank_.resize(kUnits);
            for (std::size_t c = 0; c < kUnits; ++c)
                keys->rank_[c] = renumbered[weights.Primary(static_cast<char16_t>(c))];
        }
        return keys;
    }

    std::size_t RankBytes() const { return rankBytes_; }

    // Writes line's key, RankBytes() bytes a unit, at to.
    void WriteKey(std::u16string_view line, std::uint8_t* to) const {
        if (rankBytes_ == 1) {
            for (const char16_t c : line) *to++ = byteRank_[c];
        } else {
            for (const char16_t c : line) {
                *to++ = static_cast<std::uint8_t>(rank_[c] >> 8);
                *to++ = static_cast<std::uint8_t>(rank_[c]);
            }
        }
    }

private:
    static constexpr std::size_t kUnits = 0x10000;
    FileWeightKeys() = default;
    std::vector<std::uint8_t> byteRank_;  // per unit, where ranks take one byte
    std::vector<std::uint16_t> rank_;     // per unit, where they take two
    std::size_t rankBytes_ = 1;
};

// What a load takes beyond its text, per distinct line: the sorted line and its spare
// place while sorting, the two index vectors of the order, the phrase list's entry and the
// entry's question length.
constexpr std::size_t kBytesPerLine =
    2 * sizeof(KeyedLine) + 3 * sizeof(std::size_t) + 32 + sizeof(std::uint32_t);
// More than a load's scratch buffers of lines held at once: the keyed and unkeyed lines
// with the sort's two, the ties' and the merge's, or the order's two.
constexpr std::size_t kLineBuffersAtOnce = 8;

// The decoded text takes at most two bytes for each byte of the file; the room it does
// not fill is given back at once, without a copy.
TextBuffer TextWithin(std::string_view bytes, std::size_t memoryLimit) {
    if (2 * bytes.size() > memoryLimit) throw OutOfMemoryError();
    TextBuffer text;
    text.Reserve(DecodedUnitsAtMost(bytes));
    text.Extend(DecodeKnowledgeTextInto(bytes, text.Data()));
    text.ShrinkToFit();
    return text;
}

// Lines in list order among themselves (of equal lines the first first), by ICU's keys made
// a piece at a time: the lines whose keys agree so far take the next piece each, so that no
// piece is made twice, however alike the lines, and no line holds more than one piece.
// (Sorting them by comparing their texts took a walk over two whole lines for every step.)
void SortByKeyPieces(std::span<KeyedLine> unkeyed, std::span<const std::u16string_view> lines,
                     const PhraseCollator& collator, std::size_t pieceBytes) {
    const std::size_t m = unkeyed.size();
    struct PieceState {
        PhraseCollator::KeyPieceState state{};
    };
    std::vector<PieceState> states(m);
    std::vector<std::uint32_t> order(m);  // places in unkeyed, in the order found so far
    for (std::size_t i = 0; i < m; ++i) order[i] = static_cast<std::uint32_t>(i);
    struct Group {
        std::size_t begin;
        std::size_t count;
    };
    std::vector<Group> pending;
    if (m > 1) pending.push_back({0, m});
    UnfilledScratchVector<std::uint8_t> pieces;
    std::vector<KeyedLine> byPiece;
    while (!pending.empty()) {
        const Group group = pending.back();
        pending.pop_back();
        pieces.resize(group.count * pieceBytes);
        byPiece.clear();
        for (std::size_t i = 0; i < group.count; ++i) {
            const std::uint32_t place = order[group.begin + i];
            std::uint8_t* const piece = pieces.data() + i * pieceBytes;
            const std::size_t length = collator.NextSortKeyPiece(
                lines[unkeyed[place].line], states[place].state, piece, pieceBytes);
            byPiece.push_back({piece, static_cast<std::uint32_t>(length), place});
        }
        SortByKeys(byPiece);
        for (std::size_t i = 0; i < group.count; ++i) order[group.begin + i] = byPiece[i].line;
        for (std::size_t i = 0; i < group.count;) {
            std::size_t j = i + 1;
            while (j < group.count && SameKey(byPiece[i], byPiece[j])) ++j;
            // Keys that ended within the piece are equal whole.
            if (j - i > 1 && byPiece[i].length == pieceBytes)
                pending.push_back({group.begin + i, j - i});
            i = j;
        }
    }
    std::vector<KeyedLine> sorted(m);
    for (std::size_t i = 0; i < m; ++i) sorted[i] = unkeyed[order[i]];
    std::copy(sorted.begin(), sorted.end(), unkeyed.begin());
}

// Lines too long for a key merged into the keyed ones by the collator; of equal lines the
// earlier in the file comes first, as everywhere.
UnfilledScratchVector<KeyedLine> MergeUnkeyed(UnfilledScratchVector<KeyedLine> keyed,
                                              UnfilledScratchVector<KeyedLine> unkeyed,
                                              std::span<const std::u16string_view> lines,
                                              const PhraseCollator& collator,
                                              std::size_t keyPieceBytes) {
    const auto before = [&](const KeyedLine& a, const KeyedLine& b) {
        const int c = collator.Compare(lines[a.line], lines[b.line]);
        return c < 0 || (c == 0 && a.line < b.line);
    };
    SortByKeyPieces(unkeyed, lines, collator, keyPieceBytes);
    UnfilledScratchVector<KeyedLine> merged(keyed.size() + unkeyed.size());
    std::merge(keyed.begin(), keyed.end(), unkeyed.begin(), unkeyed.end(), merged.begin(), before);
    return merged;
}

// Lines of equal primary keys ordered among themselves as ICU orders them, and for each
// sorted line whether ICU calls it equal to the one before it (0 where their primary keys
// differ already). Most runs are a line and its copy in another case, which one comparison
// orders and compares; longer runs take ICU's keys in pieces, so that no line is walked
// once per step of a sort.
UnfilledScratchVector<std::uint8_t> OrderTies(std::span<KeyedLine> sorted,
                                              std::span<const std::u16string_view> lines,
                                              const PhraseCollator& collator,
                                              std::size_t keyPieceBytes) {
    constexpr std::size_t kComparedRuns = 3;
    UnfilledScratchVector<std::uint8_t> equalToPrevious(sorted.size(), 0);
    const auto compare = [&](const KeyedLine& a, const KeyedLine& b) {
        return collator.Compare(lines[a.line], lines[b.line]);
    };
    for (std::size_t i = 0; i < sorted.size();) {
        std::size_t j = i + 1;
        while (j < sorted.size() && SameKey(sorted[i], sorted[j])) ++j;
        if (j - i == 2) {
            const int c = compare(sorted[i + 1], sorted[i]);
            if (c < 0) std::swap(sorted[i], sorted[i + 1]);
            equalToPrevious[i + 1] = c == 0;
        } else if (j - i > 2) {
            if (j - i > kComparedRuns) {
                SortByKeyPieces(sorted.subspan(i, j - i), lines, collator, keyPieceBytes);
            } else {
                for (std::size_t k = i + 1; k < j; ++k) {
                    const KeyedLine moving = sorted[k];
                    std::size_t to = k;
                    for (; to > i && compare(moving, sorted[to - 1]) < 0; --to)
                        sorted[to] = sorted[to - 1];
                    sorted[to] = moving;
                }
            }
            for (std::size_t k = i + 1; k < j; ++k)
                equalToPrevious[k] = compare(sorted[k - 1], sorted[k]) == 0;
        }
        i = j;
    }
    return equalToPrevious;
}

}  // namespace

PhraseOrder OrderPhrases(std::span<const std::u16string_view> lines, const PhraseCollator& collator,
                         const OrderLimits& limits) {
    const std::size_t n = lines.size();
    // Either every line is keyed by the weights of its characters, or every line by ICU.
    const CollationWeights* weights = n >= limits.weightsFromLines ? collator.Weights() : nullptr;
    const std::unique_ptr<FileWeightKeys> weightKeys =
        weights != nullptr ? FileWeightKeys::For(lines, *weights) : nullptr;
    if (weightKeys == nullptr) weights = nullptr;

    UnfilledScratchVector<std::uint8_t> keys;
    if (weightKeys != nullptr) {
        // Weight keys take a known size, so they go straight into one buffer of it.
        std::size_t units = 0;
        for (const std::u16string_view line : lines) units += line.size();
        if (ScratchCommittedBytes(units * weightKeys->RankBytes()) > limits.maxKeyBytes)
            throw OutOfMemoryError();
        keys.resize(units * weightKeys->RankBytes());
    }
    std::size_t keysEnd = 0;
    UnfilledScratchVector<KeyedLine> keyed;
    keyed.reserve(n);
    UnfilledScratchVector<KeyedLine> unkeyed;
    for (std::size_t i = 0; i < n; ++i) {
        const auto line = static_cast<std::uint32_t>(i);
        if (weightKeys == nullptr && lines[i].size() > limits.maxKeyedUnits) {
            unkeyed.push_back({nullptr, 0, line});
            continue;
        }
        const std::size_t start = keysEnd;
        if (weightKeys != nullptr) {
            weightKeys->WriteKey(lines[i], keys.data() + start);
            keysEnd += lines[i].size() * weightKeys->RankBytes();
        } else {
            collator.AppendSortKey(lines[i], keys);
            if (ScratchCommittedBytes(keys.size()) > limits.maxKeyBytes) throw OutOfMemoryError();
            keysEnd = keys.size();
        }
        keyed.push_back({nullptr, static_cast<std::uint32_t>(keysEnd - start), line});
    }
    // The keys stand one after another in the order of the keyed lines.
    const std::uint8_t* key = keys.data();
    for (KeyedLine& k : keyed) {
        k.key = key;
        key += k.length;
    }

    // Stable, so that of equal lines the first comes first and is kept. Lines of equal
    // primary keys still differ by their secondary weights.
    SortByKeys(keyed);
    UnfilledScratchVector<std::uint8_t> equalToPrevious;
    if (weights != nullptr)
        equalToPrevious = OrderTies(keyed, lines, collator, limits.keyPieceBytes);
    if (!unkeyed.empty())
        keyed = MergeUnkeyed(std::move(keyed), std::move(unkeyed), lines, collator,
                             limits.keyPieceBytes);

    // Whether the k-th sorted line equals the line held before it: equal lines stand
    // together, so it is the line before it that decides.
    const auto same = [&](const KeyedLine& held, std::size_t k) {
        if (weights != nullptr) return equalToPrevious[k] != 0;
        const KeyedLine& line = keyed[k];
        if (held.key == nullptr || line.key == nullptr)
            return collator.Compare(lines[held.line], lines[line.line]) == 0;
        return SameKey(held, line);
    };
    PhraseOrder result;
    result.heldFor.resize(n);
    result.held.reserve(n);
    const KeyedLine* heldLine = nullptr;
    // The sorted lines' keys and places lie all over their buffers: fetched well ahead.
    constexpr std::size_t kAhead = 16;
    for (std::size_t k = 0; k < keyed.size(); ++k) {
        if (k + kAhead < keyed.size()) {
            __builtin_prefetch(keyed[k + kAhead].key);
            __builtin_prefetch(&result.heldFor[keyed[k + kAhead].line], 1);
        }
        const KeyedLine& sorted = keyed[k];
        if (heldLine != nullptr && same(*heldLine, k)) {
            result.heldFor[sorted.line] = heldLine->line;
        } else {
            heldLine = &sorted;
            result.held.push_back(sorted.line);
            result.heldFor[sorted.line] = sorted.line;
        }
    }
    return result;
}

PhraseOrder OrderPhrases(const std::vector<std::u16string>& lines, const PhraseCollator& collator,
                         const OrderLimits& limits) {
    const std::vector<std::u16string_view> views(lines.begin(), lines.end());
    return OrderPhrases(views, collator, limits);
}

OrderedFile::OrderedFile(std::string_view bytes, const PhraseCollator& collator,
                         std::size_t memoryLimit)
    : text_(TextWithin(bytes, memoryLimit)),
      distinct_(text_.View(), memoryLimit - 2 * bytes.size()) {
    // Measured before the memory is touched: Linux hands out memory it does not have and
    // kills the process when it is used.
    std::size_t used = 2 * bytes.size() + distinct_.MemoryBytes();
    const std::size_t held =
        Lines().size() * kBytesPerLine + distinct_.Units() * 2 * sizeof(char16_t);
    // Scratch buffers commit whole large pages (the keys' buffer is counted as it grows).
    const std::size_t needed = held + ScratchRoundingAtMost(held, kLineBuffersAtOnce);
    if (used > memoryLimit || needed > memoryLimit - used) throw OutOfMemoryError();
    OrderLimits limits;
    limits.maxKeyBytes = memoryLimit - used - needed;
    order_ = OrderPhrases(Lines(), collator, limits);
}

}  // namespace dialogue
