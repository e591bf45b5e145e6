#include "mapped_memory.h"

#include <atomic>

#include "system_memory.h"

namespace dialogue {

namespace {

std::atomic<std::size_t> mappedBytesHeld{0};

}  // namespace

void* AllocateMapped(std::size_t bytes) {
    void* const at = platform::MapLargeBuffer(bytes);
    if (at != nullptr) mappedBytesHeld.fetch_add(bytes, std::memory_order_relaxed);
    return at;
}

void ShrinkMapped(void* at, std::size_t bytes, std::size_t newBytes) {
    platform::ShrinkLargeBuffer(at, bytes, newBytes);
    mappedBytesHeld.fetch_sub(bytes - newBytes, std::memory_order_relaxed);
}

void FreeMapped(void* at, std::size_t bytes) {
    if (at == nullptr) return;
    platform::UnmapLargeBuffer(at, bytes);
    mappedBytesHeld.fetch_sub(bytes, std::memory_order_relaxed);
}

std::size_t MappedBytesHeld() { return mappedBytesHeld.load(std::memory_order_relaxed); }

}  // namespace dialogue
