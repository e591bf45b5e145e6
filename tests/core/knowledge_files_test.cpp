/*
 * Checks the path from a typed key to a loaded phrase list. SelectKnowledgeFile maps a key to a
 * file under the folder's mem directory by the key's first unit, with mem/ь as the fallback.
 * ReadKnowledgeFile reads that file or throws FileOpenError naming the normalised path.
 * PhraseList::Load and LoadBytes decode the bytes and hold the lines sorted by the collator,
 * dropping collator-equal repeats. The last tests check that a failed load leaves the old lines,
 * that unchanged bytes are not parsed again, and that kept lists stay within their memory budget.
 */
#include <gtest/gtest.h>

#include <map>

#include "collation.h"
#include "errors.h"
#include "utf8_text.h"
#include "program_folder.h"
#include "knowledge_files.h"
#include "phrase_list.h"

using namespace dialogue;
using testing_support::ProgramFolder;

// Only г exists as a regular file, so only грипп resolves to its own file. Every other key gets
// mem/ь: a letter naming a directory, a letter with no file, path-like and wildcard keys, a NUL,
// and a lone or paired surrogate half.
TEST(FileSelection, OwnFileOrFallback) {
    ProgramFolder folder;
    // г is the one key letter with a file; ь is the fallback file that the other cases expect.
    folder.Write(u"г", "x|y");
    folder.Write(u"ь", "");
    std::filesystem::create_directory(folder.MemPath(u"д"));  // a directory is no file
    const std::u16string dir = folder.Dir();
    // Dir() ends with a separator, as the plain concatenations here show, so these strings can
    // equal what SelectKnowledgeFile returns.
    const std::u16string fallback = dir + u"mem/ь";

    struct Case {
        std::u16string key;
        std::u16string expected;
    };
    const Case cases[] = {
        {u"грипп", dir + u"mem/г"},
        {u"дом", fallback},  // directory
        {u"яблоко", fallback},
        {u".", fallback},
        {u"..", fallback},
        {u"/etc", fallback},
        {u"?", fallback},
        {u"*", fallback},
        {std::u16string(u"\0a", 2), fallback},
        {u"\xD800"
         u"a",
         fallback},                 // lone surrogate half cannot name a file
        {u"\U0001F600", fallback},  // the first unit of a pair is such a half
    };
    // The key is printed as UTF-8 on failure so the cases can be told apart.
    for (const auto& c : cases) {
        EXPECT_EQ(SelectKnowledgeFile(dir, c.key), c.expected) << ToUtf8(c.key);
    }
}

// The message holds the path with . and .. resolved (mem/./../mem/нет becomes mem/нет), followed
// by the system's reason. A directory fails to open just as a missing file does, only with its own
// reason.
TEST(FileReading, FailuresNameTheNormalisedPathAndTheReason) {
    ProgramFolder folder;
    // Making ь a directory is what makes the second case fail with "Is a directory".
    std::filesystem::create_directory(folder.MemPath(u"ь"));

    struct Case {
        std::u16string path;
        std::string expected;
    };
    const Case cases[] = {
        {folder.Dir() + u"mem/./../mem/нет",
         "Cannot open file \"" + folder.PathOf("mem/нет") + "\". No such file or directory"},
        {folder.Dir() + u"mem/ь",
         "Cannot open file \"" + folder.PathOf("mem/ь") + "\". Is a directory"},
    };
    for (const auto& c : cases) {
        // ReadKnowledgeFile must throw FileOpenError. Reaching ADD_FAILURE means it returned, and
        // any other exception type escapes and fails the test.
        try {
            ReadKnowledgeFile(c.path);
            ADD_FAILURE() << "read " << ToUtf8(c.path);
        } catch (const FileOpenError& error) {
            EXPECT_EQ(ToUtf8(error.Message()), c.expected);
        }
    }
}

namespace {

// Copies the lines out in index order so that whole lists can be compared with EXPECT_EQ.
std::vector<std::u16string> Lines(const PhraseList& list) {
    std::vector<std::u16string> out;
    for (std::size_t i = 0; i < list.Count(); ++i) out.emplace_back(list.Line(i));
    return out;
}

}  // namespace

