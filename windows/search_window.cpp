/*
 * Builds a window with a field, a status line and a result list whose rows carry the question or
 * page they lead to. Every edit of the field, and the keeper's Ready signal, reruns the search
 * from scratch. While the keeper has no index, the status says so and the keeper is asked for one.
 * The window filters keys and double clicks to move between field and list and to turn a chosen
 * row into QuestionChosen or PageChosen.
 */
#include "search_window.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QVBoxLayout>

#include "Unit1.h"
#include "knowledge_index_keeper.h"
#include "row_focus.h"
#include "window_frame.h"

namespace windows {
namespace {

// Each row stores its targets under these roles, and Choose reads them back.
constexpr int kQuestionRole = Qt::UserRole;
constexpr int kPageRole = Qt::UserRole + 1;
constexpr int kMostResults = 50;

// Drops every kMarkStart and kMarkEnd character, then simplified() trims the ends and collapses
// inner whitespace, so "a\n  b " becomes "a b".
QString WithoutMarks(const std::u16string& snippet) {
    QString text = QString::fromStdU16String(snippet);
    text.remove(QChar(search::kMarkStart));
    text.remove(QChar(search::kMarkEnd));
    return text.simplified();
}

}  // namespace

QString ResultText(const QString& title, const QString& snippet) {
    // An empty snippet leaves the title alone: ("Q", "") gives "Q", while ("Q", "x") gives "Q —
    // x".
    return snippet.isEmpty() ? title : title + QStringLiteral(" — ") + snippet;
}

TSearch::TSearch(KnowledgeIndexKeeper& keeper, QWidget* parent)
    : QWidget(parent, Qt::Window), keeper_(keeper) {
    setObjectName(QStringLiteral("Search"));
    setWindowTitle(QStringLiteral("Поиск по базе знаний"));
    setAccessibleName(windowTitle());
    setWindowIcon(ProgramIcon());
    resize(640, 480);

    SearchEdit = new QLineEdit(this);
    SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
    SearchEdit->setAccessibleName(QStringLiteral("Слова для поиска"));
    SearchEdit->setPlaceholderText(QStringLiteral("Слова из вопросов, ответов и статей"));
    SearchEdit->setClearButtonEnabled(true);
    SearchEdit->installEventFilter(this);
    SearchStatus = new QLabel(this);
    SearchStatus->setObjectName(QStringLiteral("SearchStatus"));
    SearchResults = new QListWidget(this);
    SearchResults->setObjectName(QStringLiteral("SearchResults"));
    SearchResults->setAccessibleName(QStringLiteral("Найдено"));
    SearchResults->setWordWrap(true);
    SearchResults->setUniformItemSizes(false);
    SearchResults->setSpacing(3);
    SearchResults->setAlternatingRowColors(true);
    SearchResults->installEventFilter(this);
    // Double clicks reach the list's viewport rather than the list itself, so the viewport is
    // filtered as well.
    SearchResults->viewport()->installEventFilter(this);
    CurrentRowOnlyWithFocus(SearchResults);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SearchEdit);
    layout->addWidget(SearchStatus);
    layout->addWidget(SearchResults, 1);

    connect(SearchEdit, &QLineEdit::textChanged, this, &TSearch::Refresh);
    // When the index becomes ready, this replaces the waiting message with results for whatever is
    // typed.
    connect(&keeper_, &KnowledgeIndexKeeper::Ready, this, &TSearch::Refresh);
}

void TSearch::Open(const QString& text) {
    // An empty text keeps the previous query, so reopening shows the last search again.
    if (!text.isEmpty()) SearchEdit->setText(text);
    show();
    raise();
    activateWindow();
    SearchEdit->setFocus(Qt::OtherFocusReason);
    SearchEdit->selectAll();
    // Called directly because setText with unchanged text emits no textChanged, and the index may
    // have become ready since.
    Refresh();
}

void TSearch::Refresh() {
    const QString text = SearchEdit->text().trimmed();
    // Old rows go first, so an empty query or a missing index always leaves the list empty.
    SearchResults->clear();
    if (text.isEmpty()) {
        SearchStatus->clear();
        return;
    }
    const std::shared_ptr<const search::KnowledgeIndex> index = keeper_.Index();
    if (!index) {
        SearchStatus->setText(keeper_.Failed() ? QStringLiteral("Поиск недоступен.")
                                               : QStringLiteral("Ищу…"));
        // Asks again on every refresh without an index; the later Ready signal reruns this method.
        keeper_.Request();
        return;
    }
    const std::vector<search::Found> found = index->Search(text.toStdU16String(), kMostResults);
    for (const search::Found& row : found) {
        const QString snippet = WithoutMarks(row.snippet);
        auto* item = new QListWidgetItem(ResultText(QString::fromStdU16String(row.title), snippet),
                                         SearchResults);
        item->setData(kQuestionRole, QString::fromStdU16String(row.question));
        item->setData(kPageRole, QString::fromStdU16String(row.page));
        item->setToolTip(snippet);
    }
    SearchStatus->setText(found.empty() ? QStringLiteral("Ничего не найдено.")
                                        : QStringLiteral("Найдено: %1").arg(found.size()));
}

void TSearch::Choose(const QListWidgetItem* item) {
    if (!item) return;
    const QString question = item->data(kQuestionRole).toString();
    const QString page = item->data(kPageRole).toString();
    // A row with a question opens the question even if it also has a page; a row with neither does
    // nothing.
    if (!question.isEmpty()) {
        emit QuestionChosen(question);
    } else if (!page.isEmpty()) {
        emit PageChosen(page);
    }
}

bool TSearch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The event is consumed, so the field does not also act on Enter or Down.
        if (watched == SearchEdit && (enter || key->key() == Qt::Key_Down) &&
            SearchResults->count() > 0) {
            SearchResults->setFocus(Qt::TabFocusReason);
            SearchResults->setCurrentRow(0);
            return true;
        }
        if (watched == SearchResults && enter) {
            Choose(SearchResults->currentItem());
            return true;
        }
        if (watched == SearchResults && key->key() == Qt::Key_Up &&
            SearchResults->currentRow() <= 0) {
            SearchEdit->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    if (watched == SearchResults->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        Choose(SearchResults->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TSearch::showEvent(QShowEvent* event) {
    // Placed only once, on the first show the program itself causes; later shows keep the place
    // the user left.
    if (!placed_ && !event->spontaneous()) {
        placed_ = true;
        if (const QScreen* where = screen()) {
            // With no frame known, the window is fitted and centred as if it had none.
            const QMargins frame = FrameBeforeShow(this).value_or(QMargins());
            const QRect area = where->availableGeometry();
            // With 640x480 on an 800x600 area at (0,0) and no frame, the size stays 640x480 and it
            // lands at (80,60).
            setGeometry(
                CentredClient(FittedClient(size(), frame, area, QSize(320, 240)), frame, area));
        }
    }
    QWidget::showEvent(event);
}

}  // namespace windows
