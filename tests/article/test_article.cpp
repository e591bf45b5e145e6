// The article pages' pure functions, without widgets: decoding a page's bytes and
// preparing its markup.
#include <QDir>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

#include "article_folder.h"
#include "document_tables.h"
#include "html_entities.h"
#include "link_policy.h"
#include "markup_whitelist.h"
#include "page_fixtures.h"
#include "page_decoding.h"
#include "page_text.h"
#include "special_files.h"
#include "style_subset.h"

using page_fixtures::Cp1251;
using page_fixtures::Utf16;

// Each data slot fills named rows, and the slot of the same name QFETCHes one row and checks it.
// folderHoldsOnlyWhatLiesInsideByRealPath builds its own table of cases instead.
class TestArticle : public QObject {
    Q_OBJECT
private slots:
    void decodesByMarkDeclarationOrGuess_data();
    void decodesByMarkDeclarationOrGuess();
    void measuresNesting_data();
    void measuresNesting();
    void measuresTheTablesTheViewBuilds_data();
    void measuresTheTablesTheViewBuilds();
    void breaksLongRuns_data();
    void breaksLongRuns();
    void boundsWhatTheViewPaints_data();
    void boundsWhatTheViewPaints();
    void decodesCharacterReferences_data();
    void decodesCharacterReferences();
    void keepsTheStyleSubset_data();
    void keepsTheStyleSubset();
    void keepsWhitelistedMarkup_data();
    void keepsWhitelistedMarkup();
    void countsTheTableGrid_data();
    void countsTheTableGrid();
    void keepsImagesUpToTheLimit_data();
    void keepsImagesUpToTheLimit();
    void folderHoldsOnlyWhatLiesInsideByRealPath();
    void onlyInertFilesGoToTheDesktop_data();
    void onlyInertFilesGoToTheDesktop();
};

void TestArticle::decodesByMarkDeclarationOrGuess_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QByteArray>("encoding");

    const QString word = QStringLiteral("Грипп");
    const QByteArray utf8 = word.toUtf8();
    const QByteArray cp1251 = Cp1251(word);
    const QByteArray koi8r("\xE7\xD2\xC9\xD0\xD0");  // "Грипп"

    // The byte order mark decides first, even when a meta tag names a different encoding.
    QTest::newRow("UTF-8 mark beats a Windows-1251 declaration")
        << QByteArray("\xEF\xBB\xBF<meta charset=\"windows-1251\"><p>") + utf8 << word
        << QByteArray("utf-8");
    // The flag passed to Utf16 picks the byte order that matches the mark: false for this
    // little-endian row, true for the big-endian row below.
    QTest::newRow("UTF-16 LE mark")
        << QByteArray("\xFF\xFE") + Utf16(QStringLiteral("<p>") + word, false) << word
        << QByteArray("utf-16le");
    QTest::newRow("UTF-16 BE mark")
        << QByteArray("\xFE\xFF") + Utf16(QStringLiteral("<p>") + word, true) << word
        << QByteArray("utf-16be");
    // The older http-equiv form is read too, with the charset inside CONTENT and in mixed case.
    QTest::newRow("http-equiv declaration")
        << QByteArray(
               "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
               "charset=Windows-1251\"><p>") +
               cp1251
        << word << QByteArray("windows-1251");
    QTest::newRow("meta charset, single quotes, other than the guess")
        << QByteArray("<head><meta charset='koi8-r' /></head><p>") + koi8r << word
        << QByteArray("koi8-r");
    // A declaration wins over the guess even on bytes that are valid UTF-8. The expected text is
    // the word's UTF-8 bytes read one by one as Windows-1251.
    QTest::newRow("declaration beats valid UTF-8")
        << QByteArray("<meta charset=windows-1251><p>") + utf8 << QStringLiteral("Р“СЂРёРїРї")
        << QByteArray("windows-1251");
    // With neither a mark nor a declaration that can be used, the page is guessed: valid UTF-8 is
    // read as UTF-8, anything else as Windows-1251.
    QTest::newRow("no declaration, valid UTF-8")
        << QByteArray("<p>") + utf8 << word << QByteArray("utf-8");
    QTest::newRow("no declaration, not UTF-8")
        << QByteArray("<p>") + cp1251 << word << QByteArray("windows-1251");
    // Aliases are reported under the name the decoder settles on: ISO_8859-5:1988 as iso-8859-5,
    // and cp866 as ibm866 below.
    QTest::newRow("ISO-8859-5 under an old alias")
        << QByteArray("<meta charset=ISO_8859-5:1988><p>\xB3\xE0\xD8\xDF\xDF") << word
        << QByteArray("iso-8859-5");
    QTest::newRow("CP866 declared") << QByteArray("<meta charset=cp866><p>\x83\xE0\xA8\xAF\xAF")
                                    << word << QByteArray("ibm866");
    // latin1 is reported as windows-1252, so bytes 0x80–0x9F decode as the quotes expected here
    // rather than as control characters.
    QTest::newRow("Latin-1 is read as browsers read it")
        << QByteArray("<meta charset=latin1><p>caf\xE9 \x93q\x94") << QStringLiteral("café “q”")
        << QByteArray("windows-1252");
    // Labels the converter knows but no article is written in: an ordinary page stays readable.
    QTest::newRow("EBCDIC label is taken as none")
        << QByteArray("<meta charset=\"ibm-1047\"><p>") + cp1251 << word
        << QByteArray("windows-1251");
    QTest::newRow("UTF-7 label is taken as none")
        << QByteArray("<meta charset=utf-7><p>") + utf8 << word << QByteArray("utf-8");
    QTest::newRow("Shift_JIS label is taken as none")
        << QByteArray("<meta charset=shift_jis><p>") + cp1251 << word << QByteArray("windows-1251");
    // A label no decoder knows falls back to the guess, here Windows-1251.
    QTest::newRow("unknown charset is guessed")
        << QByteArray("<meta charset=\"x-no-such-thing\"><p>") + cp1251 << word
        << QByteArray("windows-1251");
    // Only a meta tag in live markup counts: neither one inside a comment nor "charset=" in
    // running text does.
    QTest::newRow("declaration in a comment does not count")
        << QByteArray("<!-- <meta charset=koi8-r> --><p>") + cp1251 << word
        << QByteArray("windows-1251");
    // utf-16 declared on bytes that read as plain ASCII markup cannot hold, so the declaration
    // yields to the guess.
    QTest::newRow("utf-16 declared on an ASCII-readable page is UTF-8")
        << QByteArray("<meta charset=utf-16><p>") + utf8 << word << QByteArray("utf-8");
    QTest::newRow("charset outside a meta tag does not count")
        << QByteArray("<p>charset=koi8-r ") + cp1251 << word << QByteArray("windows-1251");
    // Only the first three bytes of the word's UTF-8 follow, so the page ends partway through a
    // letter. That makes the whole page invalid UTF-8, and the guess becomes Windows-1251.
    QTest::newRow("UTF-8 cut in the middle of a letter is not UTF-8")
        << QByteArray("<p>") + cp1251 + utf8.left(3) << word << QByteArray("windows-1251");
    // contains(QString()) is true for any text, so this row really checks only that empty input
    // reports utf-8.
    QTest::newRow("empty") << QByteArray() << QString() << QByteArray("utf-8");
}

