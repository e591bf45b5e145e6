// Formatting of findings: the text line, JSON escaping and the summary.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "checker.h"
#include "native_path.h"
#include "report.h"

namespace {

using checker::Finding;
using checker::Kind;

TEST(JsonString, EscapesEverythingJsonRequiresAndRepairsLoneSurrogates) {
    struct Case {
        std::u16string text;
        std::string json;
    };
    const Case cases[] = {
        {u"", "\"\""},
        {u"вопрос|ответ", "\"вопрос|ответ\""},
        {u"a\"b\\c/d", "\"a\\\"b\\\\c/d\""},
        {u"\t\r\n\b\f", "\"\\t\\r\\n\\b\\f\""},
        {std::u16string(u"\0\x01\x1f\x7f", 4), "\"\\u0000\\u0001\\u001f\\u007f\""},
        {u"\xD83D\xDE00", "\"\xF0\x9F\x98\x80\""},  // a pair is one code point
        {u"a\xD83D"
         u"b",
         "\"a\xEF\xBF\xBD"
         "b\""},                                            // lone high half
        {u"\xDE00\xD83D", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},  // low before high
        {u"\u2028\u00A0", "\"\xE2\x80\xA8\xC2\xA0\""},
    };
    for (const auto& c : cases) EXPECT_EQ(checker::JsonString(c.text), c.json);
}

// Tab, CR and LF become backslash letters, other controls become \xNN and a lone half is replaced,
// so no raw break can split a finding.
TEST(VisibleText, KeepsAFindingOnOneLine) {
    EXPECT_EQ(checker::VisibleText(u"гол\t|да\r\n"), "гол\\t|да\\r\\n");
    EXPECT_EQ(checker::VisibleText(std::u16string(u"\0\x1b\x7f", 3)), "\\x00\\x1b\\x7f");
    EXPECT_EQ(checker::VisibleText(u"\xD800x"), "\xEF\xBF\xBDx");
}

TEST(FormatText, FileLineKindMessageAndText) {
    const Finding line{"mem/г", 12, Kind::BlankAtBar, u"сообщение", u"гол |да"};
    EXPECT_EQ(checker::FormatText(line),
              checker::NativeSeparators("mem/г") + ":12: blank-at-bar: сообщение: «гол |да»");
    const Finding file{"mem/к", 0, Kind::Undecodable, u"сообщение", u""};
    EXPECT_EQ(checker::FormatText(file),
              checker::NativeSeparators("mem/к") + ": undecodable: сообщение");
}

// Units 199 and 200 hold the pair. The cut must drop the whole pair, which leaves 199 letters then
// "…", and not leave half of it as a replacement character.
TEST(FormatText, ShortensLongTextWithoutSplittingAPair) {
    std::u16string text(199, u'а');
    text += u"\xD83D\xDE00";  // the pair straddles the cut
    text += std::u16string(500, u'б');
    const std::string out = checker::FormatText(Finding{"mem/а", 1, Kind::NoBar, u"м", text});
    EXPECT_EQ(out.find("\xEF\xBF\xBD"), std::string::npos);
    EXPECT_NE(out.find("а…»"), std::string::npos) << out;
    EXPECT_LT(out.size(), 600u);
}

// Every line of a paragraph fits the width, in characters, and the words come out whole
// and in order; a word wider than a line is cut. Narrower than 20 counts as 20.
TEST(FormatParagraph, WrapsMessageAndTextToTheWidth) {
    const Finding finding{"mem/г", 4, Kind::Shadowed,
                          u"на этот вопрос отвечает строка 5 «Гастрит|Второй ответ.»: она стоит "
                          u"раньше в упорядоченном списке",
                          u"гастрит|" + std::u16string(70, u'я')};
    // Widths 1 and 20 both exercise the floor of 20, while 300 is wider than the whole text.
    for (const std::size_t columns :
         {std::size_t{1}, std::size_t{20}, std::size_t{33}, std::size_t{80}, std::size_t{300}}) {
        const std::string out = checker::FormatParagraph(finding, columns);
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out.back(), '\n');
        std::istringstream in(out);
        std::string line;
        std::getline(in, line);
        // The header carries file, line and kind. The message moves to the indented lines below.
        EXPECT_EQ(line, checker::NativeSeparators("mem/г") + ":4: shadowed");
        std::string words;
        while (std::getline(in, line)) {
            std::size_t characters = 0;
            // UTF-8 continuation bytes (10xxxxxx) are skipped, so each two-byte Cyrillic letter
            // counts as one character.
            for (const char byte : line) characters += (byte & 0xC0) != 0x80 ? 1 : 0;
            EXPECT_LE(characters, std::max<std::size_t>(columns, 20)) << columns << ": " << line;
            // Every wrapped line starts with four spaces, which are stripped before joining.
            EXPECT_EQ(line.rfind("    ", 0), 0u) << line;
            words += line.substr(4) + "\n";
        }
        std::string joined;
        for (const char c : words) joined += c == '\n' ? ' ' : c;
        // Cut words join again without a blank where they were cut.
        std::string expected = checker::VisibleText(finding.message) + " «гастрит|";
        for (int i = 0; i < 70; ++i) expected += "я";
        expected += "»";
        // Spaces are removed on both sides because wrapping may drop or move them. What remains
        // proves every other character survived, in order.
        std::string squeezed;
        for (const char c : joined)
            if (c != ' ') squeezed += c;
        std::string expectedSqueezed;
        for (const char c : expected)
            if (c != ' ') expectedSqueezed += c;
        EXPECT_EQ(squeezed, expectedSqueezed) << columns;
    }
}

// Unlike FormatText, the text here is the full 309 units, not shortened. The path keeps "/",
// missing-page carries severity "warning", and the message's backslash is doubled.
TEST(FormatJson, HoldsEveryFieldWithTheFullText) {
    const std::u16string text = u"\"цитата\"\t" + std::u16string(300, u'я');
    const Finding f{"mem/ь", 3, Kind::MissingPage, u"ссылка «\\x»", text};
    EXPECT_EQ(checker::FormatJson(f),
              "{\"file\":\"mem/ь\",\"line\":3,\"kind\":\"missing-page\",\"severity\":\"warning\","
              "\"message\":\"ссылка «\\\\x»\",\"text\":" +
                  checker::JsonString(text) + "}");
}

// With no errors or warnings the summary says there are no findings. Otherwise it counts both, and
// in either case it ends with the file and line totals.
TEST(FormatSummary, CountsBySeverity) {
    checker::CheckTotals clean;
    clean.files = 20;
    clean.lines = 136;
    EXPECT_EQ(checker::FormatSummary(clean), "Замечаний нет. Проверено файлов: 20, строк: 136.");

    checker::CheckTotals found = clean;
    found.errors = 2;
    found.warnings = 1;
    EXPECT_EQ(checker::FormatSummary(found),
              "Ошибок: 2, предупреждений: 1. Проверено файлов: 20, строк: 136.");
}

// A failed insert into the set means a duplicate id. Ids may hold only lowercase ASCII letters,
// digits and hyphens, and every kind needs a non-empty description.
TEST(Kinds, IdsAreDistinctAsciiAndEachIsDescribed) {
    std::set<std::string> ids;
    for (const Kind kind : checker::kAllKinds) {
        const std::string id = checker::KindId(kind);
        EXPECT_TRUE(ids.insert(id).second) << id;
        for (const char c : id)
            EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') << id;
        EXPECT_NE(std::u16string(checker::KindDescription(kind)), u"") << id;
    }
}

}  // namespace
