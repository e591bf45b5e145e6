#include "page_text.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <utility>

#include <QStringList>

#include "html_entities.h"
#include "markup_whitelist.h"
#include "open_elements.h"
#include "style_subset.h"
#include "tag_reading.h"
#include "text_bounds.h"

namespace article {

namespace {

const QString kPre = u"pre"_qs;

// A table cell costs the layout about as much as this many characters of text.
constexpr qint64 kCellLayoutWork = 64;

// What a character costs the layout for the tables around it: each level of tables lays
// out what it holds about three times over (for the narrowest and the widest its columns
// may be, then at their width). A page of text in simple nested tables takes about twice
// per level, but the layout fuzzer found pages with text at every level of eight that took
// ten times what twice per level foretold. Past 20 levels a page is refused for its depth.
qint64 TableWeight(int tables) {
    qint64 weight = 1;
    for (int level = 0; level < std::min(tables, 20); ++level) weight *= 3;
    return weight;
}

bool IsVoid(QStringView name) {
    static const QStringList kVoid{
        u"br"_qs,    u"img"_qs,    u"hr"_qs,       u"meta"_qs,   u"link"_qs, u"input"_qs,
        u"area"_qs,  u"base"_qs,   u"col"_qs,      u"param"_qs,  u"wbr"_qs,  u"frame"_qs,
        u"embed"_qs, u"source"_qs, u"basefont"_qs, u"keygen"_qs, u"track"_qs};
    return kVoid.contains(name);
}

bool IsTablePart(QStringView name) {
    return name == u"table" || name == u"tr" || name == u"td" || name == u"th";
}

// Writes the tag with the attributes the element keeps, each once (the first, as HTML
// reads a repeated one), decoded by us and quoted.
void AppendTag(QString& out, const QString& name, const Tag& tag, bool selfClosing,
               PageShape& shape) {
    out += u'<';
    out += name;
    QList<QString> written;
    for (const Attribute& attribute : tag.attributes) {
        const QString key = attribute.key.toString().toLower();
        if (written.contains(key)) continue;
        written.append(key);
        const std::optional<QString> value =
            KeptAttribute(name, key, DecodedAttribute(attribute.value), &shape.styleDeclarations,
                          &shape.propertiesLeftOut);
        if (!value) continue;
        out += u' ';
        out += key;
        out += u"=\"";
        for (const QChar c : *value) AppendCharacter(out, c.unicode(), ReferenceContext::Attribute);
        out += u'"';
    }
    out += selfClosing ? u"/>" : u">";
}

// A cell's span as the page keeps it.
int KeptSpan(const Tag& tag, QStringView name, QStringView key) {
    for (const Attribute& attribute : tag.attributes) {
        if (attribute.key.compare(key, Qt::CaseInsensitive) != 0) continue;
        qint64 ignored = 0;
        const std::optional<QString> kept =
            KeptAttribute(name, key, DecodedAttribute(attribute.value), &ignored);
        return kept ? kept->toInt() : 1;
    }
    return 1;
}

// One pass over a page, writing what the view is given and measuring it as it goes.
class PagePreparation {
public:
    explicit PagePreparation(QStringView in) : in_(in), size_(in.size()), open_(out_, shape_) {
        out_.reserve(size_ + size_ / kMaxUnbrokenRun + 16);
    }

    PreparedPage Run() {
        while (i_ < size_) {
            Weigh();
            if (in_[i_] == u'<') {
                ReadMarkup();
            } else {
                ReadText();
            }
        }
        Weigh();
        return {std::move(out_), std::move(shape_)};
    }

private:
    // What was read since the last mark is weighted by the tables open at the mark.
    void Weigh() {
        shape_.layoutWork += qint64(i_ - mark_) * TableWeight(markTables_);
        mark_ = i_;
        markTables_ = open_.Tables();
    }

    // A comment, a declaration or processing instruction, or a tag at i_ ("<").
    void ReadMarkup() {
        qsizetype j = i_ + 1;
        while (j < size_ && IsBlank(in_[j])) ++j;
        if (in_.sliced(j).startsWith(u"!--")) {
            KeepComment(j);
            return;
        }
        if (j < size_ && (in_[j] == u'!' || in_[j] == u'?')) {
            const qsizetype gt = in_.indexOf(u'>', j);
            i_ = gt < 0 ? size_ : gt + 1;
            return;
        }
        const std::optional<Tag> tag = ReadTag(in_, i_);
        if (!tag) {
            text_.Append(out_, u'<', preformatted_);
            ++i_;
            return;
        }
        i_ = tag->end;
        text_.EndRun();
        KeepTag(*tag);
        preformatted_ = open_.IsOpen(kPre);
    }

    // The comment whose "!--" starts at j; an unclosed one takes the rest of the page.
    void KeepComment(qsizetype j) {
        const qsizetype end = in_.indexOf(u"-->", j + 3);
        if (end >= 0) {
            out_ += u"<!--";
            out_ += in_.sliced(j + 3, end - j - 3);
            out_ += u"-->";
        }
        i_ = end < 0 ? size_ : end + 3;
        text_.EndRun();
    }

