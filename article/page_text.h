#pragma once
// An article page made safe for the HTML view: measured, balanced and rewritten in plain
// markup.
#include <QString>
#include <QStringView>

#include "page_shape.h"
#include "text_bounds.h"

namespace article {

struct PreparedPage {
    QString html;
    PageShape shape;
};

// Rewrites the page into markup the view reads exactly as measured here, in one pass:
// tags as the view's parser would accept them (a blank after "<", any letter case), with
// their attributes quoted; end tags for elements left open where HTML closes them (and
// for the elements a misplaced end tag closes); stray end tags, scripts, declarations and
// tags the view would misread dropped; a "<" that starts no tag written as "&lt;"; images
// past kMaxImages left out; its text held within the bounds of TextBounds (a zero-width
// space in every run longer than kMaxUnbrokenRun, a line break in every line of <pre>
// longer than kMaxPreformattedLine, marks and tabs past their bounds left out), not its
// tags, comments or styles. An ordinary page comes out as it went in, apart from those
// breaks and the case of its tag names.
PreparedPage PreparePage(QStringView html);

}  // namespace article
