/*
 * The Windows side of native_file.h: Win32 errors are turned into <cerrno> values, UTF-8 paths
 * into wide ones, and names of devices or device namespaces are refused before anything is opened.
 * Look opens for attributes only and closes again, while ReadOnlyFile keeps a shared read handle
 * in handle_ for Look and Read. A file's kind comes from GetFileType and then
 * GetFileInformationByHandle, and whether it is a program comes from its last extension.
 */
#include <algorithm>
#include <array>
#include <cerrno>
#include <cwctype>
#include <string>

#include <windows.h>

#include "native_file.h"
#include "wide_text.h"

namespace platform::native {

namespace {

// Codes not listed all become EIO, so callers see only a few errno values.
int ErrnoFrom(DWORD code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    default:
        return EIO;
    }
}

std::wstring Lower(std::wstring_view text) {
    std::wstring lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    return lower;
}

std::wstring_view LastName(std::wstring_view path) {
    // The colon counts as a separator, so "C:run.bat" gives "run.bat".
    const std::size_t separator = path.find_last_of(L"\\/:");
    return separator == std::wstring_view::npos ? path : path.substr(separator + 1);
}

// Names that open a device rather than a file (CON, NUL, COM1, ... in any folder, with any
// extension), and the device and pipe namespaces: these are never opened, not even to look.
bool NamesDevice(std::wstring_view path) {
    const std::wstring lower = Lower(path);
    // Compared in lower case, so "\\.\PhysicalDrive0" and "\\?\GLOBALROOT\..." are caught whatever
    // their case.
    if (lower.rfind(L"\\\\.\\", 0) == 0 || lower.rfind(L"//./", 0) == 0 ||
        lower.rfind(L"\\\\?\\globalroot", 0) == 0)
        return true;
    std::wstring name = Lower(LastName(path));
    // Only what comes before the first dot counts, trailing spaces dropped: "C:\docs\Con.txt"
    // gives "con", and "nul .log" gives "nul"; both are devices.
    name = name.substr(0, name.find(L'.'));
    while (!name.empty() && name.back() == L' ') name.pop_back();
    static constexpr std::array<std::wstring_view, 6> kDevices = {L"con", L"prn",    L"aux",
                                                                  L"nul", L"conin$", L"conout$"};
    if (std::find(kDevices.begin(), kDevices.end(), name) != kDevices.end()) return true;
    // COM or LPT followed by one digit or a superscript one, two or three: "lpt9.log" is a device,
    // "com10" is not, having five letters.
    return name.size() == 4 && (name.rfind(L"com", 0) == 0 || name.rfind(L"lpt", 0) == 0) &&
           ((name[3] >= L'0' && name[3] <= L'9') || name[3] == L'\u00b9' || name[3] == L'\u00b2' ||
            name[3] == L'\u00b3');
}

HANDLE OpenExisting(const std::wstring& path, DWORD access, DWORD flags) {
    // Every kind of sharing is granted, so opening never fails because another process has the
    // file open, and OPEN_EXISTING never creates one.
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, flags, nullptr);
}

