#include "services/sound_cues.h"

#include <algorithm>

#include "game/day_report.h"
#include "game/game_state.h"
#include "game/goals.h"
#include "services/economy_manager.h"

namespace dvl {

namespace {

// An order that slipped on the given day: a delay moves it to the next morning and counts the
// attempt, and an order placed that day has made none yet.
bool delayed_on(const SupplierOrder& order, int day) {
    return order.attempts > 0 && order.arrives_day == day + 1;
}

}  // namespace

SoundCues::SoundCues(GameState& state, EconomyManager& economy, Scheduler& scheduler,
                     Sound& sound)
    : state_(state), scheduler_(scheduler), sound_(sound), heard_(_progress_now()) {
    report_connection_ =
        economy.report_ready.connect([this](const DayReport& report) { _on_report(report); });
    event_connection_ = state.event_started.connect([this](const ActiveEvent& event) {
        _play(event.danger ? SoundCue::EVENT_BAD : SoundCue::EVENT);
    });
    change_connection_ = state.state_changed.connect([this] { _check_progress_later(); });
    // A load or a new game is no progress of the player's: the mark moves without a sound.
    loaded_connection_ = state.game_loaded.connect([this] { heard_ = _progress_now(); });
    new_game_connection_ = state.new_game_started.connect([this] { heard_ = _progress_now(); });
}

void SoundCues::player_cue(SoundCue cue) {
    _play(cue);
}

void SoundCues::_on_report(const DayReport& report) {
    _play(report.profit < 0.0 ? SoundCue::TILL_LOSS : SoundCue::TILL);
    if (!report.delivered.empty()) _play(SoundCue::DELIVERY);
    const auto& orders = state_.data().orders;
    const bool held_up = std::any_of(orders.begin(), orders.end(), [&](const SupplierOrder& o) {
        return delayed_on(o, report.day);
    });
    if (!report.failed.empty() || held_up) _play(SoundCue::DELIVERY_LOST);
}

void SoundCues::_check_progress_later() {
    if (progress_check_.pending()) return;
    progress_check_ = scheduler_.defer([this] { _check_progress(); });
}

void SoundCues::_check_progress() {
    const Progress now = _progress_now();
    if (now.level > heard_.level) _play(SoundCue::LEVEL_UP);
    if (now.goal_rung > heard_.goal_rung) _play(SoundCue::GOAL);
    heard_ = now;
}

SoundCues::Progress SoundCues::_progress_now() const {
    const GameData& d = state_.data();
    return {d.level, current_goal(d).rung};
}

void SoundCues::_play(SoundCue cue) {
    if (state_.data().settings.sound) sound_.play(cue);
}

}  // namespace dvl