void TestArticle::decodesByMarkDeclarationOrGuess() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QFETCH(QByteArray, encoding);
    const article::DecodedPage page = article::DecodePage(bytes);
    QCOMPARE(page.encoding, encoding);
    // Containment rather than equality, since the decoded text also holds the markup around the
    // word.
    QVERIFY2(page.text.contains(expected), qPrintable(page.text));
}

void TestArticle::measuresNesting_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("elementDepth");
    QTest::addColumn<int>("tableDepth");
    // A new <p> closes the open one, so three paragraphs still give body plus one p: depth 2.
    QTest::newRow("paragraphs left open") << QStringLiteral("<body><p>a<p>b<P>c</body>") << 2 << 0;
    // A new <li> closes the previous item but a nested <ul> does not: ul > li > ul > li gives 4.
    QTest::newRow("list items left open")
        << QStringLiteral("<ul><li>a<li>b<ul><li>c</ul></ul>") << 4 << 0;
    // td and th close the open cell and tr closes the open row, so table > tr > td gives 3. The
    // <p> after </table> sits outside it.
    QTest::newRow("rows and cells left open")
        << QStringLiteral("<table><tr><td>a<td>b<tr><th>c<td>d</table><p>e") << 3 << 1;
    // Each table in a cell adds three levels (table, tr, td) and one level of tables.
    QTest::newRow("table in a table")
        << QStringLiteral("<table><tr><td><table><tr><td>x</td></tr></table></td></tr></table>")
        << 6 << 2;
    // End tags with nothing open to close are ignored; only the <b> counts.
    QTest::newRow("stray end tags") << QStringLiteral("</div></p><b>x</b></b>") << 1 << 0;
    // Void elements and self-closing syntax open nothing, so the depth stays 0.
    QTest::newRow("void and self-closing")
        << QStringLiteral("<br><img src=a><hr/><span/><meta charset=x>") << 0 << 0;
    // Tags inside comments, script and style are not markup.
    QTest::newRow("comment, script and style")
        << QStringLiteral(
               "<!-- <table><table> --><script>if (a<b) t='<table>';</script><style>p>b{}</style>")
        << 0 << 0;
    // A quoted > does not end the tag, so a and b nest to 2.
    QTest::newRow("'>' inside quotes")
        << QStringLiteral("<a title=\"a>b\" href='c>'><b>x</b></a>") << 2 << 0;
    // 450 divs, none closed, count in full: the measure is not capped at this size.
    QTest::newRow("deep divs") << QStringLiteral("<div>").repeated(450) << 450 << 0;
}

void TestArticle::measuresNesting() {
    QFETCH(QString, html);
    QFETCH(int, elementDepth);
    QFETCH(int, tableDepth);
    const article::PageShape shape = article::PreparePage(html).shape;
    QCOMPARE(shape.elementDepth, elementDepth);
    QCOMPARE(shape.tableDepth, tableDepth);
}

using document_tables::Tables;
using document_tables::TablesIn;

// The layout's cost grows by a factor with every level of tables and with the grid, so what
// is counted is what Qt's parser builds from the prepared page, however the page leaves its
// tables: the same depth, and no fewer grid positions.
void TestArticle::measuresTheTablesTheViewBuilds_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("tableDepth");
    // One complete one-cell table. The rows below place it where tables do not belong, inside an
    // outer table.
    const QString cell = u"<table><tr><td>x</td></tr></table>"_qs;
    QTest::newRow("tables in cells")
        << u"<table><tr><td>"_qs + cell + u"<td>"_qs + cell + u"</table>"_qs << 2;
    // Tables between rows belong to no cell, yet the prepared page must still give Qt's parser a
    // depth of exactly 2 for them, and count every grid position the parser builds.
    QTest::newRow("tables after a row, in no cell")
        << u"<table><tr><td>a</td></tr>"_qs + cell.repeated(6) + u"</table>"_qs << 2;
    QTest::newRow("tables in a table that has no row yet")
        << u"<table>"_qs + cell.repeated(4) + u"</table>"_qs << 2;
    QTest::newRow("tables in a heading left open between rows")
        << u"<table><tr><td>a</td></tr><h2>b"_qs + cell + u"</h2>"_qs + cell.repeated(3) +
               u"</table>"_qs
        << 2;
    QTest::newRow("cells after a row, in no row")
        << u"<table><tr><td>a</td></tr><td>"_qs + cell + u"</td><td>"_qs + cell + u"</table>"_qs
        << 2;
    // A row with no table around it still forms a table, so a table in one of its cells makes
    // depth 2.
    QTest::newRow("tables in a row outside any table")
        << u"<tr><td>a</td>"_qs + cell.repeated(3) << 2;
    QTest::newRow("tables after a section")
        << u"<table><tbody><tr><td>a</tbody>"_qs + cell.repeated(3) + u"</table>"_qs << 2;
    // A bare tbody with its rows forms one table.
    QTest::newRow("a section outside any table")
        << u"<tbody><tr><td>a</td></tr><tr><td>b</tbody>"_qs << 1;
    QTest::newRow("tables after a section outside any table")
        << u"<tbody><tr><td>a</tbody>"_qs + cell.repeated(3) << 2;
    QTest::newRow("a section in a cell")
        << u"<table><tr><td><table><tr><th><tfoot></table><td><tr><td><td></table>"_qs << 2;
    QTest::newRow("definition terms in cells")
        << u"<table><tr><td><dt>a</dt><td>b<tr><td><dd>c<td><dl><dt>d</dl></table>"_qs << 1;
    // Paragraphs opened inside a row must not close the table that holds them, or the depth would
    // change.
    QTest::newRow("a paragraph in a row of a table in a paragraph")
        << u"<p><table><tr><td>a</td></tr><tr><p>b</p><td>c<td>d</table>"_qs << 1;
    QTest::newRow("a paragraph in a row of a bare cell's table in a paragraph")
        << u"<p><td>a<tr><p>b<td>c"_qs << 1;
    QTest::newRow("a table in a title in a cell")
        << u"<table><tr><td><title>a<table><tr><td>b</table></title></td><td>"_qs + cell +
               u"<td>"_qs + cell + u"</table>"_qs
        << 2;
    // Tables opened inside rows and never closed nest: three of them give depth 3.
    QTest::newRow("unclosed tables in rows") << u"<table><tr><table><tr><table><tr><td>a"_qs << 3;
    QTest::newRow("a tall cell in the last row")
        << u"<table><tr><td rowspan=2>a<tr><td>b<td>c</table>"_qs << 1;
    // The page's frame repeated inside a cell does not restart the page, so the depth stays 1.
    QTest::newRow("a page's frame again in a cell")
        << u"<body><td><p><head><html><body><p><td><tr><td colspan=100>"_qs << 1;
}