std::optional<Status> StatusOf(HANDLE file, int& error) {
    // GetFileType returns FILE_TYPE_UNKNOWN both on failure and for a type it does not know;
    // clearing the last error first is what tells the two apart.
    SetLastError(NO_ERROR);
    const DWORD type = GetFileType(file);
    if (type != FILE_TYPE_DISK) {
        if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) {
            error = ErrnoFrom(GetLastError());
            return std::nullopt;
        }
        // Pipes, character devices and unknown types are Other with size 0.
        return Status{Kind::Other, 0};
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info)) {
        error = ErrnoFrom(GetLastError());
        return std::nullopt;
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return Status{Kind::Folder, 0};
    // The size is joined from its two 32-bit halves: high 1 and low 16 give 4294967312 bytes.
    return Status{Kind::Regular,
                  (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow};
}

HANDLE Handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

std::optional<Status> Look(std::string_view path, int& error) {
    const std::optional<std::wstring> wide = WideFromUtf8(path);
    if (!wide || wide->empty()) {
        error = ENOENT;
        return std::nullopt;
    }
    // A device name is reported as Other without being opened, not even for its attributes.
    if (NamesDevice(*wide)) return Status{Kind::Other, 0};
    // Attributes only, and folders too; links are followed to what they name.
    const HANDLE file = OpenExisting(*wide, FILE_READ_ATTRIBUTES, FILE_FLAG_BACKUP_SEMANTICS);
    if (file == INVALID_HANDLE_VALUE) {
        error = ErrnoFrom(GetLastError());
        return std::nullopt;
    }
    std::optional<Status> status = StatusOf(file, error);
    CloseHandle(file);
    return status;
}

ReadOnlyFile::ReadOnlyFile(std::string_view path, int& error)
    : handle_(reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE)) {
    const std::optional<std::wstring> wide = WideFromUtf8(path);
    if (!wide || wide->empty() || NamesDevice(*wide)) {
        // EINVAL for a readable name that names a device; ENOENT for text that is not valid UTF-8
        // or is empty.
        error = wide && !wide->empty() ? EINVAL : ENOENT;
        return;
    }
    // Windows' handles read bytes as stored: no line-end translation, no end at 0x1A.
    const HANDLE file = OpenExisting(*wide, GENERIC_READ, FILE_FLAG_SEQUENTIAL_SCAN);
    // On failure handle_ keeps INVALID_HANDLE_VALUE, which IsOpen reads as not open, and the
    // destructor closes nothing.
    if (file == INVALID_HANDLE_VALUE) error = ErrnoFrom(GetLastError());
    handle_ = reinterpret_cast<std::intptr_t>(file);
}

ReadOnlyFile::~ReadOnlyFile() {
    if (IsOpen()) CloseHandle(Handle(handle_));
}

bool ReadOnlyFile::IsOpen() const { return Handle(handle_) != INVALID_HANDLE_VALUE; }

std::optional<Status> ReadOnlyFile::Look(int& error) const {
    return StatusOf(Handle(handle_), error);
}

std::int64_t ReadOnlyFile::Read(char* buffer, std::size_t size, int& error) const {
    DWORD got = 0;
    // ReadFile takes a 32-bit count, so each call asks for at most 1 GiB: a 5 GiB request returns
    // no more than 1073741824 bytes.
    const auto wanted = static_cast<DWORD>(std::min<std::size_t>(size, DWORD{1} << 30));
    if (!ReadFile(Handle(handle_), buffer, wanted, &got, nullptr)) {
        // The end of the file reported as an error is returned as 0, the same as a successful read
        // of nothing.
        if (GetLastError() == ERROR_HANDLE_EOF) return 0;
        error = ErrnoFrom(GetLastError());
        return -1;
    }
    return got;
}

bool CountsAsProgram(std::string_view path, const Status& status) {
    if (status.kind != Kind::Regular) return false;
    const std::optional<std::wstring> wide = WideFromUtf8(path);
    if (!wide) return false;
    const std::wstring name = Lower(LastName(*wide));
    // The last dot decides, in lower case: "Report.PDF.EXE" ends in ".exe" and counts as a
    // program, "setup.exe.txt" does not, and a name without a dot never does.
    const std::size_t dot = name.rfind(L'.');
    if (dot == std::wstring::npos) return false;
    // What Windows runs or hands to an interpreter when the file is opened: its program
    // extensions, scripts, installers, and shortcuts, which may point at any of them.
    static constexpr std::array<std::wstring_view, 26> kPrograms = {
        L".exe", L".com", L".bat",  L".cmd", L".pif", L".scr", L".cpl", L".msc",      L".msi",
        L".msp", L".lnk", L".url",  L".hta", L".vbs", L".vbe", L".js",  L".jse",      L".wsf",
        L".wsh", L".ps1", L".psm1", L".reg", L".jar", L".scf", L".inf", L".appref-ms"};
    // The extension keeps its dot, to match the entries in the list.
    const std::wstring_view extension = std::wstring_view(name).substr(dot);
    return std::find(kPrograms.begin(), kPrograms.end(), extension) != kPrograms.end();
}

}  // namespace platform::native
