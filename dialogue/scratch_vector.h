#pragma once
// Vectors for what a load builds only to throw away once the phrase list stands: the
// distinct lines, their keys, their order. Large ones are mapped in whole large pages (see
// mapped_memory.h), so that their memory goes back when the load ends and takes few page
// faults to fill, where the C library would hand out small pages again after every trim.
// What they gain without a value is not zero-filled, as their name says.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "mapped_memory.h"

namespace dialogue {

template <class T>
struct UnfilledScratchAllocator {
    using value_type = T;
    static constexpr std::size_t kMaxBytes = static_cast<std::size_t>(-1) / 2;

    UnfilledScratchAllocator() = default;
    template <class U>
    explicit UnfilledScratchAllocator(const UnfilledScratchAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > kMaxBytes / sizeof(T)) throw std::bad_array_new_length();
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kScratchMappedFrom) return static_cast<T*>(::operator new(bytes));
        void* at = AllocateMapped(ScratchCommittedBytes(bytes));
        if (at == nullptr) throw std::bad_alloc();
        return static_cast<T*>(at);
    }
    void deallocate(T* at, std::size_t n) noexcept {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kScratchMappedFrom) {
            ::operator delete(at);
        } else {
            FreeMapped(at, ScratchCommittedBytes(bytes));
        }
    }
    // Elements added without a value are left as they come, not zero-filled: every user
    // writes them before reading, and filling megabytes only to overwrite them costs a
    // good part of a load.
    template <class U>
    void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
    template <class U>
    bool operator==(const UnfilledScratchAllocator<U>&) const noexcept {
        return true;
    }
};

template <class T>
using UnfilledScratchVector = std::vector<T, UnfilledScratchAllocator<T>>;

}  // namespace dialogue
