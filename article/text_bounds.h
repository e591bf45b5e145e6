#pragma once
// The text of an article page as its preparation writes it for the view, held within
// bounds that keep every line cheap to lay out, paint and search: no letter carries more
// than a few dozen marks, no run of text goes long without a place to wrap, and no line of
// preformatted text grows past a few screens.
#include <QString>

namespace article {

// Marks joined to one letter past this many are left out, as Unicode's stream-safe text
// format bounds them: the view shapes and paints a letter with all its marks as one, so a
// letter under a hundred thousand marks took seconds at every repaint. Whatever else the
// view joins into one letter (a Hangul syllable's parts, pictographs joined by ZWJ) counts
// as a mark here.
inline constexpr int kMaxMarksPerLetter = 30;
// Longer runs of text without a space get an invisible break opportunity.
inline constexpr int kMaxUnbrokenRun = 1000;
// A line of <pre> never wraps, and the view lays out, paints and highlights it whole; past
// this many characters it is broken. Preformatted lines of articles (code, tables of
// figures) stay under two hundred characters. On a megabyte of short words in <pre>, each
// step of find-in-page took half a second with lines of 2000 characters, a quarter with
// 500, and under a tenth with 250, about what the same text takes as one wrapped paragraph.
inline constexpr int kMaxPreformattedLine = 250;
// Tabs in a row past this many are left out: in <pre> each one reaches to the next tab
// stop, and elsewhere a row of them shows as one space anyway.
inline constexpr int kMaxTabRun = 16;

// Writes a page's text one character at a time, remembering what it needs of the text
// before: the letter that marks join, the current run and line.
class TextBounds {
public:
    // Appends c (a code point of text, references already decoded) as the view reads it
    // back, with a break opportunity or line break before it where a bound is reached, or
    // leaves it out past the bound on marks or tabs. preformatted: inside <pre>.
    void Append(QString& out, char32_t c, bool preformatted);
    // A tag between runs of text: an unbroken run ends there, as the view takes it. Marks,
    // tabs and preformatted lines go on across tags, as the view lays them out.
    void EndRun() { run_ = 0; }

private:
    char32_t previous_ = 0;  // the last character written
    int marks_ = 0;          // joined to the last letter
    int run_ = 0;            // characters since the last break opportunity
    int line_ = 0;           // characters on the current line of <pre>
    int tabs_ = 0;           // in a row
};

}  // namespace article