void TestArticle::measuresTheTablesTheViewBuilds() {
    QFETCH(QString, html);
    QFETCH(int, tableDepth);
    // PreparePage is run on the raw page, and Qt is then given only its output.
    const auto [prepared, shape] = article::PreparePage(html);
    QTextDocument document;
    document.setHtml(prepared);
    const Tables built = TablesIn(document.rootFrame());
    QCOMPARE(built.depth, tableDepth);
    // The counted depth must match what Qt built. The cell count may be larger than the positions
    // built but never smaller, which the check below allows.
    QCOMPARE(shape.tableDepth, tableDepth);
    QVERIFY2(
        built.positions <= shape.tableCells,
        qPrintable(
            u"%1 grid positions built, %2 counted"_qs.arg(built.positions).arg(shape.tableCells)));
}

void TestArticle::breaksLongRuns_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("breaks");
    // One run of 2500 units needs 2 breaks, while the 900-unit words in the next row need none.
    const QString run = QString(2500, u'ж');
    QTest::newRow("long word") << QStringLiteral("<p>") + run + QStringLiteral("</p>") << 2;
    QTest::newRow("words of ordinary length") << (QString(900, u'a') + u' ').repeated(5) << 0;
    // Non-breaking spaces, as &nbsp; or as the character, do not end a run. The 100 groups of 22
    // units form one 2200-unit run, which gets 2 breaks.
    QTest::newRow("non-breaking spaces do not break")
        << (QStringLiteral("&nbsp;") + QString(20, u'a') + QChar(QChar::Nbsp)).repeated(100) << 2;
    // Text inside attributes, comments and style is never broken.
    QTest::newRow("long attribute") << QStringLiteral("<a href=\"%1\">x</a>").arg(run) << 0;
    QTest::newRow("long comment") << QStringLiteral("<!--%1-->").arg(run) << 0;
    QTest::newRow("long style") << QStringLiteral("<style>p { font-family: %1 }\n</style>").arg(run)
                                << 0;
    // A tag ends a run, so 800 units on each side of <b> need no break.
    QTest::newRow("run split by tags")
        << QString(800, u'a') + QStringLiteral("<b>") + QString(800, u'b') << 0;
}

void TestArticle::breaksLongRuns() {
    QFETCH(QString, html);
    QFETCH(int, breaks);
    QString prepared = article::PreparePage(html).html;
    const QChar zeroWidthSpace(0x200B);
    QCOMPARE(prepared.count(zeroWidthSpace), breaks);
    // No break may fall inside a character reference.
    QVERIFY(!prepared.contains(QRegularExpression(QStringLiteral("&[#A-Za-z0-9]*\u200B"))));
    // With the breaks taken out, the page is the input with only &nbsp; decoded, so breaking
    // inserts characters and changes nothing else.
    prepared.remove(zeroWidthSpace);
    // The view is given characters, not the references that name them.
    QCOMPARE(prepared, QString(html).replace(QStringLiteral("&nbsp;"), QChar(QChar::Nbsp)));
}

