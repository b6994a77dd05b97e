// The sounds of the game's moments: over a fortnight with an order on the way, each day's report
// brings the till, a day on which goods arrived brings the delivery, a morning on which an
// event began brings the event; with the sound off the device hears nothing.
#include "services/sound_cues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game/day_report.h"
#include "game/game_state.h"
#include "platform/log.h"
#include "platform/manual.h"
#include "services/economy_manager.h"
#include "services/game.h"
#include "services/supplier_manager.h"

namespace dvl {
namespace {

class RecordingSound final : public Sound {
  public:
    void play(SoundCue cue) override { cues.push_back(cue); }
    std::vector<SoundCue> cues;
};

struct SoundRig {
    ManualClock clock;
    ManualScheduler scheduler{clock};
    NullLog log;
    RecordingSound sound;
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("dvl_sound_cues_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Made before the game whose saves go into it.
    bool dir_made = std::filesystem::create_directories(dir);
    Platform platform{clock, scheduler, log, dir, false, nullptr, posix_file_store(), false, sound};
    Game game{platform};

    ~SoundRig() { std::filesystem::remove_all(dir); }
};

// What the cues should have been, worked out from what the days did.
std::vector<SoundCue> play_days(Game& game, int days) {
    std::vector<SoundCue> expected;
    for (int d = 0; d < days; ++d) {
        const std::optional<DayReport> report = game.economy().simulate_day();
        EXPECT_TRUE(report.has_value());
        if (!report) break;
        expected.push_back(SoundCue::TILL);
        if (!report->delivered.empty()) expected.push_back(SoundCue::DELIVERY);
        const ActionResult next = game.economy().next_day();
        if (next.event) expected.push_back(SoundCue::EVENT);
    }
    return expected;
}

TEST(SoundCues, EachMomentIsHeardWhileTheSoundIsOn) {
    SoundRig rig;
    rig.game.state().new_game(11);
    ASSERT_TRUE(rig.game.state().data().settings.sound);
    ASSERT_TRUE(rig.game.suppliers().quick_order("milk", 40).ok);
    const std::vector<SoundCue> expected = play_days(rig.game, 14);
    EXPECT_EQ(rig.sound.cues, expected);
    // The fortnight holds every kind of moment, so each one was checked.
    for (SoundCue cue : {SoundCue::TILL, SoundCue::DELIVERY, SoundCue::EVENT})
        EXPECT_NE(std::find(expected.begin(), expected.end(), cue), expected.end());
}

TEST(SoundCues, NothingIsHeardWhileTheSoundIsOff) {
    SoundRig rig;
    rig.game.state().new_game(11);
    SettingsRecord quiet = rig.game.state().data().settings;
    quiet.sound = false;
    rig.game.state().set_settings(quiet);
    ASSERT_TRUE(rig.game.suppliers().quick_order("milk", 40).ok);
    EXPECT_FALSE(play_days(rig.game, 14).empty());
    EXPECT_TRUE(rig.sound.cues.empty());
}

}  // namespace
}  // namespace dvl
