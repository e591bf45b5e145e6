/*
 * Keeps the stack of open elements that the page preparation writes. Push records the name, its
 * count, the index of each table or row and a new grid for each table, and updates the page shape.
 * Every close goes through PopTop, which writes the end tag to the shared output and undoes each
 * of those records, so the indexes stay in step with the name stack.
 */
#include "open_elements.h"

#include <algorithm>

namespace article {

bool OpenElements::OnlyOpen(std::initializer_list<QStringView> names) const {
    int among = 0;
    // counts_ holds every open element, so the sum equals Depth only when no name outside the list
    // is open.
    for (const QStringView name : names) among += counts_.value(name.toString());
    return among == Depth();
}

void OpenElements::Push(const QString& name) {
    names_.push_back(name);
    ++counts_[name];
    if (name == u"table" || name == u"tr") tableParts_.push_back(names_.size() - 1);
    if (name == u"table") {
        ++tables_;
        shape_.tableDepth = std::max(shape_.tableDepth, tables_);
        grids_.push_back({names_.size() - 1, {}});
    }
    // A row starts a new row in the innermost table's grid, so a row must be pushed only while a
    // table is open.
    if (name == u"tr") shape_.tableCells += grids_.back().grid.StartRow();
    shape_.elementDepth = std::max(shape_.elementDepth, Depth());
}

void OpenElements::CloseThrough(const QString& name) {
    while (!names_.empty()) {
        // The name is compared before popping, so the element of that name is closed too and the
        // loop then stops.
        const bool last = names_.back() == name;
        PopTop();
        if (last) return;
    }
}

// The element at the index itself stays open; an index at the top closes nothing.
void OpenElements::CloseAbove(std::size_t index) {
    while (names_.size() > index + 1) PopTop();
}

std::optional<std::size_t> OpenElements::InnermostTablePart() const {
    if (tableParts_.empty()) return std::nullopt;
    return tableParts_.back();
}

QStringView OpenElements::Innermost(std::initializer_list<QStringView> among) const {
    for (std::size_t k = names_.size(); k-- > 0;) {
        if (std::find(among.begin(), among.end(), names_[k]) != among.end()) return names_[k];
    }
    return {};
}

bool OpenElements::OutsideCell() const {
    if (tableParts_.empty()) return false;
    // Only elements above the innermost table or row are checked, so a cell of an outer table does
    // not count.
    for (std::size_t k = tableParts_.back() + 1; k < names_.size(); ++k) {
        if (names_[k] == u"td" || names_[k] == u"th") return false;
    }
    return true;
}

void OpenElements::PopTop() {
    const QString& name = names_.back();
    out_ += u"</";
    out_ += name;
    out_ += u'>';
    if (--counts_[name] == 0) counts_.remove(name);
    // The indices are compared with the top's index before names_ shrinks, since name refers into
    // names_ until the last line.
    if (!tableParts_.empty() && tableParts_.back() == names_.size() - 1) tableParts_.pop_back();
    if (name == u"table") --tables_;
    if (!grids_.empty() && grids_.back().owner == names_.size() - 1) grids_.pop_back();
    names_.pop_back();
}

}  // namespace article
