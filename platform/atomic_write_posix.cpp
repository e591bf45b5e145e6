#include "atomic_write.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "real_path.h"

namespace platform {

namespace {

std::string SystemText(int error) { return std::strerror(error); }

std::string WhyNotRewritable(const struct stat& info) {
    if (S_ISLNK(info.st_mode)) return "символическая ссылка";
    if (!S_ISREG(info.st_mode)) return "не обычный файл";
    if (info.st_nlink > 1) return "у файла несколько имён (жёсткие ссылки)";
    return {};
}

FileIdentity IdentityFrom(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev),
            static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::int64_t>(info.st_size),
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
            static_cast<FileMode>(info.st_mode),
            static_cast<std::uint32_t>(info.st_uid),
            static_cast<std::uint32_t>(info.st_gid),
            WhyNotRewritable(info)};
}

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modifiedNanoseconds == b.modifiedNanoseconds;
}

// Whether path is still what the caller read (or still absent, for a new file).
bool StillAsRead(const std::string& path, const std::optional<FileIdentity>& expected,
                 std::string& error) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT && !expected) return true;
        error = expected ? "файл пропал с тех пор, как его прочли" : SystemText(errno);
        return false;
    }
    if (!expected) {
        error = "файл появился с тех пор, как папку прочли";
        return false;
    }
    const FileIdentity now = IdentityFrom(info);
    if (!now.notRewritable.empty()) {
        error = now.notRewritable;
        return false;
    }
    if (!SameFile(now, *expected)) {
        error = "файл изменился с тех пор, как его прочли";
        return false;
    }
    return true;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // the rename is made; a failure here leaves only its durability open
    ::close(fd);
}

// The replacement, beside the file it replaces. Unnamed (O_TMPFILE) where the file system
// and /proc allow, so that a run killed before the rename leaves nothing; it gets a name only
// at the end. Elsewhere it is named at once, and a killed run leaves it for the next --fix.
// Whatever is still open or named when this goes away is closed and removed.
class TemporaryFile {
public:
    TemporaryFile() = default;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!path_.empty()) ::unlink(path_.c_str());
    }

    bool Open(const std::string& folder) {
        folder_ = folder;
#ifdef O_TMPFILE
        if (::access("/proc/self/fd", X_OK) == 0) {
            fd_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
            if (fd_ >= 0) return true;
        }
#endif
        for (int attempt = 0; attempt < 10; ++attempt) {
            if (!FreshName(path_)) return false;
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd_ >= 0) return true;
            path_.clear();
            if (errno != EEXIST) return false;
        }
        return false;
    }

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }

    // Gives an unnamed file the name at, which must not exist; a named one keeps its own.
    bool Link(const std::string& at) {
        if (!path_.empty()) return true;
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, at.c_str(), AT_SYMLINK_FOLLOW) != 0)
            return false;
        path_ = at;
        return true;
    }
    // Names an unnamed file as a temporary file, so that a rename can put it in place.
    bool LinkAsTemporary() {
        std::string name;
        for (int attempt = 0; attempt < 10; ++attempt) {
            if (!FreshName(name)) return false;
            if (Link(name)) return true;
            if (errno != EEXIST) return false;
        }
        return false;
    }

    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }
    // The name now belongs to the file it replaced or was made as: it stays.
    void Keep() { path_.clear(); }

private:
    bool FreshName(std::string& name) const {
        try {
            name = (std::filesystem::path(folder_) / NewTemporaryName()).string();
            return true;
        } catch (const std::exception&) {
            errno = EIO;  // no random source: nothing is named that could be taken for another's
            return false;
        }
    }

    std::string folder_;
    std::string path_;
    int fd_ = -1;
};

// Reads what a listxattr or getxattr call gives, however long it is.
template <typename Call>
std::optional<std::string> ReadSized(const Call& call) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = call(nullptr, 0);
        if (size < 0) return std::nullopt;
        std::string buffer(static_cast<std::size_t>(size), '\0');
        if (size == 0) return buffer;
        const ssize_t got = call(buffer.data(), buffer.size());
        if (got >= 0) {
            buffer.resize(static_cast<std::size_t>(got));
            return buffer;
        }
        if (errno != ERANGE) return std::nullopt;  // else it grew meanwhile
    }
    return std::nullopt;
}

bool Unsupported(int error) { return error == ENOTSUP || error == EOPNOTSUPP; }

