#include "page_measuring.h"

#include <algorithm>
#include <array>

#include <QFont>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

#include "article_folder.h"
#include "page_decoding.h"
#include "page_resources.h"
#include "page_text.h"

namespace page_measure {

namespace {

// A document that takes what the page names only through PageResources, as the viewer's
// view does through the answer.
class MeasuredDocument : public QTextDocument {
public:
    explicit MeasuredDocument(PageResources& resources) : resources_(resources) {}

protected:
    QVariant loadResource(int type, const QUrl& name) override {
        QVariant loaded = resources_.Load(type, name);
        if (!loaded.isNull()) return loaded;
        // Never empty: the document would then read the file itself.
        if (type == QTextDocument::ImageResource) {
            QImage nothing(1, 1, QImage::Format_ARGB32);
            nothing.fill(Qt::transparent);
            return nothing;
        }
        return QString();
    }

private:
    PageResources& resources_;
};

// The size an image is shown at, as the view reckons it from the width and height given.
QSize ShownSize(const QTextImageFormat& format, const QSize& natural) {
    const qreal width = format.width();
    const qreal height = format.height();
    if (width > 0 && height > 0) return QSizeF(width, height).toSize();
    if (width > 0) return QSizeF(width, width * natural.height() / natural.width()).toSize();
    if (height > 0) return QSizeF(height * natural.width() / natural.height(), height).toSize();
    return natural;
}

// Each image the document shows, no larger than its largest use and never larger than it is.
QHash<QString, QImage> ImagesAsShown(const QTextDocument& document,
                                     const QHash<QString, QImage>& decoded) {
    QHash<QString, QSize> shown;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat()) continue;
            const QTextImageFormat image = format.toImageFormat();
            const QString key = document.baseUrl().resolved(QUrl(image.name())).toString();
            const auto found = decoded.constFind(key);
            if (found == decoded.cend()) continue;
            const QSize size = ShownSize(image, found->size()).boundedTo(found->size());
            shown[key] = shown.value(key).expandedTo(size);
        }
    }
    QHash<QString, QImage> images;
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        const QImage& full = decoded.value(it.key());
        const QSize size = it.value().expandedTo(QSize(1, 1));
        images.insert(it.key(), size == full.size() ? full
                                                    : full.scaled(size, Qt::IgnoreAspectRatio,
                                                                  Qt::SmoothTransformation));
    }
    return images;
}

PageAnswer Refusal(const QString& why) {
    PageAnswer answer;
    answer.refusal = why;
    return answer;
}

}  // namespace

PageAnswer MeasurePage(const PageRequest& request) {
    article::PreparedPage page = article::PreparePage(article::DecodePage(request.bytes).text);
    if (page.shape.TooComplex())
        return Refusal(QStringLiteral("Разметка страницы слишком сложна для просмотра"));
    // An empty document would make the view complain on the console and keep nothing.
    if (page.html.isEmpty()) page.html = QStringLiteral("<html><body></body></html>");

    PageResources resources(article::ArticleFolder(request.folder), page.shape);
    MeasuredDocument document(resources);
    QFont font;
    if (!request.font.isEmpty() && font.fromString(request.font)) document.setDefaultFont(font);
    document.setBaseUrl(QUrl::fromLocalFile(request.path));
    document.setHtml(page.html);
    document.setTextWidth(request.width);
    const qreal height = document.size().height();
    if (height > kMaxLaidOutHeight)
        return Refusal(QStringLiteral("Страница слишком длинна для просмотра"));

    // The top, the middle and the end, painted as the view paints a screen of them.
    constexpr int kScreenHeight = 200;
    QImage screen(request.width, kScreenHeight, QImage::Format_ARGB32_Premultiplied);
    const std::array<qreal, 3> tops{0, height / 2, std::max<qreal>(0, height - kScreenHeight)};
    for (const qreal top : tops) {
        screen.fill(Qt::white);
        QPainter painter(&screen);
        painter.translate(0, -top);
        document.drawContents(&painter, QRectF(0, top, request.width, kScreenHeight));
    }

    PageAnswer answer;
    answer.passed = true;
    answer.html = std::move(page.html);
    answer.styleSheets = resources.StyleSheets();
    answer.images = ImagesAsShown(document, resources.Images());
    return answer;
}

}  // namespace page_measure