// Letters under many marks, long lines of <pre>, rows of tabs and lines that may not wrap:
// what the view would lay out or paint whole at every repaint and every find.
void TestArticle::boundsWhatTheViewPaints_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("kept");    // the prepared page holds this
    QTest::addColumn<QString>("absent");  // and not this
    const auto row = [](const char* name, const QString& html, const QString& kept,
                        const QString& absent) { QTest::newRow(name) << html << kept << absent; };
    const QString acute(QChar(0x301));
    // Exactly kMaxMarksPerLetter acute marks: the expected text holds this many, and absent is one
    // more.
    const QString marks = acute.repeated(article::kMaxMarksPerLetter);
    // 100 marks on one letter are cut to the bound, and b still follows.
    row("marks past the bound on one letter", u"<p>a"_qs + acute.repeated(100) + u"b</p>"_qs,
        u"a"_qs + marks + u"b"_qs, marks + acute);
    // 40 references to the mark are decoded first, then bounded like the characters themselves.
    row("marks written as references", u"<p>a"_qs + u"&#769;"_qs.repeated(40) + u"b"_qs,
        u"a"_qs + marks + u"b"_qs, marks + acute);
    // Marks are counted across tags: only 10 of the 20 in <i> stay, since the count runs on from
    // the 20 in <b>.
    row("marks across tags",
        u"<p>a<b>"_qs + acute.repeated(20) + u"</b><i>"_qs + acute.repeated(20) + u"</i>b"_qs,
        u"<i>"_qs + acute.repeated(10) + u"</i>b"_qs, acute.repeated(11) + u"</i>"_qs);
    // Marks outside the first plane are counted per character, not per UTF-16 unit: 30 stay and 31
    // never appear.
    const QString selector = QString::fromUcs4(U"\U000E0100");  // outside the first plane
    row("marks outside the first plane", u"<p>x"_qs + selector.repeated(40) + u"y"_qs,
        u"x"_qs + selector.repeated(30) + u"y"_qs, selector.repeated(31));
    // Ordinary text with one or two marks per letter loses nothing, even repeated 50 times.
    const QString words = u"Vie\u0323\u0302t ke\u0301 \u0915\u094D\u0937\u093F"_qs;
    row("marks of ordinary text", u"<p>"_qs + words.repeated(50), words.repeated(50), QString());
    // Conjoining jamo are not counted as marks on the leading one, so all 50 syllables stay whole.
    const QString oldHangul = u"\u1100\u1161\u11A8"_qs;  // one syllable in its three parts
    row("Hangul syllables in their parts", u"<p>"_qs + oldHangul.repeated(50),
        oldHangul.repeated(50), QString());
    // A pictograph followed by a zero-width joiner. Of 40 in one chain, 15 stay joined; after that
    // the 16th and 17th pictographs stand side by side with no joiner between them.
    const QString joined = QString::fromUcs4(U"\U0001F468\u200D");
    // Past the bound the rest of the chain starts letters of its own.
    row("pictographs joined into one", u"<p>"_qs + joined.repeated(40) + u"."_qs,
        joined.repeated(15) + QString::fromUcs4(U"\U0001F468\U0001F468"), joined.repeated(16));
    // A 6000-unit line of pre is cut. What stays is at most kMaxPreformattedLine units of whole
    // six-unit groups, and the unbroken line never appears.
    row("a long line of pre", u"<pre>"_qs + u"ab cd "_qs.repeated(1000) + u"</pre>"_qs,
        u"ab cd "_qs.repeated(article::kMaxPreformattedLine / 6), u"ab cd "_qs.repeated(1000));
    // The length of a pre line is counted across tags, so a line break must appear even though the
    // input holds none.
    row("a long line of pre across tags",
        u"<pre>"_qs + u"ab <b>cd</b> "_qs.repeated(500) + u"</pre>"_qs, u"\n"_qs, QString());
    // The input holds only carriage returns, yet the output must hold a \n.
    row("lines of pre parted by carriage returns only",
        u"<pre>"_qs + u"abc\r"_qs.repeated(1000) + u"</pre>"_qs, u"\n"_qs, QString());
    // The line reaches the bound exactly at the letter a. The break goes after a's marks, never
    // between a letter and its marks, which is why the check below allows kMaxMarksPerLetter more.
    row("a letter's marks stay on its line",
        u"<pre>"_qs + QString(article::kMaxPreformattedLine - 1, u'x') + u"a"_qs + marks +
            u"b</pre>"_qs,
        u"a"_qs + marks + u"\nb"_qs, QString());
    // Short lines of pre pass through as written, with their tab and newlines.
    row("short lines of pre as written", u"<pre>line one\n\tline two\n</pre>"_qs,
        u"<pre>line one\n\tline two\n</pre>"_qs, QString());
    const QString tabs = QString(article::kMaxTabRun, u'\t');
    // 100000 tabs shrink to kMaxTabRun, and one tab more never appears.
    row("a row of tabs", u"<pre>x"_qs + QString(100000, u'\t') + u"y</pre>"_qs,
        u"x"_qs + tabs + u"y"_qs, tabs + u'\t');
    // &Tab; references count as tabs.
    row("a row of tabs as references", u"<pre>x"_qs + u"&Tab;"_qs.repeated(40) + u"y</pre>"_qs,
        u"x"_qs + tabs + u"y"_qs, tabs + u'\t');
    // Tabs are counted across empty tags. The first kMaxTabRun / 2 pairs keep their tabs; every
    // later one keeps only its tags.
    row("a row of tabs across tags", u"<pre>x"_qs + u"\t\t<b></b>"_qs.repeated(50) + u"y</pre>"_qs,
        u"x"_qs + u"\t\t<b></b>"_qs.repeated(article::kMaxTabRun / 2) +
            u"<b></b>"_qs.repeated(50 - article::kMaxTabRun / 2) + u"y"_qs,
        u"\t\t<b></b>"_qs.repeated(article::kMaxTabRun / 2 + 1));
    // nobr is dropped as an element, and its text wraps like any other.
    row("nobr is ordinary text", u"<p><nobr>"_qs + u"ab cd "_qs.repeated(2000) + u"</nobr>"_qs,
        u"<p>ab cd"_qs, u"nobr"_qs);
    // The nowrap attribute is dropped from the cell.
    row("a cell's nowrap", u"<table><tr><td nowrap>"_qs + u"ab cd "_qs.repeated(2000),
        u"<td>ab cd"_qs, u"nowrap"_qs);
    // white-space is taken out of both the style element and the style attribute, and the
    // attribute is left empty.
    row("white-space in style",
        u"<style>p { white-space: pre }</style><p style=\"white-space:nowrap\">"_qs +
            u"ab cd "_qs.repeated(2000),
        u"<p style=\"\">ab cd"_qs, u"white-space"_qs);
}

void TestArticle::boundsWhatTheViewPaints() {
    QFETCH(QString, html);
    QFETCH(QString, kept);
    QFETCH(QString, absent);
    const QString prepared = article::PreparePage(html).html;
    QVERIFY2(prepared.contains(kept), qPrintable(prepared.left(2000)));
    // An empty absent means that only kept is checked.
    if (!absent.isEmpty()) QVERIFY2(!prepared.contains(absent), qPrintable(prepared.left(2000)));
    // Every line the view builds that may not wrap is a line of <pre> within the bound; a
    // letter's marks may end one past it.
    QTextDocument document;
    document.setHtml(prepared);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!block.blockFormat().nonBreakableLines()) continue;
        QVERIFY2(html.contains(u"<pre>"_qs), qPrintable(block.text().left(200)));
        // Qt separates lines within one block with U+2028. Each line is measured in code points
        // through toUcs4, so characters outside the first plane count once.
        for (const QString& line : block.text().split(QChar::LineSeparator)) {
            QVERIFY2(
                line.toUcs4().size() <= article::kMaxPreformattedLine + article::kMaxMarksPerLetter,
                qPrintable(QString::number(line.size())));
        }
    }
}

