// The sounds of the game's moments: what a day's report, an event, a level and a goal are heard
// as, that a load or a new game is heard as nothing, and that with the sound off the device
// hears nothing at all.
#include "services/sound_cues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "content/catalog.h"
#include "core/econ.h"
#include "core/rng.h"
#include "game/core_access.h"
#include "game/day_report.h"
#include "game/game_state.h"
#include "platform/log.h"
#include "platform/manual.h"
#include "services/economy_manager.h"
#include "services/game.h"
#include "services/save_manager.h"
#include "services/supplier_manager.h"
#include "support/recording_sound.h"

namespace dvl {

// Failures name the cues.
void PrintTo(SoundCue cue, std::ostream* os) {
    *os << sound_cue_info(cue).name;
}

namespace {

using test::Cues;
using test::RecordingSound;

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

    explicit SoundRig(int64_t seed = 11) {
        game.state().new_game(seed);
        heard();
    }
    ~SoundRig() { std::filesystem::remove_all(dir); }

    GameData& data() { return game.state().data(CORE); }
    // What was heard since the last call, once the frame's deferred work has run.
    Cues heard() {
        scheduler.run_deferred();
        return sound.take();
    }
    // Whatever a test set by hand is announced, and what it would be heard as is forgotten.
    void set_up() {
        game.state().state_changed.emit();
        heard();
    }
    Cues close_day() {
        EXPECT_TRUE(game.economy().simulate_day().has_value());
        return heard();
    }
};

// A seed whose first draw is below p: with a delay event running, the first order due slips.
uint64_t seed_first_draw_below(double p) {
    for (uint64_t seed = 1; seed < 100000; ++seed) {
        Rng r(seed);
        if (r.randf() < p) return seed;
    }
    ADD_FAILURE() << "no seed found";
    return 0;
}

SupplierOrder due_order(int day, int attempts) {
    SupplierOrder order;
    order.id = 1;
    order.supplier_id = "city";
    order.items["milk"] = 40;
    order.total = 150.0;
    order.arrives_day = day;
    order.attempts = attempts;
    return order;
}

struct DayCase {
    const char* name;
    std::function<void(SoundRig&)> prepare;
    Cues expected;
};

TEST(SoundCues, ADayIsHeardAsItsReportTellsIt) {
    const std::vector<DayCase> cases = {
        {"a day with nothing to sell loses money",
         [](SoundRig& rig) { rig.data().stock.clear(); },
         {SoundCue::TILL_LOSS}},
        {"a day that sells well makes a profit",
         [](SoundRig& rig) {
             rig.data().stock["milk"] = {StockBatch{60, 50, 1.0}};
             rig.data().campaign_days = 1;
             rig.data().campaign_boost = 20.0;
             // Far from the next level, so that the day is heard for its till alone.
             rig.data().level = 3;
             rig.data().xp = Econ::xp_for_level(3);
             rig.set_up();
         },
         {SoundCue::TILL}},
        {"goods that arrive are heard after the till",
         [](SoundRig& rig) {
             rig.data().stock.clear();
             rig.data().orders = {due_order(rig.data().day, 0)};
         },
         {SoundCue::TILL_LOSS, SoundCue::DELIVERY}},
        {"an order held up on the way",
         [](SoundRig& rig) {
             rig.data().stock.clear();
             rig.data().orders = {due_order(rig.data().day, 0)};
             rig.game.state().add_event(CORE, Catalog::event("supplier_delay"));
             rig.data().rng.seed(seed_first_draw_below(SupplierManager::EVENT_DELAY_CHANCE));
             rig.set_up();
         },
         {SoundCue::TILL_LOSS, SoundCue::DELIVERY_LOST}},
        {"an order that comes only in part after its last delay",
         [](SoundRig& rig) {
             rig.data().stock.clear();
             rig.data().orders = {due_order(rig.data().day, SupplierManager::MAX_DELAY_ATTEMPTS)};
             rig.game.state().add_event(CORE, Catalog::event("supplier_delay"));
             rig.data().rng.seed(seed_first_draw_below(SupplierManager::EVENT_DELAY_CHANCE));
             rig.set_up();
         },
         {SoundCue::TILL_LOSS, SoundCue::DELIVERY, SoundCue::DELIVERY_LOST}},
        {"a level reached at the close, which passes the first goal too",
         [](SoundRig& rig) {
             rig.data().stock["milk"] = {StockBatch{400, 50, 1.0}};
             rig.data().campaign_days = 1;
             rig.data().campaign_boost = 20.0;
             rig.data().xp = Econ::xp_for_level(2) - 1.0;
         },
         {SoundCue::TILL, SoundCue::LEVEL_UP, SoundCue::GOAL}},
    };
    for (const DayCase& c : cases) {
        SCOPED_TRACE(c.name);
        SoundRig rig;
        c.prepare(rig);
        EXPECT_EQ(rig.close_day(), c.expected);
    }
}

TEST(SoundCues, EventsAreHeardAsGoodOrBadNews) {
    SoundRig rig;
    rig.game.state().add_event(CORE, Catalog::event("festival"));
    EXPECT_EQ(rig.heard(), Cues{SoundCue::EVENT});
    rig.game.state().add_event(CORE, Catalog::event("theft"));
    EXPECT_EQ(rig.heard(), Cues{SoundCue::EVENT_BAD});
}

TEST(SoundCues, AGoalIsHeardWhenReachedAndNotWhenAGameIsLoaded) {
    SoundRig rig;
    // A store past its first profit, with three shelves: its goal is the fourth shelf. Saved and
    // loaded, which sets the mark without a sound.
    rig.data().money = 5000.0;
    ASSERT_TRUE(rig.game.save()->save_game());
    rig.game.state().new_game(12);
    EXPECT_EQ(rig.heard(), Cues{});
    ASSERT_TRUE(rig.game.save()->load_game());
    EXPECT_EQ(rig.heard(), Cues{});

    // Two changes in one event are one check: the fourth shelf reaches the goal once.
    ASSERT_TRUE(rig.game.state().buy_shelf("basic").ok);
    rig.game.state().add_money(CORE, 1.0, "test");
    EXPECT_EQ(rig.heard(), Cues{SoundCue::GOAL});
    // Nothing new reached: nothing heard.
    rig.game.state().add_money(CORE, 1.0, "test");
    EXPECT_EQ(rig.heard(), Cues{});

    // A level that a rewarded advert brings is heard as one too.
    rig.data().xp = Econ::xp_for_level(rig.data().level + 1) - 1.0;
    rig.game.state().add_ad_watched(CORE);
    EXPECT_EQ(rig.heard(), Cues{SoundCue::LEVEL_UP});
}

TEST(SoundCues, ThePlayersOwnCuesFollowTheSwitchToo) {
    SoundRig rig;
    // Fewer animations is no quieter game.
    SettingsRecord still = rig.game.state().data().settings;
    still.reduced_motion = true;
    rig.game.state().set_settings(still);
    rig.game.sound_cues()->player_cue(SoundCue::TAP);
    rig.game.sound_cues()->player_cue(SoundCue::REFUSAL);
    EXPECT_EQ(rig.heard(), (Cues{SoundCue::TAP, SoundCue::REFUSAL}));
    SettingsRecord quiet = rig.game.state().data().settings;
    quiet.sound = false;
    rig.game.state().set_settings(quiet);
    rig.game.sound_cues()->player_cue(SoundCue::TAP);
    EXPECT_EQ(rig.heard(), Cues{});
}

// A fortnight played as a player would: each day is heard with its till first, and over the
// fortnight goods arrive and events begin.
Cues play_fortnight(SoundRig& rig) {
    Cues heard;
    for (int d = 0; d < 14; ++d) {
        const Cues day = rig.close_day();
        if (!day.empty()) {
            EXPECT_TRUE(day.front() == SoundCue::TILL || day.front() == SoundCue::TILL_LOSS);
        }
        heard.insert(heard.end(), day.begin(), day.end());
        EXPECT_TRUE(rig.game.economy().next_day().ok);
        const Cues morning = rig.heard();
        heard.insert(heard.end(), morning.begin(), morning.end());
    }
    return heard;
}

TEST(SoundCues, AFortnightIsHeardOnlyWhileTheSoundIsOn) {
    SoundRig rig;
    ASSERT_TRUE(rig.game.suppliers().quick_order("milk", 40).ok);
    rig.heard();
    const Cues heard = play_fortnight(rig);
    const auto count = [&](SoundCue cue) { return std::count(heard.begin(), heard.end(), cue); };
    EXPECT_EQ(count(SoundCue::TILL) + count(SoundCue::TILL_LOSS), 14);
    EXPECT_GE(count(SoundCue::DELIVERY), 1);
    EXPECT_GE(count(SoundCue::EVENT) + count(SoundCue::EVENT_BAD), 1);
    EXPECT_EQ(count(SoundCue::REFUSAL) + count(SoundCue::TAP), 0);

    SoundRig quiet_rig;
    SettingsRecord quiet = quiet_rig.game.state().data().settings;
    quiet.sound = false;
    quiet_rig.game.state().set_settings(quiet);
    ASSERT_TRUE(quiet_rig.game.suppliers().quick_order("milk", 40).ok);
    EXPECT_EQ(play_fortnight(quiet_rig), Cues{});
}

}  // namespace
}  // namespace dvl
