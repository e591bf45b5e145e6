#pragma once
// Qt reports a list's current row as focused to assistive technology whether or not the
// list has the focus, so a screen reader kept hearing a row as focused while the user typed
// in the field. The list's current row is therefore kept only while the list has the focus.
class QAbstractItemView;

namespace windows {

// From now on, view's current row is put aside when the focus leaves view and taken back
// when it returns; the selection stays as it is.
void CurrentRowOnlyWithFocus(QAbstractItemView* view);

}  // namespace windows