void TestArticle::decodesCharacterReferences_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("attribute");
    QTest::addColumn<QString>("decoded");
    const auto row = [](const char* name, const QString& text, bool attribute,
                        const QString& decoded) {
        QTest::newRow(name) << text << attribute << decoded;
    };
    // The four markup characters decode too; the test turns them back before comparing.
    row("the markup characters", u"&lt;b&gt; &amp; &quot;"_qs, false, u"<b> & \""_qs);
    row("no-break space", u"a&nbsp;b"_qs, false, u"a\u00A0b"_qs);
    row("decimal and hexadecimal", u"&#1075;&#x43B;&#X43e;"_qs, false, u"гло"_qs);
    // A numeric reference ends at the first non-digit even without a semicolon.
    row("numeric without a semicolon", u"&#1075x"_qs, false, u"гx"_qs);
    // Zero, a lone surrogate and numbers past the last character, including one too large for 32
    // bits, all become U+FFFD.
    row("NUL, a surrogate and past the last character", u"&#0;&#xD800;&#99999999999999;"_qs, false,
        u"\uFFFD\uFFFD\uFFFD"_qs);
    // 128–159 map through the Windows-1252 block rather than to control characters.
    row("the Windows-1252 block", u"&#150;&#128;"_qs, false, u"\u2013\u20AC"_qs);
    // The longest name in the table must still be found.
    row("the longest name", u"&CounterClockwiseContourIntegral;"_qs, false, u"\u2233"_qs);
    // Some names stand for two characters.
    row("two characters", u"&NotEqualTilde;"_qs, false, u"\u2242\u0338"_qs);
    // The old names decode even without a semicolon.
    row("an old name without a semicolon", u"&copy 2020"_qs, false, u"\u00A9 2020"_qs);
    // &notit; is no name, so the longest old name inside it, &not, decodes and "it;" stays as
    // text.
    row("the longest old name inside a longer word", u"&notit;"_qs, false, u"\u00ACit;"_qs);
    // In text, an old name decodes even before =, but in an attribute an old name without a
    // semicolon stays as written before = or a letter, so query strings in addresses survive.
    row("an old name before = in text", u"?a=1&copy=2"_qs, false, u"?a=1\u00A9=2"_qs);
    row("an old name before = in an address", u"?a=1&copy=2"_qs, true, u"?a=1&copy=2"_qs);
    row("an old name before a letter in an address", u"?x&copyright"_qs, true, u"?x&copyright"_qs);
    // Unknown and empty references stay as written.
    row("an unknown name", u"&nosuchname; & &; &#; &#x;"_qs, false,
        u"&nosuchname; & &; &#; &#x;"_qs);
    // A 40-letter name is longer than any name, so it stays as written.
    row("a name longer than any", u"&"_qs + QString(40, u'a') + u';', false,
        u"&"_qs + QString(40, u'a') + u';');
}

void TestArticle::decodesCharacterReferences() {
    QFETCH(QString, text);
    QFETCH(bool, attribute);
    QFETCH(QString, decoded);
    // DecodedAttribute is checked only on attribute rows.
    if (attribute) QCOMPARE(article::DecodedAttribute(text), decoded);
    // Written for the view, the text holds no reference but the four it reads exactly.
    QString written;
    article::AppendDecoded(
        written, text,
        attribute ? article::ReferenceContext::Attribute : article::ReferenceContext::Text);
    QVERIFY2(!written.contains(QRegularExpression(QStringLiteral("&(?!(lt|gt|amp|quot);)"))),
             qPrintable(written));
    QString back = written;
    back.replace(u"&lt;"_qs, u"<"_qs).replace(u"&gt;"_qs, u">"_qs).replace(u"&quot;"_qs, u"\""_qs);
    // &amp; is turned back last, so a written &amp;lt; becomes &lt; rather than <.
    back.replace(u"&amp;"_qs, u"&"_qs);
    QCOMPARE(back, decoded);
}

