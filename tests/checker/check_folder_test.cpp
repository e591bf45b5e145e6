// CheckFolder on small knowledge bases written into temporary folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <random>
#include <set>

#include "checker.h"
#include "checker_test_support.h"
#include "collation.h"
#include "dialogue.h"
#include "knowledge_files.h"
#include "phrase_list.h"
#include "text.h"
#include "utf8_text.h"

namespace {

using checker::CheckFolder;
using checker::CheckResult;
using checker::Kind;
using checker_testing::CaseTestName;
using checker_testing::Describe;
using checker_testing::kFallback;
using checker_testing::TempFolder;
using checker_testing::Utf8File;

struct Expected {
    std::string file;
    std::size_t line;
    Kind kind;
    // An empty messagePart places no demand, since std::string::find of an empty string returns 0,
    // never npos.
    std::string messagePart;  // a part the message must hold, or empty
};

// One parameterised case. Its files are written after the fallback mem/ь that the test body writes
// first, so a case that lists mem/ь has its own bytes checked instead, as the fallback cases above
// expect.
struct FolderCase {
    const char* name;
    // std::map keeps the paths sorted, so the files are written in the same order on every run.
    std::map<std::string, std::string> files;  // relative path -> bytes
    std::vector<Expected> expected;
};

// Each case runs in a fresh TempFolder. Its expected list is compared index by index, so it must
// follow the checker's report order exactly as well as holding the right findings.
const FolderCase kCases[] = {
    {"a clean base has no findings",
     {{"mem/г", Utf8File({"Голова|Отдохните.", "голос|Поберегите.", "  гол|Обрезается.  "})},
      {"mem/ь", Utf8File({"5 лет|Много.", "ёлка|Нет своего файла.", "ьмя|Своя буква.", "?|Вопрос.",
                          ".точка|Точка называет папку."})}},
     {}},
    {"blank lines ask nothing, however many",
     {{"mem/г", Utf8File({"", "   ", "\t", "гол|Да.", "", "   "})}},
     {}},
    {"a line equal to an earlier one ignoring case is dropped, naming the winner",
     {{"mem/г", Utf8File({"Голова|Ответ.", "ГОЛОВА|ОТВЕТ.", "голова|Ответ.", "голова|ответ."})}},
     {{"mem/г", 2, Kind::CaseDuplicate, "строкой 1"},
      {"mem/г", 3, Kind::CaseDuplicate, "строкой 1"},
      {"mem/г", 4, Kind::CaseDuplicate, "строкой 1"}}},
    {"a blank or a tab before the bar; blanks around the line do not count",
     {{"mem/г", Utf8File({"гол |Да.", "год\t|Да.", "  гора|  Да.  "})}},
     {{"mem/г", 1, Kind::BlankAtBar, ""}, {"mem/г", 2, Kind::BlankAtBar, ""}}},
    {"an empty question, also after blanks",
     {{"mem/г", Utf8File({"|Ответ.", "   |Другой."})}},
     {{"mem/г", 1, Kind::EmptyQuestion, ""}, {"mem/г", 2, Kind::EmptyQuestion, ""}}},
    {"a question in another letter's file names the file it selects",
     {{"mem/г", Utf8File({"дом|Есть файл д.", "яма|Нет файла я.", "Гора|Заглавная ищется в г."})},
      {"mem/д", Utf8File({"дым|Да."})}},
     {{"mem/г", 1, Kind::WrongFile, "mem/д"}, {"mem/г", 2, Kind::WrongFile, "mem/ь"}}},
    {"a fallback line whose letter has its own file",
     {{"mem/г", Utf8File({"гол|Да."})}, {"mem/ь", Utf8File({"Голод|Не здесь.", "ягода|Здесь."})}},
     {{"mem/ь", 1, Kind::FallbackHasOwnFile, "mem/г"}}},
    {"of lines with one question the first in list order answers",
     {{"mem/г", Utf8File({"гол|в", "гол|а", "ГОЛ|б", "год|а"})}},
     {{"mem/г", 1, Kind::Shadowed, "строка 2"}, {"mem/г", 3, Kind::Shadowed, "строка 2"}}},
    {"a line without a bar has an empty answer",
     {{"mem/г", Utf8File({"гол", "  год  "})}},
     {{"mem/г", 1, Kind::NoBar, ""}, {"mem/г", 2, Kind::NoBar, ""}}},
    {"links go through the separator rule to bio/",
     {{"mem/г", Utf8File({"г1|$/a.html$Есть.", "г2|$\\a.html$Обратная черта.", "г3|$/b.html$Нет.",
                          "г4|$$Пустая ссылка.", "г5|Текст $/b.html$ не ссылка.",
                          "г6|$\\sub\\b.html", "г7|$/dir$Папка не страница."})},
      {"bio/a.html", "<html></html>"},
      {"bio/dir/index.html", "<html></html>"}},
     {{"mem/г", 3, Kind::MissingPage, "bio/b.html"},
      {"mem/г", 6, Kind::MissingPage, "bio/sub/b.html"},
      {"mem/г", 7, Kind::MissingPage, "bio/dir"},
      {"bio/dir/index.html", 0, Kind::UnlinkedPage, "только поиск"}}},
    {"questions that read alike but answer otherwise; a page no line names",
     {{"mem/е", Utf8File({"елка|Ель.", "еж|Ёж."})},
      {"mem/ё", Utf8File({"ёлка|Новогодняя ель.", "ёж|Ёж."})},
      {"mem/г", Utf8File({"головная боль|$/a.html$Да.", "Головная  боль!|Нет.",
                          "голова|$/b.html$Ссылка на ту же статью другим путём."})},
      {"bio/a.html", "<html></html>"},
      {"bio/b.html", "<html></html>"},
      {"bio/c.html", "<html></html>"}},
     {{"mem/г", 2, Kind::FoldedTwin, "«головная боль»"},
      {"mem/ё", 1, Kind::FoldedTwin, "«елка» (mem/е, строка 1)"},
      {"bio/c.html", 0, Kind::UnlinkedPage, ""}}},
    {"a NUL ends the text: what follows is lost",
     {{"mem/г", std::string("\xEF\xBB\xBFгол|Да.\n\0\nгод|Потеряно.\n", 43)}},
     {{"mem/г", 2, Kind::AfterNul, ""}}},
    {"a NUL inside a line reports that line",
     {{"mem/г", std::string("\xEF\xBB\xBFгол|Да.\0хвост", 26)}},
     {{"mem/г", 1, Kind::AfterNul, ""}}},
    {"a NUL at the very end loses nothing",
     {{"mem/г", std::string("\xEF\xBB\xBFгол|Да.\n\0", 17)}},
     {}},
    {"line numbers follow the program's splitting: LF CR ends two lines",
     {{"mem/г", "\xEF\xBB\xBFгол|Да.\n\rгод |Нет.\r\nгора |Нет."}},
     {{"mem/г", 3, Kind::BlankAtBar, ""}, {"mem/г", 4, Kind::BlankAtBar, ""}}},
    {"files are decoded by their marks",
     {{"mem/г", std::string("\xE3\xEE\xEB |1251", 9)},  // "гол |" in Windows-1251
      {"mem/д", std::string("\xFF\xFE\x34\x04\x3E\x04\x20\x00|\x00", 10)},  // "до |" in UTF-16 LE
      {"mem/к", std::string("\xFE\xFF\x04\x3A\x04\x3E\x00\x20\x00|", 10)}},  // "ко |" in UTF-16 BE
     {{"mem/г", 1, Kind::BlankAtBar, ""},
      {"mem/д", 1, Kind::BlankAtBar, ""},
      {"mem/к", 1, Kind::BlankAtBar, ""}}},
    {"a file that does not decode carries the program's message",
     {{"mem/г", "\xEF\xBB\xBFгол|\xFF\n"}, {"mem/д", "\xFF\xFE\x41"}},
     {{"mem/г", 0, Kind::Undecodable, "No mapping for the Unicode character"},
      {"mem/д", 0, Kind::Undecodable, "No mapping for the Unicode character"}}},
    {"UTF-8 without its mark is named with the text as read, and its lines checked as meant",
     {{"mem/г", "гол|Да.\nгод |Нет.\n"}},
     {{"mem/г", 0, Kind::Utf8WithoutMark,
       "UTF-8 без метки, а программа читает такой файл как Windows-1251: "
       "строку 1 она видит как «РіРѕР»|Р”Р°.»"},
      {"mem/г", 2, Kind::BlankAtBar, ""}}},
    {"plain ASCII without a mark reads the same in either encoding",
     {{"mem/ь", "5 tips|Sleep.\n"}},
     {}},
    {"an odd last byte of UTF-16 is lost; a single byte after the mark does not decode",
     {{"mem/д", std::string("\xFF\xFE\x34\x04|\x00x\x00\x0A", 9)}, {"mem/к", "\xFE\xFF\x04"}},
     {{"mem/д", 0, Kind::Utf16OddByte, "последний байт"}, {"mem/к", 0, Kind::Undecodable, ""}}},
    {"the byte that Windows-1251 leaves undefined, in the lines that hold it",
     {{"mem/г", std::string("\xE3\xEE\xEB|\xE4\xE0\ngod|\x98\n", 12)}},
     {{"mem/г", 2, Kind::UndefinedByte, "0x98"}, {"mem/г", 2, Kind::WrongFile, ""}}},
    {"linked pages the viewer would not show, or that lie outside bio/",
     {{"mem/г", Utf8File({"г1|$/../outside.html$Вне папки.", "г2|$/big.html$Велика.",
                          "г3|$/deep.html$Глубока.", "г4|$x.html$Без черты: рядом с bio.",
                          "г5|$/ok.html$Обычная.",
                          // No folder "bio.." exists, but the viewer cleans the path as written:
                          // "bio../../outside.html" is outside.html beside bio/.
                          "г6|$../../outside.html$Через bio..", "г7|$/ok.html#part$С якорем."})},
      {"outside.html", "<html></html>"},
      {"biox.html", "<html></html>"},
      {"bio/ok.html", "<html><body><table><tr><td>Да</td></tr></table></body></html>"},
      {"bio/big.html", std::string((1 << 20) + 1, 'a')},
      {"bio/deep.html",
       [] {
           // A thousand nested <div> openings, none closed. The case expects the viewer to refuse
           // this as too complex (RefusedPage, «слишком сложна») while the page stays under the
           // size limit.
           std::string html;
           for (int i = 0; i < 1000; ++i) html += "<div>";
           return html;
       }()}},
     {{"mem/г", 1, Kind::LinkOutsideBio, "outside.html"},
      {"mem/г", 2, Kind::RefusedPage, "больше 1 МБ"},
      {"mem/г", 3, Kind::RefusedPage, "слишком сложна"},
      {"mem/г", 4, Kind::LinkOutsideBio,
       "biox.html, за пределы папки статей bio/: просмотр покажет"},
      {"mem/г", 6, Kind::LinkOutsideBio,
       "на outside.html, за пределы папки статей bio/: просмотр покажет"}}},
    {"a linked page shown without what the viewer leaves out",
     {{"mem/г",
       Utf8File({"г1|$/form.html$Форма.", "г2|$/plain.html$Обычная.", "г3|$/form.html$Ещё раз."})},
      {"bio/form.html",
       "<html><head><meta charset=utf-8><script>x()</script><style>h1 ~ p { color: red } p { "
       "position: fixed }"
       "</style></head><body><iframe "
       "src=x></iframe><form><input></form><p>Текст</p></body></html>"},
      {"bio/plain.html",
       "<html><head><meta charset=utf-8><title>Т</title></head><body><p "
       "onclick=x>Т</p></body></html>"}},
     {{"mem/г", 1, Kind::PageLosesMarkup,
       "bio/form.html будет показана без части разметки: элементы <iframe>, <form>, <input>; "
       "сложные селекторы и "
       "@-правила стилей (1); свойства стилей position"},
      {"mem/г", 3, Kind::PageLosesMarkup, "bio/form.html"}}},
    {"files that the program never selects",
     {{"mem/notes.txt", "anything"}, {"mem/х/readme", "папка с именем буквы"}},
     {{"mem/notes.txt", 0, Kind::UnusedFile, ""}, {"mem/х", 0, Kind::UnusedFile, ""}}},
};

// Found by GoogleTest through argument-dependent lookup, so a failing case is printed by its
// description rather than as raw bytes of the struct.
void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

// An empty fixture that only supplies GetParam for TEST_P.
class FolderCases : public testing::TestWithParam<FolderCase> {};

// The fallback is written before the case's files so that cases without their own mem/ь are not
// reported as NoFallback.
TEST_P(FolderCases, ReportsExactlyTheExpectedFindings) {
    const FolderCase& c = GetParam();
    TempFolder folder;
    folder.Write("mem/ь", kFallback);
    for (const auto& [path, bytes] : c.files) folder.Write(path, bytes);

    const CheckResult result = CheckFolder(folder.Dir());
    // The size is asserted first: it stops the test before the loop below can index past the end
    // of findings, and it catches extra or missing findings that a field comparison would not.
    ASSERT_EQ(result.findings.size(), c.expected.size()) << Describe(result);
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
        const auto& want = c.expected[i];
        const auto& got = result.findings[i];
        EXPECT_EQ(got.file, want.file) << Describe(result);
        EXPECT_EQ(got.line, want.line) << Describe(result);
        EXPECT_EQ(got.kind, want.kind) << Describe(result);
        // Messages are compared after conversion to UTF-8, because the expected parts are UTF-8
        // literals.
        EXPECT_NE(dialogue::ToUtf8(got.message).find(want.messagePart), std::string::npos)
            << "wanted \"" << want.messagePart << "\" in\n"
            << Describe(result);
    }
}

