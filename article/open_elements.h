#pragma once
// The elements open at a point of an article page, innermost last, as its preparation
// writes it: closing one writes its end tag. Each table keeps its grid, and the page's
// shape learns the deepest nesting and the grid positions of every row.
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <vector>

#include <QHash>
#include <QString>
#include <QStringView>

#include "page_shape.h"
#include "table_grid.h"

namespace article {

// Holds the index of each name's and each table part's innermost entry, so that end tags
// and cells find what they close without searching.
class OpenElements {
public:
    OpenElements(QString& out, PageShape& shape) : out_(out), shape_(shape) {}

    int Depth() const { return static_cast<int>(names_.size()); }
    int Tables() const { return tables_; }
    const QString& Top() const { return names_.back(); }
    bool IsOpen(const QString& name) const { return counts_.value(name) > 0; }
    // Whether every open element has one of these names.
    bool OnlyOpen(std::initializer_list<QStringView> names) const;

    void Push(const QString& name);
    // Closes the innermost open element of this name and everything opened inside it.
    void CloseThrough(const QString& name);
    // Closes what was opened inside the element at this index.
    void CloseAbove(std::size_t index);

    // The innermost open table or row: its index, or nullopt.
    std::optional<std::size_t> InnermostTablePart() const;
    const QString& NameAt(std::size_t index) const { return names_[index]; }
    // The innermost open element among these names, or an empty view.
    QStringView Innermost(std::initializer_list<QStringView> among) const;
    // Whether the innermost open table or row has no cell open inside it.
    bool OutsideCell() const;

    // The grid of the innermost open table; a cell is only ever placed inside one.
    TableGrid& Grid() { return grids_.back().grid; }

private:
    void PopTop();

    QString& out_;
    PageShape& shape_;
    std::vector<QString> names_;
    std::vector<std::size_t> tableParts_;
    QHash<QString, int> counts_;
    struct OwnedGrid {
        std::size_t owner;  // the index of the element it belongs to
        TableGrid grid;
    };
    std::vector<OwnedGrid> grids_;
    int tables_ = 0;
};

}  // namespace article
