#include "article_browser.h"

#include <utility>

#include <QAction>
#include <QContextMenuEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTextDocument>

#include "link_policy.h"
#include "page_helper.h"

namespace windows {

namespace {

QUrl WithoutFragment(const QUrl& url) { return url.adjusted(QUrl::RemoveFragment); }

// What a refused resource becomes. It must not be empty: the view would then fetch the
// file itself, and for an image it would try the name as a file once more.
QVariant Refused(int type) {
    if (type == QTextDocument::ImageResource) {
        QImage nothing(1, 1, QImage::Format_ARGB32);
        nothing.fill(Qt::transparent);
        return nothing;
    }
    if (type == QTextDocument::StyleSheetResource || type == QTextDocument::HtmlResource)
        return QString();
    return QByteArray();
}

}  // namespace

ArticleBrowser::ArticleBrowser(QWidget* parent) : QTextBrowser(parent) {
    setMinimumWidth(kMinPageViewWidth);
    // Ready before the first page is asked for.
    page_measure::PageHelper::Shared().Start();
}

LoadedPage ArticleBrowser::Load(const QString& path) const {
    return LoadPage(path, folder_.Root(), font());
}

bool ArticleBrowser::ShownPageFits(const QFont& font) const {
    const QUrl shown = WithoutFragment(source());
    // Our own pages are small; only pages read from files were measured.
    if (!opened_.contains(shown) || explained_.contains(shown)) return true;
    return LoadPage(shown.toLocalFile(), folder_.Root(), font).status == PageStatus::Loaded;
}

void ArticleBrowser::Open(const QUrl& url, LoadedPage page) {
    pendingUrl_ = WithoutFragment(url);
    pendingPage_ = std::move(page);
    opened_.insert(pendingUrl_);
    explained_.remove(pendingUrl_);
    if (WithoutFragment(source()) == pendingUrl_) {
        // setSource would only scroll; the page is read again as a browser would.
        reload();
        if (url.hasFragment()) scrollToAnchor(url.fragment());
    } else {
        setSource(url, QTextDocument::HtmlResource);
    }
    pendingUrl_.clear();
    pendingPage_ = {};
}

void ArticleBrowser::SetContextActions(QList<QAction*> before, QList<QAction*> after) {
    actionsBefore_ = std::move(before);
    actionsAfter_ = std::move(after);
}

void ArticleBrowser::contextMenuEvent(QContextMenuEvent* event) {
    // Asked for by the mouse, the event comes through the viewport, in its coordinates;
    // by the keyboard, the menu opens at the caret.
    const bool mouse = event->reason() == QContextMenuEvent::Mouse;
    const QPoint at = mouse ? event->pos() : cursorRect().center();
    // The view's own menu, with its link under `at` (in the document's coordinates).
    auto* menu = createStandardContextMenu(
        at + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()));
    menu->setObjectName(QStringLiteral("ArticleMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* first = menu->actions().value(0);
    if (!actionsBefore_.isEmpty()) {
        menu->insertActions(first, actionsBefore_);
        menu->insertSeparator(first);
    }
    if (!actionsAfter_.isEmpty()) {
        menu->addSeparator();
        menu->addActions(actionsAfter_);
    }
    menu->popup(mouse ? event->globalPos() : viewport()->mapToGlobal(at));
    event->accept();
}

void ArticleBrowser::keyPressEvent(QKeyEvent* event) {
    const bool toStart = event->matches(QKeySequence::MoveToStartOfDocument);
    if (toStart || event->matches(QKeySequence::MoveToEndOfDocument)) {
        moveCursor(toStart ? QTextCursor::Start : QTextCursor::End);
        verticalScrollBar()->triggerAction(toStart ? QAbstractSlider::SliderToMinimum
                                                   : QAbstractSlider::SliderToMaximum);
        event->accept();
        return;
    }
    QTextBrowser::keyPressEvent(event);
}

void ArticleBrowser::Explain(const QUrl& url, QString html) {
    const QString kept = html;
    Open(url, {PageStatus::Loaded, std::move(html), {}, {}, {}});
    explained_.insert(WithoutFragment(url), kept);
}

QString ArticleBrowser::StartPage(LoadedPage page) {
    styleSheets_ = std::move(page.styleSheets);
    images_ = std::move(page.images);
    return std::move(page.html);
}

QVariant ArticleBrowser::LoadPageResource(const QUrl& url) {
    const QUrl page = WithoutFragment(url);
    if (!pendingUrl_.isEmpty() && page == pendingUrl_) {
        pendingUrl_.clear();
        return StartPage(std::exchange(pendingPage_, {}));
    }
    // Back, Forward and Reload: the same decision as when the address was first shown.
    if (const auto explained = explained_.constFind(page); explained != explained_.cend())
        return StartPage({PageStatus::Loaded, *explained, {}, {}, {}});
    const QString path = url.toLocalFile();
    if (!opened_.contains(page) && folder_.Inside(path).isEmpty()) {
        return StartPage(
            {PageStatus::Refused,
             article::OwnPage(QStringLiteral("Страница не показана"),
                              QStringLiteral("Страница лежит за пределами папки статей:"), path),
             {},
             {},
             {}});
    }
    return StartPage(Load(path));
}

QVariant ArticleBrowser::loadResource(int type, const QUrl& name) {
    const QUrl url = name.isRelative() ? source().resolved(name) : name;
    if (!url.isLocalFile()) return Refused(type);
    if (type == QTextDocument::HtmlResource) return LoadPageResource(url);
    const QString key = url.toString();
    if (type == QTextDocument::ImageResource) {
        if (const auto image = images_.constFind(key); image != images_.cend()) return *image;
    } else if (type == QTextDocument::StyleSheetResource) {
        const auto sheet = styleSheets_.constFind(key);
        if (sheet != styleSheets_.cend()) return *sheet;
    }
    return Refused(type);
}

}  // namespace windows
