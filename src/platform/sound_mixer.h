#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/sound.h"
#include "platform/sound_synth.h"

namespace dvl {

// Plays the bank's cues over one another: the interface asks for a cue with start(), and the
// audio side pulls the sum of whatever is sounding with mix(). The two sides may run on
// different threads and neither ever waits for the other: a request goes through a small ring
// that only start() writes and only mix() reads, and the voices belong to mix() alone.
//
// A cue that starts never cuts off one that is playing; when every voice is busy (a burst of
// taps, say) the newest request is the one left out.
class SoundMixer {
  public:
    static constexpr std::size_t VOICES = 8;

    // The bank outlives the mixer.
    explicit SoundMixer(const SoundBank& bank) : bank_(bank) {}
    SoundMixer(const SoundMixer&) = delete;
    SoundMixer& operator=(const SoundMixer&) = delete;

    // From one thread (the interface's). Never blocks; a request the ring has no room for (the
    // audio side has not pulled for a long while) is dropped.
    void start(SoundCue cue);

    // From the audio side: fills `out` with the sum of the sounding voices, saturated to 16
    // bits, silence where none sounds. Returns whether any voice sounded in it.
    bool mix(std::span<std::int16_t> out);

    // Whether nothing sounds and nothing waits to start; safe from either side.
    bool idle() const {
        return sounding_.load(std::memory_order_acquire) == 0 &&
               head_.load(std::memory_order_acquire) == tail_.load(std::memory_order_acquire);
    }
    // How many voices sounded at the end of the last mix().
    std::size_t sounding() const { return sounding_.load(std::memory_order_acquire); }
    // How many requests mix() has taken up so far (started or left out), for measuring how
    // long a request waits for the audio side.
    std::uint64_t taken() const { return tail_.load(std::memory_order_acquire); }
    // How many requests start() has accepted so far.
    std::uint64_t requested() const { return head_.load(std::memory_order_acquire); }

  private:
    struct Voice {
        std::span<const std::int16_t> pcm;
        std::size_t at = 0;
    };
    // A power of two, so the indices wrap with a mask; more than a burst of taps in one period.
    static constexpr std::size_t RING = 32;

    const SoundBank& bank_;
    std::array<SoundCue, RING> ring_{};
    // Counts that only grow: head_ is written by start(), tail_ by mix().
    std::atomic<std::uint64_t> head_{0};
    std::atomic<std::uint64_t> tail_{0};
    std::array<Voice, VOICES> voices_{};
    std::array<std::int32_t, 256> sum_{};
    std::atomic<std::size_t> sounding_{0};
};

}  // namespace dvl
