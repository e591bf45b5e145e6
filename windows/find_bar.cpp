/*
 * Searches the text of a QTextEdit and steps through the matches. Each change of the field
 * collects every case-insensitive match, block by block, as start positions in document order, and
 * all matches share one length. Select highlights the matches around the current one as extra
 * selections, moves the caret there and scrolls. ShowState then updates the count, the field's
 * colour and the buttons. current_ is an index into the starts or -1, and closing the bar clears
 * both.
 */
#include "find_bar.h"

#include <algorithm>

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

namespace windows {

namespace {

// Backgrounds for the other matches, for the current match, and for the field when nothing is
// found.
const QColor kMatchColour(255, 236, 120);
const QColor kCurrentColour(255, 150, 50);
const QColor kNotFoundColour(255, 210, 210);
// The bar sits on the viewer's light tool panel: its texts are dark under any colour scheme.
const QColor kBarText(0, 0, 0);

// What the count is, for assistive technology; its name is the count itself once shown.
const QString kCountName = QStringLiteral("Число совпадений");

const QString kClearName = QStringLiteral("Очистить поле поиска");

// Highlights are laid on this many matches either side of the current one, so that a
// one-letter search in a long page stays quick.
constexpr qsizetype kHighlightReach = 1000;

// A non-breaking space on the page matches a typed space, as in a browser.
QString Searchable(QString text) {
    // Each non-breaking space is replaced one for one, so the length is unchanged and offsets into
    // the searchable text equal offsets in the block.
    text.replace(QChar::Nbsp, u' ');
    return text;
}

// With tab focus only, a click on a button leaves the focus in the field, so typing can go on.
QToolButton* MakeButton(const QString& name, const QString& tip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

}  // namespace

FindBar::FindBar(QTextEdit* view, QWidget* parent) : QWidget(parent), view_(view) {
    setObjectName(QStringLiteral("FindBar"));
    setAccessibleName(QStringLiteral("Поиск на странице"));
    FindEdit = new QLineEdit(this);
    FindEdit->setObjectName(QStringLiteral("FindEdit"));
    FindEdit->setPlaceholderText(QStringLiteral("Найти на странице"));
    FindEdit->setAccessibleName(QStringLiteral("Текст для поиска"));
    // The filter catches Return and Enter in the field to step between matches.
    FindEdit->installEventFilter(this);
    // Kept so that ShowState can restore the field's colours after showing the not-found colour.
    normalPalette_ = FindEdit->palette();

    FindPrevButton = MakeButton(QStringLiteral("FindPrevButton"),
                                QStringLiteral("Предыдущее совпадение (Shift+F3)"), this);
    FindNextButton = MakeButton(QStringLiteral("FindNextButton"),
                                QStringLiteral("Следующее совпадение (F3)"), this);
    FindCount = new QLabel(this);
    FindCount->setObjectName(QStringLiteral("FindCount"));
    FindCount->setAccessibleDescription(kCountName);
    QPalette countPalette = FindCount->palette();
    countPalette.setColor(QPalette::WindowText, kBarText);
    FindCount->setPalette(countPalette);
    // Wide enough for four-digit counts, so the layout does not shift as the count changes.
    FindCount->setMinimumWidth(
        FindCount->fontMetrics().horizontalAdvance(QStringLiteral("9999 из 9999")));
    FindCloseButton =
        MakeButton(QStringLiteral("FindCloseButton"), QStringLiteral("Закрыть поиск (Esc)"), this);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(FindEdit, 1);
    layout->addWidget(FindPrevButton);
    layout->addWidget(FindNextButton);
    layout->addWidget(FindCount);
    layout->addWidget(FindCloseButton);
    FindEdit->setMinimumWidth(160);
    FindEdit->setMaximumWidth(280);
    // The trailing stretch takes the spare width, keeping the field and buttons together at the
    // left.
    layout->addStretch(0);

    // Each edit searches again from the current match's start, so extending the text keeps the
    // same match while it still matches.
    connect(FindEdit, &QLineEdit::textChanged, this, [this] { Search(SearchStart()); });
    connect(FindPrevButton, &QToolButton::clicked, this, &FindBar::FindPrevious);
    connect(FindNextButton, &QToolButton::clicked, this, &FindBar::FindNext);
    connect(FindCloseButton, &QToolButton::clicked, this, &FindBar::CloseBar);
    ShowState();
}

void FindBar::SetIconsOnce() {
    if (iconsSet_) return;
    iconsSet_ = true;
    FindEdit->setClearButtonEnabled(true);
    // The field's own clear button has neither text nor tooltip of its own.
    for (QAction* action : FindEdit->actions()) {
        action->setText(kClearName);
        action->setToolTip(kClearName);
    }
    for (QToolButton* button : FindEdit->findChildren<QToolButton*>())
        button->setAccessibleName(kClearName);
    FindPrevButton->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    FindNextButton->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    FindCloseButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
}

void FindBar::Open() {
    SetIconsOnce();
    const bool wasHidden = isHidden();
    show();
    FindEdit->setFocus(Qt::ShortcutFocusReason);
    FindEdit->selectAll();
    // A bar already open keeps its matches. Only a newly shown bar searches, and because closing
    // left current_ at -1, it searches from the top of the view.
    if (wasHidden) Search(SearchStart());
}

void FindBar::CloseBar() {
    hide();
    starts_.clear();
    current_ = -1;
    view_->setExtraSelections({});
    view_->setFocus(Qt::OtherFocusReason);
    ShowState();
}

void FindBar::FindNext() { Step(+1); }

void FindBar::FindPrevious() { Step(-1); }

// A search from position 0 selects the first match, since it is the first start at or after 0.
void FindBar::Refresh() {
    if (isHidden()) return;
    Search(0);
}

// On a hidden bar, a step opens it instead. With no matches, a step searches again. Otherwise it
// wraps: with 5 matches, current 0 and direction -1 give (0 - 1 + 5) % 5 = 4.
void FindBar::Step(int direction) {
    if (isHidden()) {
        Open();
        return;
    }
    if (starts_.isEmpty()) {
        Search(SearchStart());
        return;
    }
    const qsizetype count = starts_.size();
    Select((current_ + direction + count) % count);
}

// With no current match, the search starts from the block shown at the viewport's top-left corner.
int FindBar::SearchStart() const {
    if (current_ >= 0) return starts_[current_];
    return view_->cursorForPosition(QPoint(0, 0)).block().position();
}

// Each block is searched on its own, so a match never spans two blocks. The next search begins
// after the previous match, so matches do not overlap: "aa" in "aaaa" gives offsets 0 and 2.
void FindBar::Search(int from) {
    starts_.clear();
    current_ = -1;
    const QString needle = Searchable(FindEdit->text());
    length_ = static_cast<int>(needle.size());
    if (!needle.isEmpty()) {
        for (QTextBlock block = view_->document()->begin(); block.isValid(); block = block.next()) {
            const QString text = Searchable(block.text());
            for (qsizetype at = text.indexOf(needle, 0, Qt::CaseInsensitive); at >= 0;
                 at = text.indexOf(needle, at + needle.size(), Qt::CaseInsensitive)) {
                starts_.append(block.position() + static_cast<int>(at));
            }
        }
    }
    if (starts_.isEmpty()) {
        view_->setExtraSelections({});
        ShowState();
        return;
    }
    // The starts are sorted because blocks and offsets are visited in order. With starts {10, 40,
    // 90}, from 50 gives index 2, and from 100 finds none and wraps to 0.
    const auto first = std::lower_bound(starts_.cbegin(), starts_.cend(), from);
    Select(first == starts_.cend() ? 0 : first - starts_.cbegin());
}

void FindBar::Select(qsizetype index) {
    current_ = index;
    QList<QTextEdit::ExtraSelection> selections;
    // Only matches within kHighlightReach of the current one are highlighted. For index 1500 that
    // is 500 up to but not including 2501, cut at the list's size.
    const qsizetype low = std::max<qsizetype>(0, index - kHighlightReach);
    const qsizetype high = std::min(starts_.size(), index + kHighlightReach + 1);
    QTextCursor current;
    for (qsizetype i = low; i < high; ++i) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(view_->document());
        selection.cursor.setPosition(starts_[i]);
        selection.cursor.setPosition(starts_[i] + length_, QTextCursor::KeepAnchor);
        selection.format.setBackground(i == index ? kCurrentColour : kMatchColour);
        if (i == index) current = selection.cursor;
        selections.append(selection);
    }
    view_->setExtraSelections(selections);

