#pragma once
// The bytes of the program's own mapped buffers held now, as tests and benchmarks count
// them through the seam of mapped_memory.h: from the start of the process on.
#include <atomic>
#include <cstddef>

#include "mapped_memory.h"

namespace testing_support {

inline std::atomic<std::ptrdiff_t> mappedBytesHeld{0};

inline const bool kFollowingMappings = [] {
    dialogue::ObserveMappings([](std::ptrdiff_t change) {
        mappedBytesHeld.fetch_add(change, std::memory_order_relaxed);
    });
    return true;
}();

inline std::size_t MappedBytesHeld() {
    return static_cast<std::size_t>(mappedBytesHeld.load(std::memory_order_relaxed));
}

}  // namespace testing_support
