// tsldemo-check as a program: the fixture folder, --json, exit status and usage errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <tuple>

#include "checker.h"
#include "checker_program_support.h"
#include "checker_test_support.h"
#include "command_line.h"
#include "native_path.h"
#include "finding_kinds.h"

namespace {

using namespace checker_testing;

// Each kind once, where the fixture's generator puts it.
const std::set<std::tuple<std::string, std::size_t, std::string>> kFixtureFindings = {
    {"mem/г", 2, "case-duplicate"},
    {"mem/г", 3, "blank-at-bar"},
    {"mem/г", 4, "shadowed"},
    {"mem/г", 6, "missing-page"},
    {"mem/г", 7, "no-bar"},
    {"mem/г", 10, "empty-question"},
    {"mem/г", 11, "wrong-file"},
    {"mem/д", 2, "after-nul"},
    {"mem/к", 0, "undecodable"},
    {"mem/ь", 2, "fallback-has-own-file"},
    {"mem/заметки.txt", 0, "unused-file"},
};

// The fixture run must exit with the error status. Every report line before the summary is parsed
// into file, line number and kind. The set of these triples must equal kFixtureFindings with its
// paths in native separators, each triple once and in ascending (file, line) order.
TEST(CheckerProgram, FixtureReportsEachKindWhereItIs) {
    const ProgramRun run = RunChecker({kFixture});
    EXPECT_EQ(run.status, checker::kExitErrors) << run.err;
    std::vector<std::string> lines = Lines(run.out);
    ASSERT_FALSE(lines.empty());
    // The summary counts the 11 entries of kFixtureFindings. The three kinds no-bar, missing-page
    // and unused-file are warnings, so 11 − 3 = 8 errors.
    EXPECT_EQ(lines.back(), "Ошибок: 8, предупреждений: 3. Проверено файлов: 3, строк: 17.");
    lines.pop_back();

    std::set<std::tuple<std::string, std::size_t, std::string>> seen;
    // The tuple starts as an empty string and 0, which sorts before any other, so the first line
    // always passes the order check.
    std::tuple<std::string, std::size_t> previous;
    for (const auto& line : lines) {
        // file[:line]: kind: message
        const auto colon = line.find(": ");
        ASSERT_NE(colon, std::string::npos) << line;
        // The file part ends at the first ": ". A line number, when present, follows a single
        // colon inside it: "mem/г:3" gives "mem/г" and 3, while "mem/к" keeps number 0.
        std::string file = line.substr(0, colon);
        std::size_t number = 0;
        if (const auto at = file.find(':'); at != std::string::npos) {
            number = std::stoul(file.substr(at + 1));
            file.resize(at);
        }
        // The kind ends at the next ": " after the first one. The set's emplace returns false for
        // a triple already seen, which fails the expectation.
        const auto kindEnd = line.find(": ", colon + 2);
        ASSERT_NE(kindEnd, std::string::npos) << line;
        EXPECT_TRUE(seen.emplace(file, number, line.substr(colon + 2, kindEnd - colon - 2)).second)
            << line;
        // Tuples compare lexicographically, so lines must be sorted by file first and then by line
        // number.
        EXPECT_LE(previous, std::make_tuple(file, number)) << "out of order: " << line;
        previous = {file, number};
    }
    // The text report names the files as the system writes them.
    std::set<std::tuple<std::string, std::size_t, std::string>> shown;
    // kFixtureFindings writes paths with "/", and the text report uses the system's separator, so
    // the expected paths go through Shown before the comparison.
    for (const auto& [file, line, kind] : kFixtureFindings) shown.emplace(Shown(file), line, kind);
    EXPECT_EQ(seen, shown) << run.out;
    EXPECT_NE(run.out.find(Shown("mem/г:3: blank-at-bar: ")), std::string::npos);
    // In the text report a tab inside the quoted line shows as the two characters backslash and
    // "t".
    EXPECT_NE(run.out.find("«грипп\\t|Пейте больше и отдыхайте.»"), std::string::npos) << run.out;
    EXPECT_NE(
        run.out.find(
            Shown("mem/к") +
            ": undecodable: программа не сможет прочесть файл и покажет ошибку "
            "«No mapping for the Unicode character exists in the target multi-byte code page.»"),
        std::string::npos)
        << run.out;
}

// A small JSON reader, enough to check that each line is one flat object of strings
// and numbers with valid escapes.
class FlatJson {
public:
    // The parser keeps only a view of the text, so the text must outlive it. p_ is the read
    // position and only ever moves forward.
    explicit FlatJson(std::string_view text) : s_(text) {}

