// The program: the application, the main window, the viewer and the About window hidden,
// then the event loop until the main window closes.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <QApplication>
#include <QFileInfo>

#include "display_check.h"
#include "program_windows.h"

int main(int argc, char** argv) {
    std::optional<QApplication> application;
    {
        const windows::NoDisplayGuard noDisplay(
            argc > 0 ? std::filesystem::path(argv[0]).filename().string() : std::string("tsldemo"));
        application.emplace(argc, argv);
    }
    QApplication& app = *application;
    windows::PrepareApplication(app);
    // The desktop entry's name, which Wayland takes as the window's application id.
    QApplication::setDesktopFileName(QStringLiteral(TSL_APP_ID));

    // The knowledge base lies beside the executable's real file, so a link to it works.
    const QFileInfo executable(QFileInfo(QApplication::applicationFilePath()).canonicalFilePath());
    const std::unique_ptr<windows::TForm1> Form1 =
        windows::CreateProgramWindows(executable.absolutePath() + QLatin1Char('/'));

    Form1->show();
    return QApplication::exec();
}
