// Showing article pages of up to 1 MiB in the viewer's HTML view, hostile ones against an
// ordinary article of the same size: reading, preparing, parsing, layout and painting the
// first screen, or refusing the page. Every page must be shown or refused within 2 s;
// the ratios to the ordinary article are what a faster or slower machine keeps.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>

#include "alternating.h"
#include "article_browser.h"
#include "file_reading.h"
#include "page_decoding.h"
#include "page_text.h"

namespace {

// This is 1,044,480 bytes. It leaves 4 KiB under 1 MiB for the tails that cases add after their
// size loops, such as "</body></html>" or the two table openings.
constexpr qsizetype kPageSize = 1024 * 1024 - 4096;

// A program's article folder with a picture, a FIFO and a 300 MB sparse image.
class ArticleFolder {
public:
    // Sets up every fixture file the hostile cases point at. Any failure aborts rather than
    // measuring a page whose resources are missing.
    ArticleFolder() {
        QDir(dir_.path()).mkdir(QStringLiteral("bio"));
        QImage dot(16, 16, QImage::Format_RGB32);
        dot.fill(Qt::red);
        dot.save(Bio() + QStringLiteral("/dot.png"));
        ::mkfifo(QFile::encodeName(Bio() + QStringLiteral("/fifo.png")).constData(), 0644);
        QFile huge(Bio() + QStringLiteral("/huge.png"));
        // resize only sets the length, leaving a sparse file of 314,572,800 bytes that reads as
        // zeros.
        if (!huge.open(QIODevice::WriteOnly) || !huge.resize(300LL * 1024 * 1024)) std::abort();
        QByteArray big;
        while (big.size() < 8 * 1024 * 1024 - 64) big += "p { color: #123456; margin: 1px } ";
        Write(QStringLiteral("big.css"), big);
        // 35,000 copies of a 30-byte rule make 1,050,000 bytes, the sheet imported 2000 times
        // below.
        Write(QStringLiteral("mega.css"),
              QByteArray("p { color: red; margin: 2px } ").repeated(35000));
    }
    QString Bio() const { return dir_.filePath(QStringLiteral("bio")); }
    QString Write(const QString& name, const QByteArray& bytes) const {
        const QString path = Bio() + u'/' + name;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::abort();
        return path;
    }

private:
    // QTemporaryDir removes the folder, fixtures included, when the static in Folder() is
    // destroyed at exit.
    QTemporaryDir dir_;
};

const ArticleFolder& Folder() {
    // Built once, on the first benchmark that runs, and shared by all of them.
    static const ArticleFolder folder;
    return folder;
}

// The sample articles' markup, one after another, up to the size.
QByteArray OrdinaryArticle() {
    // Sample pages are read in name order, so the article is the same on every run.
    const QDir bio(QStringLiteral(TSL_SOURCE_DIR "/data/bio"));
    QString head;
    QString bodies;
    for (const QString& name : bio.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name)) {
        QFile file(bio.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) std::abort();
        const QString page = QString::fromUtf8(file.readAll());
        const qsizetype bodyStart = page.indexOf(QStringLiteral("<body"));
        const qsizetype bodyEnd = page.indexOf(QStringLiteral("</body>"));
        // The head comes from the first page: everything up to the '>' that closes its <body ...>
        // tag.
        if (head.isEmpty()) head = page.left(page.indexOf(u'>', bodyStart) + 1);
        // Each page contributes what lies between its <body> tag and </body>, with the opening tag
        // removed by the pattern.
        bodies += page.mid(bodyStart, bodyEnd - bodyStart)
                      .remove(QRegularExpression(QStringLiteral("^<body[^>]*>")));
    }
    QByteArray bytes = head.toUtf8();
    const QByteArray body = bodies.toUtf8();
    while (bytes.size() + body.size() < kPageSize) bytes += body;
    return bytes + "</body></html>";
}

QByteArray Filled(const QByteArray& start, const QByteArray& unit, const QByteArray& end = {}) {
    QByteArray bytes = start;
    while (bytes.size() + unit.size() + end.size() <= kPageSize) bytes += unit;
    return bytes + end;
}

