/*
 * An event filter parented to the view keeps the current index in a persistent index while the
 * view lacks the focus, clearing and restoring it with NoUpdate so the selection is never touched.
 */
#include "row_focus.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>

namespace windows {

namespace {

class RowFocusKeeper : public QObject {
public:
    explicit RowFocusKeeper(QAbstractItemView* view) : QObject(view), view_(view) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != view_) return false;
        QItemSelectionModel* selection = view_->selectionModel();
        if (!selection) return false;
        if (event->type() == QEvent::FocusOut && selection->currentIndex().isValid()) {
            // A persistent index follows the row through model changes and becomes invalid if the
            // row is removed, so a removed row is never made current again.
            putAside_ = selection->currentIndex();
            selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        } else if (event->type() == QEvent::FocusIn && !selection->currentIndex().isValid() &&
                   putAside_.isValid()) {
            // Before the view's own handling, which would otherwise make the first row current.
            selection->setCurrentIndex(putAside_, QItemSelectionModel::NoUpdate);
        }
        return false;
    }

private:
    QAbstractItemView* view_;
    QPersistentModelIndex putAside_;
};

}  // namespace

void CurrentRowOnlyWithFocus(QAbstractItemView* view) {
    // The view is the filter's parent, so the filter is deleted with the view.
    view->installEventFilter(new RowFocusKeeper(view));
}

}  // namespace windows
