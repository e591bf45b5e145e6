#pragma once
// The program as it starts: the application's translations, title and icon, then the main
// window over a program folder with the viewer and the About window, hidden, attached to it.
// The program's entry and the benchmark of a freshly started window both start this way.
#include <memory>

#include <QApplication>
#include <QString>

#include "Unit1.h"

namespace windows {

void PrepareApplication(QApplication& app);

// programDir ends with "/". Installs the folder's fonts first: fonts are matched when the
// windows are first laid out.
std::unique_ptr<TForm1> CreateProgramWindows(const QString& programDir);

}  // namespace windows
