#pragma once

#include "core/signal.h"
#include "platform/scheduler.h"
#include "platform/sound.h"

namespace dvl {

class GameState;
class EconomyManager;
struct DayReport;

// Gives the game's moments their sounds. The day's report brings the till (a profit and a loss
// sound different), the goods that came, and an order lost or held up on the way; a new event
// is heard as good or bad news; a level or a goal of the ladder reached is heard once the
// change that reached it is done. The interface adds the cues of the player's own touch: the tap
// of a main button and the refusal of what the player tried. Each cue is asked for only while
// the player's "sound" setting is on, read at that moment.
class SoundCues {
  public:
    SoundCues(GameState& state, EconomyManager& economy, Scheduler& scheduler, Sound& sound);
    SoundCues(const SoundCues&) = delete;
    SoundCues& operator=(const SoundCues&) = delete;

    // A cue the player's own touch asks for (REFUSAL, TAP).
    void player_cue(SoundCue cue);

  private:
    struct Progress {
        int level = 0;
        int goal_rung = 0;
    };

    void _on_report(const DayReport& report);
    // Once a change is done (a load or a new game included), compares the level and the goal
    // with the ones heard last; only a rise is heard, and a load or a new game only moves the
    // mark.
    void _check_progress_later();
    void _check_progress();
    Progress _progress_now() const;
    void _play(SoundCue cue);

    GameState& state_;
    Scheduler& scheduler_;
    Sound& sound_;
    Progress heard_;
    TimerHandle progress_check_;
    Connection report_connection_;
    Connection event_connection_;
    Connection change_connection_;
    Connection loaded_connection_;
    Connection new_game_connection_;
};

}  // namespace dvl
