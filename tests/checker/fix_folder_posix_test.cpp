// FixFolder and atomic writes where POSIX systems differ: symbolic links, permission bits,
// access control lists and extended attributes, owners and groups.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "atomic_write.h"
#include "checker.h"
#include "checker_test_support.h"
#include "fixer.h"
#include "temporary_name.h"

namespace {

using checker::FixChange;
using checker::FixFolder;
using checker::FixResult;
using namespace checker_testing;
using Action = FixChange::Action;

TEST(FixFolder, LinksSpecialFilesAndSharedFilesAreReportedNotTouched) {
    TempFolder folder;
    folder.Write("mem/ь", kFallback);
    folder.Write("elsewhere", Utf8File({"фаза |Ссылка."}));
    std::filesystem::create_symlink("../elsewhere", folder.Root() / "mem/ф");
    folder.Write("shared", Utf8File({"шум |Две ссылки."}));
    std::filesystem::create_hard_link(folder.Root() / "shared", folder.Root() / "mem/ш");
    const auto before = Snapshot(folder);

    const FixResult result = FixFolder(folder.Dir(), false);
    ASSERT_EQ(result.changes.size(), 2u) << Describe(result);
    EXPECT_EQ(result.changes[0].action, Action::Kept);
    EXPECT_NE(dialogue::ToUtf8(result.changes[0].reason).find("символическая ссылка"),
              std::string::npos);
    EXPECT_EQ(result.changes[1].action, Action::Kept);
    EXPECT_NE(dialogue::ToUtf8(result.changes[1].reason).find("несколько имён"), std::string::npos);
    EXPECT_EQ(Snapshot(folder), before);
    EXPECT_TRUE(std::filesystem::is_symlink(folder.Root() / "mem/ф"));
}

// A link named as a temporary file is not what a killed run leaves: neither named nor removed.
TEST(FixFolder, LinkNamedAsATemporaryFileStays) {
    TempFolder folder;
    folder.Write("mem/г", Utf8File({"гол|Да."}));
    folder.Write("mem/ь", kFallback);
    const auto link = folder.Root() / "mem/.г.tsldemo-check-Zx12Cv";
    std::filesystem::create_symlink("г", link);

    for (const auto& finding : checker::CheckFolder(folder.Dir()).findings)
        EXPECT_NE(finding.kind, checker::Kind::LeftTemporary) << finding.file;
    const FixResult result = FixFolder(folder.Dir(), false);
    EXPECT_EQ(result.made, 0u) << Describe(result);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
}

TEST(FixFolder, RewrittenFileKeepsItsPermissions) {
    TempFolder folder;
    folder.Write("mem/ь", kFallback);
    folder.Write("mem/г", Utf8File({"гол |Да."}));
    const auto path = folder.Root() / "mem/г";
    ::chmod(path.c_str(), 0604);
    struct stat before {};
    ::stat(path.c_str(), &before);

    const FixResult result = FixFolder(folder.Dir(), false);
    EXPECT_EQ(result.filesWritten, 1u) << Describe(result);
    struct stat after {};
    ::stat(path.c_str(), &after);
    EXPECT_EQ(after.st_mode & 07777, 0604u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced by a rename, not written in place";
    EXPECT_EQ(ReadBytes(path), Utf8File({"гол|Да."}));
}

// A leftover of a killed run is removed only where it is provably one; whatever merely looks
// like one stays, named with the reason, whatever it holds.
TEST(FixFolder, RemovesOnlyLeftoversItCanProve) {
    struct Case {
        const char* name;
        // Makes the file in root, or through a link elsewhere; returns its name in mem/.
        std::function<std::string(const std::filesystem::path& root,
                                  const std::filesystem::path& elsewhere)>
            make;
        const char* whyKept;  // nothing: removed
    };
    const auto write = [](const std::filesystem::path& path) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "черновик\n";
    };
    const Case cases[] = {
        {"a true leftover",
         [&](const std::filesystem::path& root, const std::filesystem::path&) {
             const std::string name = platform::NewTemporaryName();
             write(root / "mem" / name);
             return name;
         },
         nullptr},
        {"a hand-made backup with a look-alike name",
         [&](const std::filesystem::path& root, const std::filesystem::path&) {
             write(root / "mem/.заметки.tsldemo-check-backup");
             return std::string(".заметки.tsldemo-check-backup");
         },
         "прежних версий"},
        {"a hard link to a file elsewhere",
         [&](const std::filesystem::path& root, const std::filesystem::path& elsewhere) {
             const std::string name = platform::NewTemporaryName();
             write(elsewhere / "draft");
             std::filesystem::create_hard_link(elsewhere / "draft", root / "mem" / name);
             return name;
         },
         "несколько имён"},
        {"a draft reached through a mem that leads out of the folder",
         [&](const std::filesystem::path& root, const std::filesystem::path& elsewhere) {
             const std::string name = platform::NewTemporaryName();
             write(elsewhere / "drafts" / name);
             std::ofstream(elsewhere / "drafts/ь") << kFallback;
             std::filesystem::remove_all(root / "mem");
             std::filesystem::create_directory_symlink(elsewhere / "drafts", root / "mem");
             return name;
         },
         "за пределы папки программы"},
        {"a leftover in a mem that links within the folder",
         [&](const std::filesystem::path& root, const std::filesystem::path&) {
             const std::string name = platform::NewTemporaryName();
             write(root / "data/mem" / name);
             std::ofstream(root / "data/mem/ь") << kFallback;
             std::filesystem::remove_all(root / "mem");
             std::filesystem::create_directory_symlink("data/mem", root / "mem");
             return name;
         },
         nullptr},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        TempFolder elsewhere;
        folder.Write("mem/ь", kFallback);
        const std::string shown = "mem/" + c.make(folder.Root(), elsewhere.Root());
        const auto file = folder.Root() / shown;

        const checker::CheckResult check = checker::CheckFolder(folder.Dir());
        ASSERT_EQ(check.findings.size(), 1u) << c.name << "\n" << Describe(check);
        EXPECT_EQ(check.findings[0].file, shown) << c.name;
        EXPECT_EQ(check.findings[0].kind, checker::Kind::LeftTemporary) << c.name;
        const FixResult result = FixFolder(folder.Dir(), false);
        ASSERT_EQ(result.changes.size(), 1u) << c.name << "\n" << Describe(result);
        EXPECT_EQ(result.changes[0].file, shown) << c.name;
        if (!c.whyKept) {
            EXPECT_EQ(result.changes[0].action, Action::RemoveTemporary) << c.name;
            EXPECT_FALSE(std::filesystem::exists(file)) << c.name;
            continue;
        }
        EXPECT_NE(dialogue::ToUtf8(check.findings[0].message).find(c.whyKept), std::string::npos)
            << c.name << "\n"
            << Describe(check);
        EXPECT_EQ(result.changes[0].action, Action::FileKept) << c.name;
        EXPECT_NE(dialogue::ToUtf8(result.changes[0].reason).find(c.whyKept), std::string::npos)
            << c.name << "\n"
            << Describe(result);
        EXPECT_EQ(ReadBytes(file), "черновик\n") << c.name;
    }
}

// Every extended attribute of a file by name, the access control list among them; what the
// file system keeps of its own (a security label) is the same before and after anyway.
std::map<std::string, std::string> AttributesOf(const std::filesystem::path& path) {
    std::map<std::string, std::string> attributes;
    std::string names(4096, '\0');
    const ssize_t length = ::llistxattr(path.c_str(), names.data(), names.size());
    for (ssize_t at = 0; at < length;) {
        const std::string name(names.c_str() + at);
        at += static_cast<ssize_t>(name.size()) + 1;
        std::string value(4096, '\0');
        const ssize_t size = ::lgetxattr(path.c_str(), name.c_str(), value.data(), value.size());
        if (size >= 0) attributes[name] = value.substr(0, static_cast<std::size_t>(size));
    }
    return attributes;
}

// An access control list as the kernel takes it in system.posix_acl_access or _default:
// entries of (tag, permission bits, id), in the order the kernel wants them.
enum AclTag : std::uint16_t {
    kUserObj = 1,
    kUser = 2,
    kGroupObj = 4,
    kGroup = 8,
    kMask = 16,
    kOther = 32
};
struct AclEntry {
    AclTag tag;
    std::uint16_t perm;
    std::uint32_t id = 0xFFFFFFFF;
};
std::string AccessList(std::initializer_list<AclEntry> entries) {
    std::string bytes;
    const auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    put(2, 4);  // the format's version
    for (const AclEntry& entry : entries) {
        put(entry.tag, 2);
        put(entry.perm, 2);
        put(entry.id, 4);
    }
    return bytes;
}

// A file that --fix rewrites keeps its access control list (a user it shuts out stays shut
// out; the mask stays the mask and does not become the owning group's permission) and its
// other attributes; a folder's default list does not reach a file that had none.
TEST(FixFolder, RewrittenFileKeepsItsAccessListAndAttributes) {
    const std::string shutOut = AccessList(
        {{kUserObj, 6}, {kUser, 0, 2}, {kGroupObj, 4}, {kGroup, 6, 2}, {kMask, 6}, {kOther, 4}});
    const std::string folderDefault =
        AccessList({{kUserObj, 7}, {kUser, 7, 2}, {kGroupObj, 5}, {kMask, 7}, {kOther, 5}});
    struct Case {
        const char* name;
        std::map<std::string, std::string> onFile;
        std::map<std::string, std::string> onFolder;
    };
    const Case cases[] = {
        {"an access list with a user shut out and a mask wider than the group",
         {{"system.posix_acl_access", shutOut}},
         {}},
        {"a user attribute", {{"user.origin", "рукопись"}}, {}},
        {"a folder's default list, a file without a list",
         {},
         {{"system.posix_acl_default", folderDefault}}},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        folder.Write("mem/ь", kFallback);
        folder.Write("mem/г", Utf8File({"гол |Да."}));
        const auto path = folder.Root() / "mem/г";
        ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
        const auto set = [&](const std::filesystem::path& on, const auto& attributes) {
            for (const auto& [name, value] : attributes) {
                if (::setxattr(on.c_str(), name.c_str(), value.data(), value.size(), 0) != 0)
                    return errno;
            }
            return 0;
        };
        int error = set(path, c.onFile);
        if (error == 0) error = set(folder.Root() / "mem", c.onFolder);
        if (error == ENOTSUP || error == EOPNOTSUPP)
            GTEST_SKIP() << "the file system keeps no such attributes";
        ASSERT_EQ(error, 0) << c.name << ": " << std::strerror(error);
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        const auto attributes = AttributesOf(path);

        const FixResult result = FixFolder(folder.Dir(), false);
        EXPECT_EQ(result.filesWritten, 1u) << c.name << "\n" << Describe(result);
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        EXPECT_NE(after.st_ino, before.st_ino) << c.name;
        EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777) << c.name;
        EXPECT_EQ(AttributesOf(path), attributes) << c.name;
        EXPECT_EQ(ReadBytes(path), Utf8File({"гол|Да."})) << c.name;
    }
}