    // Bring the match to the middle of the view unless it is already in sight.
    QTextCursor caret(current);
    // The caret is collapsed at the match's start: the highlight comes from the extra selections,
    // not from a text selection.
    caret.setPosition(current.selectionStart());
    const QRect where = view_->cursorRect(caret);
    if (!view_->viewport()->rect().contains(where)) {
        QScrollBar* bar = view_->verticalScrollBar();
        // The scroll moves the match's centre to the viewport's middle. A centre at y 900 in a
        // 400-pixel viewport adds 700.
        bar->setValue(bar->value() + where.center().y() - view_->viewport()->height() / 2);
    }
    view_->setTextCursor(caret);
    // Also covers the horizontal direction, which the scroll above leaves alone.
    view_->ensureCursorVisible();
    ShowState();
}

void FindBar::ShowState() {
    // Not found only while the bar is shown and the field holds text that has no match.
    const bool notFound = !FindEdit->text().isEmpty() && starts_.isEmpty() && !isHidden();
    if (FindEdit->text().isEmpty() || isHidden()) {
        FindCount->clear();
    } else if (notFound) {
        FindCount->setText(QStringLiteral("Не найдено"));
    } else {
        // The count is shown 1-based, so the first match of 7 reads "1 из 7".
        FindCount->setText(QStringLiteral("%1 из %2").arg(current_ + 1).arg(starts_.size()));
    }
    // The label's accessible name is the count itself, or the description when the label is empty.
    FindCount->setAccessibleName(FindCount->text().isEmpty() ? kCountName : FindCount->text());
    QPalette palette = normalPalette_;
    if (notFound) {
        palette.setColor(QPalette::Base, kNotFoundColour);
        palette.setColor(QPalette::Text, kBarText);
    }
    FindEdit->setPalette(palette);
    FindPrevButton->setEnabled(!starts_.isEmpty());
    FindNextButton->setEnabled(!starts_.isEmpty());
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FindEdit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Return or Enter steps to the next match, and with Shift to the previous one. The key is
        // consumed so the field gets nothing.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ShiftModifier) {
                FindPrevious();
            } else {
                FindNext();
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace windows