void TestArticle::keepsTheStyleSubset_data() {
    QTest::addColumn<QString>("css");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QStringList>("imports");
    const auto row = [](const char* name, const QString& css, const QString& kept,
                        const QStringList& imports = {}) {
        QTest::newRow(name) << css << kept << imports;
    };
    // Kept rules are printed in one form, "selector { property: value }", each followed by a
    // newline.
    row("a plain rule", u"p { color: red }"_qs, u"p { color: red }\n"_qs);
    // Simple selectors only: an element, a class, an id, or an element with one class or one id.
    row("element, class, id and one of each with an element",
        u"h1, .note, #top, td.small, a#up { color: #ff0000 }"_qs,
        u"h1, .note, #top, td.small, a#up { color: #ff0000 }\n"_qs);
    // Other selectors drop out of the list, and the rule keeps the simple ones that remain.
    row("combinators, pseudo-classes, attributes and * are left out",
        u"h1 ~ p, div > p, div p, p + p, a:hover, [href], *, .a.b, .note { color: red }"_qs,
        u".note { color: red }\n"_qs);
    // A rule whose list holds no simple selector is dropped whole, and the next rule is still
    // read.
    row("a rule with nothing simple goes whole", u"h1 ~ p { color: red } q { color: blue }"_qs,
        u"q { color: blue }\n"_qs);
    // Property names compare without case and are printed in lower case. The value of the last
    // declaration is kept, at the place of the first.
    row("one declaration per property: the last", u"p { color: red; COLOR: blue; margin: 1px }"_qs,
        u"p { color: blue; margin: 1px }\n"_qs);
    // A later plain declaration does not override an earlier !important one.
    row("unless an earlier one is important", u"p { color: red !important; color: blue }"_qs,
        u"p { color: red !important }\n"_qs);
    // Lengths are clamped: font-size to 300px, margins to -4000px, and percentages to 1000%.
    row("lengths within bounds",
        u"p { font-size: 100000px; margin: -9999999px 2em; text-indent: 50000% }"_qs,
        u"p { font-size: 300px; margin: -4000px 2em; text-indent: 1000% }\n"_qs);
    // line-height is clamped to 10 as a bare number, to 1000% as a percentage and to 4000px as a
    // length.
    row("a line height multiplies the line: bare numbers and percentages bounded tighter",
        u"p { line-height: 4000 } h1 { line-height: 90000% } h2 { line-height: 9000px }"_qs,
        u"p { line-height: 10 }\nh1 { line-height: 1000% }\nh2 { line-height: 4000px }\n"_qs);
    // Unknown properties drop their declarations, and so does 1e9px, which is not clamped.
    row("unknown properties and units are left out",
        u"p { position: fixed; behavior: url(x.htc); width: 1e9px; color: green }"_qs,
        u"p { color: green }\n"_qs);
    // expression() and calc() drop their declarations, while rgb() and url() are kept.
    row("functions other than an image's address and colours",
        u"p { color: expression(alert(1)); width: calc(100% - 1px); background: rgb(1, 2, 3) url(dot.png) }"_qs,
        u"p { background: rgb(1, 2, 3) url(dot.png) }\n"_qs);
    // A declaration containing escapes is dropped, so nothing is left and the output is empty.
    row("escapes", u"p { color: \\72 ed; font-family: \"a\\\"b\" }"_qs, QString());
    // @media and @font-face blocks are skipped whole, and the rule after them is still read.
    row("at-rules with blocks go whole",
        u"@media screen { p { color: red } } @font-face { x: y } q { color: blue }"_qs,
        u"q { color: blue }\n"_qs);
    // @import targets go to imports in order, with url() and quotes removed, and none of them
    // appears in css.
    row("imports are named apart",
        u"@import url(\"a.css\"); @import 'b.css'; @import url(c.css) screen; p{color:red}"_qs,
        u"p { color: red }\n"_qs, {u"a.css"_qs, u"b.css"_qs, u"c.css"_qs});
    // <!-- and --> are ignored, and a } inside a comment does not close the block.
    row("comments and old hiding",
        u"<!-- p { color: red } /* } */ q { /* x */ color: blue } -->"_qs,
        u"p { color: red }\nq { color: blue }\n"_qs);
    row("quoted font names", u"p { font-family: \"Times New Roman\", serif }"_qs,
        u"p { font-family: \"Times New Roman\", serif }\n"_qs);
    // A block left open is closed at the end of the text.
    row("unclosed block", u"p { color: red"_qs, u"p { color: red }\n"_qs);
    // arg fills every %1, giving 20000 equal declarations, which collapse to one.
    row("twenty thousand declarations of one property",
        u"p {"_qs + QStringLiteral("color: #%1;").repeated(20000).arg(u"123456"_qs) + u'}',
        u"p { color: #123456 }\n"_qs);
}

void TestArticle::keepsTheStyleSubset() {
    QFETCH(QString, css);
    QFETCH(QString, kept);
    QFETCH(QStringList, imports);
    const article::StyleSubset subset = article::KeepStyleSubset(css);
    QCOMPARE(subset.css, kept);
    QCOMPARE(subset.imports, imports);
    // What is kept is kept again as it stands.
    QCOMPARE(article::KeepStyleSubset(subset.css).css, subset.css);
}

void TestArticle::keepsWhitelistedMarkup_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("prepared");
    const auto row = [](const char* name, const QString& html, const QString& prepared) {
        QTest::newRow(name) << html << prepared;
    };
    // Attributes are rewritten in double quotes. Image sizes are clamped to 4096, handlers are
    // dropped, and references in values stay encoded.
    row("image sizes within bounds, handlers left out",
        u"<img src=dot.png width=100000 height=\"9000000\" onerror=\"x()\" alt='a&amp;b'>"_qs,
        u"<img src=\"dot.png\" width=\"4096\" height=\"4096\" alt=\"a&amp;b\">"_qs);
    // Percentages are capped at 100%, and a length with a unit keeps its whole-number part without
    // the unit.
    row("percentages and numbers with units", u"<img width=\"150%\" height=\"12.5px\">"_qs,
        u"<img width=\"100%\" height=\"12\">"_qs);
    // border is capped at 20, a negative padding becomes 0, colspan is capped at 100 and a rowspan
    // of 0 becomes 1. summary and onclick are dropped.
    row("spans, borders and paddings",
        u"<table border=100000 cellpadding=-5 cellspacing=7 summary=x><tr><td colspan=20000 rowspan=0 onclick=y>x"_qs,
        u"<table border=\"20\" cellpadding=\"0\" cellspacing=\"7\"><tr><td colspan=\"100\" rowspan=\"1\">x"_qs);
    // A font size is capped at +6, and a colour holding ";" is dropped.
    row("font sizes and colours",
        u"<font size=+9 color=\"red;x\" face=\"Arial, sans-serif\">x</font>"_qs,
        u"<font size=\"+6\" face=\"Arial, sans-serif\">x</font>"_qs);
    // style attributes go through the same subset as style sheets.
    row("style attributes keep the subset",
        u"<p style=\"font-size:100000px; position:fixed\">x</p>"_qs,
        u"<p style=\"font-size: 300px\">x</p>"_qs);
    // Caption tags are dropped and their text stays where it stood.
    row("a caption's text stays, the caption does not",
        u"<table><caption>Таблица</caption><tr><td>x<caption>y</caption></td></tr></table>"_qs,
        u"<table>Таблица<tr><td>xy</td></tr></table>"_qs);
    // section and article become div.
    row("sectioning elements become blocks", u"<section><article><p>x</p></article></section>"_qs,
        u"<div><div><p>x</p></div></div>"_qs);
    // Unknown elements are dropped with their attributes, and the text inside them stays.
    row("unknown elements go, their text stays",
        u"<iframe src=x></iframe><form><input value=1><p>y</p></form><svg><g>z</g></svg><meta charset=utf-8>"_qs,
        u"<p>y</p>z"_qs);
    // A repeated attribute, in any case, keeps its first value, and names are printed in lower
    // case.
    row("an attribute once, as written first", u"<a href=\"a&amp;b\" HREF=\"c\" Name=n>x</a>"_qs,
        u"<a href=\"a&amp;b\" name=\"n\">x</a>"_qs);
    // rel is kept only as stylesheet; any other link keeps just its href.
    row("only a style sheet link",
        u"<link rel=stylesheet type=text/css href=a.css><link rel=icon href=b.ico>"_qs,
        u"<link rel=\"stylesheet\" type=\"text/css\" href=\"a.css\"/><link href=\"b.ico\"/>"_qs);
    // A style element's imports are printed first as @import url(...) lines, then the rules that
    // are kept.
    row("a style element keeps its subset and names its imports",
        u"<style>@import 'a.css'; h1 ~ p { color: red } p { color: blue }</style>"_qs,
        u"<style>@import url(\"a.css\");\np { color: blue }\n</style>"_qs);
    // html, head and body are kept only where they open the page. Later ones are dropped, so their
    // text joins the open paragraph.
    row("the page's frame only where it opens the page",
        u"<html><head><title>t</title></head><body><p>a<html><head><body>b</body></p>c</body></html>"_qs,
        u"<html><head><title>t</title></head><body><p>ab</p>c"_qs);
    row("a million letters after &", u"<p>&"_qs + QString(3000, u'a'), QString());
}