    // Accepts "{}", or key:value pairs joined by commas. It fails on a key already present in
    // fields, whether repeated in this line or left there by the caller. Only blanks may follow
    // the closing brace.
    bool Parse(std::map<std::string, std::string>& fields) {
        Blank();
        if (!Take('{')) return false;
        Blank();
        if (Take('}')) return End();
        do {
            Blank();
            std::string key, value;
            if (!String(key)) return false;
            Blank();
            if (!Take(':')) return false;
            Blank();
            // A value is a string when it starts with a quote; otherwise it must be a run of
            // digits. true, false, null, negative and fractional numbers are rejected.
            if (Peek() == '"') {
                if (!String(value)) return false;
            } else if (!Number(value)) {
                return false;
            }
            if (!fields.emplace(key, value).second) return false;
            Blank();
        } while (Take(','));
        return Take('}') && End();
    }

private:
    // Past the end Peek returns '\0', so every test that follows fails there instead of reading
    // out of range.
    char Peek() const { return p_ < s_.size() ? s_[p_] : '\0'; }
    // The comma expression advances the position only when the character matches.
    bool Take(char c) { return Peek() == c && (++p_, true); }
    // Trailing blanks are skipped before the end is tested.
    bool End() { return Blank(), p_ == s_.size(); }
    // Only spaces and tabs count as blanks here.
    void Blank() {
        while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\t')) ++p_;
    }
    // Appends digits to out. An empty result means no digit stood at the position, so the value is
    // rejected.
    bool Number(std::string& out) {
        while (p_ < s_.size() && s_[p_] >= '0' && s_[p_] <= '9') out += s_[p_++];
        return !out.empty();
    }
    // Bytes from 0x80 upward are copied unchanged, so UTF-8 text passes through as it is. Raw
    // bytes below 0x20 fail, as in JSON.
    bool String(std::string& out) {
        if (!Take('"')) return false;
        while (p_ < s_.size()) {
            const auto c = static_cast<unsigned char>(s_[p_++]);
            if (c == '"') return true;
            if (c < 0x20) return false;
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            // A backslash at the very end yields '\0'. That byte is neither in the escape list nor
            // 'u', so the string fails.
            const char e = Peek();
            ++p_;
            // The short escapes become their control characters; quote, backslash and slash stand
            // for themselves.
            if (std::string_view("\"\\/bfnrt").find(e) != std::string_view::npos) {
                out += e == 'n'   ? '\n'
                       : e == 't' ? '\t'
                       : e == 'r' ? '\r'
                       : e == 'b' ? '\b'
                       : e == 'f' ? '\f'
                                  : e;
            } else if (e == 'u') {
                if (p_ + 4 > s_.size()) return false;
                for (int i = 0; i < 4; ++i) {
                    if (!std::isxdigit(static_cast<unsigned char>(s_[p_ + i]))) return false;
                }
                out += static_cast<char>(std::stoi(std::string(s_.substr(p_, 4)), nullptr, 16));
                p_ += 4;
            } else {
                return false;
            }
        }
        // Running out of text before the closing quote fails.
        return false;
    }

    std::string_view s_;
    std::size_t p_ = 0;
};

// Checks only UTF-8 structure: the lead byte's top bits give the length, and every following byte
// must match 10xxxxxx. For example, 0xD0 >> 5 == 6, so a Cyrillic letter led by 0xD0 takes two
// bytes. Any other lead byte fails.
bool ValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80         ? 1
                              : (c >> 5) == 6  ? 2
                              : (c >> 4) == 14 ? 3
                              : (c >> 3) == 30 ? 4
                                               : 0;
        // A sequence cut short by the end of the string also fails.
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        }
        i += n;
    }
    return true;
}

