#pragma once
// The roles assistive technology hears for the program's own widget classes: the main window
// and the viewer are windows (a plain QWidget would be a "filler"), panels are panes (a
// QFrame would be a "frame", which is a top-level role), the splitter a splitter, the find
// bar a group of its own, and the article a document whose text can be read (a
// QTextBrowser would be a "label"). The application is named «Целитор» for assistive
// technology, whatever the executable's name that captions message boxes.
class QString;
class QWidget;

namespace windows {

// Installs the roles once; later calls do nothing. Call before the first window is shown.
void InstallAccessibleRoles();

// Has a screen reader speak text at once without moving the focus: a hidden notification in
// the window of `where` takes the text as its name and appears, which AT-SPI passes on as a
// notification's state-changed:showing, the event screen readers speak. Each call appears
// anew, so the same text said twice is spoken twice.
void Announce(QWidget* where, const QString& text);

}  // namespace windows
