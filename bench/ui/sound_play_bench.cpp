// The game's cues on the machine's audio output, through the application's QtSound:
//
// - BM_CueLatency: from play() to the moment the cue's first sample is mixed into the stream,
//   while the stream is awake (arg 0) and when the cue has to wake it from its sleep (arg 1).
//   The counter `buffer_ms` is the stream's buffer, which the sound server plays out after
//   that; the two together are what a player waits for.
// - BM_FrameWithCues: a paint of the whole store window with no cue playing (arg 0) and with
//   every voice of the mixer busy, a new cue asked for every frame (arg 1). Our goal: the two
//   the same, since the cues are mixed on the sound's own thread.
//
// Both need an audio output; without one they skip and say so (a machine without sound, or a
// build machine). A sound server with a null output will do:
//   pulseaudio -n --daemonize=no --exit-idle-time=-1 -L module-null-sink
//     -L "module-native-protocol-unix socket=/tmp/snd/native auth-anonymous=1" &   (one line)
//   PULSE_SERVER=unix:/tmp/snd/native build/release/bench/dvl_ui_bench --benchmark_filter=Cue

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <chrono>
#include <cstdint>

#include "app/qt_sound.h"
#include "app/qt_sound_output.h"
#include "bench/ui/shown_window.h"
#include "game/game_state.h"
#include "platform/log.h"
#include "services/game.h"

using dvl::SoundCue;
using dvl::app::QtSound;
using dvl::app::SoundOutput;

namespace {

std::int64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Waits, turning the event loop, until `done` or ten seconds have passed.
template <typename Done>
bool wait_for(Done done) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > 10000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

// A sound with its output open and its stream flowing (a sound server may take a moment to
// start taking a new stream), or nothing, and the benchmark skipped, without one.
const SoundOutput* opened(benchmark::State& state, QtSound& sound) {
    sound.play(SoundCue::TAP);
    wait_for([&] { return sound.ready() || sound.silent(); });
    if (!sound.ready()) {
        state.SkipWithError("no audio output here: nothing to measure");
        return nullptr;
    }
    const SoundOutput* output = sound.output();
    if (!wait_for([&] { return output->mixer().taken() == 1 && output->mixer().idle(); })) {
        state.SkipWithError("the stream never took its first cue");
        return nullptr;
    }
    return output;
}

void BM_CueLatency(benchmark::State& state) {
    const bool asleep = state.range(0) != 0;
    dvl::NullLog log;
    QtSound sound(log);
    const SoundOutput* output = opened(state, sound);
    if (output == nullptr) return;
    int spread = 0;
    for (auto _ : state) {
        // Between two cues: the last one played out, and for the sleeping case, the stream
        // asleep. Then a pause of 0 to 9 ms, so that the requests fall at every point of the
        // feed's period rather than just after a top-up.
        wait_for([&] { return output->mixer().idle() && (!asleep || !output->awake()); });
        const std::int64_t pause_until = now_ns() + (spread++ % 10) * 1'000'000;
        wait_for([&] { return now_ns() >= pause_until; });
        const std::uint64_t taken = output->mixer().taken();
        const std::int64_t asked = now_ns();
        sound.play(SoundCue::TAP);
        // The output's thread takes the cue up on its own; this thread only turns the loop
        // (for the wake-up) and looks.
        if (!wait_for([&] {
                return output->mixer().taken() > taken && output->taken_at_ns() >= asked;
            })) {
            state.SkipWithError("the cue never reached the stream");
            return;
        }
        state.SetIterationTime(static_cast<double>(output->taken_at_ns() - asked) / 1e9);
    }
    state.counters["buffer_ms"] = output->buffer_ms();
}
BENCHMARK(BM_CueLatency)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

void BM_FrameWithCues(benchmark::State& state) {
    const bool playing = state.range(0) != 0;
    dvl::NullLog log;
    QtSound sound(log);
    const SoundOutput* output = opened(state, sound);
    if (output == nullptr) return;
    dvl::Game game;
    game.state().new_game(20240611);
    dvl::SettingsRecord settings = game.state().data().settings;
    settings.tutorial_seen = true;
    game.state().set_settings(settings);
    dvl::bench::ShownWindow shown(game);
    if (!shown.open(state, "scenes/store")) return;
    constexpr SoundCue CUES[] = {SoundCue::TILL, SoundCue::DELIVERY, SoundCue::EVENT,
                                 SoundCue::LEVEL_UP, SoundCue::GOAL};
    std::size_t next = 0;
    double voices = 0.0;
    for (auto _ : state) {
        if (playing) sound.play(CUES[next++ % std::size(CUES)]);
        shown.paint();
        voices += static_cast<double>(output->mixer().sounding());
    }
    // How many voices sounded on average while the frames were painted.
    state.counters["voices"] = benchmark::Counter(voices, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameWithCues)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
