/*
 * Builds a page measure that hands each page to the viewer's page helper and returns the helper's
 * refusal, or empty text when the page passed. The helper program is set once here. Each call then
 * checks that it is executable, and once it is not, `missing` is set and every later page returns
 * empty without asking it.
 */
#include "helper_page_measure.h"

#include <QFileInfo>
#include <QString>

#include "page_helper.h"

namespace checker {

PageMeasure HelperPageMeasure(const std::u16string& helperProgram, bool& missing) {
    const QString program = QString::fromStdU16String(helperProgram);
    page_measure::PageHelper::SetProgram(program);
    // The lambda keeps a reference to `missing`, so the caller's flag must outlive the measure.
    return [program, &missing](const std::u16string& page, const std::u16string& articleFolder,
                               const std::string& bytes) -> std::u16string {
        // Without the helper the viewer refuses every page; saying so of each would bury
        // what the check found.
        if (missing || !QFileInfo(program).isExecutable()) {
            missing = true;
            return {};
        }
        const page_measure::PageAnswer answer = page_measure::PageHelper::Shared().Measure(
            {QString::fromStdU16String(page), QString::fromStdU16String(articleFolder),
             QByteArray(bytes.data(), qsizetype(bytes.size())), page_measure::kMeasuredPageWidth,
             QString()});
        return answer.passed ? std::u16string() : answer.refusal.toStdU16String();
    };
}

}  // namespace checker
