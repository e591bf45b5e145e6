/*
 * Starts the checker: reads the arguments as UTF-8, creates the Qt application the page helper
 * needs, fills the run environment and runs the check. Exceptions that escape the check become a
 * message and the failed exit status.
 */
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include <QCoreApplication>

#include "command_line.h"
#include "helper_page_measure.h"
#include "own_executable.h"
#include "page_helper.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args = platform::Utf8Arguments(argc, argv);
    // For the page helper's process; the checker reads its own arguments.
    int qtArgc = 1;
    // Only argv[0] reaches Qt, so Qt parses none of the checker's options. The application lives
    // until main returns, as the measure requires.
    const QCoreApplication application(qtArgc, argv);
    checker::RunEnvironment environment;
    environment.ownFolder = checker::OwnExecutableFolder();
    environment.stderrIsTerminal = platform::PrepareStandardStreams();
    environment.stdoutColumns = static_cast<std::size_t>(platform::StandardOutputColumns());
    bool helperMissing = false;
    environment.measurePage = checker::HelperPageMeasure(
        page_measure::PageHelper::DefaultProgram().toStdU16String(), helperMissing);
    try {
        const int status = checker::RunChecker(args, std::cout, std::cerr, environment);
        // Reported once after the run, since the measure only sets the flag while pages are being
        // checked.
        if (helperMissing) {
            std::cerr << "tsldemo-check: статьи не измерены так, как их измеряет просмотр: "
                         "рядом нет программы tsldemo-page\n";
        }
        return status;
    } catch (const std::bad_alloc&) {
        std::cerr << "tsldemo-check: проверка прервана: не хватило памяти\n";
        return checker::kExitFailed;
    } catch (const std::exception& e) {
        std::cerr << "tsldemo-check: проверка прервана: " << e.what() << "\n";
        return checker::kExitFailed;
    }
}