// With --json, findings go to stdout as one object per line, and the summary goes to stderr.
TEST(CheckerProgram, JsonLinesHoldOneObjectPerFinding) {
    const ProgramRun run = RunChecker({"--json", kFixture});
    EXPECT_EQ(run.status, checker::kExitErrors);
    EXPECT_NE(run.err.find("Ошибок: 8, предупреждений: 3."), std::string::npos) << run.err;
    ASSERT_TRUE(ValidUtf8(run.out));

    std::set<std::tuple<std::string, std::size_t, std::string>> seen;
    for (const auto& line : Lines(run.out)) {
        std::map<std::string, std::string> fields;
        ASSERT_TRUE(FlatJson(line).Parse(fields)) << line;
        // Each object must carry exactly these six keys, no more and no fewer.
        const std::set<std::string> keys = {"file", "line", "kind", "severity", "message", "text"};
        std::set<std::string> got;
        for (const auto& [key, value] : fields) got.insert(key);
        EXPECT_EQ(got, keys) << line;
        const std::string& kind = fields["kind"];
        // Only these three kinds are warnings; every other kind must be reported as an error.
        const bool warning = kind == "no-bar" || kind == "missing-page" || kind == "unused-file";
        EXPECT_EQ(fields["severity"], warning ? "warning" : "error") << line;
        EXPECT_FALSE(fields["message"].empty()) << line;
        seen.emplace(fields["file"], std::stoul(fields["line"]), kind);
        // Texts with a tab, quotes and a backslash come back unchanged.
        const std::map<std::string, std::string> texts = {
            {"blank-at-bar", "грипп\t|Пейте больше и отдыхайте."},
            {"no-bar", "грудь \"болит\""},
            {"missing-page", "горло|$\\net-takoy.html$Полощите горло."},
        };
        if (const auto it = texts.find(kind); it != texts.end()) {
            EXPECT_EQ(fields["text"], it->second);
        }
    }
    // Unlike the text report, JSON keeps "/" in paths: the triples are compared with
    // kFixtureFindings without Shown.
    EXPECT_EQ(seen, kFixtureFindings) << run.out;
}

// A clean folder exits clean with a lone summary and an empty stderr. A folder with only warnings
// also exits clean, so warnings never raise the status.
TEST(CheckerProgram, ExitStatusFollowsTheWorstFinding) {
    TempFolder clean;
    clean.Write("mem/г", Utf8File({"гол|Да."}));
    clean.Write("mem/ь", Utf8File({"5|Да."}));
    ProgramRun run = RunChecker({clean.RootPath()});
    EXPECT_EQ(run.status, checker::kExitClean);
    EXPECT_EQ(run.out, "Замечаний нет. Проверено файлов: 2, строк: 2.\n");
    EXPECT_EQ(run.err, "");

    TempFolder warnings;
    warnings.Write("mem/г", Utf8File({"гол", "год|$/нет.html$"}));
    warnings.Write("mem/ь", Utf8File({"5|Да."}));
    // A trailing slash on the folder must be accepted. The three lines are no-bar for "гол",
    // missing-page for "/нет.html" and the summary.
    run = RunChecker({warnings.RootPath() + "/"});
    EXPECT_EQ(run.status, checker::kExitClean) << run.out;
    EXPECT_EQ(Lines(run.out).size(), 3u) << run.out;
}

// Covers an unknown option, two folders, a folder without mem, a path that does not exist, an
// empty path, and --dry-run without --fix. Each must exit with the usage status, print nothing on
// stdout, and name the program and --help on stderr.
TEST(CheckerProgram, BadUsageExitsWithTwoAndAMessage) {
    TempFolder noMem;
    // remove deletes a directory only when it is empty and throws otherwise, leaving a root
    // without mem.
    std::filesystem::remove(noMem.Root() / "mem");
    const std::vector<std::vector<std::string>> cases = {
        {"--verbose", kFixture},
        {kFixture, kFixture},
        {noMem.RootPath()},
        {noMem.PathOf("absent")},
        {""},
        {"--dry-run", kFixture},
    };
    for (const auto& args : cases) {
        const ProgramRun run = RunChecker(args);
        // args.front() tells which case failed.
        EXPECT_EQ(run.status, checker::kExitUsage) << args.front();
        EXPECT_EQ(run.out, "") << args.front();
        EXPECT_NE(run.err.find("tsldemo-check: "), std::string::npos) << args.front();
        EXPECT_NE(run.err.find("--help"), std::string::npos) << args.front();
    }
}

