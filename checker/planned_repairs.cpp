/*
 * Indexes which kinds of finding the planned changes take away, by file and line, so that each
 * finding can be looked up. Each Kind is one bit of an unsigned.
 */
#include "planned_repairs.h"

#include "finding_kinds.h"

namespace checker {

namespace {

constexpr unsigned Bit(Kind kind) { return 1u << static_cast<unsigned>(kind); }
static_assert(std::size(kKinds) <= 32, "the kinds must fit the bits of an unsigned");

unsigned RepairedKinds(const FixChange& change) {
    using Action = FixChange::Action;
    switch (change.action) {
    case Action::AddMark:
        return Bit(Kind::Utf8WithoutMark);
    case Action::RemoveTemporary:
        return Bit(Kind::LeftTemporary);
    case Action::RemoveBlanks:
        return Bit(Kind::BlankAtBar);
    case Action::Move:
        return Bit(Kind::WrongFile) | Bit(Kind::FallbackHasOwnFile) |
               (change.blanksRemoved ? Bit(Kind::BlankAtBar) : 0u);
    case Action::Kept:
    case Action::FileKept:
    case Action::WriteFailed:
    case Action::GroupChanged:
        return 0;
    }
    return 0;
}

}  // namespace

PlannedRepairs::PlannedRepairs(const std::vector<FixChange>& changes) {
    for (const FixChange& change : changes) {
        // Several changes at the same place combine their bits; changes that repair nothing add no
        // entry.
        if (const unsigned kinds = RepairedKinds(change))
            repaired_[{change.file, change.line}] |= kinds;
    }
}

bool PlannedRepairs::Repairs(const Finding& finding) const {
    const auto found = repaired_.find({finding.file, finding.line});
    return found != repaired_.end() && (found->second & Bit(finding.kind)) != 0;
}

}  // namespace checker