QByteArray Repeated(const QByteArray& unit, int times) { return unit.repeated(times); }

struct Case {
    const char* name;
    // The page is built only when its benchmark runs, so registering the cases builds none.
    std::function<QByteArray()> page;
};

const std::vector<Case>& Cases() {
    // The vector is static, so main can capture each Case by reference in its benchmark.
    static const std::vector<Case> cases{
        {"OrdinaryArticle", OrdinaryArticle},
        {"QuadraticEndTags", [] { return Repeated("<i>", 149000) + Repeated("</b>", 149000); }},
        {"NestedTablesBlankAfterLt", [] { return Repeated("< table border=1><tr><td>x", 18); }},
        {"NestedTablesAtLimit",
         [] { return Repeated("<table border=1><tr><td>x", windows::kMaxTableDepth); }},
        {"DeepNestingAtLimit",
         [] { return Filled(Repeated("<div>", windows::kMaxElementDepth - 1), "x "); }},
        {"DeepNestingFilledWithElements",
         [] { return Filled(Repeated("<div>", windows::kMaxElementDepth), "<b>x</b>"); }},
        {"NestingWorkAtLimit",
         [] {
             // 24,500 bold elements add 196,000 bytes, each one level below the deepest div.
             return Repeated("<div>", windows::kMaxElementDepth - 1) + Repeated("<b>x</b>", 24500);
         }},
        {"StrayEndTagsAtDepthLimit",
         [] { return Filled(Repeated("<b>", windows::kMaxElementDepth), "</i>"); }},
        {"LongUnbrokenText", [] { return QByteArray(kPageSize, 'w'); }},
        {"ManyImagesSame", [] { return Filled({}, "<img src=\"dot.png\">"); }},
        {"ManyImagesMissing",
         [] {
             // Each image gets its own name, m0.png, m1.png and so on, none of which exists.
             QByteArray bytes;
             // The loop stops 64 bytes short, and a tag here is at most 22 bytes, so the page
             // stays under kPageSize.
             for (int i = 0; bytes.size() < kPageSize - 64; ++i)
                 bytes += "<img src=\"m" + QByteArray::number(i) + ".png\">";
             return bytes;
         }},
        {"HostileResources",
         [] {
             // The stylesheet and images point at devices that never end, a FIFO and the sparse
             // 300 MiB file. Paragraphs fill the rest of the page.
             return Filled(
                 "<link rel=stylesheet type=\"text/css\" href=\"/dev/urandom\">"
                 "<img src=\"/dev/zero\"><img src=\"/dev/urandom\"><img src=\"fifo.png\">"
                 "<img src=\"huge.png\">",
                 "<p>text</p>");
         }},
        {"StrayCells", [] { return Filled({}, "<td>x"); }},
        {"CellsAtLimit", [] { return Repeated("<td>x", int(article::kMaxTableCells)); }},
        {"CellsInNestedTablesAndLongText",
         [] {
             // Each nested table opens one cell, so the extra cells bring the total to exactly
             // kMaxTableCells before the text fills the page.
             return Filled(
                 Repeated("<table border=1><tr><td>x", windows::kMaxTableDepth) +
                     Repeated("<td>x", int(article::kMaxTableCells) - windows::kMaxTableDepth),
                 "w");
         }},
        {"LongTextInATable", [] { return Filled("<table border=1><tr><td>", "w"); }},
        {"OrdinaryArticleInTwoTables",
         [] { return "<table><tr><td><table><tr><td>" + OrdinaryArticle(); }},
        {"TextAtTheLayoutLimitInNestedTables",
         [] {
             // The text length is half of kMaxLayoutWork divided by 3 raised to the table depth.
             // That length, tripled once per level, comes to half the limit.
             return Repeated("<table border=1><tr><td>", windows::kMaxTableDepth) +
                    QByteArray(
                        article::kMaxLayoutWork / 2 / qint64(std::pow(3, windows::kMaxTableDepth)),
                        'w');
         }},
        {"NestingAndTextNearTheirLimits",
         [] {
             return Filled("<table border=1><tr><td>" +
                               Repeated("<div>", windows::kMaxElementDepth - 4) +
                               Repeated("<b>x</b>", 24000),
                           "w");
         }},
        {"StyledNestingAndTextNearTheirLimits",
         [] {
             return Filled("<style>" + Repeated("b{color:red}", 40) +
                               "</style><table border=1><tr><td>" + Repeated("<div>", 96) +
                               Repeated("<b>x</b>", 9000),
                           "w");
         }},
        {"StyleRulesAtLimit",
         [] {
             return "<style>" + Repeated("p{color:red}", 999) + "</style>" + Repeated("<p>a", 999);
         }},
        // Pages that passed the limits above and then kept the view's parser or layout busy
        // for minutes before their markup was kept to what articles need.
        {"ImageMillionsOfPixelsHigh",
         [] { return QByteArray("<p>x</p><img src=\"dot.png\" height=\"9000000\">"); }},
        {"HundredImagesOf100000Pixels",
         [] { return Repeated("<img src=\"dot.png\" width=100000 height=100000>", 100); }},
        {"SiblingSelectorOver10000Paragraphs",
         [] {
             return "<style>h1 ~ p { color: red }</style><h1>x</h1>" + Repeated("<p>a</p>", 10000);
         }},
        {"RuleOf20000DeclarationsOver20000Paragraphs",
         [] {
             QByteArray declarations;
             for (int i = 0; i < 20000; ++i)
                 declarations += "color: #" + QByteArray::number(0x100000 + i, 16) + ";";
             return "<style>p {" + declarations + "}</style>" + Repeated("<p>a</p>", 20000);
         }},
        {"Sheet8MiBOver2000Paragraphs",
         [] {
             return "<link rel=stylesheet type=\"text/css\" href=\"big.css\">" +
                    Repeated("<p>a</p>", 2000);
         }},
        {"ImportsOf1MBSheet2000Times",
         [] {
             QByteArray imports;
             for (int i = 0; i < 2000; ++i)
                 imports += "@import url(\"mega.css?" + QByteArray::number(i) + "\");\n";
             return "<style>" + imports + "</style>" + Repeated("<p>a</p>", 100);
         }},
        {"ColumnSpans20000In500Rows",
         [] {
             return "<table>" + Repeated("<tr><td colspan=20000>x</td></tr>", 500) + "</table>";
         }},
        {"RowSpans20000In500Rows",
         [] {
             return "<table>" + Repeated("<tr><td rowspan=20000>x</td></tr>", 500) + "</table>";
         }},
        {"AmpersandBeforeAMillionLetters",
         [] { return "<p>&" + QByteArray(1000000, 'a') + "</p>"; }},
    };
    return cases;
}