// Every kind in kAllKinds must appear indented by two spaces and followed by a space, and the exit
// codes 0 to 3 must each be listed. "-h" must print the same text.
TEST(CheckerProgram, HelpIsRussianAndNamesEveryKind) {
    const ProgramRun run = RunChecker({"--help"});
    EXPECT_EQ(run.status, checker::kExitClean);
    EXPECT_NE(run.out.find("Использование: tsldemo-check [--json] [--fix [--dry-run]] [ПАПКА]"),
              std::string::npos);
    EXPECT_NE(run.out.find("JSON Lines"), std::string::npos);
    for (const checker::Kind kind : checker::kAllKinds) {
        EXPECT_NE(run.out.find(std::string("  ") + checker::KindId(kind) + " "), std::string::npos)
            << checker::KindId(kind);
    }
    for (const char* code : {"  0  ", "  1  ", "  2  неверный вызов", "  3  проверка прервана"}) {
        EXPECT_NE(run.out.find(code), std::string::npos) << code;
    }
    EXPECT_EQ(RunChecker({"-h"}).out, run.out);
}

// After "--", the name "-база" is taken as a folder, not an option. Its fallback file has no
// byte-order mark and CRLF-free lines, and still counts as clean.
TEST(CheckerProgram, DoubleDashEndsOptions) {
    TempFolder folder;
    folder.Write("-база/mem/ь", "5|yes\n");
    const ProgramRun run = RunProgram(TSL_CHECKER_EXE, {"--", "-база"}, folder.RootPath());
    EXPECT_EQ(run.status, checker::kExitClean) << run.err;
    EXPECT_NE(run.out.find("Замечаний нет."), std::string::npos);
}

// The run shown to authors: a dry run lists the repairs and writes nothing, --fix makes
// them, the check after it is clean, and a second --fix has nothing to do.
TEST(CheckerProgram, FixRepairsEachMechanicalMistakeAndTheCheckComesOutClean) {
    // The fix fixture is copied into a temporary folder so that repairs never touch the source
    // tree.
    TempFolder folder;
    std::filesystem::copy(kFixFixture, folder.Root(),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    const std::string dir = folder.RootPath();
    // The snapshot taken before the dry run must match byte for byte after it.
    const auto before = FolderBytes(folder.Root());

    const ProgramRun dry = RunChecker({"--fix", "--dry-run", dir});
    // A dry run writes nothing, so the findings remain and the status stays the error status.
    EXPECT_EQ(dry.status, checker::kExitErrors) << dry.out << dry.err;
    EXPECT_EQ(FolderBytes(folder.Root()), before);
    EXPECT_NE(
        dry.out.find(
            "Пробный запуск, файлы не изменены. Исправлений было бы: 6, оставлено как есть: 0."),
        std::string::npos)
        << dry.out;

    // Six repairs touch four files: г, д, ь and м. The check that follows sees 4 files and 9 lines
    // and finds nothing.
    const ProgramRun fix = RunChecker({"--fix", dir});
    EXPECT_EQ(fix.status, checker::kExitClean) << fix.out << fix.err;
    const std::vector<std::string> want = {
        Shown("mem/г:2: убраны пробелы перед «|»: «грипп|Пейте больше и отдыхайте.»"),
        Shown("mem/г:3: перенесена в mem/д:2: «дыхание|Дышите ровно.»"),
        Shown("mem/г:4: перенесена в mem/ь:2: «ягода|Ешьте по горсти в день.»"),
        Shown("mem/м: добавлена метка UTF-8"),
        Shown("mem/м:2: перенесена в mem/г:3: «горчичник|Не ставьте на ночь.»"),
        Shown(
            "mem/ь:2: перенесена в mem/г:4, пробелы перед «|» убраны: «головокружение|Присядьте.»"),
        "Исправлений: 6, оставлено как есть: 0. Записано файлов: 4.",
        "Замечаний нет. Проверено файлов: 4, строк: 9.",
    };
    EXPECT_EQ(Lines(fix.out), want) << fix.out;
    // Each file keeps its encoding: д stays Windows-1251, ь UTF-16 LE.
    const auto after = FolderBytes(folder.Root());
    EXPECT_EQ(after.at("mem/д"),
              "\xE4\xE0\xE2\xEB\xE5\xED\xE8\xE5|\xC8\xE7\xEC\xE5\xF0\xFF\xE9\xF2\xE5 "
              "\xF3\xF2\xF0\xEE\xEC.\n\xE4\xFB\xF5\xE0\xED\xE8\xE5|\xC4\xFB\xF8\xE8\xF2\xE5 "
              "\xF0\xEE\xE2\xED\xEE.\n");
    // Only the first two bytes of ь are checked: its byte-order mark.
    EXPECT_EQ(after.at("mem/ь").substr(0, 2), "\xFF\xFE");

    const ProgramRun check = RunChecker({dir});
    EXPECT_EQ(check.status, checker::kExitClean) << check.out;
    // A second --fix reports zero repairs and zero writes, and the folder's bytes equal the
    // snapshot taken after the first fix.
    const ProgramRun again = RunChecker({"--fix", dir});
    EXPECT_EQ(again.status, checker::kExitClean);
    EXPECT_EQ(Lines(again.out).front(),
              "Исправлений: 0, оставлено как есть: 0. Записано файлов: 0.");
    EXPECT_EQ(FolderBytes(folder.Root()), after);
}

// After the fix no findings remain, so stdout stays empty, and the repair lines go to stderr in
// text form.
TEST(CheckerProgram, FixBesideJsonListsTheRepairsInTheErrorStream) {
    TempFolder folder;
    folder.Write("mem/г", Utf8File({"гол |Да."}));
    folder.Write("mem/ь", Utf8File({"5|Да."}));
    const ProgramRun run = RunChecker({"--json", "--fix", folder.RootPath()});
    EXPECT_EQ(run.status, checker::kExitClean);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(Shown("mem/г:1: убраны пробелы перед «|»")), std::string::npos)
        << run.err;
}

