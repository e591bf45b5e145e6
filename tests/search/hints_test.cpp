// What a user who missed the exact phrase is offered, on the sample knowledge base.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "collation.h"
#include "dialogue.h"
#include "folding.h"
#include "keyboard_layout.h"
#include "knowledge_index.h"
#include "known_questions.h"
#include "recording_window.h"
#include "slips.h"

namespace search {
namespace {

// The sample knowledge base; the empty u"" prefix makes the concatenated literal UTF-16, and the
// trailing "/" matches how the program names folders.
const std::u16string kSample = u"" TSL_SAMPLE_DIR "/";

// The words of a page, crudely: tags dropped. The program reads pages through the viewer's
// own decoding; here only the words matter.
std::optional<PageText> ReadPageCrudely(const std::u16string& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    // A page that cannot be opened yields nullopt rather than empty text.
    if (!in) return std::nullopt;
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::smatch title;
    const std::string page = bytes.str();
    // The title is the text after the first <title> up to the next "<"; with no match title has no
    // group 1, and an empty title is used.
    std::regex_search(page, title, std::regex("<title>([^<]*)"));
    // Every tag becomes a blank, so the words on either side of a tag stay apart.
    const std::string text = std::regex_replace(page, std::regex("<[^>]*>"), " ");
    return PageText{FromUtf8(title.size() > 1 ? title[1].str() : ""), FromUtf8(text)};
}

const KnowledgeIndex& SampleIndex() {
    // Built once, on first use, and shared by every test here, since building reads the whole
    // sample base.
    static const std::shared_ptr<const KnowledgeIndex> index =
        KnowledgeIndex::Build(kSample, ReadPageCrudely);
    return *index;
}

// One row of the hint table; why names the slip in failure messages.
struct Miss {
    const char* why;
    std::u16string typed;
    std::u16string meant;  // empty: nothing may be offered
};

class HintsOnSample : public testing::TestWithParam<Miss> {};

TEST_P(HintsOnSample, TheMeantQuestionComesFirst) {
    const Miss& miss = GetParam();
    const std::vector<std::u16string> hints = SampleIndex().Hints(miss.typed);
    if (miss.meant.empty()) {
        // hints.front() is evaluated only when the expectation fails, that is, when the list is
        // not empty.
        EXPECT_TRUE(hints.empty()) << miss.why << ": " << ToUtf8(hints.front());
        return;
    }
    ASSERT_FALSE(hints.empty()) << miss.why;
    EXPECT_EQ(ToUtf8(hints.front()), ToUtf8(miss.meant)) << miss.why;
    // No more than five hints are offered.
    EXPECT_LE(hints.size(), 5u);
}

// Each row is one kind of slip; the last two must offer nothing at all.
INSTANTIATE_TEST_SUITE_P(
    Misses, HintsOnSample,
    testing::Values(Miss{"Latin layout on", u",tccjyybwf", u"бессонница"},
                    Miss{"Russian layout on", u"ыщы", u"SOS"},
                    Miss{"ё written as е", u"головная боль у ребенка", u"головная боль у ребёнка"},
                    Miss{"a stress mark typed", u"бессо\u0301нница", u"бессонница"},
                    Miss{"two blanks and punctuation", u"головная  боль,", u"головная боль"},
                    Miss{"words in another order", u"боль головная", u"головная боль"},
                    Miss{"another form of the word", u"бессонницей", u"бессонница"},
                    Miss{"forms of both words", u"головные боли", u"головная боль"},
                    Miss{"a letter missing", u"бесонница", u"бессонница"},
                    Miss{"two letters swapped", u"бессонинца", u"бессонница"},
                    Miss{"a word only in an answer", u"засыпанием", u"бессонница"},
                    Miss{"a word only in an article", u"дневник", u"головная боль"},
                    Miss{"nothing near", u"щщщщщ", u""},
                    Miss{"a short word of nothing", u"ъъ", u""}));

// Every question the index offers is one that asking answers, and asking it offers no hint:
// the exact path is what it was.
TEST(ExactPath, EveryKnownQuestionAnswersWithoutHints) {
    // More than 100 questions makes sure the loop covers the base rather than passing on an empty
    // one.
    const KnownBase base = ReadKnownBase(kSample, nullptr);
    ASSERT_GT(base.questions.size(), 100u);
    testing_support::RecordingWindow window;
    dialogue::PhraseList list(dialogue::DefaultCollator());
    dialogue::Dialogue dialogue(window, list, kSample);
    for (const KnownQuestion& known : base.questions) {
        window.input = known.question;
        dialogue.InBtnClick();
        // Exactly two transcript lines after each ask: each ask replaces the previous exchange,
        // and its answer is not the not-found line.
        ASSERT_EQ(window.transcript.size(), 2u) << ToUtf8(known.question);
        EXPECT_NE(window.transcript[1], dialogue::kNotFoundLine) << ToUtf8(known.question);
        EXPECT_FALSE(window.hintsShown) << ToUtf8(known.question);
    }
    // Not only are no hints left showing, none was offered during any ask.
    EXPECT_TRUE(window.hintsOffered.empty());
}

TEST(ExactPath, AMissOffersHintsForWhatWasTypedAndTypingWithdrawsThem) {
    testing_support::RecordingWindow window;
    dialogue::PhraseList list(dialogue::DefaultCollator());
    dialogue::Dialogue dialogue(window, list, kSample);
    // With onChange wired, SetInputText runs Edit1Change as the real input field does.
    window.onChange = [&] { dialogue.Edit1Change(); };
    window.input = u"  бесонница ";
    dialogue.InBtnClick();
    // The padded miss is offered trimmed, and the input is left empty after the ask.
    ASSERT_EQ(window.hintsOffered, std::vector<std::u16string>{u"бесонница"});
    EXPECT_TRUE(window.hintsShown);
    EXPECT_TRUE(window.input.empty());
    // Typing a letter withdraws the hints through Edit1Change.
    window.SetInputText(u"б");
    EXPECT_FALSE(window.hintsShown);
}

TEST(Folding, ReadsAlikeWhatAUserSeesAlike) {
    const struct {
        std::u16string a, b;
    } same[] = {
        {u"Ёлка", u"елка"},
        {u"бессо\u0301нница", u"бессонница"},
        {u"  «Грипп» — или   простуда?", u"грипп или простуда"},
        {u"Café", u"cafe"},
        {u"ЙОД", u"йод"},
    };
    // Case, ё, stress marks, accents, quotes, dashes, punctuation and runs of blanks all fold to
    // the same key.
    for (const auto& pair : same) EXPECT_EQ(ToUtf8(FoldedKey(pair.a)), ToUtf8(FoldedKey(pair.b)));
    // "й" is a letter of its own, not "и" with a mark.
    EXPECT_NE(FoldedKey(u"мой"), FoldedKey(u"мои"));
}

TEST(KeyboardLayout, ReadsTheSameKeysOnTheOtherLayout) {
    EXPECT_EQ(ToUtf8(AsRussianLayout(u",tccjyybwf")), "бессонница");
    EXPECT_EQ(ToUtf8(AsRussianLayout(u"Uhbgg")), "Грипп");
    EXPECT_EQ(ToUtf8(AsLatinLayout(u"руддщ")), "hello");
    // Digits read the same on both layouts, so no other reading is offered.
    EXPECT_TRUE(OtherLayoutReadings(u"123").empty());
}

TEST(Slips, DistanceCountsEachSlipOnceAndStopsAtTheLimit) {
    const struct {
        std::u16string a, b;
        int limit, distance;
    } cases[] = {
        {u"бессонница", u"бессонница", 2, 0}, {u"бесонница", u"бессонница", 2, 1},
        {u"бессонинца", u"бессонница", 2, 1}, {u"бессоннница", u"бессонница", 2, 1},
        {u"грипп", u"простуда", 2, 3},        {u"", u"абв", 5, 3},
    };
    for (const auto& c : cases) {
        // An insertion, deletion, substitution or swap of neighbours counts as one; the far pair
        // comes back as 3, one past the limit of 2, and the empty word is three insertions from
        // "абв".
        EXPECT_EQ(SlipDistance(c.a, c.b, c.limit), c.distance) << ToUtf8(c.a) << " " << ToUtf8(c.b);
    }
}

TEST(Search, FindsWordsOfAnswersAndPagesWithTheirSurroundings) {
    // "дневнике" is a form of a word found only in an article under "головная боль"; the snippet
    // marks the match.
    const std::vector<Found> found = SampleIndex().Search(u"дневнике");
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(ToUtf8(found.front().question), "головная боль");
    EXPECT_NE(found.front().snippet.find(kMarkStart), std::u16string::npos);
    // "uhbgg" is "грипп" typed on the Latin layout.
    EXPECT_EQ(ToUtf8(SampleIndex().Search(u"uhbgg").front().question), "грипп");  // layout
    EXPECT_TRUE(SampleIndex().Search(u"щщщщщ").empty());
    EXPECT_TRUE(SampleIndex().Search(u"  ,.  ").empty());
}

// A link is read as a path; one that is not well-formed UTF-16 stays as written rather than
// ending the index (and the checker, which reads the base the same way).
TEST(KnownBase, PagePathsAreNormalisedAndOddOnesKept) {
    // Dot segments are removed by text alone; a lone surrogate 0xD800 cannot be converted, so the
    // path comes back unchanged.
    EXPECT_EQ(NormalisedPagePath(u"/base/bio/../bio/./x.html"), u"/base/bio/x.html");
    const std::u16string odd = u"/base/bio/" + std::u16string(1, char16_t(0xD800)) + u".html";
    EXPECT_EQ(NormalisedPagePath(odd), odd);
}

}  // namespace
}  // namespace search