// Shows the page as the viewer does, laid out and painted, unless `read` refuses it: the
// viewer's own reading through its helper, or another. False where the page was refused.
template <class Read>
bool ShownOnce(const QString& path, Read read) {
    // A fresh browser on each call means no parsed document, image or style survives from the
    // previous iteration.
    windows::ArticleBrowser browser;
    browser.SetArticleFolder(Folder().Bio());
    // 800 by 560 is the first screen that is laid out and painted.
    browser.resize(800, 560);
    windows::LoadedPage page = read(browser);
    // A refused page is never opened, so its time is the reading and refusing alone.
    if (page.status == windows::PageStatus::Refused) return false;
    browser.Open(QUrl::fromLocalFile(path), std::move(page));
    // Asking for the document size forces layout, and grabbing the viewport forces painting of the
    // first screen.
    benchmark::DoNotOptimize(browser.document()->documentLayout()->documentSize());
    benchmark::DoNotOptimize(browser.viewport()->grab());
    return true;
}

void ShowPage(benchmark::State& state, const Case& c) {
    // The page is built and written before the timing loop, so only showing it is measured.
    const QString path =
        Folder().Write(QString::fromLatin1(c.name) + QStringLiteral(".html"), c.page());
    bool shown = false;
    for (auto _ : state)
        shown = ShownOnce(path, [&](const auto& browser) { return browser.Load(path); });
    // The label reports the outcome of the last iteration.
    state.SetLabel(shown ? "shown" : "refused");
}

