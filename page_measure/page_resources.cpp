/*
 * Serves the resources a page names for the helper while keeping byte, pixel and style budgets
 * across all loads of one page. Load is the entry point: it accepts only local image and style
 * sheet addresses, answers repeats from its caches, maps the path into the article folder, reads
 * within ResourceRoom, charges the bytes with Take, then decodes an image or expands a style sheet
 * with its imports. Style sheets are counted against the page's own selectors and declarations
 * from its shape, and StyleFits decides whether the total still fits. A refused load returns an
 * empty QVariant and is not cached.
 */
#include "page_resources.h"

#include <algorithm>
#include <utility>

#include <QBuffer>
#include <QImageReader>
#include <QTextDocument>

#include "file_reading.h"
#include "style_subset.h"

namespace page_measure {

PageResources::PageResources(article::ArticleFolder folder, const article::PageShape& shape)
    : folder_(std::move(folder)),
      shape_(shape),
      pageSelectors_(shape.styleSelectors),
      pageDeclarations_(shape.styleDeclarations) {}

QVariant PageResources::LoadImage(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The limit is in megabytes: 16Mi pixels * 4 bytes / 1Mi = 64 MB.
    reader.setAllocationLimit(static_cast<int>(kMaxImagePixels * 4 / (1024 * 1024)));
    // The size the file declares, checked before anything is decoded.
    const QSize size = reader.size();
    // An invalid size means the reader could not tell the image's dimensions from its header.
    if (!size.isValid()) return {};
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels > kMaxImagePixels || pagePixels_ + pixels > kMaxPagePixels) return {};
    QImage image = reader.read();
    if (image.isNull()) return {};
    // The page's pixel count grows only after a successful decode, so a failed image costs no
    // pixels.
    pagePixels_ += pixels;
    return image;
}

bool PageResources::AppendStyleSheet(const QUrl& url, const QByteArray& bytes, int depth,
                                     StyleSheet& sheet) {
    const article::StyleSubset subset = article::KeepStyleSubset(QString::fromUtf8(bytes));
    // What a sheet imports comes first, as if written where the @import stands.
    for (const QString& import : subset.imports) {
        // The sheet itself is depth 0; imports are followed to depth 4, deeper ones are skipped
        // while the importing sheet's own text is still kept.
        if (depth >= kMaxImportDepth) break;
        const QUrl target = url.resolved(QUrl(import));
        if (!target.isLocalFile()) continue;
        const QString real = folder_.Inside(target.toLocalFile());
        if (real.isEmpty()) continue;
        // Each imported file is read within the room left and charged to both the page's bytes and
        // its style bytes.
        const article::FileRead read =
            article::ReadRegularFile(real, ResourceRoom(QTextDocument::StyleSheetResource));
        if (read.status != article::FileStatus::Read) continue;
        Take(read.bytes.size(), QTextDocument::StyleSheetResource);
        // A false from any nested import ends the whole sheet.
        if (!AppendStyleSheet(target, read.bytes, depth + 1, sheet)) return false;
    }
    sheet.css += subset.css;
    sheet.selectors += subset.selectors;
    sheet.declarations += subset.declarations;
    // pageSelectors_ and pageDeclarations_ already hold the page's own counts plus every sheet
    // accepted before, so this checks the page's total.
    return article::StyleFits(pageSelectors_ + sheet.selectors,
                              pageDeclarations_ + sheet.declarations, shape_);
}

QVariant PageResources::LoadStyleSheet(const QUrl& url, const QByteArray& bytes) {
    StyleSheet sheet;
    // On refusal the sheet's counts are not added to the page, though the bytes read were already
    // charged.
    if (!AppendStyleSheet(url, bytes, 0, sheet)) return {};
    pageSelectors_ += sheet.selectors;
    pageDeclarations_ += sheet.declarations;
    return sheet.css;
}

qint64 PageResources::ResourceRoom(int type) const {
    // With 30 MiB already read, the room is min(8, 2) = 2 MiB; a style sheet is further capped by
    // what remains of its 1 MiB.
    qint64 room = std::min(kMaxResourceBytes, kMaxPageResourceBytes - pageBytes_);
    if (type == QTextDocument::StyleSheetResource)
        room = std::min(room, kMaxPageStyleBytes - pageStyleBytes_);
    return std::max<qint64>(0, room);
}

void PageResources::Take(qint64 bytes, int type) {
    pageBytes_ += bytes;
    if (type == QTextDocument::StyleSheetResource) pageStyleBytes_ += bytes;
}

QVariant PageResources::Load(int type, const QUrl& url) {
    if (!url.isLocalFile()) return {};
    if (type != QTextDocument::ImageResource && type != QTextDocument::StyleSheetResource)
        return {};
    const QString key = url.toString();
    // Cached answers are returned without reading or charging again.
    if (type == QTextDocument::ImageResource && images_.contains(key)) return images_.value(key);
    if (type == QTextDocument::StyleSheetResource && styleSheets_.contains(key))
        return styleSheets_.value(key);
    const QString real = folder_.Inside(url.toLocalFile());
    if (real.isEmpty()) return {};
    const article::FileRead read = article::ReadRegularFile(real, ResourceRoom(type));
    if (read.status != article::FileStatus::Read) return {};
    Take(read.bytes.size(), type);
    QVariant loaded = type == QTextDocument::ImageResource ? LoadImage(read.bytes)
                                                           : LoadStyleSheet(url, read.bytes);
    // The result is cached by its type, so an empty refusal is never stored.
    if (loaded.userType() == QMetaType::QImage) images_.insert(key, loaded.value<QImage>());
    if (loaded.userType() == QMetaType::QString) styleSheets_.insert(key, loaded.toString());
    return loaded;
}

}  // namespace page_measure