// Equality is the collator's. Lines differing only in case compare equal, so the first one seen
// stays (ГРИПП|ОТВЕТ over грипп|ответ). Lines differing beyond case all stay, sorted by that
// difference: второй, первый, третий.
TEST(PhraseListLoad, SortedCaseInsensitivelyWithoutCaseDuplicates) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::u16string> lines;
    };
    // Three empty lines give one entry because equal lines collapse. The 12-byte case stops at its
    // NUL, so c|3 is never read. The last case needs ё and е to compare unequal.
    const Case cases[] = {
        {"order whatever the file's order",
         testing_support::Utf8WithMark("яблоко|1\nАрбуз|2\nбанан|3\napple|4\nZebra|5\n"),
         // The tests run without a locale, which orders as "ru": Cyrillic before Latin.
         {u"Арбуз|2", u"банан|3", u"яблоко|1", u"apple|4", u"Zebra|5"}},
        {"lines differing beyond case all stay, repeated ones go",
         testing_support::Utf8WithMark("Грипп|первый\nгрипп|второй\nГРИПП|третий\nгрипп|второй\n"),
         {u"грипп|второй", u"Грипп|первый", u"ГРИПП|третий"}},
        {"identical lines differing only in case collapse to the first",
         testing_support::Utf8WithMark("ГРИПП|ОТВЕТ\nгрипп|ответ\n"),
         {u"ГРИПП|ОТВЕТ"}},
        {"only line breaks give one empty entry", "\r\n\n\r\n", {u""}},
        {"zero bytes give an empty list", "", {}},
        {"lines are kept untrimmed", " a |b\n", {u" a |b"}},
        {"nothing after a NUL", std::string("b|1\na|2\0c|3\n", 12), {u"a|2", u"b|1"}},
        {"ё is not е", testing_support::Utf8WithMark("ёж|1\nеж|1\n"), {u"еж|1", u"ёж|1"}},
    };
    // A fresh list for each case, so no case sees another's lines.
    for (const auto& c : cases) {
        PhraseList list(DefaultCollator());
        // Bytes without a mark are read here as Windows-1251, as FilesOnDiskReadAsTheirBytes
        // shows; Utf8WithMark prefixes the UTF-8 mark.
        list.LoadBytes(c.bytes);
        EXPECT_EQ(Lines(list), c.lines) << c.name;
    }
}

// 18 words over 40 rounds give 720 lines full of ties. The list built from their UTF-16 bytes must
// equal the reference built one line at a time.
TEST(PhraseListLoad, MatchesInsertionOneByOneWithBinarySearch) {
    // The reference: each line in file order goes to its place found by binary search,
    // unless an equal entry is there already.
    const PhraseCollator& collator = DefaultCollator();
    std::vector<std::u16string> lines;
    // Case variants, a trailing space, empty and blank lines, ё and е, and bar-separated pairs
    // give the collator ties and near-ties to settle.
    const char16_t* words[] = {u"Грипп",
                               u"грипп",
                               u"ГРИПП ",
                               u"головная боль",
                               u"Головная Боль",
                               u"",
                               u" ",
                               u"a",
                               u"A",
                               u"б",
                               u"Б",
                               u"ё",
                               u"е",
                               u"1",
                               u"-",
                               u"ab|c",
                               u"AB|C",
                               u"ab|d"};
    for (int round = 0; round < 40; ++round) {
        for (std::size_t w = 0; w < std::size(words); ++w) {
            // Since 7 and 18 share no factor, each round takes every word once in a rotated order,
            // then adds round % 3 x's. For example, round 1 with w = 2 picks index (14 + 3) % 18 =
            // 17, giving ab|d plus one x.
            lines.push_back(words[(w * 7 + round * 3) % std::size(words)] +
                            std::u16string(round % 3, u'x'));
        }
    }
    std::vector<std::u16string> reference;
    for (const auto& line : lines) {
        // lower_bound returns the first held entry that is not less than the line under the
        // collator.
        auto it = std::lower_bound(reference.begin(), reference.end(), line,
                                   [&](const std::u16string& a, const std::u16string& b) {
                                       return collator.Compare(a, b) < 0;
                                   });
        // Everything before it is strictly less, so only that entry can be equal. One check
        // therefore finds any duplicate, and the earliest copy is the one kept.
        if (it != reference.end() && collator.Compare(*it, line) == 0) continue;
        reference.insert(it, line);
    }
    std::u16string text;
    for (const auto& line : lines) text += line + u"\n";
    // FF FE marks UTF-16 LE, and each unit goes low byte first. For example, Г (U+0413) becomes 13
    // 04.
    std::string bytes("\xFF\xFE", 2);
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    PhraseList list(collator);
    list.LoadBytes(bytes);
    EXPECT_EQ(Lines(list), reference);

    // heldFor[i] gives, for each input line, the index of the line kept for it. That index is
    // never after i and compares equal to line i.
    const PhraseOrder order = OrderPhrases(lines, collator);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_LE(order.heldFor[i], i);
        EXPECT_EQ(collator.Compare(lines[order.heldFor[i]], lines[i]), 0);
    }
}

