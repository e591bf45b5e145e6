/*
 * The Windows answers to system_memory.h: the memory left from GlobalMemoryStatusEx, and large
 * buffers reserved and committed together with VirtualAlloc.
 */
#include <algorithm>

#include <malloc.h>
#include <windows.h>

#include "system_memory.h"

namespace platform {

std::optional<std::uint64_t> MemoryLeftForProcess() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) return std::nullopt;
    // The smaller of free physical memory and the process's free virtual address space.
    return std::min<std::uint64_t>(status.ullAvailPhys, status.ullAvailVirtual);
}

void ReturnFreedMemoryToSystem() { _heapmin(); }

void* MapLargeBuffer(std::size_t bytes) {
    if (bytes == 0) return nullptr;
    return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void ShrinkLargeBuffer(void* at, std::size_t bytes, std::size_t newBytes) {
    // Pages past the kept ones are decommitted; the whole range is released at the end.
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    const std::size_t page = system.dwPageSize;
    // Rounded up to whole pages: with 4096-byte pages, keeping 5000 bytes keeps 8192.
    const std::size_t kept = (newBytes + page - 1) / page * page;
    if (kept < bytes) VirtualFree(static_cast<char*>(at) + kept, bytes - kept, MEM_DECOMMIT);
}

void UnmapLargeBuffer(void* at, std::size_t) {
    // Size 0 with MEM_RELEASE frees the whole reservation, decommitted pages included.
    if (at != nullptr) VirtualFree(at, 0, MEM_RELEASE);
}

}  // namespace platform
