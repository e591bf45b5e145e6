#pragma once
// The words of an article page as a reader sees them, for searching: its title and its text
// without markup, scripts or style sheets.
#include <QString>
#include <QStringView>

namespace article {

struct PageWords {
    QString title;  // of <title>, else of the first <h1>; blanks collapsed
    QString text;   // every text run, references decoded, blanks collapsed
};

// In one pass over the decoded page, whatever its markup: a tag that never closes ends the
// text there.
PageWords WordsOfPage(QStringView html);

// The page file's words, read like the viewer reads it (a regular file of at most
// kMaxPageBytes, decoded by DecodePage); false when it cannot be read.
bool ReadPageWords(const QString& path, PageWords& words);

}  // namespace article
