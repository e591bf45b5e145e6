/*
 * Checks, on every system alike, how files the program does not trust are read: ReadWholeFile
 * against a byte limit and a memory allowance, ReadFileHead, IsRegularFile, IsExecutableFile and
 * RealPath. Each test makes its own Folder, writes files with exact bytes through it and passes
 * UTF-8 paths, so results depend on neither text mode nor the encoding of names. The table-driven
 * tests compare status, error number and bytes together, since a refused read must also leave its
 * bytes empty.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "real_path.h"
#include "untrusted_file_test_support.h"

using namespace platform;
using untrusted_file_testing::Folder;
namespace fs = std::filesystem;

// What every system must do alike; each system's special files have a file of their own.
TEST(UntrustedFile, WholeFileWithinTheLimitOrRefusedWithItsReason) {
    Folder folder;
    folder.Write("four", "abcd");
    folder.Write("empty", "");
    fs::create_directory(folder.Under("folder"));

    struct Case {
        std::string path;
        std::uint64_t maxBytes;
        std::uint64_t memory;
        FileStatus status;
        int error;
        std::string bytes;
    };
    // The rows pin the edges: a 4-byte file reads at a limit of 4 and is TooLarge at 3; with a
    // memory allowance of 5 it reads, while 4 gives OutOfMemory, so the allowance must exceed the
    // file's size.
    const Case cases[] = {
        {folder.Path("four"), 4, kNoMemoryLimit, FileStatus::Read, 0, "abcd"},  // the limit itself
        {folder.Path("four"), 3, kNoMemoryLimit, FileStatus::TooLarge, EFBIG, ""},
        {folder.Path("four"), 4, 5, FileStatus::Read, 0, "abcd"},
        {folder.Path("four"), 4, 4, FileStatus::OutOfMemory, ENOMEM, ""},
        {folder.Path("empty"), 0, kNoMemoryLimit, FileStatus::Read, 0, ""},
        {folder.Path("none"), 4, kNoMemoryLimit, FileStatus::Missing, ENOENT, ""},
        {folder.Path("folder"), 4, kNoMemoryLimit, FileStatus::Folder, EISDIR, ""},
        // The system would open "four": a NUL names no file.
        {folder.Path("four") + std::string("\0.html", 6), 4, kNoMemoryLimit, FileStatus::Missing,
         ENOENT, ""},
        {std::string("\0", 1), 4, kNoMemoryLimit, FileStatus::Missing, ENOENT, ""},
        {"", 4, kNoMemoryLimit, FileStatus::Missing, ENOENT, ""},
    };
    // Each field is checked on its own, with path and limit in the message, so a failing row names
    // itself.
    for (const auto& c : cases) {
        const FileContents read = ReadWholeFile(c.path, c.maxBytes, c.memory);
        EXPECT_EQ(read.status, c.status) << c.path << " within " << c.maxBytes;
        EXPECT_EQ(read.error, c.error) << c.path << " within " << c.maxBytes;
        EXPECT_EQ(read.bytes, c.bytes) << c.path << " within " << c.maxBytes;
    }
}

// Bytes come back exactly as stored: no line ends translated, no stop at 0x1A (which a
// text-mode read on Windows takes for the end; UTF-16 LE "К" is 1A 04), whatever the
// file's name is written in.
TEST(UntrustedFile, BytesComeBackAsStoredUnderAnyName) {
    Folder folder;
    // Fourteen bytes: FF FE, 0x1A, CRLF, a NUL and a lone CR, each of which a text-mode read or a
    // C-string copy would change or cut short.
    const std::string bytes("\xFF\xFE\x1A\x04\r\n\x00\x1A\r\rend\n", 14);
    // The Cyrillic names check that the UTF-8 path reaches the system as the same name Folder
    // wrote.
    for (const std::string name : {"plain", "ь", "головная боль.txt"}) {
        const std::string path = folder.Write(name, bytes);
        const FileContents read = ReadWholeFile(path, 1 << 20);
        EXPECT_EQ(read.status, FileStatus::Read) << name;
        EXPECT_EQ(read.bytes, bytes) << name;
        // A head of 5 ends on the CR after 1A 04, so a stop at 0x1A or a translated line end would
        // show here too.
        EXPECT_EQ(ReadFileHead(path, 5).bytes, bytes.substr(0, 5)) << name;
        EXPECT_TRUE(IsRegularFile(path)) << name;
    }
}

TEST(UntrustedFile, HeadIsTheFirstBytesWhateverTheSize) {
    Folder folder;
    const std::string large(100000, 'x');
    const std::string path = folder.Write("large", "head" + large);
    EXPECT_EQ(ReadFileHead(path, 4).bytes, "head");
    // A head larger than the file gives all 100004 bytes rather than failing.
    EXPECT_EQ(ReadFileHead(path, 1 << 20).bytes.size(), large.size() + 4);
    EXPECT_EQ(ReadFileHead(folder.Path("large") + std::string("\0", 1), 4).status,
              FileStatus::Missing);
}

TEST(UntrustedFile, RegularFilesAreFilesOnly) {
    Folder folder;
    const std::string plain = folder.Write("plain", "x");
    fs::create_directory(folder.Under("folder"));
    EXPECT_TRUE(IsRegularFile(plain));
    EXPECT_FALSE(IsRegularFile(folder.Path("folder")));
    EXPECT_FALSE(IsRegularFile(folder.Path("none")));
    EXPECT_FALSE(IsRegularFile(plain + std::string("\0", 1)));
    // A plain file with no program extension is not executable, nor is a folder or a missing name.
    EXPECT_FALSE(IsExecutableFile(plain));
    EXPECT_FALSE(IsExecutableFile(folder.Path("folder")));
    EXPECT_FALSE(IsExecutableFile(folder.Path("none")));
}

TEST(RealPath, AbsoluteWithTheFoldersAsTheyAreAndNothingForAMissingName) {
    Folder folder;
    folder.Write("ь", "x");
    fs::create_directory(folder.Under("папка"));
    // The folder itself is resolved first, and the expected paths are built from it.
    const std::optional<std::string> root = RealPath(folder.Path(""));
    ASSERT_TRUE(root);
    // The system's own separator, a backslash on Windows, joins the resolved folder and the name.
    const std::string separator = Utf8FromPath(fs::path("/").make_preferred());
    // The ".." is resolved through a folder that exists, giving the file beside it.
    EXPECT_EQ(RealPath(folder.Path("папка/../ь")), *root + separator + "ь");
    EXPECT_EQ(RealPath(folder.Path("./папка")), *root + separator + "папка");
    // A missing name gives no path at all rather than a guessed one.
    EXPECT_EQ(RealPath(folder.Path("нет")), std::nullopt);
    EXPECT_EQ(RealPath(""), std::nullopt);
    EXPECT_EQ(RealPath(folder.Path("ь") + std::string("\0", 1)), std::nullopt);
}
