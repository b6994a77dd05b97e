// What the game's start pays for its sounds: every cue synthesised once.
#include <benchmark/benchmark.h>

#include "platform/sound_synth.h"

namespace {

void BM_SynthesiseEveryCue(benchmark::State& state) {
    for (auto _ : state) {
        dvl::SoundBank bank;
        benchmark::DoNotOptimize(bank.pcm(dvl::SoundCue::TILL).data());
    }
}
BENCHMARK(BM_SynthesiseEveryCue)->Unit(benchmark::kMillisecond);

}  // namespace
