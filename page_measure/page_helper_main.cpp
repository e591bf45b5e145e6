// The page helper: measures the article pages the viewer sends on standard input, one after
// another, and writes each verdict on standard output, until its input ends. What a page
// costs it in memory or CPU time is bounded by the system, which ends it past its limits;
// the viewer then refuses the page.
#include <cstdio>

#include <QGuiApplication>

#include "own_executable.h"
#include "page_measuring.h"
#include "page_protocol.h"
#include "process_limits.h"

namespace {

constexpr std::uint64_t kMemoryBytes = 512ull * 1024 * 1024;
constexpr int kCpuSecondsPerPage = 3;

// Reads from standard input until the buffer holds a whole request; nothing at the end of
// the input or after a frame that cannot be read.
std::optional<page_measure::PageRequest> ReadRequest(QByteArray& buffer) {
    for (;;) {
        bool broken = false;
        std::optional<page_measure::PageRequest> request =
            page_measure::TakeRequest(buffer, broken);
        if (request || broken) return request;
        // Exactly what the frame lacks: fread waits until it has all it was asked for.
        const qsizetype missing = qsizetype(page_measure::FrameBytesMissing(buffer));
        const qsizetype had = buffer.size();
        buffer.resize(had + missing);
        if (std::fread(buffer.data() + had, 1, std::size_t(missing), stdin) != std::size_t(missing))
            return std::nullopt;
    }
}

}  // namespace

int main(int argc, char** argv) {
    platform::PrepareStandardStreams();
    // No window is ever shown: the pages are laid out and painted into images.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!platform::LimitOwnMemory(kMemoryBytes)) return 2;
    QGuiApplication application(argc, argv);
    QByteArray buffer;
    while (const std::optional<page_measure::PageRequest> request = ReadRequest(buffer)) {
        if (!platform::LimitOwnCpuTimeFromNow(kCpuSecondsPerPage)) return 2;
        const QByteArray answer = page_measure::AnswerFrame(page_measure::MeasurePage(*request));
        if (std::fwrite(answer.constData(), 1, std::size_t(answer.size()), stdout) !=
                std::size_t(answer.size()) ||
            std::fflush(stdout) != 0)
            return 1;
    }
    return 0;
}