// A file on disk gives the lines its bytes give: no line end is translated and no 0x1A byte
// ends it (a text-mode read on Windows does both; UTF-16 LE «К» is 1A 04).
TEST(PhraseListLoad, FilesOnDiskReadAsTheirBytes) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::u16string> lines;
    };
    const Case cases[] = {
        {"UTF-8 with CR LF",
         testing_support::Utf8WithMark("кот|Да.\r\nКит|Нет.\r\n"),
         {u"Кит|Нет.", u"кот|Да."}},
        {"Windows-1251 with CR LF and a lone CR",
         "\xEA\xEE\xF2|\xC4\xE0.\r\n\xCA\xE8\xF2|1\r2\r\n",
         {u"2", u"Кит|1", u"кот|Да."}},
        {"Windows-1251 with a 1A byte inside a line",
         "\xEA\xEE\xF2|\x1A\r\n\xCA\xE8\xF2|1\r\n",
         {u"Кит|1", u"кот|\x1A"}},
        {"UTF-16 LE whose К is 1A 04",
         std::string("\xFF\xFE\x1A\x04\x38\x04\x42\x04|\x00\x31\x00\r\x00\n\x00"
                     "\x3A\x04\x3E\x04\x42\x04|\x00\x32\x00\r\x00\n\x00",
                     30),
         {u"Кит|1", u"кот|2"}},
        {"UTF-16 BE whose К is 04 1A",
         std::string("\xFE\xFF\x04\x1A\x04\x38\x04\x42\x00|\x00\x31\x00\r\x00\n", 16),
         {u"Кит|1"}},
    };
    // Each case rewrites mem/к with different bytes, so each Load parses afresh and does not reuse
    // a kept list.
    ProgramFolder folder;
    for (const auto& c : cases) {
        const auto path = folder.Write(u"к", c.bytes);
        PhraseList fromDisk(DefaultCollator());
        fromDisk.Load(path);
        EXPECT_EQ(Lines(fromDisk), c.lines) << c.name;
        PhraseList fromBytes(DefaultCollator());
        fromBytes.LoadBytes(c.bytes);
        // The disk read must match the in-memory bytes exactly, so the file read adds no
        // translation of its own.
        EXPECT_EQ(Lines(fromDisk), Lines(fromBytes)) << c.name;
    }
}

// Neither a DecodeError nor a FileOpenError may disturb the list that was loaded before.
TEST(PhraseListLoad, FailedLoadKeepsPreviousLines) {
    ProgramFolder folder;
    const auto good = folder.Write(u"а", testing_support::Utf8WithMark("арбуз|да\n"));
    // The UTF-8 mark is followed by a lone D0 lead byte with no continuation, which fails
    // decoding.
    const auto broken = folder.Write(u"б", "\xEF\xBB\xBF\xD0");
    PhraseList list(DefaultCollator());
    list.Load(good);
    EXPECT_THROW(list.Load(broken), DecodeError);
    EXPECT_THROW(list.Load(folder.Dir() + u"mem/нет"), FileOpenError);
    EXPECT_EQ(Lines(list), std::vector<std::u16string>{u"арбуз|да"});
}

