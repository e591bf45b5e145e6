/*
 * Writes a file atomically on Windows by writing a temporary file beside it, flushing it, and then
 * renaming it over the old file with ReplaceFileW or moving it in with MoveFileExW. StillAsRead
 * checks the name both before the temporary file is made and again just before the swap, so a file
 * changed in between is never overwritten. Identities come from one handle opened on the name
 * itself, so links are not followed. Leftover temporary files are judged and deleted through a
 * single handle, so the file that was checked is the one removed.
 */
#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include <windows.h>

#include <aclapi.h>

#include "atomic_write.h"
#include "real_path.h"
#include "utf8_path.h"
#include "wide_text.h"

namespace platform {

namespace {

std::string SystemText(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // FormatMessageW reports the length without the terminator, so the message is built from
    // exactly that many characters; a null buffer with a length of 0 gives an empty message.
    std::wstring message(text ? text : L"", length);
    LocalFree(text);
    // System messages end in a period and CR LF, which would break the "what: why" sentences built
    // from them.
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L'.' || message.back() == L' '))
        message.pop_back();
    // An unknown code still gives readable text, for example "ошибка 1234".
    return message.empty() ? "ошибка " + std::to_string(code) : platform::Utf8FromWide(message);
}

bool Missing(DWORD code) { return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND; }

// Owns one HANDLE and closes it when destroyed; INVALID_HANDLE_VALUE stands for "none".
class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() { Close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    // Closing an empty handle counts as success, so fail in WriteAtomically can call Close again
    // after an earlier explicit Close.
    bool Close() {
        const bool closed = !valid() || CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE handle_;
};

FileIdentity IdentityFrom(HANDLE file, const BY_HANDLE_FILE_INFORMATION& info) {
    FileIdentity identity;
    identity.device = info.dwVolumeSerialNumber;
    // The 64-bit file index stands in for an inode: together with the volume serial number, it
    // identifies the file as long as it is open.
    identity.inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    identity.size = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
        info.ftLastWriteTime.dwLowDateTime;
    // FILETIME counts 100-nanosecond ticks, so 3 ticks become 300 ns; only equality matters here,
    // in SameFile.
    identity.modifiedNanoseconds = static_cast<std::int64_t>(ticks * 100);
    // Only the read-only attribute maps to permission bits, so every writable file reads as 0644.
    identity.mode = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0644;
    // The reparse point is checked first, so a link to a folder is reported as a link and not as
    // "not a regular file".
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        identity.notRewritable = "символическая ссылка";
    else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
             GetFileType(file) != FILE_TYPE_DISK)
        identity.notRewritable = "не обычный файл";
    else if (info.nNumberOfLinks > 1)
        identity.notRewritable = "у файла несколько имён (жёсткие ссылки)";
    return identity;
}

// The identity of the name itself: a link is not followed. Sets code when there is none.
std::optional<FileIdentity> IdentityOfName(const std::wstring& path, DWORD& code) {
    // Backup semantics let folders open too, and FILE_FLAG_OPEN_REPARSE_POINT opens the link
    // itself. Asking only for attributes, with full sharing, lets it open files that others hold
    // open.
    const Handle file(
        CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    // Either failure leaves its code in GetLastError; Missing(code) then tells "absent" apart from
    // a real error.
    if (!file.valid() || !GetFileInformationByHandle(file.get(), &info)) {
        code = GetLastError();
        return std::nullopt;
    }
    return IdentityFrom(file.get(), info);
}

// Mode, owner and group are left out of the comparison: only content-changing fields count as
// "changed since read".
bool SameFile(const FileIdentity& a, const FileIdentity& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modifiedNanoseconds == b.modifiedNanoseconds;
}

// Whether path is still what the caller read (or still absent, for a new file).
bool StillAsRead(const std::wstring& path, const std::optional<FileIdentity>& expected,
                 std::string& error) {
    DWORD code = 0;
    const std::optional<FileIdentity> now = IdentityOfName(path, code);
    if (!now) {
        // For a new file, absence is the expected state; for an existing one, absence is an error.
        if (Missing(code) && !expected) return true;
        error = expected ? "файл пропал с тех пор, как его прочли" : SystemText(code);
        return false;
    }
    if (!expected) {
        error = "файл появился с тех пор, как папку прочли";
        return false;
    }
    if (!now->notRewritable.empty()) {
        error = now->notRewritable;
        return false;
    }
    if (!SameFile(*now, *expected)) {
        error = "файл изменился с тех пор, как его прочли";
        return false;
    }
    return true;
}

bool WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        // WriteFile takes a DWORD count, so large buffers go in slices of at most 1 GiB; a 3 GiB
        // buffer takes three calls.
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), DWORD{1} << 30));
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) return false;
        bytes.remove_prefix(written);
    }
    return true;
}

