#pragma once
// Measuring a page as the viewer would show it: prepared, laid out at the narrowest width
// the viewer allows and painted at its top, middle and end, with the images it names
// decoded and scaled to the size they are shown at. The page helper does this in a
// process of its own, under limits of memory and CPU time.
#include "page_protocol.h"

namespace page_measure {

// Qt's layout never finishes a document much taller than 8 million pixels. A page is
// measured at the narrowest width and the font it is opened in; the margin leaves room for
// larger letters.
inline constexpr qreal kMaxLaidOutHeight = 2'500'000.0;

PageAnswer MeasurePage(const PageRequest& request);

}  // namespace page_measure
