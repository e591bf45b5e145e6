#pragma once
// What a page pulls in besides itself, read for the page helper: only regular files
// inside the article folder, within limits.
#include <QHash>
#include <QImage>
#include <QString>
#include <QUrl>
#include <QVariant>

#include "article_folder.h"
#include "page_shape.h"

namespace page_measure {

// What one page may pull in besides itself.
inline constexpr qint64 kMaxResourceBytes = 8 * 1024 * 1024;
inline constexpr qint64 kMaxPageResourceBytes = 32 * 1024 * 1024;
// Pixels of one image, and of all the images of a page, once decoded (4 bytes each).
inline constexpr qint64 kMaxImagePixels = 16 * 1024 * 1024;
inline constexpr qint64 kMaxPagePixels = 64 * 1024 * 1024;
// Style sheets of one page in all, imported ones included: a page of articles needs a few
// kilobytes of style, and every byte is read by our style subset and then by the view.
inline constexpr qint64 kMaxPageStyleBytes = 1024 * 1024;
// Sheets importing sheets: how deep the viewer follows them.
inline constexpr int kMaxImportDepth = 4;

// Images, style sheets and anything else a page names load only from regular files inside
// the article folder, each within kMaxResourceBytes and all of a page's within
// kMaxPageResourceBytes (style sheets within kMaxPageStyleBytes); nothing remote loads.
// A refused resource is an empty value, which the caller replaces as its view needs.
class PageResources {
public:
    PageResources(article::ArticleFolder folder, const article::PageShape& shape);

    // An absolute address: a QImage, a style sheet's kept text (QString), or nothing.
    QVariant Load(int type, const QUrl& url);

    // What loaded, by address.
    const QHash<QString, QImage>& Images() const { return images_; }
    const QHash<QString, QString>& StyleSheets() const { return styleSheets_; }

private:
    struct StyleSheet {
        QString css;
        qint64 selectors = 0;
        qint64 declarations = 0;
    };
    QVariant LoadImage(const QByteArray& bytes);
    // The kept part of a sheet, with what it imports from the article folder in its place;
    // false once the page's sheets no longer fit its elements.
    bool AppendStyleSheet(const QUrl& url, const QByteArray& bytes, int depth, StyleSheet& sheet);
    QVariant LoadStyleSheet(const QUrl& url, const QByteArray& bytes);
    // What the page may still read of a resource of this type, and taking what it read.
    qint64 ResourceRoom(int type) const;
    void Take(qint64 bytes, int type);

    article::ArticleFolder folder_;
    article::PageShape shape_;
    qint64 pageBytes_ = 0;
    qint64 pageStyleBytes_ = 0;
    qint64 pagePixels_ = 0;
    qint64 pageSelectors_ = 0;
    qint64 pageDeclarations_ = 0;
    QHash<QString, QImage> images_;
    QHash<QString, QString> styleSheets_;
};

}  // namespace page_measure