// A stream set to badbit makes writing the report fail. That must give the failure status, not the
// usage status, with a message on err.
TEST(RunChecker, ReportThatCannotBeWrittenIsNoUsageError) {
    std::ostringstream out, err;
    out.setstate(std::ios::badbit);
    EXPECT_EQ(checker::RunChecker({kFixture}, out, err, checker::RunEnvironment{}),
              checker::kExitFailed);
    EXPECT_NE(err.str().find("не удалось вывести отчёт"), std::string::npos);
}

// With no folder argument and a default RunEnvironment, the program folder is unknown, and the run
// must stop before printing any report.
TEST(RunChecker, DefaultFolderUnknownIsAUsageError) {
    std::ostringstream out, err;
    EXPECT_EQ(checker::RunChecker({}, out, err, checker::RunEnvironment{}), checker::kExitUsage);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("не удалось определить папку программы"), std::string::npos);
}

// On a terminal each finding is a paragraph as wide as the terminal, file and line first;
// what it says is what the single line says. JSON stays one object a line.
TEST(RunChecker, OnATerminalFindingsAreParagraphsOfItsWidth) {
    // Runs the checker in-process with the given terminal width. Width 0 gives the one-line form
    // that the paragraphs are compared against.
    const auto run = [](const std::vector<std::string>& args, std::size_t columns) {
        std::ostringstream out, err;
        checker::RunEnvironment environment;
        environment.stdoutColumns = columns;
        EXPECT_EQ(checker::RunChecker(args, out, err, environment), checker::kExitErrors);
        return out.str();
    };
    // The piped lines are one per finding plus the summary.
    const std::vector<std::string> piped = Lines(run({kFixture}, 0));
    for (const std::size_t columns : {std::size_t{40}, std::size_t{80}}) {
        const std::vector<std::string> shown = Lines(run({kFixture}, columns));
        // Paragraphs parted by a blank line, the summary last.
        std::vector<std::vector<std::string>> paragraphs(1);
        // The summary line is excluded here, and each blank line starts a new paragraph.
        for (std::size_t i = 0; i + 1 < shown.size(); ++i) {
            if (shown[i].empty()) {
                paragraphs.emplace_back();
            } else {
                paragraphs.back().push_back(shown[i]);
            }
        }
        // After the last empty paragraph is dropped, the paragraphs plus the summary must match
        // the piped line count.
        paragraphs.pop_back();  // the blank line after the last finding
        ASSERT_EQ(paragraphs.size() + 1, piped.size()) << columns;
        EXPECT_EQ(shown.back(), piped.back());
        for (std::size_t i = 0; i < paragraphs.size(); ++i) {
            const std::vector<std::string>& paragraph = paragraphs[i];
            // Each paragraph needs a head line and at least one indented text line.
            ASSERT_GE(paragraph.size(), 2u);
            // "mem/г:4: shadowed" heads "mem/г:4: shadowed: на этот вопрос ...".
            const std::string& head = paragraph.front();
            // rfind with position 0 is a prefix test, so the piped line must start with the head
            // and ": ".
            EXPECT_EQ(piped[i].rfind(head + ": ", 0), 0u) << head;
            // The same words: blanks and colons aside, where the line parts them.
            const auto squeezed = [](const std::string& text) {
                std::string kept;
                for (const char c : text)
                    if (c != ' ' && c != ':') kept += c;
                return kept;
            };
            std::string said = head;
            for (std::size_t j = 1; j < paragraph.size(); ++j) {
                const std::string& line = paragraph[j];
                // Continuation lines are indented by exactly four spaces: the fifth character must
                // not be a blank.
                EXPECT_EQ(line.rfind("    ", 0), 0u) << line;
                EXPECT_NE(line[4], ' ') << line;
                std::size_t characters = 0;
                // Width counts characters, not bytes. Each byte that is not a UTF-8 continuation
                // byte starts one, so "гол" is 6 bytes but 3 characters.
                for (const char byte : line) characters += (byte & 0xC0) != 0x80 ? 1 : 0;
                EXPECT_LE(characters, columns) << line;
                said += line;
            }
            // Spaces and colons are dropped before comparing. Wrapping turns spaces into line
            // breaks, and the head loses the ": " that joins it to the message in the piped form.
            EXPECT_EQ(squeezed(said), squeezed(piped[i]));
        }
    }
    // JSON output must be identical at 80 columns and when piped.
    EXPECT_EQ(run({"--json", kFixture}, 80), run({"--json", kFixture}, 0));
}