// A file turned into a link between reading and writing is not written through.
TEST(AtomicWrite, RefusesAFileReplacedByALink) {
    TempFolder folder;
    const std::string path = folder.PathOf("file");
    folder.Write("file", "old");
    std::string error;
    const auto identity = platform::IdentityOf(path, error);
    ASSERT_TRUE(identity);
    std::filesystem::remove(path);
    std::filesystem::create_symlink("target", path);
    EXPECT_FALSE(platform::WriteAtomically(path, "new", identity, 0644, error));
    EXPECT_NE(error.find("символическая ссылка"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(folder.Root() / "target"));
}

// A group this process is not in, so that only root may give a file that group.
gid_t GroupNotMine() {
    std::vector<gid_t> mine(static_cast<std::size_t>(std::max(0, ::getgroups(0, nullptr))));
    mine.resize(static_cast<std::size_t>(
        std::max(0, ::getgroups(static_cast<int>(mine.size()), mine.data()))));
    mine.push_back(::getegid());
    for (const gid_t candidate : {gid_t{0}, gid_t{65534}, gid_t{1}, gid_t{2}, gid_t{3}}) {
        if (std::find(mine.begin(), mine.end(), candidate) == mine.end()) return candidate;
    }
    return gid_t{4};
}

// A user's own copy of a base that carries another group (what `sudo cp -r` then
// `chown -R user` leaves): the owner is kept, and the group where the writer may give it;
// otherwise the file gets the writer's group and the identity returned says so. An owner
// that cannot be kept is still refused.
TEST(AtomicWrite, KeepsTheOwnerAndTheGroupWhereTheWriterMay) {
    TempFolder folder;
    const std::string path = folder.PathOf("file");
    std::string error;
    const auto identity = platform::WriteAtomically(path, "old", std::nullopt, 0644, error);
    ASSERT_TRUE(identity) << error;
    platform::FileIdentity asRead = *identity;
    asRead.group = GroupNotMine();
    const auto written = platform::WriteAtomically(path, "new", asRead, 0644, error);
    ASSERT_TRUE(written) << error;
    EXPECT_EQ(ReadBytes(path), "new");
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, identity->owner);
    const gid_t expected = ::geteuid() == 0 ? asRead.group : identity->group;
    EXPECT_EQ(after.st_gid, expected);
    EXPECT_EQ(written->group, expected);

    if (::geteuid() == 0) return;  // root may give a file any owner
    platform::FileIdentity otherOwner = *written;
    otherOwner.owner = ::geteuid() + 1;
    error.clear();
    EXPECT_FALSE(platform::WriteAtomically(path, "newer", otherOwner, 0644, error));
    EXPECT_NE(error.find("владельца"), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(path), "new");
}

}  // namespace
