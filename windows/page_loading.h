#pragma once
// Reading an article page for the viewer: only a regular file within the size limit,
// measured by the page helper and shown only if it passed, or our own page saying why not.
#include <QFont>
#include <QHash>
#include <QImage>
#include <QString>

#include "page_decoding.h"
#include "page_helper.h"
#include "page_text.h"

namespace windows {

using article::DeclaredCharset;
using article::DecodedPage;
using article::DecodePage;
using article::kMaxElementDepth;
using article::kMaxPageBytes;
using article::kMaxTableDepth;
using article::kMaxUnbrokenRun;
using article::PageShape;
using article::PreparedPage;
using article::PreparePage;

using page_measure::kMeasuredPageWidth;
using page_measure::kMinPageViewWidth;

enum class PageStatus { Loaded, Missing, Unreadable, Refused };

struct LoadedPage {
    PageStatus status = PageStatus::Missing;
    QString html;     // the page, or our own page telling what went wrong
    QString message;  // why a refused page is not shown, for the error report
    // What the page names, by address: all the view may show of it. Nothing else loads.
    QHash<QString, QString> styleSheets;
    QHash<QString, QImage> images;
};

// Reads the page only if it is a regular file (never blocking on a FIFO or device) of at
// most kMaxPageBytes; the page helper prepares and measures it for a view in this font,
// with its resources from the article folder.
LoadedPage LoadPage(const QString& path, const QString& articleFolder, const QFont& font);

}  // namespace windows
