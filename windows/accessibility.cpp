/*
 * Maps the program's own widget classes, by class name, to the roles assistive technology reports,
 * through one accessibility factory installed once, and gives the article view a text interface
 * that reads, selects and locates text by positions in the view's QTextDocument. Announce speaks
 * through hidden notification widgets: each window keeps up to four of them as direct children,
 * and a counter stored on the window picks the next one in turn. Consecutive announcements
 * therefore rename different widgets.
 */
#include "accessibility.h"

#include <algorithm>

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>

namespace windows {
namespace {

// The article: a document, read-only, whose text assistive technology reads by position.
// Positions are those of the view's QTextDocument.
class ArticleAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ArticleAccessible(QTextEdit* view) : QAccessibleWidget(view, QAccessible::Document) {}

    // Only the text interface is added here; every other interface type is answered by the
    // widget's own implementation.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    // The view has a single selection, its text cursor. Any index other than 0, or a cursor
    // without a selection, reports the empty range 0..0.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        const QTextCursor cursor = View()->textCursor();
        const bool selected = selectionIndex == 0 && cursor.hasSelection();
        *startOffset = selected ? cursor.selectionStart() : 0;
        *endOffset = selected ? cursor.selectionEnd() : 0;
    }
    int selectionCount() const override { return View()->textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex != 0) return;
        QTextCursor cursor = View()->textCursor();
        cursor.clearSelection();
        View()->setTextCursor(cursor);
    }
    // The selection index is ignored because the view holds only one selection. Range clamps both
    // offsets, so out-of-range values select up to the text's ends.
    void setSelection(int, int startOffset, int endOffset) override {
        View()->setTextCursor(Range(startOffset, endOffset));
    }
    int cursorPosition() const override { return View()->textCursor().position(); }
    void setCursorPosition(int position) override {
        View()->setTextCursor(Range(position, position));
    }

    // The widget's own texts (name, description ...) stay as the widget gives them.
    using QAccessibleWidget::text;
    QString text(int startOffset, int endOffset) const override {
        // One character for one position: the document's separators of paragraphs, lines
        // and table cells read as line breaks.
        QString text = Range(startOffset, endOffset).selectedText();
        for (QChar& c : text) {
            const char16_t unit = c.unicode();
            if (unit == QChar::ParagraphSeparator || unit == QChar::LineSeparator ||
                unit == 0xFDD0 || unit == 0xFDD1)
                c = u'\n';
        }
        return text;
    }
    // QTextDocument counts a final paragraph separator that is not part of the text, hence the
    // minus one. std::max keeps an empty document at 0.
    int characterCount() const override {
        return std::max(0, View()->document()->characterCount() - 1);
    }

    // A caret rectangle is only a thin line. It is widened to reach the next position's caret when
    // both are on the same line and the next lies to the right. At a line end the caret's own
    // rectangle stays. The result is moved from viewport to screen coordinates.
    QRect characterRect(int offset) const override {
        const QTextCursor at = Range(offset, offset);
        QRect rect = View()->cursorRect(at);
        QTextCursor next = at;
        next.movePosition(QTextCursor::NextCharacter);
        const QRect after = View()->cursorRect(next);
        if (after.top() == rect.top() && after.left() > rect.left())
            rect.setRight(after.left() - 1);
        return QRect(View()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
    }
    // The point arrives in screen coordinates and is mapped into the viewport before asking the
    // view for the position under it.
    int offsetAtPoint(const QPoint& point) const override {
        return View()->cursorForPosition(View()->viewport()->mapFromGlobal(point)).position();
    }
    void scrollToSubstring(int startIndex, int endIndex) override {
        // The substring's start is brought to the top of the view unless it is in sight.
        (void)endIndex;
        const QRect start = View()->cursorRect(Range(startIndex, startIndex));
        if (View()->viewport()->rect().contains(start)) return;
        QScrollBar* bar = View()->verticalScrollBar();
        // start.top() is measured from the viewport's top, so adding it to the scroll value puts
        // the start on the first row. For example, value 500 and top 900 give 1400.
        bar->setValue(bar->value() + start.top());
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        // No attributes are told: the whole text shares the empty set.
        (void)offset;
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    QTextEdit* View() const { return static_cast<QTextEdit*>(widget()); }

    // Both ends are clamped into 0..characterCount: in a 300-character text, -5 becomes 0 and
    // 10000 becomes 300. start is the anchor, so start greater than end gives a backward
    // selection.
    QTextCursor Range(int start, int end) const {
        const int count = characterCount();
        QTextCursor cursor(View()->document());
        cursor.setPosition(std::clamp(start, 0, count));
        cursor.setPosition(std::clamp(end, 0, count), QTextCursor::KeepAnchor);
        return cursor;
    }
};

// The object name of a window's notification, a plain QWidget.
constexpr char kAnnouncement[] = "Announcement";

class ProgramAccessible : public QAccessibleApplication {
public:
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return QStringLiteral("Целитор");
        return QAccessibleApplication::text(t);
    }
};