void TestArticle::keepsWhitelistedMarkup() {
    QFETCH(QString, html);
    QFETCH(QString, prepared);
    const QString page = article::PreparePage(html).html;
    if (prepared.isEmpty()) {  // only that the view gets no reference it would read itself
        // "&aaa…" is no reference, so its & is written as &amp; with the letters after it.
        QVERIFY(page.startsWith(u"<p>&amp;aaa"_qs));
        QVERIFY(!page.contains(QRegularExpression(QStringLiteral("&(?!(lt|gt|amp|quot);)"))));
        return;
    }
    QCOMPARE(page, prepared);
}

void TestArticle::countsTheTableGrid_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<qint64>("positions");
    // The grid counts every row as wide as the widest: 2 rows of 2 give 4.
    QTest::newRow("two by two") << u"<table><tr><td>a<td>b<tr><td>c<td>d</table>"_qs << qint64(4);
    // A colspan of 5 in one of three rows gives 3 × 5 = 15.
    QTest::newRow("a wide cell widens every row")
        << u"<table><tr><td colspan=5>a<tr><td>b<tr><td>c</table>"_qs << qint64(15);
    // rowspan=3 fills the first column of rows 2 and 3, so every row is 2 wide: 3 × 2 = 6.
    QTest::newRow("a tall cell takes its columns below")
        << u"<table><tr><td rowspan=3>a<td>b<tr><td>c<tr><td>d</table>"_qs << qint64(6);
    // A rowspan past the last row still counts its rows: 4 × 1.
    QTest::newRow("a tall cell past the last row")
        << u"<table><tr><td rowspan=4>a</table>"_qs << qint64(4);
    // The inner table's 1 × 2 and the outer table's 1 × 2 add up to 4.
    QTest::newRow("tables inside tables add up")
        << u"<table><tr><td><table><tr><td>a<td>b</table><td>c</table>"_qs << qint64(4);
    // The tbody tags are dropped, but their cells still form 2 rows of 2.
    QTest::newRow("table sections left out, their rows kept")
        << u"<tbody><td>a<td>b<tr><td>c</tbody><td>d"_qs << qint64(4);
    // Each colspan is clamped to kMaxColumnSpan before counting, so 500 rows count 500 ×
    // kMaxColumnSpan.
    QTest::newRow("wide cells in many rows")
        << u"<table>"_qs + u"<tr><td colspan=20000>x"_qs.repeated(500)
        << qint64(500) * article::kMaxColumnSpan;
}

void TestArticle::countsTheTableGrid() {
    QFETCH(QString, html);
    QFETCH(qint64, positions);
    QCOMPARE(article::PreparePage(html).shape.tableCells, positions);
}

QTEST_MAIN(TestArticle)
void TestArticle::keepsImagesUpToTheLimit_data() {
    QTest::addColumn<int>("images");
    QTest::newRow("none") << 0;
    // The rows straddle the limit: one below it, at it, one past it and far past it.
    QTest::newRow("one below the limit") << article::kMaxImages - 1;
    QTest::newRow("the limit") << article::kMaxImages;
    QTest::newRow("one past the limit") << article::kMaxImages + 1;
    QTest::newRow("far past the limit") << article::kMaxImages * 3;
}

// The first kMaxImages images stay; each one past them is left out and counted.
void TestArticle::keepsImagesUpToTheLimit() {
    QFETCH(int, images);
    const auto [html, shape] =
        article::PreparePage(QStringLiteral("<p><img src=\"a.png\" alt=x>").repeated(images));
    const int kept = std::min(images, article::kMaxImages);
    QCOMPARE(shape.images, kept);
    QCOMPARE(shape.imagesLeftOut, images - kept);
    // Counting "<img " in the page shows that images left out leave no tag behind.
    QCOMPARE(html.count(QStringLiteral("<img ")), kept);
}

