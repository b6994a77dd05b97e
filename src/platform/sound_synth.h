#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/sound.h"

namespace dvl {

// The game's cues are made here, in code, from oscillators, envelopes and a little noise: no
// recording goes into them. Each is mono 16-bit PCM at one rate, shorter than a second, with
// its peak set to the cue's level, no offset, and silence at both ends so that it starts and
// stops without a click.
inline constexpr int SOUND_SAMPLE_RATE = 44100;

// One cue, synthesised anew.
std::vector<std::int16_t> synthesise_cue(SoundCue cue);

// Every cue, synthesised once when the bank is made; the buffers stay as they are after that.
class SoundBank {
  public:
    SoundBank();

    std::span<const std::int16_t> pcm(SoundCue cue) const {
        return buffers_[static_cast<std::size_t>(cue)];
    }
    static constexpr int sample_rate() { return SOUND_SAMPLE_RATE; }

  private:
    std::array<std::vector<std::int16_t>, SOUND_CUES.size()> buffers_;
};

}  // namespace dvl