// The ordinary article through the helper, against the same article prepared and shown in
// the viewer's own process, unmeasured, as the viewer showed pages before it had a helper.
void OrdinaryArticleAgainstUnmeasured(benchmark::State& state) {
    const QString path = Folder().Write(QStringLiteral("ordinary.html"), OrdinaryArticle());
    // bench::Alternate records the ratio under the counter name "per_unmeasured", which
    // RatioReporter looks up by the same string.
    bench::Alternate(state, "per_unmeasured", bench::Step{[&] {
                         ShownOnce(path, [&](const auto& browser) { return browser.Load(path); });
                     }},
                     bench::Step{[&] {
                         ShownOnce(path, [&](const auto&) {
                             // The same reading limit, decoding and preparing as the viewer, done
                             // in this process, with the LoadedPage built directly instead of
                             // through Load.
                             const article::FileRead read =
                                 article::ReadRegularFile(path, windows::kMaxPageBytes);
                             return windows::LoadedPage{
                                 windows::PageStatus::Loaded,
                                 article::PreparePage(article::DecodePage(read.bytes).text).html,
                                 {},
                                 {},
                                 {}};
                         });
                     }});
}

// Prints as usual and remembers the mean time of each benchmark for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    std::vector<std::string> order;
    double perUnmeasured = 0;

    // Each run's counters are checked first, so the alternating benchmark sets only perUnmeasured
    // and stays out of the table.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (const auto ratio = run.counters.find("per_unmeasured"); ratio != run.counters.end())
                perUnmeasured = ratio->second;
            else if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                order.push_back(run.benchmark_name());
                // Mean seconds per iteration: 0.6 s accumulated over 3 iterations gives 0.2 s.
                seconds[run.benchmark_name()] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
            }
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform lets widgets be created without a display, unless a platform is
    // already chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The QApplication must exist before any benchmark builds a browser.
    QApplication app(argc, argv);
    for (const Case& c : Cases()) {
        // Each lambda keeps a reference into the static vector from Cases(), which lives until
        // exit.
        benchmark::RegisterBenchmark((std::string("ShowPage/") + c.name).c_str(),
                                     [&c](benchmark::State& state) { ShowPage(state, c); })
            ->Unit(benchmark::kMillisecond);
    }
    // Six iterations in real time, because the helper's work can fall outside this process's CPU
    // time.
    benchmark::RegisterBenchmark("OrdinaryArticleAgainstUnmeasured",
                                 OrdinaryArticleAgainstUnmeasured)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(6)
        ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The ratio is printed only when the alternating benchmark ran, and is flagged above 1.5.
    if (reporter.perUnmeasured > 0)
        std::printf("\nthe ordinary article through the helper / shown unmeasured: %.2f%s\n",
                    reporter.perUnmeasured, reporter.perUnmeasured > 1.5 ? "  OVER 1.5" : "");
    const auto base = reporter.seconds.find("ShowPage/OrdinaryArticle");
    // Without the ordinary article's time, for example when a filter left it out, no ratios can be
    // made and the table is skipped.
    if (base == reporter.seconds.end() || base->second <= 0) return 0;
    std::printf("\n%-45s %10s %12s\n", "page (1 MiB at most)", "ms", "/ ordinary");
    for (const std::string& name : reporter.order) {
        const double s = reporter.seconds[name];
        // For a 0.05 s ordinary article and a 0.8 s page, this prints 800.0 ms and 16.00. Any page
        // over 2 s is flagged.
        std::printf("%-45s %10.1f %12.2f%s\n", name.c_str(), s * 1000, s / base->second,
                    s > 2.0 ? "  OVER 2 s" : "");
    }
    return 0;
}
