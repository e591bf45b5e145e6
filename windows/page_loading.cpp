/*
 * Turns a path into a LoadedPage. The file is read only if it is regular and within kMaxPageBytes.
 * The bytes then go, with the article folder, the measuring width and the font's description, to
 * the shared page helper. It returns the HTML, style sheets and images, or a refusal. Every
 * failure becomes our own page; only a refusal also carries a message for the error report.
 */
#include "page_loading.h"

#include <utility>

#include <QDir>

#include "file_reading.h"
#include "link_policy.h"
#include "page_helper.h"

namespace windows {

LoadedPage LoadPage(const QString& path, const QString& articleFolder, const QFont& font) {
    using article::FileStatus;
    using article::OwnPage;
    const article::FileRead read = article::ReadRegularFile(path, kMaxPageBytes);
    const auto unreadable = [&] {
        return LoadedPage{PageStatus::Unreadable,
                          OwnPage(QStringLiteral("Страница не открывается"),
                                  QStringLiteral("Не удалось прочитать файл статьи:"), path),
                          {},
                          {},
                          {}};
    };
    const auto refused = [&](const QString& why) {
        // The report names the native path, with backslashes on Windows, while the page escapes
        // the reason for HTML.
        const QString message = why + QStringLiteral(": ") + QDir::toNativeSeparators(path);
        return LoadedPage{
            PageStatus::Refused,
            OwnPage(QStringLiteral("Страница не показана"), why.toHtmlEscaped() + u':', path),
            message,
            {},
            {}};
    };
    switch (read.status) {
    case FileStatus::Read:
        break;
    case FileStatus::Missing:
        return {PageStatus::Missing,
                OwnPage(QStringLiteral("Страница не найдена"),
                        QStringLiteral("Файла статьи нет на диске:"), path),
                {},
                {},
                {}};
    case FileStatus::TooLarge:
        // Integer division in whole megabytes: a limit of 3 145 728 bytes reads "больше 3 МБ", and
        // a limit of 3.5 MiB would also read 3.
        return refused(QStringLiteral("Страница слишком велика для просмотра (больше %1 МБ)")
                           .arg(kMaxPageBytes / (1024 * 1024)));
    // A directory, device or unreadable file gets one shared page and no report message.
    case FileStatus::NotRegular:
    case FileStatus::Unreadable:
        return unreadable();
    }
    page_measure::PageAnswer answer = page_measure::PageHelper::Shared().Measure(
        {path, articleFolder, read.bytes, kMeasuredPageWidth, font.toString()});
    // The helper's refusal, such as a page too deep to show, goes through the same refused page as
    // an oversized file.
    if (!answer.passed) return refused(answer.refusal);
    return {PageStatus::Loaded,
            std::move(answer.html),
            {},
            std::move(answer.styleSheets),
            std::move(answer.images)};
}

}  // namespace windows
