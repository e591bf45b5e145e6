#pragma once
// An article page's bytes into text the way a browser on a Russian system reads them.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace article {

// The charset that a <meta> tag near the top of the page declares, lower-cased; empty when
// there is none.
QByteArray DeclaredCharset(QByteArrayView bytes);

struct DecodedPage {
    QString text;
    QByteArray encoding;  // what the bytes were read as, e.g. "utf-8", "windows-1251"
};

// A byte-order mark wins, then a declared charset among those articles are written in
// (UTF-8, Windows-1251, KOI8-R and KOI8-U, ISO-8859-5, CP866, and Windows-1252 for the
// Latin-1 labels); otherwise valid UTF-8 is UTF-8 and anything else Windows-1251. Never
// fails: bad bytes become U+FFFD.
DecodedPage DecodePage(QByteArrayView bytes);

}  // namespace article
