#pragma once
// What the viewer and the page helper say to each other over the helper's standard input
// and output: a page to measure, and the verdict with what the viewer needs to show it.
// Each message is a frame: its length in four bytes, then the message, each within a
// limit, so that nothing read from the other side is taken on trust.
#include <optional>

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QIODevice>
#include <QString>

namespace page_measure {

struct PageRequest {
    QString path;      // where the page lies, for its address and what it names
    QString folder;    // the article folder, the only place resources load from
    QByteArray bytes;  // the page as read
    int width = 0;     // the narrowest width of text the viewer allows
    QString font;      // the view's font, as QFont::toString writes it
};

struct PageAnswer {
    bool passed = false;
    QString refusal;  // why the page is not shown, when it did not pass
    QString html;     // the prepared page
    // What the page names, by its address resolved against the page's: style sheets as
    // kept, images decoded and scaled to the size they are shown at.
    QHash<QString, QString> styleSheets;
    QHash<QString, QImage> images;
};

QByteArray RequestFrame(const PageRequest& request);
QByteArray AnswerFrame(const PageAnswer& answer);

// A whole frame at the start of `buffer` is taken off it and read; an empty result is a
// frame not yet complete (`broken` false) or one that can never be read (`broken` true).
// How many bytes the frame begun in `buffer` still lacks, to read no further than its end.
qint64 FrameBytesMissing(const QByteArray& buffer);

std::optional<PageRequest> TakeRequest(QByteArray& buffer, bool& broken);
std::optional<PageAnswer> TakeAnswer(QByteArray& buffer, bool& broken);

}  // namespace page_measure
