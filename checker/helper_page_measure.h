#pragma once
// Pages measured by the viewer's own page helper, the program beside the checker, so that
// the checker refuses exactly what the viewer would.
#include <string>

#include "checker.h"

namespace checker {

// The helper at helperProgram; a QCoreApplication must exist while the measure is used.
// `missing` is set when the helper cannot be started: the pages are then not measured.
PageMeasure HelperPageMeasure(const std::u16string& helperProgram, bool& missing);

}  // namespace checker