    void KeepTag(const Tag& tag) {
        if (tag.name.isEmpty()) return;
        if (tag.name == u"script" && !tag.closing) {
            i_ = RawTextEnd(i_, tag.name).second;
            return;
        }
        if (tag.name == u"title" && !tag.closing) {
            // Text to its end tag, as HTML reads it: a table inside would nest the page's
            // later tables one level deeper in the view.
            const auto [textEnd, after] = RawTextEnd(i_, tag.name);
            out_ += u"<title>";
            AppendDecoded(out_, in_.sliced(i_, textEnd - i_), ReferenceContext::Text);
            out_ += u"</title>";
            i_ = after;
            return;
        }
        QString name = KeptElement(tag.name);
        // The view closes the table cell around a <dt> or <dd> outside a list of its own, and
        // builds the rest of the table anew.
        if ((name == u"dt" || name == u"dd") && open_.Innermost({u"dl", u"td", u"th"}) != u"dl")
            name = u"div"_qs;
        if (name.isEmpty()) {
            NoteElementLeftOut(tag);
            return;
        }
        if (IsPageFrame(name) && !KeepsPageFrame(name, tag.closing)) return;
        if (tag.closing) {
            if (open_.IsOpen(name)) open_.CloseThrough(name);
            return;
        }
        if (name == u"style") {
            KeepStyleElement(tag);
            return;
        }
        if (name == u"img" && !TakeImage()) return;
        // "<span/>" closes at once in the view; a table part is kept open all the same, so
        // that every cell and table is counted.
        if (name == u"link") shape_.styled = true;
        if (IsVoid(name) || (tag.selfClosing && !IsTablePart(name))) {
            // The view takes an unclosed <link> for a container and hides the rest of the
            // page inside it.
            AppendTag(out_, name, tag, tag.selfClosing || name == u"link", shape_);
            ++shape_.elements;
            shape_.nestingWork += open_.Depth() + 1;
            return;
        }
        CloseOmittedEndTags(name);
        if (name == u"td" || name == u"th" || name == u"tr") PlaceTablePart(name, tag);
        // The view nests every later table one level deeper after a table that stands in a
        // table but in no cell: such a table gets the cell HTML would give it.
        if (name == u"table" && open_.OutsideCell()) {
            PlaceTablePart(u"td"_qs, Tag{});
            OpenImpliedElement(u"td"_qs);
        }
        open_.Push(name);
        AppendTag(out_, name, tag, false, shape_);
        ++shape_.elements;
        shape_.nestingWork += open_.Depth();
    }

    static bool IsPageFrame(QStringView name) {
        return name == u"html" || name == u"head" || name == u"body";
    }

    // <html>, <head> and <body> are kept only where they open the page: the view builds a
    // table of its own around them inside a cell. As in HTML, the page reads on after
    // </body> and </html> as if they were not there; </head> ends the head.
    bool KeepsPageFrame(const QString& name, bool closing) const {
        if (closing) return name == u"head" && open_.IsOpen(name);
        return !open_.IsOpen(name) && open_.OnlyOpen({u"html", u"head", u"body"});
    }

    void NoteElementLeftOut(const Tag& tag) {
        if (!tag.closing && !IsNeverShown(tag.name) && !shape_.elementsLeftOut.contains(tag.name) &&
            shape_.elementsLeftOut.size() < kMaxNamesLeftOut) {
            shape_.elementsLeftOut.append(tag.name);
        }
    }

    // Whether one more image is kept; those past the limit are counted and left out.
    bool TakeImage() {
        if (shape_.images >= kMaxImages) {
            ++shape_.imagesLeftOut;
            return false;
        }
        ++shape_.images;
        return true;
    }

    // The end of the raw text that an element such as <style> holds, and past its end tag.
    std::pair<qsizetype, qsizetype> RawTextEnd(qsizetype from, QStringView name) const {
        const QString endTag = u"</"_qs + name.toString();
        const qsizetype at = in_.indexOf(endTag, from, Qt::CaseInsensitive);
        if (at < 0) return {size_, size_};
        const qsizetype gt = in_.indexOf(u'>', at);
        return {at, gt < 0 ? size_ : gt + 1};
    }