// Qt calls this for each object needing an accessible interface. Returning nullptr leaves the
// object to Qt's other factories and defaults. Class names carry the namespace, and a plain
// QWidget is matched only by its object name.
QAccessibleInterface* ProgramRoles(const QString& className, QObject* object) {
    if (object == QCoreApplication::instance()) return new ProgramAccessible;
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    if (className == QLatin1String("QWidget") &&
        widget->objectName() == QLatin1String(kAnnouncement))
        return new QAccessibleWidget(widget, QAccessible::Notification);
    if (className == QLatin1String("windows::TForm1") ||
        className == QLatin1String("windows::Thtv"))
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (className == QLatin1String("windows::Panel"))
        return new QAccessibleWidget(widget, QAccessible::Pane);
    if (className == QLatin1String("windows::Splitter"))
        return new QAccessibleWidget(widget, QAccessible::Splitter);
    if (className == QLatin1String("windows::FindBar"))
        return new QAccessibleWidget(widget, QAccessible::Grouping);
    if (className == QLatin1String("windows::ArticleBrowser"))
        return new ArticleAccessible(static_cast<QTextEdit*>(widget));
    return nullptr;
}

}  // namespace

// The function-local static is initialised once, even across threads, so the factory is installed
// a single time.
void InstallAccessibleRoles() {
    static const bool installed = [] {
        QAccessible::installFactory(ProgramRoles);
        return true;
    }();
    (void)installed;
}

void Announce(QWidget* where, const QString& text) {
    // A screen reader asks for the name after the event arrives: an announcement made right
    // after another would rename the first before it is read. So each of a few in turn.
    constexpr int kNotes = 4;
    QWidget* window = where->window();
    QList<QWidget*> notes =
        window->findChildren<QWidget*>(QLatin1String(kAnnouncement), Qt::FindDirectChildrenOnly);
    // One new note is created per call until there are four. Calls 1 to 4 use notes 0 to 3, and
    // call 5 wraps back to note 0.
    if (notes.size() < kNotes) {
        // The factory must be in place before the note first appears, or it would not be reported
        // with the Notification role.
        InstallAccessibleRoles();
        auto* note = new QWidget(window);
        note->setObjectName(QLatin1String(kAnnouncement));
        note->setFocusPolicy(Qt::NoFocus);
        note->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Shown, it takes no room: it is there only for assistive technology.
        note->setGeometry(0, 0, 0, 0);
        note->hide();
        notes.append(note);
    }
    // The count lives on the window as a dynamic property, so each window rotates through its own
    // notes.
    const QVariant last = window->property("announcementsMade");
    const int made = last.isValid() ? last.toInt() : 0;
    window->setProperty("announcementsMade", made + 1);
    QWidget* note = notes.at(made % notes.size());
    // Hiding first makes show() a real change of visibility even for a note still shown, so every
    // call produces a fresh showing event.
    note->hide();
    note->setAccessibleName(text);
    note->show();
}

}  // namespace windows
