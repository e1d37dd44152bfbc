// Cost of one timecode conversion each way, per mode.
#include <benchmark/benchmark.h>
#include <pellago/pellago.h>

#include "host/timecode.h"

namespace {

// Each benchmark ORs the mode from its argument into these flags; DigitsToFrames leaves them out
// and passes the bare mode.
constexpr uint32_t LIST_WORD = EDL_TCW_ALWAYS | EDL_TCW_SEPARATORS | EDL_TCW_DROP_SEMICOLON;

void FramesToText(benchmark::State& state) {
    const uint32_t word = LIST_WORD | static_cast<uint32_t>(state.range(0));
    char text[TIMECODE_TEXT_SIZE];
    // The step 7919 is odd and the mask keeps 22 bits, so frame takes all 4194304 values before
    // one repeats.
    uint32_t frame = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TimecodeToText(frame, word, text));
        // Counts of up to 38 hours at 30 labels a second, as lists hold.
        frame = (frame + 7919) & 0x3FFFFF;
    }
}

void TextToFrames(benchmark::State& state) {
    const uint32_t word = LIST_WORD | static_cast<uint32_t>(state.range(0));
    char texts[64][TIMECODE_TEXT_SIZE];
    // The texts are made before the timed loop with the same word that later reads them, so only
    // the parsing is measured.
    for (uint32_t i = 0; i < 64; ++i) TimecodeToText(i * 104729u, word, texts[i]);
    uint32_t i = 0;
    uint32_t frames = 0;
    for (auto _ : state) {
        // Masking with 63 cycles through the 64 texts: call 64 takes text 0 again. The count of
        // texts must stay a power of two for this.
        benchmark::DoNotOptimize(TimecodeFromText(texts[i++ & 63], word, &frames));
        benchmark::DoNotOptimize(frames);
    }
}

void DigitsToFrames(benchmark::State& state) {
    const uint32_t word = static_cast<uint32_t>(state.range(0));
    char texts[64][TIMECODE_TEXT_SIZE];
    for (uint32_t i = 0; i < 64; ++i) TimecodeToText(i * 104729u, word, texts[i]);
    uint32_t i = 0;
    uint32_t frames = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TimecodeFromText(texts[i++ & 63], word, &frames));
        // The frame count comes back through a pointer, so it is kept alive separately from the
        // return value.
        benchmark::DoNotOptimize(frames);
    }
}

void Modes(benchmark::internal::Benchmark* bench) {
    for (int mode : {EDL_TC_NDF, EDL_TC_DF, EDL_TC_5994, EDL_TC_100THS, EDL_TC_2398DF})
        bench->Arg(mode);
}

} // namespace

BENCHMARK(FramesToText)->Apply(Modes);
BENCHMARK(TextToFrames)->Apply(Modes);
BENCHMARK(DigitsToFrames)->Arg(EDL_TC_NDF)->Arg(EDL_TC_DF);

BENCHMARK_MAIN();
