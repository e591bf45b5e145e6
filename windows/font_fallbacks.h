#pragma once
// The font families the windows ask for, each used where the system has it, and otherwise a
// free family with the same metrics. Arial Narrow is no stock Windows font (office suites
// bring it), and Wine has neither Times New Roman nor a Tahoma that Qt can match: without a
// fallback of our own, Qt takes the first family it knows, a wide serif, and labels sized
// for the requested family are cut off.
#include <QString>

namespace windows {

// Lets each requested family that does not resolve to itself fall back to its
// metric-compatible family, loading that family's files from fontsFolder (the program's
// fonts/, Liberation from Debian's fonts-liberation) when the system lacks it too.
void InstallFontFallbacks(const QString& fontsFolder);

}  // namespace windows