// Every extended attribute, the access control list among them (system.posix_acl_access),
// by name; none where the file system has none. Sets error when they cannot be read.
using Attributes = std::map<std::string, std::string>;
template <typename List, typename Get>
std::optional<Attributes> AttributesOf(const List& list, const Get& get, std::string& error) {
    const std::optional<std::string> names = ReadSized(list);
    if (!names) {
        if (Unsupported(errno)) return Attributes{};
        error = "не удалось прочесть расширенные атрибуты: " + SystemText(errno);
        return std::nullopt;
    }
    Attributes attributes;
    for (std::size_t at = 0; at < names->size();) {
        const std::string name(names->c_str() + at);
        at += name.size() + 1;
        if (name.empty()) continue;
        const std::optional<std::string> value = ReadSized(
            [&](char* buffer, std::size_t size) { return get(name.c_str(), buffer, size); });
        if (!value) {
            if (errno == ENODATA) continue;  // removed meanwhile
            error = "не удалось прочесть атрибут " + name + ": " + SystemText(errno);
            return std::nullopt;
        }
        attributes.emplace(name, *value);
    }
    return attributes;
}

// Gives the replacement exactly the original's extended attributes: its access control list,
// so that no user it shuts out may read the new file and the mask stays the mask (left out, the
// mask would become the group's permission), and the rest (user.*, security labels). What the
// folder's default list gave the new file goes when the original has no list. Called after the
// mode is set: a list carries its own mask into the mode's group bits.
bool CopyAttributes(const std::string& original, int fd, std::string& error) {
    const std::optional<Attributes> from =
        AttributesOf([&](char* buffer,
                         std::size_t size) { return ::llistxattr(original.c_str(), buffer, size); },
                     [&](const char* name, char* buffer, std::size_t size) {
                         return ::lgetxattr(original.c_str(), name, buffer, size);
                     },
                     error);
    if (!from) return false;
    const std::optional<Attributes> to =
        AttributesOf([&](char* buffer, std::size_t size) { return ::flistxattr(fd, buffer, size); },
                     [&](const char* name, char* buffer, std::size_t size) {
                         return ::fgetxattr(fd, name, buffer, size);
                     },
                     error);
    if (!to) return false;
    for (const auto& [name, value] : *to) {
        if (from->count(name) || ::fremovexattr(fd, name.c_str()) == 0 || errno == ENODATA)
            continue;
        error = "не удалось убрать атрибут " + name + " у нового файла: " + SystemText(errno);
        return false;
    }
    for (const auto& [name, value] : *from) {
        const auto same = to->find(name);
        if (same != to->end() && same->second == value) continue;
        if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) == 0) continue;
        error = "не удалось перенести атрибут " + name +
                " (права доступа или метку файла): " + SystemText(errno);
        return false;
    }
    return true;
}

}  // namespace

std::string GroupName(std::uint32_t group) {
    std::vector<char> buffer(4096);
    struct group entry {};
    struct group* found = nullptr;
    if (::getgrgid_r(static_cast<gid_t>(group), &entry, buffer.data(), buffer.size(), &found) ==
            0 &&
        found)
        return std::string("«") + found->gr_name + "»";
    return std::to_string(group);
}

LeftTemporaryFile LeftTemporaryAt(const std::string& base, const std::string& folder,
                                  const std::string& name) {
    const TemporaryNaming naming = TemporaryNamingOf(name);
    struct stat info {};
    if (naming == TemporaryNaming::None ||
        ::lstat((std::filesystem::path(folder) / name).c_str(), &info) != 0 ||
        !S_ISREG(info.st_mode))
        return {};
    std::string why = WhyNotProvablyLeft(naming, info.st_nlink, info.st_uid == ::geteuid(),
                                         RealPathInside(folder, base));
    return {why.empty() ? LeftTemporary::Ours : LeftTemporary::Unproven, std::move(why)};
}

