#include "link_policy.h"

#include <algorithm>
#include <array>

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>

#include "file_reading.h"

namespace article {

namespace {

// Enough for every content rule the MIME database uses on the types that matter here.
constexpr qint64 kSniffBytes = 16 * 1024;

// The kinds of file whose programs only show them, by the name's extension in any letter
// case: pictures and PDF. Anything not listed is refused, so that no kind the desktop
// knows and we have not thought of gets through. Left out on purpose: SVG (a picture that
// may carry scripts), PostScript (.eps and .ps can read and write files), playlists (.pls,
// .asx, .m3u name addresses for a player to fetch), sound and video (their containers may
// name other files or addresses), shortcuts and desktop entries (they name programs), and
// plain text, which the viewer shows itself.
struct InertType {
    const char16_t* suffix;
    const char16_t* mime;  // what the file's bytes must read as
};
constexpr std::array kInertTypes{
    InertType{u"png", u"image/png"},      InertType{u"jpg", u"image/jpeg"},
    InertType{u"jpeg", u"image/jpeg"},    InertType{u"gif", u"image/gif"},
    InertType{u"bmp", u"image/bmp"},      InertType{u"webp", u"image/webp"},
    InertType{u"tif", u"image/tiff"},     InertType{u"tiff", u"image/tiff"},
    InertType{u"pdf", u"application/pdf"}};

bool IsInertSuffix(const QString& suffix) {
    return std::any_of(kInertTypes.begin(), kInertTypes.end(),
                       [&](const InertType& t) { return suffix == QStringView(t.suffix); });
}

// A desktop that finds the name ambiguous reads the bytes, so they must be of an inert
// kind too (any of them: a JPEG named .png still only shows).
bool IsInertContent(const QMimeType& type) {
    return std::any_of(kInertTypes.begin(), kInertTypes.end(),
                       [&](const InertType& t) { return type.name() == QStringView(t.mime); });
}

LinkDecision Explain(const QString& path, const QString& heading, const QString& text) {
    return {LinkAction::Explain, path, heading, text};
}

}  // namespace

bool IsPagePath(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix.isEmpty() || suffix == u"html" || suffix == u"htm" || suffix == u"shtml" ||
           suffix == u"xhtml" || suffix == u"txt";
}

LinkDecision DecideLocalLink(const ArticleFolder& folder, const QString& path) {
    if (HasControlCharacter(path)) {
        return Explain(
            path, QStringLiteral("Ссылка не открыта"),
            QStringLiteral("В имени файла, на который ведёт ссылка, есть управляющий символ:"));
    }
    const QString real = folder.Inside(path);
    if (real.isEmpty()) {
        return Explain(
            path, QStringLiteral("Ссылка не открыта"),
            QStringLiteral("Ссылка ведёт за пределы папки статей, поэтому она не открывается:"));
    }
    if (IsPagePath(path)) return {LinkAction::OpenPage, path, {}, {}};

    const QString notOpened = QStringLiteral("Файл не открыт");
    const FileRead head = ReadFileHead(real, kSniffBytes);
    switch (head.status) {
    case FileStatus::Read:
    case FileStatus::TooLarge:
        break;
    case FileStatus::Missing:
        return Explain(path, QStringLiteral("Файл не найден"),
                       QStringLiteral("Файла, на который ведёт ссылка, нет на диске:"));
    case FileStatus::NotRegular:
        return Explain(path, notOpened, QStringLiteral("Ссылка ведёт не на обычный файл:"));
    case FileStatus::Unreadable:
        return Explain(path, notOpened, QStringLiteral("Не удалось прочитать файл:"));
    }
    if (IsExecutableFile(real)) {
        return Explain(
            path, notOpened,
            QStringLiteral("Это исполняемый файл; из статьи такие файлы не запускаются:"));
    }
    // The desktop is given the real path, so its name is what counts.
    const QString suffix = QFileInfo(real).suffix().toLower();
    const QMimeDatabase types;
    const QMimeType byContent = types.mimeTypeForData(head.bytes);
    if (!IsInertSuffix(suffix) || !IsInertContent(byContent)) {
        const QMimeType shown = IsInertSuffix(suffix)
                                    ? byContent
                                    : types.mimeTypeForFile(real, QMimeDatabase::MatchExtension);
        return Explain(path, notOpened,
                       QStringLiteral("Из статьи открываются только изображения PNG, JPEG, GIF, "
                                      "BMP, WebP, TIFF и документы PDF; этот файл другого типа "
                                      "(%1):")
                           .arg(shown.name().toHtmlEscaped()));
    }
    return {LinkAction::OpenOutside, real, {}, {}};
}

QString OwnPage(const QString& heading, const QString& text, const QString& path) {
    QString shown = QDir::toNativeSeparators(path);
    for (QChar& c : shown) {
        if (c.category() == QChar::Other_Control) c = QChar::ReplacementCharacter;
    }
    return QStringLiteral(
               "<html><head><title>%1</title></head><body>"
               "<h2>%1</h2><p>%2</p><p><code>%3</code></p></body></html>")
        .arg(heading, text, shown.toHtmlEscaped());
}

}  // namespace article
