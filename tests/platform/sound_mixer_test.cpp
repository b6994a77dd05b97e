// The mixer as the audio side hears it: cues over one another, the sum held to 16 bits, silence
// when nothing plays, and voices that come free once their cue is over.
#include "platform/sound_mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace dvl {
namespace {

const SoundBank& bank() {
    static const SoundBank shared;
    return shared;
}

std::int16_t at(SoundCue cue, std::size_t i) {
    const auto pcm = bank().pcm(cue);
    return i < pcm.size() ? pcm[i] : std::int16_t{0};
}

std::int16_t saturated(int sum) {
    return static_cast<std::int16_t>(std::clamp(sum, -32768, 32767));
}

// Pulls `samples` in periods of an odd size, as a device does, so that no cue lines up with
// the mixer's own chunks.
std::vector<std::int16_t> pull(SoundMixer& mixer, std::size_t samples) {
    std::vector<std::int16_t> out(samples, 12345);
    for (std::size_t done = 0; done < samples; done += 441) {
        mixer.mix(std::span(out).subspan(done, std::min<std::size_t>(441, samples - done)));
    }
    return out;
}

TEST(SoundMixer, IsSilentWhenNothingPlays) {
    SoundMixer mixer(bank());
    std::vector<std::int16_t> out(1000, 12345);
    EXPECT_FALSE(mixer.mix(out));
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::int16_t s) { return s == 0; }));
    EXPECT_TRUE(mixer.idle());
}

// A cue that starts while another plays joins it: from its start on, the output is the sum of
// both, and the first goes on to its end.
TEST(SoundMixer, ACueThatStartsLaterPlaysOverTheFirst) {
    SoundMixer mixer(bank());
    constexpr std::size_t OFFSET = 3000;
    mixer.start(SoundCue::DELIVERY);
    EXPECT_FALSE(mixer.idle());
    const std::vector<std::int16_t> before = pull(mixer, OFFSET);
    mixer.start(SoundCue::GOAL);
    const std::size_t rest = bank().pcm(SoundCue::GOAL).size();
    const std::vector<std::int16_t> after = pull(mixer, rest);
    for (std::size_t i = 0; i < OFFSET; ++i) ASSERT_EQ(before[i], at(SoundCue::DELIVERY, i)) << i;
    for (std::size_t i = 0; i < rest; ++i) {
        ASSERT_EQ(after[i], saturated(at(SoundCue::DELIVERY, OFFSET + i) + at(SoundCue::GOAL, i)))
            << i;
    }
}

// Two loud cues at once go past full scale; the sum stops there rather than wrapping round to
// the other sign (which is a loud crack).
TEST(SoundMixer, TheSumSaturatesInsteadOfWrapping) {
    SoundMixer mixer(bank());
    mixer.start(SoundCue::TILL);
    mixer.start(SoundCue::TILL);
    const std::size_t length = bank().pcm(SoundCue::TILL).size();
    const std::vector<std::int16_t> out = pull(mixer, length);
    bool clipped = false;
    for (std::size_t i = 0; i < length; ++i) {
        const int doubled = 2 * at(SoundCue::TILL, i);
        ASSERT_EQ(out[i], saturated(doubled)) << i;
        clipped = clipped || doubled > 32767 || doubled < -32768;
    }
    EXPECT_TRUE(clipped) << "the case needs a sum beyond 16 bits";
}

// Once a cue has played to its end its voice is free again and the mixer is silent and idle;
// a ninth cue while eight play is the one left out, and none of the eight is cut short.
TEST(SoundMixer, VoicesComeFreeAndABurstNeverCutsOneOff) {
    SoundMixer mixer(bank());
    mixer.start(SoundCue::TAP);
    const std::size_t tap = bank().pcm(SoundCue::TAP).size();
    std::vector<std::int16_t> out(tap);
    EXPECT_TRUE(mixer.mix(out));
    EXPECT_EQ(mixer.sounding(), 0u);
    EXPECT_TRUE(mixer.idle());
    EXPECT_FALSE(mixer.mix(out));

    for (std::size_t i = 0; i < SoundMixer::VOICES; ++i) mixer.start(SoundCue::REFUSAL);
    mixer.start(SoundCue::EVENT_BAD);
    const std::size_t refusal = bank().pcm(SoundCue::REFUSAL).size();
    out = pull(mixer, refusal);
    EXPECT_EQ(mixer.requested(), SoundMixer::VOICES + 2);
    EXPECT_EQ(mixer.taken(), mixer.requested());
    for (std::size_t i = 0; i < refusal; ++i) {
        ASSERT_EQ(out[i], saturated(int(SoundMixer::VOICES) * at(SoundCue::REFUSAL, i))) << i;
    }
    EXPECT_TRUE(mixer.idle());
    // All eight came free together: eight more start and play whole.
    for (std::size_t i = 0; i < SoundMixer::VOICES; ++i) mixer.start(SoundCue::TAP);
    out = pull(mixer, tap);
    for (std::size_t i = 0; i < tap; ++i) {
        ASSERT_EQ(out[i], saturated(int(SoundMixer::VOICES) * at(SoundCue::TAP, i))) << i;
    }
}

// The interface asks on its thread while the audio side pulls on another: every request the
// ring took is taken up by the mixer, none twice, and the mixer ends idle.
TEST(SoundMixer, RequestsFromAnotherThreadAreAllTakenUp) {
    SoundMixer mixer(bank());
    std::atomic<bool> asked_all{false};
    std::thread interface([&] {
        for (int i = 0; i < 2000; ++i) {
            mixer.start(i % 2 == 0 ? SoundCue::TAP : SoundCue::REFUSAL);
            if (i % 16 == 0) std::this_thread::yield();
        }
        asked_all = true;
    });
    std::vector<std::int16_t> period(64);
    while (!asked_all || mixer.taken() != mixer.requested() || !mixer.idle()) mixer.mix(period);
    interface.join();
    EXPECT_GT(mixer.requested(), 0u);
    EXPECT_EQ(mixer.taken(), mixer.requested());
    EXPECT_FALSE(mixer.mix(period));
}

}  // namespace
}  // namespace dvl