// Makes a new temporary file beside path, named as NewTemporaryName names them; its name
// goes to temp.
HANDLE CreateTemporaryBeside(const std::filesystem::path& target, std::wstring& temp) {
    // Only a name clash is retried, up to 10 times; any other failure returns at once with its
    // code in GetLastError.
    for (int attempt = 0; attempt < 10; ++attempt) {
        try {
            temp = (target.parent_path() / platform::PathFromUtf8(NewTemporaryName())).wstring();
        } catch (const std::exception&) {
            // The error is set so that the caller's SystemText reports something, rather than a
            // stale code.
            SetLastError(ERROR_GEN_FAILURE);  // no random source
            return INVALID_HANDLE_VALUE;
        }
        // A share mode of 0 keeps any other handle off the file while it is being written;
        // CREATE_NEW never reuses an existing file.
        const HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, 0,
                                        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE ||
            (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS))
            return file;
    }
    return INVALID_HANDLE_VALUE;
}

// Whether this process's token holds the SID: as its user, or as the owner it gives the
// files it makes (the Administrators group for an elevated administrator).
bool TokenHolds(PSID sid) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    const Handle owned(token);
    bool holds = false;
    // An elevated administrator's files are owned by the Administrators group rather than the
    // user, so both the user SID and the default-owner SID are tried.
    for (const TOKEN_INFORMATION_CLASS kind : {TokenUser, TokenOwner}) {
        DWORD size = 0;
        // The first call only reports the size needed. A size of 0, or a failing second call,
        // skips that kind and leaves the other to decide.
        GetTokenInformation(token, kind, nullptr, 0, &size);
        std::vector<unsigned char> buffer(size);
        if (size == 0 || !GetTokenInformation(token, kind, buffer.data(), size, &size)) continue;
        const PSID held = kind == TokenUser ? reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid
                                            : reinterpret_cast<TOKEN_OWNER*>(buffer.data())->Owner;
        holds = holds || EqualSid(held, sid);
    }
    return holds;
}

bool OwnedByThisUser(HANDLE file) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                        nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    // owner points into descriptor, so it is compared before descriptor is freed.
    const bool ours = owner && TokenHolds(owner);
    LocalFree(descriptor);
    return ours;
}

// The name itself opened (a link is not followed), with the access asked for.
HANDLE OpenName(const std::wstring& path, DWORD access) {
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// name in folder, both in UTF-8, as Windows' calls take it.
std::optional<std::wstring> WideInFolder(const std::string& folder, const std::string& name) {
    // Both parts are converted separately; either failing to convert makes the whole path
    // unavailable.
    const std::optional<std::wstring> wideFolder = platform::WideFromUtf8(folder);
    const std::optional<std::wstring> wideName = platform::WideFromUtf8(name);
    if (!wideFolder || !wideName) return std::nullopt;
    return (std::filesystem::path(*wideFolder) / *wideName).wstring();
}

// Fills info for the caller. It rejects folders, links and non-disk objects such as pipes; the
// link count is left to WhyNotProvablyLeft.
bool IsRegularFile(HANDLE file, BY_HANDLE_FILE_INFORMATION& info) {
    return GetFileInformationByHandle(file, &info) &&
           (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ==
               0 &&
           GetFileType(file) == FILE_TYPE_DISK;
}

}  // namespace

// Windows files carry no group number here: the identity's group is always 0, so this returns the
// bare number.
std::string GroupName(std::uint32_t group) { return std::to_string(group); }

LeftTemporaryFile LeftTemporaryAt(const std::string& base, const std::string& folder,
                                  const std::string& name) {
    const TemporaryNaming naming = TemporaryNamingOf(name);
    const std::optional<std::wstring> wide = WideInFolder(folder, name);
    // A name that cannot be converted is treated like one that is not a temporary file's, never as
    // a leftover.
    if (naming == TemporaryNaming::None || !wide) return {};
    // READ_CONTROL is needed for GetSecurityInfo in OwnedByThisUser to read the owner.
    const Handle file(OpenName(*wide, FILE_READ_ATTRIBUTES | READ_CONTROL));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file.valid() || !IsRegularFile(file.get(), info)) return {};
    std::string why = WhyNotProvablyLeft(naming, info.nNumberOfLinks, OwnedByThisUser(file.get()),
                                         RealPathInside(folder, base));
    return {why.empty() ? LeftTemporary::Ours : LeftTemporary::Unproven, std::move(why)};
}

bool RemoveLeftTemporary(const std::string& base, const std::string& folder,
                         const std::string& name, std::string& error) {
    const std::optional<std::string> real = RealPath(folder);
    const std::optional<std::wstring> wide = real ? WideInFolder(*real, name) : std::nullopt;
    if (!wide) {
        error = "папка mem не найдена";
        return false;
    }
    // The file looked at is the one removed: through one handle, whatever takes its name.
    const Handle file(OpenName(*wide, FILE_READ_ATTRIBUTES | READ_CONTROL | DELETE));
    // The same handle is used to check and to delete, so a file that takes the name afterwards is
    // never touched.
    if (!file.valid()) {
        error = SystemText(GetLastError());
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!IsRegularFile(file.get(), info)) {
        error = "на его месте теперь другой файл";
        return false;
    }
    if (const std::string why =
            WhyNotProvablyLeft(TemporaryNamingOf(name), info.nNumberOfLinks,
                               OwnedByThisUser(file.get()), RealPathInside(*real, base));
        !why.empty()) {
        error = why;
        return false;
    }
    // Deleting by disposition on this handle marks this very file; it goes when the handle closes,
    // here at return.
    FILE_DISPOSITION_INFO dispose{};
    dispose.DeleteFile = TRUE;
    if (!SetFileInformationByHandle(file.get(), FileDispositionInfo, &dispose, sizeof dispose)) {
        error = SystemText(GetLastError());
        return false;
    }
    return true;
}

