#include "process_limits.h"

#include <sys/resource.h>

// AddressSanitizer reserves terabytes of address space for its shadow memory, so with its
// address space limited the process ends at its first allocation. The sanitizer build
// checks what the program does, not how much it may take.
#if defined(__SANITIZE_ADDRESS__)
#define TSL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TSL_ADDRESS_SANITIZER 1
#endif
#endif

namespace platform {

bool LimitOwnMemory(std::uint64_t bytes) {
#ifdef TSL_ADDRESS_SANITIZER
    static_cast<void>(bytes);
    return true;
#else
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0) return false;
    const rlim_t wanted = static_cast<rlim_t>(bytes);
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < wanted) return true;
    limit.rlim_cur = wanted;
    limit.rlim_max = wanted;
    return setrlimit(RLIMIT_AS, &limit) == 0;
#endif
}

bool LimitOwnCpuTimeFromNow(int seconds) {
    rusage usage{};
    rlimit limit{};
    if (getrusage(RUSAGE_SELF, &usage) != 0 || getrlimit(RLIMIT_CPU, &limit) != 0) return false;
    // The soft limit, which the process may raise again for its next task; past it the
    // system sends SIGXCPU, whose default action ends the process.
    const rlim_t used = static_cast<rlim_t>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + 1);
    rlim_t wanted = used + static_cast<rlim_t>(seconds);
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < wanted) wanted = limit.rlim_max;
    limit.rlim_cur = wanted;
    return setrlimit(RLIMIT_CPU, &limit) == 0;
}

}  // namespace platform
