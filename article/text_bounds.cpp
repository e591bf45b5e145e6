#include "text_bounds.h"

#include <unicode/uchar.h>

#include "html_entities.h"

namespace article {

namespace {

constexpr char32_t kZeroWidthSpace = 0x200B;
constexpr char32_t kZeroWidthJoiner = 0x200D;

int ClusterBreak(char32_t c) {
    return u_getIntPropertyValue(UChar32(c), UCHAR_GRAPHEME_CLUSTER_BREAK);
}

// Whether the view draws c as part of the letter before it, as Unicode's rules for user-
// perceived characters have it; regional indicators pair at most, so they never count.
bool JoinsPrevious(char32_t previous, char32_t c) {
    const int kind = ClusterBreak(c);
    switch (kind) {
    case U_GCB_EXTEND:
    case U_GCB_ZWJ:
    case U_GCB_SPACING_MARK:
        return true;
    case U_GCB_CONTROL:
    case U_GCB_CR:
    case U_GCB_LF:
        return false;
    default:
        break;
    }
    switch (ClusterBreak(previous)) {
    case U_GCB_PREPEND:
        return true;
    case U_GCB_L:
        return kind == U_GCB_L || kind == U_GCB_V || kind == U_GCB_LV || kind == U_GCB_LVT;
    case U_GCB_LV:
    case U_GCB_V:
        return kind == U_GCB_V || kind == U_GCB_T;
    case U_GCB_LVT:
    case U_GCB_T:
        return kind == U_GCB_T;
    default:
        return previous == kZeroWidthJoiner &&
               u_hasBinaryProperty(UChar32(c), UCHAR_EXTENDED_PICTOGRAPHIC);
    }
}

bool IsBlank(char32_t c) { return c < 0x10000 && QChar(c).isSpace() && c != QChar::Nbsp; }

}  // namespace

void TextBounds::Append(QString& out, char32_t c, bool preformatted) {
    const bool joins = JoinsPrevious(previous_, c);
    if (joins) {
        if (marks_ >= kMaxMarksPerLetter) return;
        ++marks_;
    } else {
        marks_ = 0;
    }
    if (c == u'\t') {
        if (tabs_ >= kMaxTabRun) return;
        ++tabs_;
    } else {
        tabs_ = 0;
    }
    // Breaks go before a letter, never between a letter and its marks.
    if (!preformatted || c == u'\n') {
        line_ = 0;
    } else if (++line_ > kMaxPreformattedLine && !joins) {
        out += u'\n';
        line_ = 1;
        run_ = 0;
    }
    if (IsBlank(c)) {
        run_ = 0;
    } else if (++run_ > kMaxUnbrokenRun && !joins) {
        AppendCharacter(out, kZeroWidthSpace, ReferenceContext::Text);
        run_ = 1;
    }
    AppendCharacter(out, c, ReferenceContext::Text);
    previous_ = c;
}

}  // namespace article