// A dry run lists its repairs, then only the findings that they would leave: here those
// that no repair takes away.
TEST(CheckerProgram, DryRunListsOnlyTheFindingsItsRepairsWouldLeave) {
    // The fixture is copied so that the dry run and its check work on a throwaway folder.
    TempFolder folder;
    std::filesystem::copy(kFixture, folder.Root(),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    // A plain check runs first to supply the full list of findings the dry run is compared with.
    const ProgramRun check = RunChecker({folder.RootPath()});
    const ProgramRun dry = RunChecker({"--fix", "--dry-run", folder.RootPath()});
    EXPECT_EQ(dry.status, checker::kExitErrors) << dry.err;
    const std::vector<std::string> lines = Lines(dry.out);
    // The file heading a line is named as the system writes paths; the texts keep "/".
    const std::string g = checker::NativeSeparators("mem/г");
    const std::string soft = checker::NativeSeparators("mem/ь");
    const std::vector<std::string> want = {
        g + ":3: убраны пробелы перед «|»: «грипп|Пейте больше и отдыхайте.»",
        g + ":11: оставлена как есть: в файле mem/д символ NUL обрывает текст: строка после "
            "него пропала бы: «дыхание|Дышите ровно.»",
        soft + ":2: перенесена в " + g + ":13: «головокружение|Присядьте.»",
        "Пробный запуск, файлы не изменены. Исправлений было бы: 2, оставлено как есть: 1.",
    };
    ASSERT_GT(lines.size(), want.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4), want);
    // The findings after the repairs: those of the check less the two repaired, the line
    // kept as it is keeping its own.
    std::vector<std::string> left;
    // What remains is the check's findings minus the two repaired ones and minus its summary. The
    // new summary follows: 8 − 2 = 6 errors, with the 3 warnings unchanged.
    for (const std::string& line : Lines(check.out)) {
        if (line.rfind(g + ":3: blank-at-bar", 0) == 0) continue;
        if (line.rfind(soft + ":2: fallback-has-own-file", 0) == 0) continue;
        if (line.rfind("Ошибок", 0) == 0) continue;
        left.push_back(line);
    }
    left.emplace_back(
        "После исправлений: Ошибок: 6, предупреждений: 3. Проверено файлов: 3, строк: 17.");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.end()), left);
    // The line left as it is keeps its wrong-file finding at г:11.
    EXPECT_NE(dry.out.find(g + ":11: wrong-file"), std::string::npos);
}

