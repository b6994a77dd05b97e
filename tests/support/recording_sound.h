#pragma once
// A sound device that plays nothing and keeps, in order, every cue it was asked for.
#include <utility>
#include <vector>

#include "platform/sound.h"

namespace dvl::test {

using Cues = std::vector<SoundCue>;

class RecordingSound final : public Sound {
  public:
    void play(SoundCue cue) override { cues.push_back(cue); }
    // What was asked for since the last take.
    Cues take() {
        Cues taken = std::move(cues);
        cues.clear();
        return taken;
    }
    Cues cues;
};

}  // namespace dvl::test
