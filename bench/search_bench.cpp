// Hints after a miss, making the index of a base and searching it, on generated knowledge
// files of 100,000 lines, each against its yardstick in the same iterations.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include "collation.h"
#include "counting_window.h"
#include "decoding.h"
#include "dialogue.h"
#include "knowledge_base_generator.h"
#include "knowledge_files.h"
#include "knowledge_index.h"
#include "phrase_list.h"
#include "yardsticks.h"

namespace {

using bench::LetterFolder;

// A question of the generated file with one letter missing, as a user slips.
constexpr char16_t kSlipped[] = u"гголовная боль сердце";

std::size_t Lines(const benchmark::State& state) {
    // Line count of the generated files, taken from the benchmark's Arg.
    return static_cast<std::size_t>(state.range(0));
}

// Both files of the base, as making its index reads them.
auto ReadingAndDecodingTheBase(const LetterFolder& fixture) {
    // Both letters' files are read and decoded, the work an index build must at least do, used as
    // the yardstick.
    const auto both = [&fixture] {
        benchmark::DoNotOptimize(
            dialogue::DecodeKnowledgeText(dialogue::ReadKnowledgeFile(fixture.first)));
        benchmark::DoNotOptimize(
            dialogue::DecodeKnowledgeText(dialogue::ReadKnowledgeFile(fixture.second)));
    };
    return bench::Step{both, both};
}

std::shared_ptr<const search::KnowledgeIndex> IndexOf(const LetterFolder& fixture) {
    return search::KnowledgeIndex::Build(fixture.folder.Dir(), nullptr);
}

// The miss and its hints against the first keystroke on the same file.
void BM_HintsAgainstFirstKeystroke(benchmark::State& state) {
    LetterFolder& fixture = bench::LetterFolderFor(Lines(state));
    // The index is built once, outside the timing, and only queried in the loop.
    const auto index = IndexOf(fixture);
    bench::CountingWindow window;
    dialogue::PhraseList list(dialogue::DefaultCollator());
    // With no recent lists kept, repeated misses do not pile up history between iterations.
    list.LimitRecentLists(0);
    dialogue::Dialogue dialogue(window, list, fixture.folder.Dir());
    // The window needs the dialogue, which is constructed with the window, so the link is set
    // afterwards.
    window.dialogue = &dialogue;
    bool flip = false;
    const auto miss = [&] {
        window.input = kSlipped;
        dialogue.InBtnClick();
        benchmark::DoNotOptimize(index->Hints(kSlipped));
    };
    const auto firstKeystroke = [&] {
        // Alternating г and д means consecutive calls never set the same text twice.
        window.SetInputText(flip ? u"г" : u"д");
        flip = !flip;
    };
    // One untimed miss runs first, and the run is skipped with an error if the slip gets no hint,
    // since then the loop would time an empty result.
    miss();
    if (index->Hints(kSlipped).empty()) state.SkipWithError("no hint for the slip");
    bench::Alternate(state, "over_yardstick", bench::Step{miss},
                     bench::Step{firstKeystroke, firstKeystroke});
}

void BM_IndexAgainstDecoding(benchmark::State& state) {
    LetterFolder& fixture = bench::LetterFolderFor(Lines(state));
    const std::size_t fileBytes = dialogue::ReadKnowledgeFile(fixture.first).size() +
                                  dialogue::ReadKnowledgeFile(fixture.second).size();
    // malloc_trim hands free heap back first, so the difference below counts the index and not
    // leftover free blocks.
    malloc_trim(0);
    // glibc's in-use arena bytes plus mmapped bytes, read before and after one build while the
    // index is kept alive.
    const std::size_t before = mallinfo2().uordblks + mallinfo2().hblkhd;
    std::shared_ptr<const search::KnowledgeIndex> kept = IndexOf(fixture);
    const std::size_t after = mallinfo2().uordblks + mallinfo2().hblkhd;
    state.counters["index_bytes_per_file_byte"] =
        static_cast<double>(after > before ? after - before : 0) / static_cast<double>(fileBytes);
    // The measuring index is released before the timed builds, so they do not run with two indexes
    // in memory.
    kept.reset();
    bench::Alternate(state, "over_yardstick",
                     bench::Step{[&] { benchmark::DoNotOptimize(IndexOf(fixture)); }},
                     ReadingAndDecodingTheBase(fixture));
}

void BM_SearchAgainstDecoding(benchmark::State& state) {
    LetterFolder& fixture = bench::LetterFolderFor(Lines(state));
    const auto index = IndexOf(fixture);
    bool flip = false;
    bench::Alternate(
        state, "over_yardstick", bench::Step{[&] {
            // Alternating two questions keeps consecutive searches from repeating the same query.
            benchmark::DoNotOptimize(index->Search(flip ? u"головной болью" : u"сердца ночью"));
            flip = !flip;
        }},
        ReadingAndDecodingTheBase(fixture));
}

}  // namespace

// The paired benchmarks run on 100,000-line files for at least 2 s, reported in milliseconds.
#define PAIRED Arg(100000)->MinTime(2.0)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_HintsAgainstFirstKeystroke)->PAIRED;
// Three iterations only: each one rebuilds the whole index and reads the base again.
BENCHMARK(BM_IndexAgainstDecoding)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchAgainstDecoding)->PAIRED;

BENCHMARK_MAIN();
