#pragma once
// The viewer's HTML view, which shows only what the page helper measured: the prepared
// page and the resources it loaded for it.
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QTextBrowser>
#include <QUrl>

#include "article_folder.h"
#include "page_loading.h"

namespace windows {

// A QTextBrowser whose pages and resources all come through here. Pages are read by
// LoadPage, which has the page helper prepare and measure them; a missing, unreadable or
// refused page shows our own page. Images and style sheets are those the helper loaded
// for the page (see page_resources.h), images decoded and scaled by it; the view decodes
// no image itself, and anything else a page names is left out.
class ArticleBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit ArticleBrowser(QWidget* parent = nullptr);

    void SetArticleFolder(const QString& root) { folder_ = article::ArticleFolder(root); }
    const article::ArticleFolder& Folder() const { return folder_; }

    // Reads the page at the path for this view: its folder and its font.
    LoadedPage Load(const QString& path) const;
    // Whether the page shown would still pass the helper's measuring in that font: a larger
    // font lays a page out taller and paints it slower than it was measured.
    bool ShownPageFits(const QFont& font) const;
    // Shows a page already read at the given address; the address goes into the history
    // as setSource would put it there. Going back to that address later reads it again.
    void Open(const QUrl& url, LoadedPage page);
    // Shows our own page at the address; going back to it shows the same page again.
    void Explain(const QUrl& url, QString html);

    // The context menu: `before`, the view's own actions (copying, selecting), then `after`;
    // a separator parts each group from the next.
    void SetContextActions(QList<QAction*> before, QList<QAction*> after);

protected:
    QVariant loadResource(int type, const QUrl& name) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Ctrl+Home and Ctrl+End go to the top and the end of the page, the caret with them.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QVariant LoadPageResource(const QUrl& url);
    // The page shown from now on, with what it names.
    QString StartPage(LoadedPage page);

    article::ArticleFolder folder_;
    QList<QAction*> actionsBefore_;
    QList<QAction*> actionsAfter_;
    QUrl pendingUrl_;
    LoadedPage pendingPage_;
    // Addresses that showed our own page instead of what they name, and those opened.
    QHash<QUrl, QString> explained_;
    QSet<QUrl> opened_;
    // What the page being shown names.
    QHash<QString, QString> styleSheets_;
    QHash<QString, QImage> images_;
};

}  // namespace windows
