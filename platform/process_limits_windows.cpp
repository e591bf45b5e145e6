#include "process_limits.h"

#include <windows.h>

namespace platform {

namespace {

// One job for the process's own limits, created at the first call and kept open until the
// process ends; the process is in it from then on.
HANDLE OwnJob() {
    static const HANDLE job = [] {
        HANDLE created = CreateJobObjectW(nullptr, nullptr);
        if (created && !AssignProcessToJobObject(created, GetCurrentProcess())) {
            CloseHandle(created);
            created = nullptr;
        }
        return created;
    }();
    return job;
}

JOBOBJECT_EXTENDED_LIMIT_INFORMATION Limits(HANDLE job) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION info{};
    QueryInformationJobObject(job, JobObjectExtendedLimitInformation, &info, sizeof info, nullptr);
    return info;
}

}  // namespace

bool LimitOwnMemory(std::uint64_t bytes) {
    const HANDLE job = OwnJob();
    if (!job) return false;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION info = Limits(job);
    info.BasicLimitInformation.LimitFlags |= JOB_OBJECT_LIMIT_PROCESS_MEMORY;
    info.ProcessMemoryLimit = static_cast<SIZE_T>(bytes);
    return SetInformationJobObject(job, JobObjectExtendedLimitInformation, &info, sizeof info);
}

bool LimitOwnCpuTimeFromNow(int seconds) {
    const HANDLE job = OwnJob();
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!job || !GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return false;
    // The job's limit counts the user time since the process started, in 100 ns units;
    // past it the system ends the process.
    const LONGLONG used = (LONGLONG(user.dwHighDateTime) << 32) | user.dwLowDateTime;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION info = Limits(job);
    info.BasicLimitInformation.LimitFlags |= JOB_OBJECT_LIMIT_PROCESS_TIME;
    info.BasicLimitInformation.PerProcessUserTimeLimit.QuadPart =
        used + LONGLONG(seconds) * 10'000'000;
    return SetInformationJobObject(job, JobObjectExtendedLimitInformation, &info, sizeof info);
}

}  // namespace platform
