/*
 * Builds and reads the frames that carry a page request from the viewer to the helper and its
 * answer back. RequestFrame and AnswerFrame write the fields with QDataStream behind a mark and
 * prefix the length. TakeRequest and TakeAnswer take one frame off the front of a growing buffer
 * through TakeMessage, then check the mark, the stream status and that nothing is left over.
 * Images travel as raw premultiplied ARGB rows, bounded per image and per answer by pixel counts.
 * FrameBytesMissing lets the helper read exactly the rest of a frame and no further.
 */
#include "page_protocol.h"

#include <algorithm>
#include <cstring>

#include <QDataStream>
#include <QtEndian>

#include "file_reading.h"
#include "page_resources.h"

namespace page_measure {

namespace {

constexpr quint32 kRequestMark = 0x54504731;  // "TPG1"
constexpr quint32 kAnswerMark = 0x54504141;   // "TPAA"
constexpr qint64 kMaxRequestBytes = 4 * article::kMaxPageBytes + 64 * 1024;
// The prepared page, the kept style sheets and every pixel the page may show.
constexpr qint64 kMaxAnswerBytes =
    16 * article::kMaxPageBytes + 4 * kMaxPageStyleBytes + 4 * kMaxPagePixels + 1024 * 1024;

QByteArray Framed(const QByteArray& message) {
    QByteArray frame(4, '\0');
    // The length is a big-endian quint32 ahead of the message: a 10-byte message becomes 00 00 00
    // 0A followed by those 10 bytes.
    qToBigEndian(quint32(message.size()), frame.data());
    return frame + message;
}

// The message of the frame at the start of the buffer, taken off it.
std::optional<QByteArray> TakeMessage(QByteArray& buffer, qint64 limit, bool& broken) {
    broken = false;
    if (buffer.size() < 4) return std::nullopt;
    const quint32 size = qFromBigEndian<quint32>(buffer.constData());
    // The declared length is judged before any of the body arrives, so a huge length is broken at
    // once rather than leaving the reader waiting or buffering without end.
    if (size > limit) {
        broken = true;
        return std::nullopt;
    }
    // An incomplete frame leaves the buffer untouched; the caller appends more bytes and calls
    // again.
    if (buffer.size() - 4 < qint64(size)) return std::nullopt;
    QByteArray message = buffer.mid(4, size);
    // Only this frame is removed; any bytes after it stay in the buffer for the caller to judge.
    buffer.remove(0, 4 + qsizetype(size));
    return message;
}

void WriteImage(QDataStream& out, const QImage& image) {
    // Every row is appended as width * 4 bytes, so the block is exactly width * height * 4 bytes,
    // the size ReadImage demands.
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    out << qint32(pixels.width()) << qint32(pixels.height());
    QByteArray bytes;
    bytes.reserve(qsizetype(pixels.width()) * pixels.height() * 4);
    for (int y = 0; y < pixels.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(pixels.constScanLine(y)), pixels.width() * 4);
    out << bytes;
}

// Raw pixels, so that the viewer decodes no image format at all.
std::optional<QImage> ReadImage(QDataStream& in, qint64& pixelsLeft) {
    qint32 width = 0;
    qint32 height = 0;
    QByteArray bytes;
    in >> width >> height >> bytes;
    // A truncated or malformed stream shows in status(); zero or negative sides are refused before
    // any size is computed.
    if (in.status() != QDataStream::Ok || width <= 0 || height <= 0) return std::nullopt;
    const qint64 pixels = qint64(width) * height;
    // Checked before allocating. pixelsLeft is shared by all images of one answer: with 64Mi
    // pixels for a page, four 16Mi-pixel images fit and a fifth is refused.
    if (pixels > kMaxImagePixels || pixels > pixelsLeft || bytes.size() != pixels * 4)
        return std::nullopt;
    pixelsLeft -= pixels;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A null image means the allocation failed.
    if (image.isNull()) return std::nullopt;
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), bytes.constData() + qsizetype(y) * width * 4,
                    std::size_t(width) * 4);
    return image;
}

}  // namespace

qint64 FrameBytesMissing(const QByteArray& buffer) {
    // A buffer of 6 bytes whose header declares 10 lacks 4 + 10 - 6 = 8; under 4 bytes, only the
    // rest of the header is asked for; a complete frame lacks 0.
    if (buffer.size() < 4) return 4 - buffer.size();
    return std::max<qint64>(
        0, 4 + qint64(qFromBigEndian<quint32>(buffer.constData())) - buffer.size());
}

QByteArray RequestFrame(const PageRequest& request) {
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    // The field order here must match the order TakeRequest reads them in.
    out << kRequestMark << request.path << request.folder << request.bytes << qint32(request.width)
        << request.font;
    return Framed(message);
}

QByteArray AnswerFrame(const PageAnswer& answer) {
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out << kAnswerMark << answer.passed << answer.refusal << answer.html << answer.styleSheets
        << qint32(answer.images.size());
    for (auto image = answer.images.cbegin(); image != answer.images.cend(); ++image) {
        out << image.key();
        WriteImage(out, image.value());
    }
    return Framed(message);
}

std::optional<PageRequest> TakeRequest(QByteArray& buffer, bool& broken) {
    const std::optional<QByteArray> message = TakeMessage(buffer, kMaxRequestBytes, broken);
    if (!message) return std::nullopt;
    QDataStream in(*message);
    quint32 mark = 0;
    PageRequest request;
    qint32 width = 0;
    in >> mark >> request.path >> request.folder >> request.bytes >> width >> request.font;
    request.width = width;
    // Trailing bytes, a wrong mark, a width of zero or less, or a page over the page limit all
    // make the frame broken.
    broken = in.status() != QDataStream::Ok || !in.atEnd() || mark != kRequestMark || width <= 0 ||
             request.bytes.size() > article::kMaxPageBytes;
    if (broken) return std::nullopt;
    return request;
}

std::optional<PageAnswer> TakeAnswer(QByteArray& buffer, bool& broken) {
    const std::optional<QByteArray> message = TakeMessage(buffer, kMaxAnswerBytes, broken);
    if (!message) return std::nullopt;
    QDataStream in(*message);
    quint32 mark = 0;
    PageAnswer answer;
    qint32 images = 0;
    in >> mark >> answer.passed >> answer.refusal >> answer.html >> answer.styleSheets >> images;
    // The image loop runs only while nothing is broken and stops at the first image that fails.
    broken = in.status() != QDataStream::Ok || mark != kAnswerMark || images < 0;
    qint64 pixelsLeft = kMaxPagePixels;
    for (qint32 i = 0; !broken && i < images; ++i) {
        QString name;
        in >> name;
        std::optional<QImage> image = ReadImage(in, pixelsLeft);
        broken = !image;
        if (image) answer.images.insert(name, *image);
    }
    // Catches a stream that ended early inside the images or holds bytes after the last one.
    broken = broken || in.status() != QDataStream::Ok || !in.atEnd();
    if (broken) return std::nullopt;
    return answer;
}

}  // namespace page_measure
