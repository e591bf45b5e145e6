#pragma once
// Whether the weights table holds every unit of a line, so that the order keys a file of
// such lines by their weights.
#include <algorithm>
#include <string_view>

#include "collation_weights.h"

namespace testing_support {

inline bool CoveredBy(const dialogue::CollationWeights& weights, std::u16string_view line) {
    return std::all_of(line.begin(), line.end(),
                       [&](char16_t c) { return weights.Primary(c) != 0; });
}

}  // namespace testing_support