// The knowledge files' own folder given where the folder holding it is expected.
TEST(CheckerProgram, MemFolderGivenItselfGetsAHintToGiveItsParent) {
    // With or without a trailing slash, the hint must quote kFixture exactly as the folder to
    // give.
    for (const std::string& given : {kFixture + "/mem", kFixture + "/mem/"}) {
        const ProgramRun run = RunChecker({given});
        EXPECT_EQ(run.status, checker::kExitUsage);
        EXPECT_NE(run.err.find("похоже, это сама папка mem: укажите папку, в которой она лежит, «" +
                               kFixture + "»"),
                  std::string::npos)
            << run.err;
    }
    // Any other subfolder, such as bio, is still a usage error but gets no hint.
    const ProgramRun other = RunChecker({kFixture + "/bio"});
    EXPECT_EQ(other.status, checker::kExitUsage);
    EXPECT_EQ(other.err.find("похоже"), std::string::npos) << other.err;
}

// Pages the viewer's helper would refuse are found through that helper, beside the checker,
// whether a line links to them or only the search finds them; the reason is the helper's.
// A checker without the helper says that it measured no page.
TEST(CheckerProgram, PagesTheViewerWouldRefuseAreFoundThroughItsHelper) {
    // The tall page repeats "x<br>" 200000 times; one copy is linked from mem/ь and one is linked
    // from nowhere. The plain page is small and linked.
    TempFolder folder;
    folder.Write("mem/ь", Utf8File({"высокая|$/tall.html$Текст.", "простая|$/plain.html$Текст."}));
    std::string tall = "<p>";
    for (int i = 0; i < 200000; ++i) tall += "x<br>";
    folder.Write("bio/tall.html", tall);
    folder.Write("bio/unlinked-tall.html", tall);
    folder.Write("bio/plain.html", "<p>Текст</p>");

    const ProgramRun run = RunChecker({"--json", folder.RootPath()});
    // page-refused is a warning, so the status stays clean.
    EXPECT_EQ(run.status, checker::kExitClean) << run.err;
    std::set<std::tuple<std::string, std::size_t, std::string>> seen;
    for (const auto& line : Lines(run.out)) {
        std::map<std::string, std::string> fields;
        ASSERT_TRUE(FlatJson(line).Parse(fields)) << line;
        seen.emplace(fields["file"], std::stoul(fields["line"]), fields["kind"]);
        if (fields["kind"] == "page-refused") {
            EXPECT_EQ(fields["severity"], "warning");
            // Too tall for the layout, or out of time on a slow machine.
            EXPECT_NE(fields["message"].find(": «Страница слишком "), std::string::npos) << line;
        }
    }
    const std::set<std::tuple<std::string, std::size_t, std::string>> expected{
        {"mem/ь", 1, "page-refused"},
        {"bio/unlinked-tall.html", 0, "unlinked-page"},
        {"bio/unlinked-tall.html", 0, "page-refused"},
    };
    EXPECT_EQ(seen, expected) << run.out;

    // Copying only the checker's executable into an empty folder leaves it without the helper
    // beside it. page-refused must then vanish, and stderr must say why.
    TempFolder alone;
    std::filesystem::copy_file(platform::PathFromUtf8(TSL_CHECKER_EXE),
                               alone.Root() / platform::PathFromUtf8(TSL_CHECKER_EXE).filename());
    const ProgramRun without = RunProgram(
        alone.PathOf(platform::Utf8FromPath(platform::PathFromUtf8(TSL_CHECKER_EXE).filename())),
        {"--json", folder.RootPath()});
    EXPECT_EQ(without.out.find("page-refused"), std::string::npos) << without.out;
    EXPECT_NE(without.err.find("рядом нет программы tsldemo-page"), std::string::npos)
        << without.err;
}

// The manual pages, English and Russian, name every kind of finding the checker reports.
TEST(ManualPages, ListEveryFindingKind) {
    // In roff a hyphen is written "\-", so a kind such as "no-bar" is looked for as a line ".B
    // no\-bar".
    for (const char* page : {"en", "ru"}) {
        const std::string text =
            ReadAll(std::string(TSL_SOURCE_DIR) + "/packaging/man/" + page + "/tsldemo-check.1");
        ASSERT_FALSE(text.empty()) << page;
        for (const checker::Kind kind : checker::kAllKinds) {
            std::string id;
            for (const char* c = checker::KindId(kind); *c; ++c)
                id += *c == '-' ? std::string("\\-") : std::string(1, *c);
            EXPECT_NE(text.find("\n.B " + id + "\n"), std::string::npos) << page << ": " << id;
        }
    }
}

}  // namespace
