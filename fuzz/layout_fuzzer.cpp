// Feeds arbitrary bytes through everything the viewer does with an article page: reading
// it from the article folder, decoding and preparing it, Qt's HTML parser, the layout at
// the viewer's width and one paint of the first screen, offscreen. Run with -timeout=2 and
// -rss_limit_mb=1024: a page that takes longer or more memory is a finding.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextDocument>

#include "article_browser.h"
#include "document_tables.h"
#include "page_decoding.h"
#include "page_loading.h"
#include "page_measuring.h"
#include "page_protocol.h"
#include "page_text.h"

namespace {

// The viewer's client area at its specified outer size, less its frame and button panel.
constexpr int kViewWidth = 780;
constexpr int kViewHeight = 520;

struct Viewer {
    QTemporaryDir dir;
    QString page;
};

Viewer* viewer = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);  // never destroyed: its devices outlive the exit handlers
    viewer = new Viewer;
    if (!viewer->dir.isValid() || !QDir(viewer->dir.path()).mkdir(QStringLiteral("bio")))
        std::abort();
    // A picture and a style sheet for the inputs to name.
    const QString bio = viewer->dir.filePath(QStringLiteral("bio"));
    QImage dot(8, 8, QImage::Format_RGB32);
    dot.fill(Qt::blue);
    if (!dot.save(bio + QStringLiteral("/dot.png"))) std::abort();
    QFile css(bio + QStringLiteral("/style.css"));
    if (!css.open(QIODevice::WriteOnly) || css.write("p { color: #333 } .note { margin: 4px }") < 0)
        std::abort();
    viewer->page = bio + QStringLiteral("/page.html");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > static_cast<std::size_t>(article::kMaxPageBytes)) return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // What the page helper does with the page, in this process, and its answer read back
    // as the viewer reads it from the helper's pipe.
    const QString bio = viewer->dir.filePath(QStringLiteral("bio"));
    windows::ArticleBrowser browser;
    const page_measure::PageAnswer measured = page_measure::MeasurePage(
        {viewer->page, bio, bytes, windows::kMeasuredPageWidth, browser.font().toString()});
    QByteArray frame = page_measure::AnswerFrame(measured);
    bool broken = false;
    std::optional<page_measure::PageAnswer> answer = page_measure::TakeAnswer(frame, broken);
    if (!answer || broken || !frame.isEmpty()) std::abort();
    if (!answer->passed) return 0;
    // The limits hold for what the view builds only if its tables nest no deeper and have
    // no more grid positions than the preparation counted.
    const article::PageShape shape = article::PreparePage(article::DecodePage(bytes).text).shape;
    browser.SetArticleFolder(bio);
    browser.resize(kViewWidth, kViewHeight);
    browser.Open(QUrl::fromLocalFile(viewer->page),
                 windows::LoadedPage{windows::PageStatus::Loaded,
                                     std::move(answer->html),
                                     {},
                                     std::move(answer->styleSheets),
                                     std::move(answer->images)});
    const document_tables::Tables built =
        document_tables::TablesIn(browser.document()->rootFrame());
    if (built.depth > shape.tableDepth || built.positions > shape.tableCells) std::abort();
    browser.show();
    QCoreApplication::processEvents();
    browser.document()->documentLayout()->documentSize();
    // What the viewer paints on screen: the view with its scroll bars, into an image.
    QImage screen(browser.size(), QImage::Format_RGB32);
    browser.render(&screen);
    return 0;
}
