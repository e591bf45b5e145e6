#pragma once
// Reading one tag of an article page as the view's parser reads it: its name, whether it
// ends an element or closes itself, and its attributes, up to the first ">" outside quotes.
#include <optional>

#include <QList>
#include <QString>
#include <QStringView>

namespace article {

// The blanks that separate a tag's parts.
bool IsBlank(QChar c);

struct Attribute {
    QStringView key;
    QStringView value;
    bool hasValue = false;
};

struct Tag {
    QString name;  // lower-cased; empty when the tag is not one the view should see
    bool closing = false;
    bool selfClosing = false;
    QList<Attribute> attributes;
    qsizetype end = 0;  // just past the '>'
};

// Reads the tag that starts at html[start] == '<'. Returns nullopt when the '<' starts no
// tag at all (the view's parser would still make an element of it; we write it as text).
std::optional<Tag> ReadTag(QStringView html, qsizetype start);

}  // namespace article
