#pragma once
// The grid a table's layout holds: a position for every row and column, whether a cell
// fills it or not, so a wide cell in one row widens every row. A cell spanning rows takes
// its columns in the rows below as well.
#include <vector>

#include <QtGlobal>

namespace article {

class TableGrid {
public:
    // Each returns how many positions the grid grew by.
    qint64 StartRow();
    qint64 AddCell(int columnSpan, int rowSpan);

private:
    struct Spanning {
        qint64 lastRow;
        int columns;
    };
    qint64 Grow(qint64 columns);

    qint64 row_ = 0;
    qint64 lastRow_ = 0;
    qint64 columns_ = 0;
    qint64 widest_ = 0;
    qint64 area_ = 0;
    std::vector<Spanning> spanning_;
};

}  // namespace article