// The article folder "bio" beside "bio-x", which begins with the same letters.
void TestArticle::folderHoldsOnlyWhatLiesInsideByRealPath() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir root(dir.path());
    // bio-x begins with the same letters as bio, so comparing path strings by prefix would wrongly
    // take it as inside.
    QVERIFY(root.mkpath(QStringLiteral("bio/sub")) && root.mkpath(QStringLiteral("bio-x")));
    for (const char* name : {"bio/page.html", "bio-x/page.html"}) {
        QFile file(root.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Wine makes no symbolic links: there the cases about them cannot run.
    const bool linked =
        special_files::MakeLink(root.filePath(QStringLiteral("bio-x/page.html")),
                                root.filePath(QStringLiteral("bio/sibling.html"))) &&
        special_files::MakeLink(root.filePath(QStringLiteral("bio-x")),
                                root.filePath(QStringLiteral("bio/sibling-folder")));
    // The expected paths start from the canonical form of the temporary folder, which can differ
    // from dir.path().
    const QString real = QFileInfo(dir.path()).canonicalFilePath();
    const article::ArticleFolder folder(root.filePath(QStringLiteral("bio")));

    struct Case {
        const char* path;  // relative to the temporary folder
        QString inside;    // the real path, or empty when outside
    };
    // A missing file counts as inside when its folder is inside, and ".." is resolved first. Links
    // from bio into bio-x count as outside even though their own paths begin with bio.
    const Case cases[] = {
        {"bio", real + QStringLiteral("/bio")},
        {"bio/page.html", real + QStringLiteral("/bio/page.html")},
        {"bio/sub/missing.html", real + QStringLiteral("/bio/sub/missing.html")},
        {"bio/sub/../page.html", real + QStringLiteral("/bio/page.html")},
        {"bio-x", {}},
        {"bio-x/page.html", {}},
        {"bio/../bio-x/page.html", {}},
        {"bio-x/missing.html", {}},
        {"bio/sibling.html", {}},
        {"bio/sibling-folder/page.html", {}},
        {"bio/sibling-folder/missing.html", {}},
    };
    for (const Case& c : cases) {
        const QString path = QString::fromLatin1(c.path);
        // Where no link could be made, the cases that need one are skipped with a warning rather
        // than failed.
        if (path.startsWith(QLatin1String("bio/sibling")) && !linked) {
            qWarning("this system makes no symbolic links for this user: %s", c.path);
            continue;
        }
        // The case's path is written on both sides, so a failure names the case.
        QCOMPARE(path + QStringLiteral(" -> ") + folder.Inside(root.filePath(path)),
                 path + QStringLiteral(" -> ") + c.inside);
    }
}

namespace {

// A 2×2 blue image saved in the given Qt format, giving real image bytes for the rows below.
QByteArray ImageBytes(const char* format) {
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Bytes as written, NULs included.
template <std::size_t N>
QByteArray Bytes(const char (&text)[N]) {
    // N - 1 drops the literal's closing NUL but keeps the NULs inside it, where QByteArray(const
    // char*) would stop.
    return QByteArray(text, N - 1);
}

}  // namespace

// A file in the article folder that is no page goes to the desktop only when its name and
// its bytes are both of a kind whose programs only show it.
void TestArticle::onlyInertFilesGoToTheDesktop_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("outside");  // handed to the desktop, else our own page
    const QByteArray png = ImageBytes("PNG");
    const QByteArray jpeg = ImageBytes("JPEG");
    const QByteArray pdf("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<<>>\nendobj\n");
    const QByteArray postScript(
        "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n"
        "(/etc/passwd) (r) file\n");
    const QByteArray entry("[Desktop Entry]\nType=Application\nName=x\nExec=touch /tmp/ran\n");
    const auto row = [](const char* name, const QByteArray& bytes, bool outside) {
        QTest::newRow(name) << QString::fromLatin1(name) << bytes << outside;
    };
    // Images and PDF go to the desktop whatever the case of their extension.
    row("photo.png", png, true);
    row("PHOTO.JPG", jpeg, true);
    row("scan.Jpeg", jpeg, true);
    row("anim.gif", Bytes("GIF89a\x01\x00\x01\x00\x00\x00\x00;"), true);
    row("old.bmp", ImageBytes("BMP"), true);
    row("pic.webp", Bytes("RIFF\x1a\x00\x00\x00WEBPVP8 ") + QByteArray(14, '\0'), true);
    row("leaflet.pdf", pdf, true);
    // A JPEG named .png still goes out, since both its name and its bytes are of an image kind.
    row("jpeg named png.png", jpeg, true);
    // PostScript is explained rather than handed out under any name, pdf included.
    row("figure.eps", postScript, false);
    row("print.ps", postScript, false);
    row("PostScript named pdf.pdf", postScript, false);
    // Playlists, SVG, internet shortcuts, links, scripts and programs are all explained, never
    // opened.
    row("radio.pls", QByteArray("[playlist]\nFile1=http://example.invalid/a\nNumberOfEntries=1\n"),
        false);
    row("radio.asx",
        QByteArray("<asx version=\"3.0\"><entry><ref href=\"http://example.invalid/a\"/>"
                   "</entry></asx>"),
        false);
    row("list.m3u", QByteArray("#EXTM3U\nhttp://example.invalid/a.mp3\n"), false);
    row("drawing.svg",
        QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"><script>alert(1)</script></svg>"),
        false);
    row("site.url", QByteArray("[InternetShortcut]\nURL=http://example.invalid/\n"), false);
    row("shortcut.lnk", Bytes("L\x00\x00\x00\x01\x14\x02\x00") + QByteArray(68, '\0'), false);
    row("run.bat", QByteArray("@echo off\r\ndel x\r\n"), false);
    row("setup.exe", Bytes("MZ\x90\x00") + QByteArray(60, '\0'), false);
    row("script.sh", QByteArray("#!/bin/sh\ntouch /tmp/ran\n"), false);
    row("app.desktop", entry, false);
    // A desktop entry named .png is held back, because its bytes must match an allowed kind too.
    row("desktop entry named png.png", entry, false);
    // Audio and bytes of no known kind are held back too.
    row("song.mp3", Bytes("ID3\x03\x00\x00\x00\x00\x00\x00") + QByteArray(64, '\0'), false);
    row("data.bin", QByteArray(64, '\x01'), false);
}

void TestArticle::onlyInertFilesGoToTheDesktop() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, outside);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir root(dir.path());
    QVERIFY(root.mkpath(QStringLiteral("bio")));
    const QString path = root.filePath(QStringLiteral("bio/") + name);
    QFile file(path);
    // The write must succeed and write every byte.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();

    const article::ArticleFolder folder(root.filePath(QStringLiteral("bio")));
    const article::LinkDecision decision = article::DecideLocalLink(folder, path);
    if (outside) {
        QCOMPARE(decision.action, article::LinkAction::OpenOutside);
        // Handing a file out gives its canonical path.
        QCOMPARE(decision.path, QFileInfo(path).canonicalFilePath());
        return;
    }
    QCOMPARE(decision.action, article::LinkAction::Explain);
    // Windows names its programs by their extensions, and says so first.
    QVERIFY2(decision.text.contains(QStringLiteral("другого типа")) ||
                 decision.text.contains(QStringLiteral("исполняемый файл")),
             qPrintable(decision.text));
    // An explanation keeps the path as it was given.
    QCOMPARE(decision.path, path);
}

#include "test_article.moc"
