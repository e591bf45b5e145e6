#pragma once
// Hard limits a process puts on itself before it handles what nobody vouches for: the
// system ends it when it takes more memory or CPU time than allowed.
#include <cstdint>

namespace platform {

// Caps the memory the process may take at `bytes`; false when the system refuses.
bool LimitOwnMemory(std::uint64_t bytes);

// Lets the process run for `seconds` of CPU time from now, whatever it used before; false
// when the system refuses.
bool LimitOwnCpuTimeFromNow(int seconds);

}  // namespace platform
