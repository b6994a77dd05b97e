#pragma once

#include "core/signal.h"
#include "platform/sound.h"

namespace dvl {

class GameState;
class EconomyManager;

// Gives the game's moments their sounds: the till when a day's report is ready, a delivery when
// goods arrived that day, an event when one begins. Each cue is asked for only while the
// player's "sound" setting is on, read at that moment.
class SoundCues {
  public:
    SoundCues(GameState& state, EconomyManager& economy, Sound& sound);
    SoundCues(const SoundCues&) = delete;
    SoundCues& operator=(const SoundCues&) = delete;

  private:
    void _play(SoundCue cue);

    GameState& state_;
    Sound& sound_;
    Connection report_connection_;
    Connection event_connection_;
};

}  // namespace dvl