// Test names come from CaseTestName applied to each case's description, because GoogleTest accepts
// only letters, digits and underscores in parameter names.
INSTANTIATE_TEST_SUITE_P(Checker, FolderCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<FolderCase>& info) {
                             return CaseTestName(info.param.name);
                         });

// Only decoded files count: mem/к is a UTF-8 mark followed by 0xFF and does not decode. That
// leaves 2 files and 3 + 1 = 4 lines. Its finding, together with those on mem/г, splits into the
// asserted counts of errors and warnings.
TEST(CheckFolder, CountsFilesLinesAndSeverities) {
    TempFolder folder;
    folder.Write("mem/г", Utf8File({"гол|Да.", "гол |Нет.", "год"}));
    folder.Write("mem/ь", Utf8File({"5|Да."}));
    folder.Write("mem/к", "\xEF\xBB\xBF\xFF");
    const CheckResult result = CheckFolder(folder.Dir());
    EXPECT_EQ(result.files, 2u);  // the undecodable file is not read
    EXPECT_EQ(result.lines, 4u);
    EXPECT_EQ(result.errors, 2u);
    EXPECT_EQ(result.warnings, 1u);
}

// The reported text keeps the leading blanks, the tab and the trailing blanks, even though the
// checks themselves work on the trimmed line.
TEST(CheckFolder, OffendingTextIsTheLineAsTheFileHoldsIt) {
    TempFolder folder;
    folder.Write("mem/г", Utf8File({"  гол \t|Да.  "}));
    folder.Write("mem/ь", Utf8File({"5|Да."}));
    const CheckResult result = CheckFolder(folder.Dir());
    ASSERT_EQ(result.findings.size(), 1u);
    EXPECT_EQ(result.findings[0].text, u"  гол \t|Да.  ");
}

