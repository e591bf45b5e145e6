/*
 * Tests the line helpers: splitting at the first bar, the $link$rest rule, backslashes in links,
 * trimming, and lower-casing checked unit by unit against ICU's simple mapping. The storage types
 * come next: TextBuffer and UnfilledScratchVector must keep their contents as they cross between
 * C-library memory and system mappings. MappedBytesHeld must report what those mappings hold.
 * Last, ErrorReportText decides when to add a closing period.
 */
#include <gtest/gtest.h>

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include "errors.h"
#include "mapped_bytes.h"
#include "mapped_memory.h"
#include "scratch_vector.h"
#include "text.h"
#include "text_buffer.h"
#include "utf8_text.h"

using namespace dialogue;

// Only the first bar splits the line, so later bars belong to the answer. A line with no bar is
// all question and has an empty answer.
TEST(LineFunctions, SplitQuestionAndAnswerAtFirstBar) {
    struct Case {
        std::u16string line, left, right;
    };
    const Case cases[] = {
        {u"вопрос|ответ|ещё", u"вопрос", u"ответ|ещё"},
        {u"вопрос без черты", u"вопрос без черты", u""},
        {u"|ответ", u"", u"ответ"},
        {u"вопрос |ответ", u"вопрос ", u"ответ"},
        {u"вопрос|", u"вопрос", u""},
        {u"", u"", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetLeft(c.line), c.left) << ToUtf8(c.line);
        EXPECT_EQ(GetRight(c.line), c.right) << ToUtf8(c.line);
    }
}

// The link runs from the leading $ to the next $, and the rest is everything after that. With no
// second $, everything after the first one is link. A further $ stays in the rest, so $a$$b gives
// a and $b.
TEST(LineFunctions, LinkRuleCutsLinkAndRest) {
    struct Case {
        std::u16string answer, link, rest;
    };
    const Case cases[] = {
        {u"$a$b$c", u"a", u"b$c"},
        {u"$$текст", u"", u"текст"},
        {u"$/gripp.html$Грипп — вирусная инфекция", u"/gripp.html", u"Грипп — вирусная инфекция"},
        {u"$без второго знака", u"без второго знака", u""},
        {u"$", u"", u""},
        {u"$$", u"", u""},
        {u"$a$", u"a", u""},
        {u"$a$$b", u"a", u"$b"},
    };
    for (const auto& c : cases) {
        const LinkedAnswer cut = SplitLink(c.answer);
        EXPECT_EQ(cut.link, c.link) << ToUtf8(c.answer);
        EXPECT_EQ(cut.rest, c.rest) << ToUtf8(c.answer);
    }
}

// Each backslash becomes a slash; other units, Cyrillic here, pass through unchanged.
TEST(LineFunctions, BackslashInLinkIsReadAsSlash) {
    EXPECT_EQ(PortLinkSeparators(u"\\статьи\\gripp.html"), u"/статьи/gripp.html");
}

// Units 0 to 32 are dropped from both ends only; the double space inside stays.
TEST(LineFunctions, TrimDropsCodesUpTo32Only) {
    EXPECT_EQ(Trim(u"  \t\r\n\x01Привет  мир\x1f "), u"Привет  мир");
    // DEL and the C1 controls are not trimmed.
    EXPECT_EQ(Trim(u"\x7f"
                   u"a\x85"),
              u"\x7f"
              u"a\x85");
    // A line made only of such units trims to empty.
    EXPECT_EQ(Trim(u" \t "), u"");
}

// Each unit or pair maps to exactly one unit or pair. U+0130, whose full lower case is two code
// points, gives a single i under the simple mapping.
TEST(LineFunctions, LowerCaseMapsEachUnitAndKeepsLength) {
    EXPECT_EQ(LowerCase(u"ГОЛОВНАЯ Боль ЁЖ Apple"), u"головная боль ёж apple");
    // U+0130 lower-cases to a plain i by the simple mapping; a pair lower-cases as the
    // character it stands for (Deseret, Osage); an emoji and a lone half stay.
    const std::u16string mixed = u"\u0130\U0001F600\U00010400\U000104B0\xD800Ω\xDC00";
    const std::u16string lowered = LowerCase(mixed);
    ASSERT_EQ(lowered.size(), mixed.size());
    EXPECT_EQ(lowered, u"i\U0001F600\U00010428\U000104D8\xD800ω\xDC00");
}

