// The first keystroke as the user meets it: the program's main window started, as the
// program starts it, in a process of its own (offscreen), and the first letter typed on a
// 100,000-line file, with every cold code path and whatever the collator makes on first
// use. Its yardstick is reading and decoding the same file as the other window benchmarks
// have it (bench/yardsticks.h), in a process of its own too. The two alternate, which goes
// first swapped each time; the ratio reported is the median of the pairs' ratios, and the
// resident growth the median of the samples' (bench/ratios.py).
//
//   fresh_window [benchmark options]          runs the samples
//   fresh_window --keystroke FOLDER           one sample of the window (what the runs start)
//   fresh_window --decode FILE                one sample of the yardstick
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>

#include "Unit1.h"
#include "program_windows.h"
#include "decoding.h"
#include "utf8_text.h"
#include "knowledge_base_generator.h"
#include "knowledge_files.h"
#include "resident_memory.h"
#include "suggestion_model.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// In the child: the main window as the program builds it, over folder, shown and settled;
// then the first letter typed, until the list is laid out and painted. Prints the time
// and the growth of resident memory over the keystroke.
int Keystroke(int argc, char** argv, const std::string& folder) {
    QApplication app(argc, argv);
    windows::PrepareApplication(app);
    const std::unique_ptr<windows::TForm1> window =
        windows::CreateProgramWindows(QString::fromStdString(folder + "/"));
    windows::TForm1& form = *window;
    form.show();
    form.Edit1->setFocus();
    QApplication::processEvents();

    const std::size_t residentBefore = bench::ResidentBytes();
    const Clock::time_point start = Clock::now();
    const QString letter(QChar(static_cast<ushort>(bench::kFirstLetter)));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, letter);
    QApplication::sendEvent(form.Edit1, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, letter);
    QApplication::sendEvent(form.Edit1, &release);
    QApplication::processEvents();
    const double ms = Milliseconds(Clock::now() - start);
    const std::size_t residentAfter = bench::ResidentBytes();
    if (form.Suggestions().Count() == 0) return 1;
    std::printf("%.3f %zu\n", ms,
                residentAfter > residentBefore ? residentAfter - residentBefore : 0);
    return 0;
}

// In the child: the file read and decoded as the other window benchmarks' yardstick is,
// in a process whose C library has settled on the file's size. A fresh process maps the
// first buffers and grows its heap for the second; from the third on, they are reused.
int Decode(const std::string& file) {
    const std::u16string path = dialogue::FromUtf8(file);
    const auto readAndDecode = [&path] {
        benchmark::DoNotOptimize(dialogue::DecodeKnowledgeText(dialogue::ReadKnowledgeFile(path)));
    };
    readAndDecode();
    readAndDecode();
    const Clock::time_point start = Clock::now();
    readAndDecode();
    std::printf("%.3f 0\n", Milliseconds(Clock::now() - start));
    return 0;
}

struct Sample {
    double ms = 0;
    double residentBytes = 0;
};

std::string Quoted(const std::filesystem::path& path) {
    std::string quoted(1, '"');
    quoted += path.string();
    quoted += '"';
    return quoted;
}

// Runs this program again with arguments and reads the sample it prints.
bool RunChild(const std::string& arguments, Sample& sample) {
    std::string command = Quoted(std::filesystem::read_symlink("/proc/self/exe"));
    command += ' ';
    command += arguments;
    std::FILE* child = ::popen(command.c_str(), "r");
    if (child == nullptr) return false;
    const bool read = std::fscanf(child, "%lf %lf", &sample.ms, &sample.residentBytes) == 2;
    return ::pclose(child) == 0 && read;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    return values.size() % 2 != 0 ? values[half] : (values[half - 1] + values[half]) / 2;
}


void BM_FreshFirstKeystrokeAgainstDecoding(benchmark::State& state) {
    const bench::LetterFolder& fixture =
        bench::LetterFolderFor(static_cast<std::size_t>(state.range(0)));
    const std::filesystem::path file = dialogue::ToUtf8(fixture.first);
    const auto fileBytes = static_cast<double>(std::filesystem::file_size(file));
    const std::string keystroke = "--keystroke " + Quoted(fixture.folder.Root());
    const std::string decode = "--decode " + Quoted(file);
    std::vector<double> ratios;
    std::vector<double> keystrokeMs;
    std::vector<double> decodeMs;
    std::vector<double> growth;
    bool keystrokeFirst = true;
    for (auto _ : state) {
        Sample window;
        Sample yardstick;
        const bool ran = keystrokeFirst
                             ? RunChild(keystroke, window) && RunChild(decode, yardstick)
                             : RunChild(decode, yardstick) && RunChild(keystroke, window);
        keystrokeFirst = !keystrokeFirst;
        if (!ran || yardstick.ms <= 0) {
            state.SkipWithError("a sample failed");
            return;
        }
        ratios.push_back(window.ms / yardstick.ms);
        keystrokeMs.push_back(window.ms);
        decodeMs.push_back(yardstick.ms);
        growth.push_back(window.residentBytes / fileBytes);
    }
    state.counters["over_yardstick"] = Median(ratios);
    state.counters["measured_ms"] = Median(keystrokeMs);
    state.counters["yardstick_ms"] = Median(decodeMs);
    state.counters["resident_bytes_per_file_byte"] = Median(growth);
}
BENCHMARK(BM_FreshFirstKeystrokeAgainstDecoding)
    ->Arg(100000)
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && std::strcmp(argv[1], "--keystroke") == 0) return Keystroke(1, argv, argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--decode") == 0) return Decode(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