std::optional<FileIdentity> IdentityOf(const std::string& path, std::string& error) {
    const std::optional<std::wstring> wide = platform::WideFromUtf8(path);
    if (!wide) return std::nullopt;
    DWORD code = 0;
    std::optional<FileIdentity> identity = IdentityOfName(*wide, code);
    if (!identity && !Missing(code)) error = SystemText(code);
    return identity;
}

std::optional<FileIdentity> WriteAtomically(const std::string& path, std::string_view bytes,
                                            const std::optional<FileIdentity>& expected,
                                            FileMode newMode, std::string& error) {
    // Paths that are not valid UTF-8 are refused before anything is created.
    const std::optional<std::wstring> wide = platform::WideFromUtf8(path);
    if (!wide) {
        error = "имя файла не в UTF-8";
        return std::nullopt;
    }
    if (!StillAsRead(*wide, expected, error)) return std::nullopt;
    std::wstring temp;
    // The temporary file goes in the target's own folder, so ReplaceFileW or MoveFileExW stays a
    // rename within one volume.
    Handle file(CreateTemporaryBeside(std::filesystem::path(*wide), temp));
    if (!file.valid()) {
        error = "не удалось создать временный файл: " + SystemText(GetLastError());
        return std::nullopt;
    }
    // Every failure after creation closes the handle and removes the temporary file, so a failed
    // write leaves only the old file.
    const auto fail = [&](const std::string& what) {
        error = what + ": " + SystemText(GetLastError());
        file.Close();
        DeleteFileW(temp.c_str());
        return std::nullopt;
    };
    if (!WriteAll(file.get(), bytes)) return fail("не удалось записать временный файл");
    // The bytes reach the disk before the swap, so a crash after it never exposes a name holding
    // unwritten content.
    if (!FlushFileBuffers(file.get())) return fail("не удалось записать временный файл на диск");
    if (!file.Close()) return fail("не удалось записать временный файл");
    // Looked at once more just before the move, which takes the place of whatever is there.
    if (!StillAsRead(*wide, expected, error)) {
        DeleteFileW(temp.c_str());
        return std::nullopt;
    }
    // ReplaceFileW renames the new file over the old one within the folder, so that readers
    // see one or the other whole, and first gives it the old one's access control list,
    // attributes and alternate data streams. A new file is moved into place, and must not
    // replace one that appeared meanwhile.
    const BOOL placed =
        expected ? ReplaceFileW(wide->c_str(), temp.c_str(), nullptr, 0, nullptr, nullptr)
                 : MoveFileExW(temp.c_str(), wide->c_str(), MOVEFILE_WRITE_THROUGH);
    // Without MOVEFILE_REPLACE_EXISTING, the move fails when a file has appeared at the name, so
    // such a file is never replaced.
    if (!placed) {
        const DWORD code = GetLastError();
        error = "не удалось заменить файл: " + SystemText(code);
        // The one failure that leaves the old file gone and the new one under its temporary
        // name: it is moved into place, or else kept, and named, not removed.
        DWORD missing = 0;
        // The replacement was not moved in, yet the old name is absent. Deleting the temporary
        // file now would lose both texts, so it is moved into place instead.
        const bool oldGone = expected && code == ERROR_UNABLE_TO_MOVE_REPLACEMENT &&
                             !IdentityOfName(*wide, missing) && Missing(missing);
        if (!oldGone) {
            DeleteFileW(temp.c_str());
            return std::nullopt;
        }
        if (!MoveFileExW(temp.c_str(), wide->c_str(), MOVEFILE_WRITE_THROUGH)) {
            // If even that move fails, the new text stays under its temporary name, which is put
            // into the error so the user can recover it.
            error += "; новый текст файла остался в " + platform::Utf8FromWide(temp);
            return std::nullopt;
        }
        // Recovered: the caller must see success, not the message from the first failure.
        error.clear();
    }
    const FileMode mode = expected ? expected->mode : newMode;
    // Write bits are recorded only as the read-only attribute, so 0444 makes the file read-only;
    // 0644 leaves what ReplaceFileW copied.
    if ((mode & 0222) == 0) SetFileAttributesW(wide->c_str(), FILE_ATTRIBUTE_READONLY);
    DWORD code = 0;
    // The identity returned is read from the placed name, so the caller's next expected identity
    // matches what is now on disk.
    std::optional<FileIdentity> written = IdentityOfName(*wide, code);
    if (!written) error = "не удалось прочесть записанный файл: " + SystemText(code);
    return written;
}

}  // namespace platform
