/*
 * Scans one tag from its '<': blanks and an optional '/', a name, then attributes until the first
 * '>' outside quotes. Keys and values are views into html, so they hold only while its text lives.
 * A name followed by an unexpected character, or a key holding a quote, leaves the name empty
 * while end and attributes are still filled; with no '>' at all, end is html's size.
 */
#include "tag_reading.h"

namespace article {

namespace {

bool IsAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

bool IsNameChar(QChar c) {
    return IsAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_' || c == u':' ||
           c == u'.';
}

}  // namespace

bool IsBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

std::optional<Tag> ReadTag(QStringView html, qsizetype start) {
    const qsizetype size = html.size();
    // start+1 skips the '<'; blanks may follow it, so "< /p>" still closes p.
    qsizetype i = start + 1;
    while (i < size && IsBlank(html[i])) ++i;
    Tag tag;
    if (i < size && html[i] == u'/') {
        tag.closing = true;
        ++i;
        while (i < size && IsBlank(html[i])) ++i;
    }
    // E.g. "< 3" or "</>" gives nullopt.
    if (i >= size || !IsAsciiLetter(html[i])) return std::nullopt;
    const qsizetype nameStart = i;
    while (i < size && IsNameChar(html[i])) ++i;
    tag.name = html.sliced(nameStart, i - nameStart).toString().toLower();
    bool misread = false;  // a name the view would read differently, e.g. with an entity or quote
    if (i < size && !IsBlank(html[i]) && html[i] != u'>' && html[i] != u'/') misread = true;

    // Attributes up to the first '>' outside quotes.
    while (i < size) {
        while (i < size && IsBlank(html[i])) ++i;
        if (i >= size) break;
        const QChar c = html[i];
        if (c == u'>') {
            ++i;
            break;
        }
        // A slash is skipped wherever it stands; only one followed by blanks and '>' self-closes,
        // so "<br / >" does and "<a/b>" reads b as a key.
        if (c == u'/') {
            qsizetype next = i + 1;
            while (next < size && IsBlank(html[next])) ++next;
            if (next < size && html[next] == u'>') tag.selfClosing = true;
            ++i;
            continue;
        }
        const qsizetype keyStart = i;
        while (i < size && !IsBlank(html[i]) && html[i] != u'>' && html[i] != u'/' &&
               html[i] != u'=') {
            if (html[i] == u'"' || html[i] == u'\'') {
                // A quote inside a name: skip the quoted part so that its '>' does not end the tag.
                const QChar quote = html[i];
                ++i;
                while (i < size && html[i] != quote) ++i;
                misread = true;
            }
            if (i < size) ++i;
        }
        Attribute attribute;
        attribute.key = html.sliced(keyStart, i - keyStart);
        qsizetype j = i;
        while (j < size && IsBlank(html[j])) ++j;
        // Without '=', i stays where the key ended, so a blank, '/' or '>' there is handled by the
        // next pass.
        if (j < size && html[j] == u'=') {
            ++j;
            while (j < size && IsBlank(html[j])) ++j;
            attribute.hasValue = true;
            if (j < size && (html[j] == u'"' || html[j] == u'\'')) {
                const QChar quote = html[j];
                const qsizetype valueStart = ++j;
                while (j < size && html[j] != quote) ++j;
                attribute.value = html.sliced(valueStart, j - valueStart);
                if (j < size) ++j;
            } else {
                const qsizetype valueStart = j;
                while (j < size && !IsBlank(html[j]) && html[j] != u'>') ++j;
                attribute.value = html.sliced(valueStart, j - valueStart);
            }
            i = j;
        }
        // A key-less "= value" is read and dropped rather than kept as an attribute.
        if (attribute.key.isEmpty()) {
            if (i < size && html[i] == u'=') ++i;  // "= value" without a name
            continue;
        }
        tag.attributes.append(attribute);
    }
    tag.end = i;
    if (misread) tag.name.clear();
    return tag;
}

}  // namespace article
