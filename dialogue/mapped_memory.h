#pragma once
// Large buffers in memory straight from the system: freed, it goes back at once rather
// than wait for a trim, and it comes in large pages where the system has them, which take
// a small part of the page faults to fill. A load fills megabytes of such buffers.
#include <algorithm>
#include <cstddef>

namespace dialogue {

// When a buffer is mapped and what it then commits, which a load's memory check counts:
// - a buffer that stays with a loaded list (its text) is mapped from kMappedFromBytes, just
//   as large as asked: whole large pages would keep up to 2 MiB more while the list lives,
//   and smaller ones cost less from the C library than a mapping of their own;
// - a buffer a load throws away when it ends (scratch_vector.h) is mapped from
//   kScratchMappedFrom, rounded up to whole large pages: they take a fraction of the page
//   faults to fill, and a load of 100,000 lines takes half the time.
constexpr std::size_t kMappedFromBytes = std::size_t{1} << 20;
constexpr std::size_t kScratchMappedFrom = std::size_t{256} << 10;
// Large pages take 2 MiB where the system has them, and only where a mapping covers a
// whole one.
constexpr std::size_t kLargePageBytes = std::size_t{2} << 20;

// What a scratch buffer of bytes commits.
constexpr std::size_t ScratchCommittedBytes(std::size_t bytes) {
    if (bytes < kScratchMappedFrom) return bytes;
    return (bytes + kLargePageBytes - 1) / kLargePageBytes * kLargePageBytes;
}

// The most that `buffers` scratch buffers holding bytes in all commit beyond those bytes:
// none where none can be mapped, else a large page each, and at most seven times what they
// hold (as much as one just large enough to be mapped).
constexpr std::size_t ScratchRoundingAtMost(std::size_t bytes, std::size_t buffers) {
    if (bytes < kScratchMappedFrom) return 0;
    const std::size_t perByte = kLargePageBytes / kScratchMappedFrom - 1;
    return std::min(buffers * kLargePageBytes, perByte * bytes);
}

// Null when the system refuses.
void* AllocateMapped(std::size_t bytes);
// Gives back what lies past the first newBytes (at most bytes).
void ShrinkMapped(void* at, std::size_t bytes, std::size_t newBytes);
// Frees a buffer of bytes, as allocated or last shrunk to.
void FreeMapped(void* at, std::size_t bytes);

// Tests and benchmarks follow these buffers through this seam (the C library's own figures
// leave them out): it is told every change in the bytes held. The program sets none.
using MappingObserver = void (*)(std::ptrdiff_t change);
void ObserveMappings(MappingObserver observer);

}  // namespace dialogue
