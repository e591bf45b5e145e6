/*
 * Adapts the platform layer's untrusted-file reading to Qt callers: each public function turns the
 * QString path into UTF-8, raises a negative byte limit to zero, calls the platform reader and
 * maps its status and bytes into a FileRead.
 */
#include "file_reading.h"

#include <algorithm>

#include "untrusted_file.h"

namespace article {

namespace {

// Folds the platform's statuses into the fewer kinds callers act on: a folder counts as not
// regular, and running out of memory is reported as unreadable.
FileStatus StatusOf(platform::FileStatus status) {
    switch (status) {
    case platform::FileStatus::Read:
        return FileStatus::Read;
    case platform::FileStatus::Missing:
        return FileStatus::Missing;
    case platform::FileStatus::Folder:
    case platform::FileStatus::NotRegular:
        return FileStatus::NotRegular;
    case platform::FileStatus::TooLarge:
        return FileStatus::TooLarge;
    case platform::FileStatus::OutOfMemory:
    case platform::FileStatus::Unreadable:
        break;
    }
    return FileStatus::Unreadable;
}

// The reading layer takes UTF-8 on every system (Qt's encodeName would give Windows' ANSI
// code page there).
std::string NativePath(const QString& path) { return path.toUtf8().toStdString(); }

FileRead Adapted(platform::FileContents read) {
    const FileStatus status = StatusOf(read.status);
    // Bytes are copied only for a successful read; any other status comes back with an empty
    // array.
    if (status != FileStatus::Read) return {status, {}};
    return {status, QByteArray(read.bytes.data(), static_cast<qsizetype>(read.bytes.size()))};
}

}  // namespace

FileRead ReadRegularFile(const QString& path, qint64 maxBytes) {
    // A negative maxBytes becomes 0 rather than wrapping to a huge unsigned limit.
    return Adapted(platform::ReadWholeFile(
        NativePath(path), static_cast<std::uint64_t>(std::max<qint64>(maxBytes, 0))));
}

FileRead ReadFileHead(const QString& path, qint64 maxBytes) {
    return Adapted(platform::ReadFileHead(
        NativePath(path), static_cast<std::uint64_t>(std::max<qint64>(maxBytes, 0))));
}

bool IsExecutableFile(const QString& path) { return platform::IsExecutableFile(NativePath(path)); }

}  // namespace article