// One line with leading spaces and a space before the bar. After a reload, a second reload with
// new bytes must show the new lines.
TEST(PhraseListLoad, ReloadSeesChangedBytesAndPreparesFoldedLines) {
    ProgramFolder folder;
    const auto path =
        folder.Write(u"а", "  \xC0\xF0\xE1\xF3\xE7 |\xC4\xE0\n");  // "  Арбуз |Да" in Windows-1251
    PhraseList list(DefaultCollator());
    list.Load(path);
    ASSERT_EQ(list.Count(), 1u);
    // Folded is the line lower-cased with its leading spaces gone. Question is the part before the
    // bar, also without leading spaces, but its trailing space is kept.
    EXPECT_EQ(list.Folded(0), u"арбуз |да");
    EXPECT_EQ(list.Question(0), u"Арбуз ");
    list.Load(path);  // the same bytes: kept
    EXPECT_EQ(list.Line(0), u"  Арбуз |Да");
    // New bytes with CR LF and no final line end; they must be parsed and sorted as a|d before
    // b|c.
    folder.Write(u"а", "b|c\r\na|d");
    list.Load(path);
    EXPECT_EQ(Lines(list), (std::vector<std::u16string>{u"a|d", u"b|c"}));
}

// Typing a letter again after others takes its list from the recent ones when the file's
// bytes are unchanged; the lists kept stay within their budget, the least recent going.
TEST(PhraseListRecentLists, UnchangedFilesAreNotParsedAgainAndTheBudgetHolds) {
    ProgramFolder folder;
    std::map<std::u16string, std::u16string> paths;
    // Three files of 200 lines each (а0|x to а199|x, and so on for б and в) give lists of
    // comparable size for the budget check.
    for (const char16_t* name : {u"а", u"б", u"в"}) {
        std::string lines;
        for (int i = 0; i < 200; ++i) lines += ToUtf8(name) + std::to_string(i) + "|x\n";
        paths[name] = folder.Write(name, testing_support::Utf8WithMark(lines));
    }
    PhraseList list(DefaultCollator());
    list.Load(paths[u"а"]);
    // firstA is compared after а is reloaded. A differing Entries() is taken as proof that the
    // file was parsed again.
    const auto firstA = list.Entries();
    list.Load(paths[u"б"]);
    list.Load(paths[u"а"]);
    EXPECT_EQ(list.Entries(), firstA) << "the unchanged file was parsed again";
    // The list now in use is not counted among the recent ones.
    EXPECT_EQ(list.Recent().Count(), 1u);  // б

    std::string changed;
    for (int i = 0; i < 200; ++i) changed += "аа" + std::to_string(i) + "|новое\n";
    // The same line count but different bytes, so the next load of а must parse again.
    folder.Write(u"а", testing_support::Utf8WithMark(changed));
    list.Load(paths[u"б"]);
    list.Load(paths[u"а"]);
    EXPECT_NE(list.Entries(), firstA);
    // аа0|новое sorts first among the аа lines.
    EXPECT_EQ(std::u16string(list.Line(0)), u"аа0|новое");

    // Room for one list besides the current one: the least recently used goes.
    const std::size_t one = list.Recent().MemoryBytes();
    ASSERT_GT(one, 0u);
    // A budget of one and a half lists fits one kept list but not two. For example, one = 1000
    // bytes gives a limit of 1500.
    list.LimitRecentLists(one + one / 2);
    list.Load(paths[u"в"]);  // keeps а, drops б as the older
    const auto firstV = list.Entries();
    list.Load(paths[u"б"]);  // parsed again; keeps в, drops а
    // Only one list is kept, and it stays within the budget.
    EXPECT_EQ(list.Recent().Count(), 1u);
    EXPECT_LE(list.Recent().MemoryBytes(), one + one / 2);
    list.Load(paths[u"в"]);
    EXPECT_EQ(list.Entries(), firstV);
}
