// FixFolder where Windows differs: files with more than one name, read-only files.
#include <gtest/gtest.h>

#include <filesystem>

#include <windows.h>

#include "atomic_write.h"
#include "checker_test_support.h"
#include "fixer.h"

namespace {

using checker::FixChange;
using checker::FixFolder;
using checker::FixResult;
using namespace checker_testing;
using Action = FixChange::Action;

// A hard link gives one file two names, "shared" at the top and "ш" inside mem, so FixFolder must
// report it as Kept with a reason about several names. The snapshot taken after linking must still
// match afterwards, so nothing in the folder may be written.
TEST(FixFolder, SharedFilesAreReportedNotTouched) {
    TempFolder folder;
    folder.Write("mem/ь", kFallback);
    folder.Write("shared", Utf8File({"шум |Две ссылки."}));
    std::filesystem::create_hard_link(folder.Under("shared"), folder.Under("mem/ш"));
    const auto before = Snapshot(folder);

    const FixResult result = FixFolder(folder.Dir(), false);
    // On a size mismatch, Describe prints every change so the unexpected ones can be seen.
    ASSERT_EQ(result.changes.size(), 1u) << Describe(result);
    EXPECT_EQ(result.changes[0].action, Action::Kept);
    // The reason is UTF-16, so it is converted to UTF-8 before searching for the phrase.
    EXPECT_NE(dialogue::ToUtf8(result.changes[0].reason).find("несколько имён"), std::string::npos);
    EXPECT_EQ(Snapshot(folder), before);
}

// A new file made read-only stays so; a file is replaced by a rename, not written in place.
TEST(AtomicWrite, NewFilesGetTheirModeAndReplacementsAreRenames) {
    TempFolder folder;
    const std::string path = folder.PathOf("file");
    std::string error;
    // No expected identity is passed because the file does not exist yet, and mode 0444 must show
    // up on Windows as the read-only attribute.
    const auto made = platform::WriteAtomically(path, "old", std::nullopt, 0444, error);
    ASSERT_TRUE(made) << error;
    EXPECT_EQ(made->mode, 0444u);
    EXPECT_TRUE(GetFileAttributesW(folder.Under("file").c_str()) & FILE_ATTRIBUTE_READONLY);
    // The attribute is cleared so that the file can be replaced next.
    SetFileAttributesW(folder.Under("file").c_str(), FILE_ATTRIBUTE_NORMAL);

    // The identity read here is what the replacing write checks the file on disk against.
    const auto asRead = platform::IdentityOf(path, error);
    ASSERT_TRUE(asRead) << error;
    const auto written = platform::WriteAtomically(path, "new", asRead, 0644, error);
    ASSERT_TRUE(written) << error;
    // A different inode shows that the new bytes went into another file renamed over the path.
    EXPECT_NE(written->inode, asRead->inode);
    EXPECT_EQ(ReadBytes(folder.Under("file")), "new");
}

}  // namespace
