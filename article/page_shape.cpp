/*
 * Judges from a measured PageShape whether the view is given the page: TooComplex checks each
 * bound, and StyleFits weighs style rules against the element count.
 */
#include "page_shape.h"

namespace article {

bool PageShape::TooComplex() const {
    return elementDepth > kMaxElementDepth || tableDepth > kMaxTableDepth ||
           tableCells > kMaxTableCells || nestingWork > kMaxNestingWork ||
           layoutWork > kMaxLayoutWork || (styled && nestingWork > kMaxStyledNestingWork) ||
           !StyleFits(styleSelectors, styleDeclarations, *this);
}

bool StyleFits(qint64 selectors, qint64 declarations, const PageShape& shape) {
    // With no selectors no rule is matched, so declarations alone never make the style too costly.
    if (selectors == 0) return true;
    return selectors * shape.elements <= kMaxStyleWork &&
           declarations * shape.elements <= kMaxDeclarationWork &&
           shape.nestingWork <= kMaxStyledNestingWork;
}
}  // namespace article
