/*
 * Maps and frees large buffers through the platform layer and reports each change in mapped bytes
 * to one observer function. The observer is kept in an atomic, so it can be set while buffers
 * change.
 */
#include "mapped_memory.h"

#include <atomic>

#include "system_memory.h"

namespace dialogue {

namespace {

std::atomic<MappingObserver> observer{nullptr};

void Observe(std::ptrdiff_t change) {
    if (const MappingObserver observe = observer.load(std::memory_order_relaxed)) observe(change);
}

}  // namespace

void* AllocateMapped(std::size_t bytes) {
    void* const at = platform::MapLargeBuffer(bytes);
    // Only mappings that succeed are reported, so the observer's running sum matches the bytes
    // held.
    if (at != nullptr) Observe(static_cast<std::ptrdiff_t>(bytes));
    return at;
}

void ShrinkMapped(void* at, std::size_t bytes, std::size_t newBytes) {
    platform::ShrinkLargeBuffer(at, bytes, newBytes);
    // Reports the bytes given back as a negative change: shrinking 4 MiB to 3 MiB reports minus 1
    // MiB.
    Observe(-static_cast<std::ptrdiff_t>(bytes - newBytes));
}

void FreeMapped(void* at, std::size_t bytes) {
    if (at == nullptr) return;
    platform::UnmapLargeBuffer(at, bytes);
    Observe(-static_cast<std::ptrdiff_t>(bytes));
}

void ObserveMappings(MappingObserver observe) {
    observer.store(observe, std::memory_order_relaxed);
}

}  // namespace dialogue