// Goes through all 1,048,576 supplementary code points, each as a pair between Cyrillic and Latin
// neighbours. The result must be ICU's u_tolower of that code point, and ChangesInLowerCase must
// be true exactly when the pair changes.
TEST(LineFunctions, EveryCharacterBeyondTheBmpLowerCasesAsIcuMapsIt) {
    for (UChar32 c = 0x10000; c <= 0x10FFFF; ++c) {
        std::u16string character(2, u'\0');
        character[0] = U16_LEAD(c);
        character[1] = U16_TRAIL(c);
        const UChar32 icu = u_tolower(c);
        std::u16string expected = character;
        // Only a supplementary result rewrites the pair; any other result leaves the character as
        // it was.
        if (icu > 0xFFFF) {
            expected[0] = U16_LEAD(icu);
            expected[1] = U16_TRAIL(icu);
        }
        const std::u16string line = u"аб" + character + u"cd";
        ASSERT_EQ(LowerCase(line), u"аб" + expected + u"cd") << c;
        ASSERT_EQ(ChangesInLowerCase(line), expected != character) << c;
    }
}

// Every BMP unit is checked, lone surrogate halves included, through LowerUnit, LowerCase and
// ChangesInLowerCase.
TEST(LineFunctions, EveryUnitLowerCasesAsIcuMapsItAndChangesAreSeen) {
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        const auto unit = static_cast<char16_t>(c);
        const UChar32 icu = u_tolower(static_cast<UChar32>(c));
        // A unit whose lower case would lie beyond the BMP is expected to stay as it is.
        const char16_t expected = icu <= 0xFFFF ? static_cast<char16_t>(icu) : unit;
        ASSERT_EQ(LowerUnit(unit), expected) << static_cast<int>(c);
        const std::u16string line = u"аб" + std::u16string(1, unit) + u"cd";
        ASSERT_EQ(LowerCase(line), u"аб" + std::u16string(1, expected) + u"cd")
            << static_cast<int>(c);
        ASSERT_EQ(ChangesInLowerCase(line), expected != unit) << static_cast<int>(c);
    }
}

// 5000 pieces of 8 units each give 40000 units. After ShrinkToFit the capacity is exactly 40000,
// and a move leaves the source empty.
TEST(TextBuffer, KeepsItsTextThroughGrowingShrinkingAndMoving) {
    TextBuffer buffer;
    EXPECT_EQ(buffer.View(), u"");
    std::u16string expected;
    for (int i = 0; i < 5000; ++i) {
        const std::u16string piece =
            u"строка " + std::u16string(1, static_cast<char16_t>(u'а' + i % 32));
        // Extend returns a pointer to the new room at the end, which the caller must fill.
        std::copy(piece.begin(), piece.end(), buffer.Extend(piece.size()));
        expected += piece;
    }
    EXPECT_EQ(buffer.View(), expected);
    buffer.ShrinkToFit();
    EXPECT_EQ(buffer.Capacity(), expected.size());
    EXPECT_EQ(buffer.View(), expected);
    TextBuffer moved = std::move(buffer);
    EXPECT_EQ(moved.View(), expected);
    EXPECT_EQ(buffer.View(), u"");  // NOLINT(bugprone-use-after-move): moved-from is empty
    // Room reserved for text that never came is all given back.
    TextBuffer unused;
    unused.Reserve(100);
    unused.ShrinkToFit();
    EXPECT_EQ(unused.Capacity(), 0U);
    EXPECT_EQ(unused.View(), u"");
}

// Large text lives in memory mapped from the system, smaller text in the C library's;
// the text has to come through every move between the two whole.
TEST(TextBuffer, KeepsLargeTextAcrossTheMappedSizes) {
    // The mapping threshold expressed in units, at two bytes per unit.
    constexpr std::size_t kMapped = kMappedFromBytes / sizeof(char16_t);
    struct Step {
        const char* name;
        std::size_t reserve;  // room reserved first, if any
        std::size_t size;     // the text's size after the step, grown by Extend
        bool shrink;          // the room past the text given back at the end
    };
    const Step steps[] = {
        {"small", 0, 1000, false},
        {"reserved into a mapping, then shrunk out of it", 3 * kMapped, kMapped / 2, true},
        {"grown into a mapping", 0, 3 * kMapped + 17, false},
        {"grown within mappings", 0, 5 * kMapped, false},
        {"reserved further, then shrunk to a smaller mapping", 9 * kMapped, 6 * kMapped + 1, true},
    };
    TextBuffer buffer;
    std::u16string expected;
    // Each step may reserve first, and the capacity must then equal exactly what was asked. It
    // then extends to the step's size, writing a 32-letter Cyrillic cycle keyed to each unit's
    // position.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.reserve != 0) {
            buffer.Reserve(step.reserve);
            EXPECT_EQ(buffer.Capacity(), step.reserve);
        }
        // added is unsigned, so each step's size must be at least the size left by the previous
        // step.
        const std::size_t added = step.size - buffer.Size();
        char16_t* at = buffer.Extend(added);
        for (std::size_t i = 0; i < added; ++i) {
            at[i] = static_cast<char16_t>(u'а' + (expected.size() + i) % 32);
        }
        // The new units are copied out before ShrinkToFit, which may move the text and leave at
        // pointing at old memory.
        expected.append(at, added);
        if (step.shrink) {
            buffer.ShrinkToFit();
            EXPECT_EQ(buffer.Capacity(), step.size);
        }
        ASSERT_EQ(buffer.Size(), expected.size());
        // EXPECT_TRUE is used so that a failure does not print the whole text.
        EXPECT_TRUE(buffer.View() == expected);
    }
}

