#include "services/sound_cues.h"

#include "game/day_report.h"
#include "game/game_state.h"
#include "services/economy_manager.h"

namespace dvl {

SoundCues::SoundCues(GameState& state, EconomyManager& economy, Sound& sound)
    : state_(state), sound_(sound) {
    report_connection_ = economy.report_ready.connect([this](const DayReport& report) {
        _play(SoundCue::TILL);
        if (!report.delivered.empty()) _play(SoundCue::DELIVERY);
    });
    event_connection_ =
        state.event_started.connect([this](const ActiveEvent&) { _play(SoundCue::EVENT); });
}

void SoundCues::_play(SoundCue cue) {
    if (state_.data().settings.sound) sound_.play(cue);
}

}  // namespace dvl