// With no mem/ь, the only finding is NoFallback, reported with the program's own open-failure
// text. The test expects it to add nothing to the error count.
TEST(CheckFolder, MissingFallbackIsReportedWithTheProgramsMessage) {
    TempFolder folder;
    folder.Write("mem/г", Utf8File({"гол|Да."}));
    const CheckResult result = CheckFolder(folder.Dir());
    ASSERT_EQ(result.findings.size(), 1u) << Describe(result);
    EXPECT_EQ(result.findings[0].file, "mem/ь");
    EXPECT_EQ(result.findings[0].kind, Kind::NoFallback);
    EXPECT_NE(dialogue::ToUtf8(result.findings[0].message).find("Cannot open file"),
              std::string::npos);
    EXPECT_EQ(result.errors, 0u);
}

// The file is one byte over dialogue::kMaxKnowledgeFileBytes, so the program refuses it by its
// size. The test expects that to be reported as Unreadable and counted as an error.
TEST(CheckFolder, FileTooLargeForTheProgramIsUnreadable) {
    TempFolder folder;
    folder.Write("mem/ь", kFallback);
    // Sparse: no disk space is used, and the program refuses it by its size before reading.
    folder.Write("mem/г", "");
    std::filesystem::resize_file(folder.Under("mem/г"), dialogue::kMaxKnowledgeFileBytes + 1);
    const CheckResult result = CheckFolder(folder.Dir());
    ASSERT_EQ(result.findings.size(), 1u) << Describe(result);
    EXPECT_EQ(result.findings[0].kind, Kind::Unreadable);
    EXPECT_NE(dialogue::ToUtf8(result.findings[0].message).find("Cannot open file"),
              std::string::npos);
    EXPECT_EQ(result.errors, 1u);
}