bool RemoveLeftTemporary(const std::string& base, const std::string& folder,
                         const std::string& name, std::string& error) {
    // Looked at again, in the folder the name really lies in: only what is still provably an
    // interrupted run's is removed, whatever took its place.
    const std::optional<std::string> real = RealPath(folder);
    if (!real) {
        error = "папка mem не найдена";
        return false;
    }
    const int dir = ::open(real->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) {
        error = SystemText(errno);
        return false;
    }
    struct stat info {};
    bool removed = false;
    // A failing call leaves its reason in errno.
    const bool stated = ::fstatat(dir, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    if (stated && !S_ISREG(info.st_mode)) {
        error = "на его месте теперь другой файл";
    } else if (const std::string why =
                   stated
                       ? WhyNotProvablyLeft(TemporaryNamingOf(name), info.st_nlink,
                                            info.st_uid == ::geteuid(), RealPathInside(*real, base))
                       : std::string();
               !why.empty()) {
        error = why;
    } else if (!stated || ::unlinkat(dir, name.c_str(), 0) != 0) {
        error = SystemText(errno);
    } else {
        removed = true;
    }
    ::close(dir);
    return removed;
}

std::optional<FileIdentity> IdentityOf(const std::string& path, std::string& error) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno != ENOENT) error = SystemText(errno);
        return std::nullopt;
    }
    return IdentityFrom(info);
}

std::optional<FileIdentity> WriteAtomically(const std::string& path, std::string_view bytes,
                                            const std::optional<FileIdentity>& expected,
                                            FileMode newMode, std::string& error) {
    if (!StillAsRead(path, expected, error)) return std::nullopt;
    const std::string parent = std::filesystem::path(path).parent_path().string();
    const std::string folder = parent.empty() ? "." : parent;
    TemporaryFile temp;
    if (!temp.Open(folder)) {
        error = "не удалось создать временный файл: " + SystemText(errno);
        return std::nullopt;
    }
    const int fd = temp.fd();
    const auto fail = [&](const std::string& what) {
        error = what + ": " + SystemText(errno);
        return std::nullopt;
    };
    if (!WriteAll(fd, bytes)) return fail("не удалось записать временный файл");
    const auto mode = static_cast<mode_t>((expected ? expected->mode : newMode) & 07777);
    if (::fchmod(fd, mode) != 0) return fail("не удалось сохранить права файла");
    struct stat written {};
    if (::fstat(fd, &written) != 0) return fail("не удалось прочесть временный файл");
    if (expected && (written.st_uid != expected->owner || written.st_gid != expected->group)) {
        // A user keeps their own file's owner but can give it only a group they are in: a
        // copy handed over with another group is then written with the user's group, which
        // the caller sees in the identity returned.
        if (::fchown(fd, static_cast<uid_t>(expected->owner),
                     static_cast<gid_t>(expected->group)) != 0 &&
            written.st_uid != expected->owner)
            return fail("не удалось сохранить владельца файла");
        // A change of owner may clear set-id bits; put the mode back.
        if (::fchmod(fd, mode) != 0) return fail("не удалось сохранить права файла");
    }
    if (expected && !CopyAttributes(path, fd, error)) return std::nullopt;
    if (::fsync(fd) != 0) return fail("не удалось записать временный файл на диск");
    if (::fstat(fd, &written) != 0) return fail("не удалось прочесть временный файл");
    // The list copied last has put its mask into the group's bits: they must be those read.
    if ((written.st_mode & 0777) != (mode & 0777)) {
        errno = EPERM;
        return fail("не удалось сохранить права файла");
    }
    // A replacement is named beside the file and renamed over it; a new file takes its own name
    // at once, by a link that, like the rename, does not take the place of a file that appeared.
    if (expected && !temp.LinkAsTemporary()) return fail("не удалось создать временный файл");
    // Looked at once more just before the rename, which takes the place of whatever is there.
    if (!StillAsRead(path, expected, error)) return std::nullopt;
    if (!expected && temp.path().empty()) {
        if (!temp.Link(path)) {
            if (errno == EEXIST) {
                error = "файл появился с тех пор, как папку прочли";
                return std::nullopt;
            }
            return fail("не удалось записать файл");
        }
        temp.Keep();
    }
    if (!temp.Close()) return fail("не удалось записать временный файл");
    if (!temp.path().empty()) {
        const int renamed = expected ? ::rename(temp.path().c_str(), path.c_str())
                                     : ::renameat2(AT_FDCWD, temp.path().c_str(), AT_FDCWD,
                                                   path.c_str(), RENAME_NOREPLACE);
        if (renamed != 0) return fail("не удалось заменить файл");
        temp.Keep();
    }
    SyncFolder(folder);
    return IdentityFrom(written);
}

}  // namespace platform
