/*
 * Pulls a page's reader-visible words from its markup by jumping from one '<' to the next. Each
 * text run between tags is decoded, blank-collapsed and appended to the page text. While inside
 * <title> or an <h1>, the run also goes to a title candidate. Comments, scripts and style sheets
 * are skipped, and any end tag returns the scan to plain text. ReadPageWords feeds it a page read
 * and decoded from a file.
 */
#include "page_words.h"

#include "file_reading.h"
#include "html_entities.h"
#include "page_decoding.h"
#include "page_shape.h"

namespace article {
namespace {

// The element whose start tag begins at html[at] ('<' there), lower-cased; empty for an
// end tag, a comment or a declaration.
QString StartTagName(QStringView html, qsizetype at) {
    // Only letters and digits follow '<', so "</p" and "<!--" yield an empty name.
    qsizetype end = at + 1;
    while (end < html.size() && html[end].isLetterOrNumber()) ++end;
    return html.mid(at + 1, end - at - 1).toString().toLower();
}

void AppendCollapsed(QString& out, QStringView text) {
    for (const QChar c : DecodedAttribute(text)) {
        if (c.isSpace()) {
            // Blanks become one space, never leading or doubled: "a \n b" gives "a b".
            if (!out.isEmpty() && !out.endsWith(QLatin1Char(' '))) out += QLatin1Char(' ');
        } else {
            out += c;
        }
    }
}

}  // namespace

PageWords WordsOfPage(QStringView html) {
    PageWords words;
    QString h1;
    qsizetype i = 0;
    enum class Into { Text, Title, H1 } into = Into::Text;
    while (i < html.size()) {
        const qsizetype open = html.indexOf(QLatin1Char('<'), i);
        const qsizetype textEnd = open < 0 ? html.size() : open;
        const QStringView run = html.mid(i, textEnd - i);
        if (into == Into::Title) AppendCollapsed(words.title, run);
        if (into == Into::H1) AppendCollapsed(h1, run);
        if (into != Into::Title) {
            AppendCollapsed(words.text, run);
            // A space between runs keeps "a</td><td>b" as two words.
            if (!words.text.isEmpty() && !words.text.endsWith(QLatin1Char(' ')))
                words.text += QLatin1Char(' ');
        }
        if (open < 0) break;
        if (html.mid(open, 4) == u"<!--") {
            const qsizetype close = html.indexOf(u"-->", open + 4);
            // An unclosed comment or tag ends the scan, dropping the rest.
            if (close < 0) break;
            i = close + 3;
            continue;
        }
        const qsizetype close = html.indexOf(QLatin1Char('>'), open);
        if (close < 0) break;
        const QString name = StartTagName(html, open);
        i = close + 1;
        if (name == u"script" || name == u"style") {
            // Their text is no reader's: skip to the end tag.
            const qsizetype end = html.indexOf(QStringLiteral("</") + name, i, Qt::CaseInsensitive);
            if (end < 0) break;
            // Stopping at "</" lets the next pass read that end tag and reset into to Text.
            i = end;
        } else if (name == u"title") {
            into = Into::Title;
        } else if (name == u"h1" && h1.isEmpty()) {
            into = Into::H1;
        } else if (html.mid(open, 2) == u"</") {
            into = Into::Text;
        }
    }
    words.title = words.title.trimmed();
    if (words.title.isEmpty()) words.title = h1.trimmed();
    words.text = words.text.trimmed();
    return words;
}

bool ReadPageWords(const QString& path, PageWords& words) {
    const FileRead read = ReadRegularFile(path, kMaxPageBytes);
    if (read.status != FileStatus::Read) return false;
    words = WordsOfPage(DecodePage(read.bytes).text);
    return true;
}

}  // namespace article