// The callback is expected to run once per checked file, with done counting 1, 2, 3 and the total
// of 3 fixed from the start.
TEST(CheckFolder, ReportsProgressPerFile) {
    TempFolder folder;
    for (const char* name : {"mem/а", "mem/б", "mem/ь"}) folder.Write(name, Utf8File({"5|Да."}));
    std::vector<std::pair<std::size_t, std::size_t>> calls;
    CheckFolder(folder.Dir(),
                [&](std::size_t done, std::size_t total) { calls.emplace_back(done, total); });
    const std::vector<std::pair<std::size_t, std::size_t>> want = {{1, 3}, {2, 3}, {3, 3}};
    EXPECT_EQ(calls, want);
}

TEST(CheckFolder, FileTooLargeForTheMemoryLeftIsAFindingAndTheCheckGoesOn) {
    TempFolder folder;
    std::string big = "\xEF\xBB\xBF";
    for (int i = 0; i < 20'000; ++i) big += "а" + std::to_string(i) + "|Да.\n";
    folder.Write("mem/а", big);
    folder.Write("mem/б", Utf8File({"б |Нельзя задать."}));
    folder.Write("mem/ь", kFallback);

    const CheckResult result = CheckFolder(folder.Dir(), {}, 300'000);
    ASSERT_EQ(result.findings.size(), 2u) << Describe(result);
    EXPECT_EQ(result.findings[0].file, "mem/а");
    EXPECT_EQ(result.findings[0].line, 0u);
    EXPECT_EQ(result.findings[0].kind, Kind::Unreadable);
    EXPECT_NE(dialogue::ToUtf8(result.findings[0].message).find("не хватило памяти"),
              std::string::npos);
    EXPECT_EQ(result.findings[1].file, "mem/б");
    EXPECT_EQ(result.findings[1].kind, Kind::BlankAtBar);
    // mem/а is not counted among the files, because it was never fully read.
    EXPECT_EQ(result.files, 2u);
}

// The checker's verdict must be what the program does: every line without an error is
// the answer to its own question, and no line with an error ever is.
TEST(CheckFolder, VerdictAgreesWithTheProgramOnRandomBases) {
    // The alphabets are chosen so that random lines hit the checker's rules. Mixed case gives case
    // duplicates and shadowing. A bar or blanks as the first character give empty questions and
    // leading blanks. A blank or a tab before the bar gives BlankAtBar. A digit sends a question
    // to the fallback file.
    const std::u16string firsts = u"абвАБ5|  ";
    const std::u16string middles = u"аАб \t";
    // mt19937 produces a sequence fixed by the standard, so a failure reproduces from the seed
    // printed in the message.
    for (unsigned seed = 1; seed <= 25; ++seed) {
        std::mt19937 random(seed);
        auto pick = [&](std::u16string_view from) { return from[random() % from.size()]; };
        TempFolder folder;
        std::map<std::string, std::vector<std::u16string>> files;
        for (const char* name : {"mem/а", "mem/б", "mem/ь"}) {
            auto& lines = files[name];
            for (int i = 0; i < 30; ++i) {
                std::u16string line(1, pick(firsts));
                // Zero, one or two middle characters; then one line in six has no bar, and so an
                // empty answer.
                for (unsigned n = random() % 3; n > 0; --n) line += pick(middles);
                if (random() % 6 != 0) line += u"|";
                line += pick(u"xyX");
                lines.push_back(line);
            }
            // Each file gets a UTF-8 mark and CRLF line ends, so the program reads it as UTF-8 and
            // the line numbers match index + 1.
            std::string bytes = "\xEF\xBB\xBF";
            for (const auto& line : lines) bytes += dialogue::ToUtf8(line) + "\r\n";
            folder.Write(name, bytes);
        }

        const CheckResult result = CheckFolder(folder.Dir());
        // Only findings of error severity mark a line as failing; warnings may sit on lines that
        // still answer.
        std::set<std::pair<std::string, std::size_t>> failing;
        for (const auto& f : result.findings) {
            if (checker::KindSeverity(f.kind) == checker::Severity::Error)
                failing.emplace(f.file, f.line);
        }

        // Asks the program's own code which line answers each question, independently of the
        // checker's verdict.
        dialogue::PhraseList myList(dialogue::DefaultCollator());
        for (const auto& [name, lines] : files) {
            const std::u16string path = folder.Dir() + dialogue::FromUtf8(name);
            for (std::size_t i = 0; i < lines.size(); ++i) {
                // Blank lines ask nothing, so they are neither answered nor reported.
                const std::u16string_view trimmed = dialogue::TrimView(lines[i]);
                if (trimmed.empty()) continue;
                // The user types the question as the line writes it.
                const std::u16string key = dialogue::NormalisedKey(dialogue::GetLeft(trimmed));
                bool answered = false;
                // An empty key selects nothing, so answered stays false, and the checker must
                // report that line.
                if (!key.empty()) {
                    const std::u16string selected =
                        dialogue::SelectKnowledgeFile(folder.Dir(), key);
                    myList.Load(selected);
                    const long match = dialogue::AnsweringLine(*myList.Entries(), key);
                    // A line counts as answered only when three things hold: the program selects
                    // this very file, finds a match, and the matching line's text is this line. If
                    // a different line wins the same question, this line is not answered.
                    answered = selected == path && match >= 0 &&
                               myList.Line(static_cast<std::size_t>(match)) == lines[i];
                }
                const bool reported = failing.count({name, i + 1}) > 0;
                bool sameTextHeldEarlier = false;
                for (std::size_t j = 0; j < i; ++j) sameTextHeldEarlier |= lines[j] == lines[i];
                // When the same text appears earlier, the match returns that earlier line's
                // identical text. A reported duplicate would then look answered, so it is skipped.
                if (reported && sameTextHeldEarlier) continue;  // an identical line answers for it
                // The two must disagree: every answered line is free of errors, and every
                // unanswered line has an error reported on it.
                EXPECT_NE(answered, reported) << "seed " << seed << ", " << name << ":" << i + 1
                                              << " «" << dialogue::ToUtf8(lines[i]) << "»\n"
                                              << Describe(result);
            }
        }
    }
}

}  // namespace
