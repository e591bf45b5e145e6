// The tests run from a folder of their own: the viewer's page helper is the one built
// beside the program.
#include "page_helper.h"

namespace {

const bool kHelperChosen = [] {
    page_measure::PageHelper::SetProgram(QStringLiteral(TSL_PAGE_HELPER));
    return true;
}();

}  // namespace
