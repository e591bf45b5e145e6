#include "font_fallbacks.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace windows {

namespace {

struct Fallback {
    QString family;
    // Tried in turn; the last one is shipped with the program in these files, if any.
    QStringList substitutes;
    QStringList files;
};

const QList<Fallback>& Fallbacks() {
    static const QList<Fallback> fallbacks{
        {QStringLiteral("Times New Roman"),
         {QStringLiteral("Liberation Serif")},
         {QStringLiteral("LiberationSerif-Regular.ttf"),
          QStringLiteral("LiberationSerif-Bold.ttf")}},
        {QStringLiteral("Arial Narrow"),
         {QStringLiteral("Liberation Sans Narrow")},
         {QStringLiteral("LiberationSansNarrow-Regular.ttf"),
          QStringLiteral("LiberationSansNarrow-Bold.ttf")}},
        // Tahoma and the dialog font that names it: DejaVu Sans is what Linux gives.
        {QStringLiteral("Tahoma"),
         {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")},
         {QStringLiteral("LiberationSans-Regular.ttf"), QStringLiteral("LiberationSans-Bold.ttf")}},
        {QStringLiteral("MS Shell Dlg 2"),
         {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")},
         {QStringLiteral("LiberationSans-Regular.ttf"), QStringLiteral("LiberationSans-Bold.ttf")}},
        {QStringLiteral("MS Shell Dlg"),
         {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")},
         {QStringLiteral("LiberationSans-Regular.ttf"), QStringLiteral("LiberationSans-Bold.ttf")}},
        // The generic families of the articles' style sheets, and the viewer's family for
        // <pre> and <code>; Linux resolves them through fontconfig before any of these.
        {QStringLiteral("sans-serif"),
         {QStringLiteral("Arial"), QStringLiteral("DejaVu Sans"),
          QStringLiteral("Liberation Sans")},
         {QStringLiteral("LiberationSans-Regular.ttf"), QStringLiteral("LiberationSans-Bold.ttf")}},
        {QStringLiteral("serif"),
         {QStringLiteral("Times New Roman"), QStringLiteral("DejaVu Serif"),
          QStringLiteral("Liberation Serif")},
         {QStringLiteral("LiberationSerif-Regular.ttf"),
          QStringLiteral("LiberationSerif-Bold.ttf")}},
        {QStringLiteral("monospace"),
         {QStringLiteral("Courier New"), QStringLiteral("DejaVu Sans Mono"),
          QStringLiteral("Liberation Mono")},
         {}},
        {QStringLiteral("Courier New"),
         {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")},
         {}},
    };
    return fallbacks;
}

// Whether asking for the family gives that family, rather than Qt's own last resort.
bool Resolves(const QString& family) {
    return QFontInfo(QFont(family)).family().compare(family, Qt::CaseInsensitive) == 0;
}

}  // namespace

void InstallFontFallbacks(const QString& fontsFolder) {
    const QDir folder(fontsFolder);
    for (const Fallback& fallback : Fallbacks()) {
        if (Resolves(fallback.family)) continue;
        bool present = false;
        for (const QString& substitute : fallback.substitutes)
            present = present || Resolves(substitute);
        if (!present) {
            for (const QString& file : fallback.files)
                QFontDatabase::addApplicationFont(folder.filePath(file));
        }
        QFont::insertSubstitutions(fallback.family, fallback.substitutes);
    }
}

}  // namespace windows