// The memory figures of the benchmarks count mapped buffers by what they hold now.
TEST(TextBuffer, MappedBytesHeldFollowTheBuffer) {
    constexpr std::size_t kMapped = kMappedFromBytes / sizeof(char16_t);
    // The count covers the whole process, so only differences from before are checked.
    const std::size_t before = testing_support::MappedBytesHeld();
    {
        TextBuffer buffer;
        buffer.Reserve(3 * kMapped);
        buffer.Extend(2 * kMapped);
        // Reserving 3 * kMapped units maps 3 * kMappedFromBytes bytes. Shrinking to 2 * kMapped
        // units leaves 2 * kMappedFromBytes.
        EXPECT_EQ(testing_support::MappedBytesHeld() - before, 3 * kMappedFromBytes);
        buffer.ShrinkToFit();
        EXPECT_EQ(testing_support::MappedBytesHeld() - before, 2 * kMappedFromBytes);
        // The scratch vector adds at least its own bytes; GE allows for its mapping rounding up.
        UnfilledScratchVector<std::size_t> numbers(kMappedFromBytes);
        EXPECT_GE(testing_support::MappedBytesHeld() - before,
                  2 * kMappedFromBytes + numbers.size() * sizeof(std::size_t));
    }
    // Leaving the scope unmaps everything, so the count returns exactly to before.
    EXPECT_EQ(testing_support::MappedBytesHeld(), before);
}

// A load's memory check counts a scratch buffer by what its mapping commits.
TEST(UnfilledScratchVector, CommitsWhatTheMemoryCheckCounts) {
    // Just below kScratchMappedFrom, the memory comes from the C library and maps nothing. From
    // that size up, the commit is rounded to whole large pages, so kLargePageBytes + 1 KiB commits
    // two pages.
    constexpr std::size_t kKiB = 1024;
    const struct {
        std::size_t bytes;
        std::size_t committed;
    } cases[] = {
        {kScratchMappedFrom - kKiB, 0},  // from the C library
        {kScratchMappedFrom, kLargePageBytes},
        {kLargePageBytes, kLargePageBytes},
        {kLargePageBytes + kKiB, 2 * kLargePageBytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const std::size_t before = testing_support::MappedBytesHeld();
        UnfilledScratchVector<char> buffer(c.bytes);
        EXPECT_EQ(testing_support::MappedBytesHeld() - before, c.committed);
        // ScratchCommittedBytes must predict what was mapped, and the rounding stays within
        // ScratchRoundingAtMost.
        if (c.committed != 0) {
            EXPECT_EQ(ScratchCommittedBytes(c.bytes), c.committed);
            EXPECT_LE(c.committed - c.bytes, ScratchRoundingAtMost(c.bytes, 1));
        }
    }
}

// push_back grows the vector to three mapping thresholds' worth of elements; it is then cut to
// 1000, shrunk, and resized up with 7. The first 1000 values must survive every move.
TEST(UnfilledScratchVector, KeepsItsElementsAcrossTheMappedSizes) {
    UnfilledScratchVector<std::size_t> numbers;
    for (std::size_t i = 0; i < 3 * kMappedFromBytes / sizeof(std::size_t); ++i)
        numbers.push_back(i);
    numbers.resize(1000);
    numbers.shrink_to_fit();
    numbers.resize(kMappedFromBytes, 7);
    for (std::size_t i = 0; i < numbers.size(); ++i) ASSERT_EQ(numbers[i], i < 1000 ? i : 7) << i;
}

// A period is added only when the last unit's code is above '.' (0x2E). y and 7 get one; '.' and
// '!' (0x21) don't; an empty text stays empty.
TEST(ErrorReport, AppendsPeriodAfterCharactersAboveIt) {
    EXPECT_EQ(ErrorReportText(u"Cannot open file \"/x\". No such file or directory"),
              u"Cannot open file \"/x\". No such file or directory.");
    EXPECT_EQ(ErrorReportText(u"Done."), u"Done.");
    EXPECT_EQ(ErrorReportText(u"Ошибка!"), u"Ошибка!");  // '!' sorts before '.'
    EXPECT_EQ(ErrorReportText(u"code 7"), u"code 7.");
    EXPECT_EQ(ErrorReportText(u""), u"");
}
