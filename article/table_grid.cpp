/*
 * Counts grid positions as rows and cells arrive; both calls update row, spans and widest row,
 * then Grow returns the area's gain.
 */
#include "table_grid.h"

#include <algorithm>

namespace article {

qint64 TableGrid::StartRow() {
    ++row_;
    columns_ = 0;
    std::erase_if(spanning_, [&](const Spanning& cell) { return cell.lastRow < row_; });
    for (const Spanning& cell : spanning_) columns_ += cell.columns;
    return Grow(columns_);
}

qint64 TableGrid::AddCell(int columnSpan, int rowSpan) {
    if (row_ == 0) StartRow();
    columns_ += columnSpan;
    if (rowSpan > 1) spanning_.push_back({row_ + rowSpan - 1, columnSpan});
    lastRow_ = std::max(lastRow_, row_ + rowSpan - 1);
    return Grow(columns_);
}

qint64 TableGrid::Grow(qint64 columns) {
    widest_ = std::max(widest_, columns);
    // Rows already reached by a span count: a 2-row cell in row 1, 3 wide, gives 2*3=6.
    const qint64 area = std::max(row_, lastRow_) * widest_;
    const qint64 grown = area - area_;
    area_ = area;
    return grown;
}

}  // namespace article
