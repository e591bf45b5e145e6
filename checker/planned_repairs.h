#pragma once
// Which findings the repairs of --fix take away, so that a dry run can list the findings
// that its repairs would leave.
#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "checker.h"
#include "fixer.h"

namespace checker {

class PlannedRepairs {
public:
    explicit PlannedRepairs(const std::vector<FixChange>& changes);

    // Whether a repair among the changes takes the finding away: the mark added takes
    // utf8-without-mark, a temporary file removed left-temporary, blanks removed
    // blank-at-bar, a line moved wrong-file and fallback-has-own-file (and blank-at-bar when
    // its blanks went too). Lines kept as they are keep their findings.
    bool Repairs(const Finding& finding) const;

private:
    // The kinds repaired at a file's line (0: the file), as bits by Kind.
    std::map<std::pair<std::string, std::size_t>, unsigned> repaired_;
};

}  // namespace checker