    // A <style> element with the subset of its sheet that the page keeps.
    void KeepStyleElement(const Tag& tag) {
        const QString name = u"style"_qs;
        const auto [textEnd, after] = RawTextEnd(i_, name);
        const StyleSubset subset = KeepStyleSubset(in_.sliced(i_, textEnd - i_));
        shape_.styleSelectors += subset.selectors;
        shape_.styleDeclarations += subset.declarations;
        shape_.selectorsLeftOut += subset.selectorsLeftOut;
        for (const QString& property : subset.propertiesLeftOut) {
            if (!shape_.propertiesLeftOut.contains(property) &&
                shape_.propertiesLeftOut.size() < kMaxNamesLeftOut) {
                shape_.propertiesLeftOut.append(property);
            }
        }
        shape_.styled = true;
        AppendTag(out_, name, tag, false, shape_);
        // Other sheets come in through the viewer's loader, which keeps them to the
        // article folder and flattens what they import in turn.
        for (const QString& import : subset.imports) {
            out_ += u"@import url(\"";
            for (const QChar c : import)
                AppendCharacter(out_, c.unicode(), ReferenceContext::Attribute);
            out_ += u"\");\n";
        }
        for (const QChar c : subset.css) AppendCharacter(out_, c.unicode(), ReferenceContext::Text);
        out_ += u"</style>";
        i_ = after;
    }

    // The end tags that HTML lets a page leave out, closed before this element opens.
    void CloseOmittedEndTags(const QString& name) {
        if (name == u"table") {
            // As HTML has it; the view would close that paragraph, and the table with it, at
            // the next <p> inside the table.
            if (open_.Innermost({u"p", u"td", u"th", u"table"}) == u"p")
                open_.CloseThrough(u"p"_qs);
        } else if (name == u"p") {
            CloseTopIf({u"p"});
        } else if (name == u"li" || name == u"option") {
            CloseTopIf({u"p"});
            CloseTopIf({name == u"li" ? u"li" : u"option"});
        } else if (name == u"dt" || name == u"dd") {
            CloseTopIf({u"p"});
            CloseTopIf({u"dt", u"dd"});
        }
    }

    void CloseTopIf(std::initializer_list<const char16_t*> names) {
        for (const char16_t* closable : names) {
            if (open_.Depth() > 0 && open_.Top() == QStringView(closable)) {
                open_.CloseThrough(QString(open_.Top()));
                return;
            }
        }
    }

    // A cell or row finds its row and table, or gets them, as HTML would have them; a cell
    // takes its place in the table's grid.
    void PlaceTablePart(const QString& name, const Tag& tag) {
        if (name == u"tr") {
            PlaceRow();
            return;
        }
        PlaceCell();
        const qint64 grown =
            open_.Grid().AddCell(KeptSpan(tag, name, u"colspan"), KeptSpan(tag, name, u"rowspan"));
        shape_.tableCells += grown;
        shape_.layoutWork +=
            kCellLayoutWork * std::max<qint64>(grown, 1) * TableWeight(open_.Tables());
    }

    void PlaceRow() {
        auto part = open_.InnermostTablePart();
        if (part && open_.NameAt(*part) == u"tr") {
            open_.CloseAbove(*part);
            open_.CloseThrough(u"tr"_qs);
            part = open_.InnermostTablePart();
        }
        if (part) {
            open_.CloseAbove(*part);
        } else {
            OpenImpliedElement(u"table"_qs);
        }
    }

    void PlaceCell() {
        const auto part = open_.InnermostTablePart();
        if (part && open_.NameAt(*part) == u"tr") {
            open_.CloseAbove(*part);
        } else if (part) {
            open_.CloseAbove(*part);
            OpenImpliedElement(u"tr"_qs);
        } else {
            OpenImpliedElement(u"table"_qs);
            OpenImpliedElement(u"tr"_qs);
        }
    }

    // An element the page leaves out but HTML implies, such as the row around a bare cell.
    void OpenImpliedElement(const QString& name) {
        CloseOmittedEndTags(name);
        open_.Push(name);
        out_ += u'<';
        out_ += name;
        out_ += u'>';
        ++shape_.elements;
        shape_.nestingWork += open_.Depth();
    }

    // Text, with its character references decoded here: the view's parser reads any run of
    // letters after "&" as a name, which takes it minutes on a long run.
    void ReadText() {
        if (in_[i_] == u'&' && KeepCharacterReference()) return;
        char32_t c = in_[i_].unicode();
        ++i_;
        if (QChar::isHighSurrogate(c) && i_ < size_ && in_[i_].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), in_[i_++].unicode());
        text_.Append(out_, c, preformatted_);
    }

    // Whether a character reference stood at i_ ("&") and was written decoded.
    bool KeepCharacterReference() {
        const CharacterReference reference =
            ReadCharacterReference(in_, i_, ReferenceContext::Text);
        if (reference.length <= 0) return false;
        text_.Append(out_, reference.first, preformatted_);
        if (reference.second != 0) text_.Append(out_, reference.second, preformatted_);
        i_ += reference.length;
        return true;
    }

    const QStringView in_;
    const qsizetype size_;
    QString out_;
    PageShape shape_;
    OpenElements open_;
    qsizetype i_ = 0;
    TextBounds text_;
    bool preformatted_ = false;  // inside <pre>
    qsizetype mark_ = 0;
    int markTables_ = 0;
};

}  // namespace

PreparedPage PreparePage(QStringView html) { return PagePreparation(html).Run(); }

}  // namespace article
