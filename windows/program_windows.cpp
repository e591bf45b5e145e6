#include "program_windows.h"

#include "Mesager.h"
#include "application_title.h"
#include "font_fallbacks.h"
#include "htview.h"
#include "qt_strings.h"
#include "qt_translations.h"
#include "rules.h"

namespace windows {

void PrepareApplication(QApplication& app) {
    InstallQtTranslations(app);
    // The title captions every message box. It goes in as the application's name: a
    // display name would also be appended to every window's caption on X11.
    QApplication::setApplicationName(ApplicationTitleFor(QApplication::applicationFilePath()));
    QApplication::setWindowIcon(ProgramIcon());
}

std::unique_ptr<TForm1> CreateProgramWindows(const QString& programDir) {
    InstallFontFallbacks(programDir + QStringLiteral("fonts"));
    auto form = std::make_unique<TForm1>(ToU16(programDir));
    auto* htv = new Thtv(ToQString(dialogue::ArticleRoot(ToU16(programDir))), form.get());
    auto* viw = new TViw(form.get());
    form->AttachViewer(htv);
    form->AttachAbout(viw);
    return form;
}

}  // namespace windows
