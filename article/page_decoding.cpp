#include "page_decoding.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <optional>

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

namespace article {

namespace {

// Browsers look for the declaration near the top only; old pages often put a long style
// block or comment before it, so we look a little further than the usual 1024 bytes.
constexpr qsizetype kCharsetScanBytes = 4096;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool IsLabelChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' ||
           c == ':';
}

// The label after "charset" inside one tag, or empty.
QByteArray CharsetInTag(const QByteArray& tag) {
    qsizetype at = 0;
    while ((at = tag.indexOf("charset", at)) >= 0) {
        qsizetype i = at + 7;
        at = i;
        while (i < tag.size() && IsSpace(tag[i])) ++i;
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && IsSpace(tag[i])) ++i;
        if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) ++i;
        const qsizetype start = i;
        while (i < tag.size() && IsLabelChar(tag[i])) ++i;
        if (i > start) return tag.mid(start, i - start);
    }
    return {};
}

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};

std::optional<QString> DecodeWithIcu(const char* encoding, QByteArrayView bytes) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterCloser> converter(ucnv_open(encoding, &status));
    if (U_FAILURE(status)) return std::nullopt;
    const auto length = static_cast<int32_t>(bytes.size());
    QString text(2 * bytes.size() + 1, Qt::Uninitialized);
    int32_t produced =
        ucnv_toUChars(converter.get(), reinterpret_cast<UChar*>(text.data()),
                      static_cast<int32_t>(text.size()), bytes.data(), length, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        ucnv_reset(converter.get());
        text.resize(produced + 1);
        produced = ucnv_toUChars(converter.get(), reinterpret_cast<UChar*>(text.data()),
                                 static_cast<int32_t>(text.size()), bytes.data(), length, &status);
    }
    if (U_FAILURE(status)) return std::nullopt;
    text.resize(produced);
    return text;
}

bool IsValidUtf8(QByteArrayView bytes) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(nullptr, 0, &length, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    return status != U_INVALID_CHAR_FOUND && status != U_ILLEGAL_CHAR_FOUND;
}

// What a declared label means, by the names browsers accept for it: only the encodings
// that articles in Russian are written in, and those that a page in Latin letters declares.
// Any other label, however well the converter knows it (EBCDIC, UTF-7, CESU-8, ...), is
// taken as no declaration at all, so such a page is read by the guess below.
QByteArray BrowserLabel(const QByteArray& label) {
    struct Encoding {
        const char* name;
        std::initializer_list<const char*> labels;
    };
    static const Encoding kKnown[] = {
        {"utf-8",
         {"utf-8", "utf8", "unicode-1-1-utf-8", "unicode11utf8", "unicode20utf8",
          "x-unicode20utf8"}},
        // A page that can say "utf-16" in ASCII is not UTF-16 (a real one carries a mark).
        {"utf-8",
         {"utf-16", "utf-16le", "utf-16be", "utf16", "unicode", "ucs-2", "csunicode",
          "iso-10646-ucs-2", "unicodefeff", "unicodefffe"}},
        {"windows-1251", {"windows-1251", "cp1251", "x-cp1251"}},
        {"koi8-r", {"koi8-r", "koi8_r", "koi8", "koi", "cskoi8r"}},
        {"koi8-u", {"koi8-u", "koi8-ru"}},
        {"iso-8859-5",
         {"iso-8859-5", "iso8859-5", "iso88595", "iso_8859-5", "iso_8859-5:1988", "iso-ir-144",
          "cyrillic", "csisolatincyrillic"}},
        {"ibm866", {"ibm866", "cp866", "866", "csibm866"}},
        {"windows-1252",
         {"windows-1252", "x-cp1252", "cp1252", "iso-8859-1", "iso8859-1", "iso88591", "iso_8859-1",
          "iso_8859-1:1987", "iso-ir-100", "latin1", "l1", "csisolatin1", "cp819", "ibm819",
          "us-ascii", "ascii", "ansi_x3.4-1968"}},
    };
    for (const Encoding& encoding : kKnown) {
        for (const char* known : encoding.labels) {
            if (label == known) return encoding.name;
        }
    }
    return {};
}

}  // namespace

QByteArray DeclaredCharset(QByteArrayView bytes) {
    const QByteArray head =
        bytes.first(std::min(bytes.size(), kCharsetScanBytes)).toByteArray().toLower();
    qsizetype at = 0;
    while (at < head.size()) {
        const qsizetype open = head.indexOf('<', at);
        if (open < 0) break;
        if (head.mid(open, 4) == "<!--") {
            const qsizetype close = head.indexOf("-->", open + 4);
            if (close < 0) break;
            at = close + 3;
            continue;
        }
        const qsizetype close = head.indexOf('>', open);
        if (close < 0) break;
        if (head.mid(open, 5) == "<meta" && open + 5 < head.size() &&
            (IsSpace(head[open + 5]) || head[open + 5] == '/')) {
            const QByteArray label = CharsetInTag(head.mid(open, close - open));
            if (!label.isEmpty()) return label;
        }
        at = close + 1;
    }
    return {};
}

DecodedPage DecodePage(QByteArrayView bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        return {QString::fromUtf8(bytes.sliced(3)), "utf-8"};
    }
    if (bytes.startsWith("\xFF\xFE")) {
        if (auto text = DecodeWithIcu("UTF-16LE", bytes.sliced(2))) return {*text, "utf-16le"};
    }
    if (bytes.startsWith("\xFE\xFF")) {
        if (auto text = DecodeWithIcu("UTF-16BE", bytes.sliced(2))) return {*text, "utf-16be"};
    }
    const QByteArray declared = BrowserLabel(DeclaredCharset(bytes));
    if (declared == "utf-8") return {QString::fromUtf8(bytes), declared};
    if (!declared.isEmpty()) {
        if (auto text = DecodeWithIcu(declared.constData(), bytes)) return {*text, declared};
    }
    if (IsValidUtf8(bytes)) return {QString::fromUtf8(bytes), "utf-8"};
    if (auto text = DecodeWithIcu("windows-1251", bytes)) return {*text, "windows-1251"};
    return {QString::fromLatin1(bytes), "iso-8859-1"};  // only if the converter data is missing
}

}  // namespace article
