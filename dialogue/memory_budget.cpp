/*
 * Sets a load's memory budget at three quarters of what the process has left: 8 GiB left gives 6
 * GiB.
 */
#include "memory_budget.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include "system_memory.h"

namespace dialogue {

std::size_t AvailableMemory() {
    const std::optional<std::uint64_t> left = platform::MemoryLeftForProcess();
    // Without a figure from the system, 8 GiB is assumed.
    if (!left) return std::size_t{8} << 30;
    // Dividing before multiplying keeps the product within 64 bits.
    const std::uint64_t budget = *left / 4 * 3;
    return static_cast<std::size_t>(
        std::min<std::uint64_t>(budget, std::numeric_limits<std::size_t>::max()));
}

void ReturnFreedMemory() { platform::ReturnFreedMemoryToSystem(); }

}  // namespace dialogue
