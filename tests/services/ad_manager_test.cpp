/*
 * Drives AdManager through whole ad requests on a clock moved by hand, first on its stubs and then
 * against a scripted fake SDK. A test builds an AdRig, scripts the fake where needed, calls
 * start(), and then moves time with advance() or delivers queued SDK answers with run_deferred().
 * The outcome is read back from the callback answers, the recorded signals, the game state, the
 * log and the calls the fake counted. Many cases turn on timing: an answer that arrives after its
 * request has ended must change nothing for the request that follows.
 */
#include "services/ad_manager.h"
#include "support/fixed_clock.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/core_access.h"
#include "game/game_state.h"
#include "platform/manual.h"
#include "support/fake_ad_sdk.h"

namespace dvl {
namespace {

using Answer = FakeAdSdk::Answer;
using Ending = FakeAdSdk::Ending;

// One game, a manual clock and scheduler, a fake SDK and the lines every signal of the ad
// service writes down. `real` hands the fake SDK in; without it the service runs on stubs.
struct AdRig {
    // The platform takes the clock, the scheduler, the log and the SDK's address here, so those
    // members have to stay declared above it. A null SDK is what puts the service into stub mode.
    explicit AdRig(bool real = true, bool debug = true, AdSettings settings = {})
        : platform{clock, scheduler, log, {}, debug, real ? &sdk : nullptr},
          settings_(std::move(settings)) {}

    // Separate from the constructor so a test can script the SDK before the service starts it.
    AdManager& start() {
        ads = std::make_unique<AdManager>(state, platform, settings_);
        // The signals are connected after the constructor has run, so anything emitted inside it
        // would not be recorded. The fake answers the SDK's start through the scheduler, which
        // moves later, so that answer does reach the list.
        keep.push_back(ads->rewarded_started.connect(
            [this](const std::string& r) { events.push_back("rewarded_started " + r); }));
        keep.push_back(ads->rewarded_finished.connect([this](const std::string& r, bool ok) {
            events.push_back(fmt::format("rewarded_finished {} {}", r, ok));
        }));
        keep.push_back(ads->interstitial_started.connect(
            [this] { events.push_back("interstitial_started"); }));
        keep.push_back(ads->interstitial_finished.connect(
            [this] { events.push_back("interstitial_finished"); }));
        keep.push_back(ads->banner_changed.connect(
            [this](bool v) { events.push_back(fmt::format("banner {}", v)); }));
        keep.push_back(ads->busy_changed.connect(
            [this](bool v) { events.push_back(fmt::format("busy {}", v)); }));
        keep.push_back(ads->sdk_state_changed.connect([this](bool ready, const std::string& m) {
            events.push_back(fmt::format("sdk {} {}", ready, m));
        }));
        return *ads;
    }

    // A callback that writes down every answer it gets.
    AdManager::Callback recorder(std::vector<bool>& into) {
        // The callback keeps a reference to the caller's vector, so the vector must live for as
        // long as a timer or an SDK answer can still reach the callback.
        return [&into](bool ok) { into.push_back(ok); };
    }

    // Hands over the events and leaves the list empty, so the next comparison sees just what
    // happened since this call. Tests use it to drop the noise of the SDK's start before the part
    // they check.
    std::vector<std::string> take_events() { return std::exchange(events, {}); }

    // Looks for a part of a line in both the infos and the warnings, so a match does not say at
    // which level the line was written. A test that cares about the level searches log.warnings
    // itself.
    bool logged(std::string_view needle) const {
        for (const auto* lines : {&log.infos, &log.warnings}) {
            for (const auto& line : *lines) {
                if (line.find(needle) != std::string::npos) return true;
            }
        }
        return false;
    }

    // Members are destroyed from the bottom up: the connections go before the service, and the
    // service before the platform, the SDK, the state and the scheduler it was built on. Moving
    // `ads` further up would break that order.
    ManualClock clock;
    ManualScheduler scheduler{clock};
    MemoryLog log;
    GameState state{test::fixed_clock()};
    FakeAdSdk sdk{scheduler};
    Platform platform;
    AdSettings settings_;
    std::unique_ptr<AdManager> ads;
    std::vector<Connection> keep;
    std::vector<std::string> events;
};

// --- Stub mode ---

TEST(AdManagerStub, RewardedVideoSucceedsAfterItsLengthAndRefusesOverlaps) {
    AdRig rig(/*real=*/false);
    AdManager& ads = rig.start();
    EXPECT_FALSE(ads.uses_real_ads());
    EXPECT_EQ(ads.sdk_message(), "Заглушка (не Android)");
    EXPECT_EQ(ads.sdk_status(), "Заглушка: настоящая реклама только на Android.");
    // The starting experience is read from the state rather than assumed to be zero, so the check
    // at the end measures just what the video added.
    const double xp = rig.state.data(CORE).xp;

    std::vector<bool> answers;
    ASSERT_TRUE(ads.show_rewarded("double_revenue", rig.recorder(answers)));
    EXPECT_EQ(rig.take_events(),
              (std::vector<std::string>{"busy true", "rewarded_started double_revenue"}));
    std::vector<bool> refused;
    EXPECT_FALSE(ads.show_rewarded("fast_delivery", rig.recorder(refused)));
    // Forcing skips the cooldown but not the rule of one ad at a time: a rewarded video in
    // progress refuses an interstitial as well.
    EXPECT_FALSE(ads.show_interstitial(/*force=*/true));

    // The two steps straddle the stub video's length: at 1.39 s the request is still busy and
    // unanswered, and the last 0.01 s brings it to 1.40 s and ends it.
    rig.scheduler.advance(1.39);
    EXPECT_TRUE(ads.is_rewarded_busy());
    EXPECT_TRUE(answers.empty());

    rig.scheduler.advance(0.01);
    EXPECT_FALSE(ads.is_rewarded_busy());
    EXPECT_EQ(answers, std::vector<bool>{true});
    // A request refused because another is running gets false as the return value and its callback
    // is not called. This differs from a request refused after a failed SDK start, whose callback
    // does get false.
    EXPECT_TRUE(refused.empty());
    EXPECT_EQ(rig.take_events(),
              (std::vector<std::string>{"rewarded_finished double_revenue true", "busy false"}));
    EXPECT_DOUBLE_EQ(rig.state.data(CORE).xp, xp + Econ::XP_PER_REWARDED_AD);
    EXPECT_EQ(rig.state.data(CORE).ads_watched_total, 1);
    EXPECT_EQ(rig.state.data(CORE).stats.ads_watched, 1);

    // Free again: the next request is accepted.
    EXPECT_TRUE(ads.show_rewarded("fast_delivery"));
}

// An interstitial is allowed once three game days have passed: day 5 after day 2 passes, day 4
// after day 2 does not, and neither does a second one on day 2. The NEVER_USED_DAY marker lets the
// first one through even on day 1.
TEST(AdManagerStub, InterstitialCooldownCountsGameDays) {
    struct Case {
        int day;
        int last;
        bool allowed;
    };
    for (const Case c : {Case{5, 2, true}, Case{4, 2, false},
                         Case{1, GameState::NEVER_USED_DAY, true}, Case{2, 2, false}}) {
        // Each case needs its own rig, because a show that is accepted leaves the service busy and
        // would refuse the next case for the wrong reason.
        AdRig rig(false);
        AdManager& ads = rig.start();
        rig.state.data(CORE).day = c.day;
        rig.state.data(CORE).last_interstitial_day = c.last;
        EXPECT_EQ(ads.can_show_interstitial(), c.allowed) << c.day << " after " << c.last;
        EXPECT_EQ(ads.show_interstitial(), c.allowed) << c.day << " after " << c.last;
    }
}

TEST(AdManagerStub, InterstitialRecordsTheDayWhenItEnds) {
    AdRig rig(false);
    AdManager& ads = rig.start();
    rig.state.data(CORE).day = 5;
    rig.state.data(CORE).last_interstitial_day = 2;

    ASSERT_TRUE(ads.show_interstitial());
    // The exclusion holds in this direction too: while an interstitial runs, a rewarded video is
    // refused.
    EXPECT_FALSE(ads.show_rewarded("double_revenue"));
    rig.scheduler.advance(1.99);
    EXPECT_TRUE(ads.is_interstitial_busy());
    // At 1.99 s of 2.00 the stored day is still the old one. The day is written when the ad ends,
    // not when it is asked for, so an ad that never finishes does not use up the cooldown.
    EXPECT_EQ(rig.state.data(CORE).last_interstitial_day, 2);
    rig.scheduler.advance(0.01);
    EXPECT_FALSE(ads.is_interstitial_busy());
    EXPECT_EQ(rig.state.data(CORE).last_interstitial_day, 5);
    EXPECT_EQ(rig.take_events(), (std::vector<std::string>{"busy true", "interstitial_started",
                                                           "interstitial_finished", "busy false"}));

    // The cooldown starts again; forcing skips it.
    EXPECT_FALSE(ads.show_interstitial());
    // Day 5 is now the stored day, so the gap is zero and the plain call is refused; the forced
    // one starts on the same day.
    EXPECT_TRUE(ads.show_interstitial(/*force=*/true));
}

TEST(AdManagerStub, BannerOnlyInMenusAndSignalsOnlyChanges) {
    AdRig rig(false);
    AdManager& ads = rig.start();
    ads.show_banner("main_menu");
    // Moving from one menu to another changes the context while the banner stays visible, so no
    // second "banner true" is signalled.
    ads.show_banner("settings");
    EXPECT_TRUE(ads.is_banner_visible());
    EXPECT_EQ(ads.banner_context(), "settings");

    // Asking for a banner in a context that is not a menu takes down the one on show and clears
    // its context. The hide_banner call after it finds nothing to hide and stays silent, which is
    // why two events are expected and not three.
    ads.show_banner("store");
    EXPECT_FALSE(ads.is_banner_visible());
    EXPECT_EQ(ads.banner_context(), "");
    ads.hide_banner();
    EXPECT_EQ(rig.take_events(), (std::vector<std::string>{"banner true", "banner false"}));
}

TEST(AdManagerStub, ShutDownServiceIgnoresItsTimers) {
    AdRig rig(false);
    std::vector<bool> answers;
    rig.start().show_rewarded("double_revenue", rig.recorder(answers));
    // The service goes away while its video timer is still pending, and the 5 s below run well
    // past the 1.4 s length. The timer must then neither call the callback nor count an ad, as the
    // object it was set for no longer exists.
    rig.ads.reset();
    rig.scheduler.advance(5.0);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(rig.state.data(CORE).ads_watched_total, 0);
}

// --- Real mode: starting the SDK ---

TEST(AdManagerSdk, RequestWaitsForTheSdkAndRunsOnceItIsReady) {
    AdRig rig;
    AdManager& ads = rig.start();
    EXPECT_TRUE(ads.uses_real_ads());
    EXPECT_EQ(rig.sdk.banner_position, BannerPosition::BOTTOM);
    EXPECT_EQ(rig.sdk.unit_id(AdFormat::REWARDED), AdSettings{}.rewarded_id);
    EXPECT_EQ(rig.sdk.count("initialize"), 1);
    EXPECT_EQ(ads.sdk_status(), "SDK Pryanik Ads запускается…");

    std::vector<bool> answers;
    // The request is accepted before the SDK is ready and waits. No load is sent yet, and the
    // extra ensure_initialized() call must not start the SDK a second time.
    ASSERT_TRUE(ads.show_rewarded("clear_spoilage", rig.recorder(answers)));
    EXPECT_EQ(rig.sdk.count("load rewarded"), 0);
    ads.ensure_initialized();
    EXPECT_EQ(rig.sdk.count("initialize"), 1);

    // This one call runs the whole chain: the SDK answers its start, the waiting video loads,
    // plays and is rewarded, and the next one is loaded in advance.
    rig.scheduler.run_deferred();
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_TRUE(ads.sdk_ready());
    EXPECT_EQ(ads.sdk_status(), "Рекламный SDK Pryanik Ads подключён.");
    EXPECT_TRUE(rig.sdk.debug_mode);
    EXPECT_EQ(rig.sdk.count("set_banner_size 320x50"), 1);
    EXPECT_EQ(rig.sdk.count("load interstitial"), 1);
    // One load for the waiting video, one in advance for the next after it succeeded.
    EXPECT_EQ(rig.sdk.count("load rewarded"), 2);
    EXPECT_TRUE(rig.sdk.is_loaded(AdFormat::REWARDED));
    EXPECT_EQ(rig.state.data(CORE).ads_watched_total, 1);
    EXPECT_TRUE(rig.logged("[AdManager] Pryanik Ads SDK initialised"));
    const auto events = rig.take_events();
    EXPECT_NE(
        std::find(events.begin(), events.end(), "sdk true SDK Pryanik Ads готов к показу рекламы"),
        events.end());

    // The start's time-out has nothing left to decide.
    rig.scheduler.advance(AdManager::SDK_INIT_TIMEOUT);
    EXPECT_FALSE(ads.sdk_failed());
    EXPECT_EQ(ads.sdk_status(), "Рекламный SDK Pryanik Ads подключён.");
}

TEST(AdManagerSdk, ReleaseBuildLeavesSdkDebugModeOff) {
    AdRig rig(true, /*debug=*/false);
    rig.start();
    rig.scheduler.run_deferred();
    EXPECT_TRUE(rig.ads->sdk_ready());
    EXPECT_FALSE(rig.sdk.debug_mode);
}

TEST(AdManagerSdk, FailedStartEndsTheWaitingRequestAndRefusesLaterOnes) {
    AdRig rig;
    rig.sdk.init_answer = Answer::FAIL;
    rig.sdk.init_error = "Сеть недоступна";
    AdManager& ads = rig.start();
    std::vector<bool> waiting;
    ASSERT_TRUE(ads.show_rewarded("double_revenue", rig.recorder(waiting)));

    rig.scheduler.run_deferred();
    // A failed start must end the waiting request with false and clear the busy flag; otherwise
    // the request would block later ads and its caller would wait without an answer.
    EXPECT_EQ(waiting, std::vector<bool>{false});
    EXPECT_FALSE(ads.is_rewarded_busy());
    EXPECT_TRUE(ads.sdk_failed());
    EXPECT_EQ(ads.sdk_status(), "SDK Pryanik Ads не запустился: Сеть недоступна");
    EXPECT_TRUE(rig.logged("Сеть недоступна"));

    std::vector<bool> later;
    // Once the start has failed, a new request is refused at once, but its callback still gets
    // false, so a caller that relies on the callback alone learns the outcome. No second start is
    // tried.
    EXPECT_FALSE(ads.show_rewarded("double_revenue", rig.recorder(later)));
    EXPECT_EQ(later, std::vector<bool>{false});
    EXPECT_FALSE(ads.is_rewarded_busy());
    EXPECT_FALSE(ads.show_interstitial(/*force=*/true));
    EXPECT_FALSE(ads.is_interstitial_busy());
    EXPECT_EQ(rig.state.data(CORE).ads_watched_total, 0);
    EXPECT_EQ(rig.sdk.count("initialize"), 1);
}

TEST(AdManagerSdk, SdkThatNeverStartsTimesOutAndItsLateAnswerIsIgnored) {
    AdRig rig;
    rig.sdk.init_answer = Answer::NEVER;
    AdManager& ads = rig.start();
    std::vector<bool> answers;
    ASSERT_TRUE(ads.show_rewarded("double_revenue", rig.recorder(answers)));

    // The waiting request has no answer until the start's time-out is reached: 0.1 s before it the
    // service still reports that the SDK is starting, and at the limit the request ends with
    // false.
    rig.scheduler.advance(AdManager::SDK_INIT_TIMEOUT - 0.1);
    EXPECT_TRUE(ads.is_rewarded_busy());
    EXPECT_EQ(ads.sdk_status(), "SDK Pryanik Ads запускается…");

    rig.scheduler.advance(0.1);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_FALSE(ads.is_rewarded_busy());
    EXPECT_EQ(ads.sdk_status(), "SDK Pryanik Ads не запустился: SDK не ответил за 30 с");
    // Emptying the list here means that the check after the late answer sees just the signals that
    // answer caused, and there must be none.
    rig.take_events();

    // The SDK reports success after the service has given up on it. The failed state has to stand:
    // becoming ready now would start loads and could answer a request that already got its false.
    ASSERT_TRUE(rig.sdk.answer_init(true));
    rig.scheduler.run_deferred();
    EXPECT_FALSE(ads.sdk_ready());
    EXPECT_TRUE(rig.take_events().empty());
    EXPECT_EQ(rig.sdk.count("load rewarded"), 0);
    EXPECT_EQ(answers.size(), 1u);
}

TEST(AdManagerSdk, ShutDownServiceIgnoresALateStart) {
    AdRig rig;
    rig.sdk.init_answer = Answer::NEVER;
    std::vector<bool> answers;
    rig.start().show_rewarded("double_revenue", rig.recorder(answers));
    rig.ads.reset();
    // The fake still holds the start callback of a service that is gone. Neither that answer nor
    // the start's time-out, which the advance below runs through, may touch the destroyed object.
    ASSERT_TRUE(rig.sdk.answer_init(true));
    rig.scheduler.advance(AdManager::SDK_INIT_TIMEOUT);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(rig.sdk.count("load rewarded"), 0);
}

// --- Real mode: rewarded videos ---

TEST(AdManagerSdk, OnlyAVideoWatchedToTheRewardGrantsIt) {
    struct Case {
        Ending ending;
        bool success;
    };
    for (const Case c : {Case{Ending::COMPLETED, true}, Case{Ending::CLOSED_EARLY, false},
                         Case{Ending::SHOW_ERROR, false}}) {
        AdRig rig;
        rig.sdk.rewarded_ending = c.ending;
        AdManager& ads = rig.start();
        // The SDK is brought up first so that a video is already loaded in advance; the events
        // checked at the end of the case then belong to the request alone.
        rig.scheduler.run_deferred();
        const double xp = rig.state.data(CORE).xp;
        rig.take_events();

        std::vector<bool> answers;
        ASSERT_TRUE(ads.show_rewarded("cancel_inspection", rig.recorder(answers)));
        rig.scheduler.run_deferred();
        EXPECT_EQ(answers, std::vector<bool>{c.success});
        EXPECT_EQ(rig.state.data(CORE).ads_watched_total, c.success ? 1 : 0);
        EXPECT_DOUBLE_EQ(rig.state.data(CORE).xp,
                         xp + (c.success ? Econ::XP_PER_REWARDED_AD : 0.0));
        EXPECT_EQ(
            rig.take_events(),
            (std::vector<std::string>{
                "busy true", "rewarded_started cancel_inspection",
                fmt::format("rewarded_finished cancel_inspection {}", c.success), "busy false"}));
    }
}

TEST(AdManagerSdk, VideoStillOnScreenKeepsTheRequestBusy) {
    AdRig rig;
    rig.sdk.rewarded_ending = Ending::NEVER;
    AdManager& ads = rig.start();
    rig.scheduler.run_deferred();
    std::vector<bool> answers;
    ASSERT_TRUE(ads.show_rewarded("extra_day_boost", rig.recorder(answers)));
    rig.scheduler.run_deferred();
    EXPECT_TRUE(ads.is_rewarded_busy());
    EXPECT_FALSE(ads.show_rewarded("extra_day_boost"));

    // The reward and the close arrive as separate calls. The close ends the request, and a reward
    // granted before it makes the answer true; a close without a reward gives false.
    rig.sdk.grant_reward();
    rig.sdk.close_rewarded();
    EXPECT_EQ(answers, std::vector<bool>{true});
    // A stray close after the end belongs to no request.
    rig.sdk.close_rewarded();
    EXPECT_EQ(answers.size(), 1u);
}

TEST(AdManagerSdk, StuckLoadTimesOutAndALateAnswerCannotFinishTheNextRequest) {
    AdRig rig;
    rig.sdk.set_answer(AdFormat::REWARDED, Answer::NEVER);
    AdManager& ads = rig.start();
    rig.scheduler.run_deferred();
    ASSERT_EQ(rig.sdk.held_load_answers(AdFormat::REWARDED), 1u);  // loaded in advance

    std::vector<bool> first;
    // The video loaded in advance has no answer yet, so this request sends a load of its own. The
    // fake now holds two unanswered loads.
    ASSERT_TRUE(ads.show_rewarded("double_revenue", rig.recorder(first)));
    rig.scheduler.advance(AdManager::SDK_LOAD_TIMEOUT - 0.1);
    EXPECT_TRUE(ads.is_rewarded_busy());
    rig.scheduler.advance(0.1);
    EXPECT_EQ(first, std::vector<bool>{false});
    EXPECT_FALSE(ads.is_rewarded_busy());
    EXPECT_EQ(ads.last_load_error(AdFormat::REWARDED), "SDK не ответил за 15 с");
    EXPECT_EQ(ads.sdk_message(), "Реклама не загрузилась: SDK не ответил за 15 с");
    EXPECT_TRUE(rig.logged("[AdManager] rewarded load timed out after 15 s"));

    std::vector<bool> second;
    ASSERT_TRUE(ads.show_rewarded("fast_delivery", rig.recorder(second)));
    // Three loads are open: the one in advance, the first request's and the second request's. The
    // fake releases them oldest first, so the first two answers below are stale and the third is
    // the one the second request waits for.
    ASSERT_EQ(rig.sdk.held_load_answers(AdFormat::REWARDED), 3u);
    // The advance load's and the first request's answers come late: neither starts a video.
    ASSERT_TRUE(rig.sdk.answer_load(AdFormat::REWARDED, true));
    ASSERT_TRUE(rig.sdk.answer_load(AdFormat::REWARDED, true));
    rig.scheduler.run_deferred();
    EXPECT_EQ(rig.sdk.count("show rewarded"), 0);
    // A stale success must neither show a video nor end the request that is waiting now; the
    // second request stays busy until its own load is answered.
    EXPECT_TRUE(ads.is_rewarded_busy());
    EXPECT_EQ(first.size(), 1u);

    ASSERT_TRUE(rig.sdk.answer_load(AdFormat::REWARDED, true));
    rig.scheduler.run_deferred();
    EXPECT_EQ(rig.sdk.count("show rewarded"), 1);
    EXPECT_EQ(second, std::vector<bool>{true});
    // Its own time-out, still pending, does nothing after the answer.
    rig.scheduler.advance(AdManager::SDK_LOAD_TIMEOUT);
    EXPECT_EQ(second, std::vector<bool>{true});
}

TEST(AdManagerSdk, LoadAnswerOfAnEndedRequestCannotStartTheNextOne) {
    AdRig rig;
    AdManager& ads = rig.start();
    rig.scheduler.run_deferred();
    // The start has already loaded a video in advance, and with that one the request would go
    // straight to showing. Marking it as not loaded, and holding back further answers, keeps the
    // request in its loading phase.
    rig.sdk.set_loaded(AdFormat::REWARDED, false);
    rig.sdk.set_answer(AdFormat::REWARDED, Answer::NEVER);

    std::vector<bool> first;
    ASSERT_TRUE(ads.show_rewarded("double_revenue", rig.recorder(first)));
    // A close left over from an earlier video ends the request while it still loads.
    rig.sdk.close_rewarded();
    // With no reward before it, the close answers false, and the request's load stays open in the
    // fake. That leftover answer is what the second request must not take for its own.
    EXPECT_EQ(first, std::vector<bool>{false});

    std::vector<bool> second;
    ASSERT_TRUE(ads.show_rewarded("fast_delivery", rig.recorder(second)));
    ASSERT_TRUE(rig.sdk.answer_load(AdFormat::REWARDED, true));  // the first request's load
    EXPECT_EQ(rig.sdk.count("show rewarded"), 0);
    EXPECT_TRUE(ads.is_rewarded_busy());

    ASSERT_TRUE(rig.sdk.answer_load(AdFormat::REWARDED, true));
    rig.scheduler.run_deferred();
    EXPECT_EQ(rig.sdk.count("show rewarded"), 1);
    EXPECT_EQ(second, std::vector<bool>{true});
    EXPECT_EQ(first.size(), 1u);
}

TEST(AdManagerSdk, MissingUnitFallsBackToTheDemoUnitOnlyInDebugBuilds) {
    const std::string production = AdSettings{}.rewarded_id;
    struct Case {
        const char* name;
        bool debug;
        // The production unit is unknown to the network; otherwise every load fails with
        // `load_error`.
        bool missing;
        const char* load_error;
        bool demo;
        bool success;
        // Loads made for the request itself: two when the demo unit is tried after the production
        // one, otherwise one. A success adds one more load in advance, so the first case counts 2
        // + 1 = 3 and the others 2 or 1.
        int request_loads;
    };
    for (const Case c : {
             // The fallback needs both a debug build and an error that says the unit does not
             // exist. In the third case the demo unit fails with the same text, and the count of
             // two shows that it is not tried again. An ordinary "No fill" stays on the production
             // unit even in a debug build.
             Case{"debug, unknown id", true, true, "", true, true, 2},
             Case{"release, unknown id", false, true, "", false, false, 1},
             Case{"debug, russian text, demo fails too", true, false, "Блок НЕ СУЩЕСТВУЕТ", true,
                  false, 2},
             Case{"debug, no fill", true, false, "No fill", false, false, 1},
         }) {
        SCOPED_TRACE(c.name);
        AdRig rig(true, c.debug);
        if (c.missing) {
            // Just the production id is unknown here, so the demo unit can load. The other branch
            // makes every rewarded load fail, the demo unit's included.
            rig.sdk.missing_units.insert(production);
        } else {
            rig.sdk.set_answer(AdFormat::REWARDED, Answer::FAIL);
            rig.sdk.load_error[static_cast<int>(AdFormat::REWARDED)] = c.load_error;
        }
        AdManager& ads = rig.start();
        std::vector<bool> answers;
        // Asked before the SDK is ready, so that no load in advance mixes into the count.
        ASSERT_TRUE(ads.show_rewarded("double_revenue", rig.recorder(answers)));
        rig.scheduler.run_deferred();

        EXPECT_EQ(answers, std::vector<bool>{c.success});
        EXPECT_EQ(rig.sdk.count("load rewarded"), c.request_loads + (c.success ? 1 : 0));
        EXPECT_EQ(ads.uses_demo_unit(AdFormat::REWARDED), c.demo);
        EXPECT_EQ(ads.unit_id(AdFormat::REWARDED),
                  c.demo ? std::string(AdSdk::DEMO_REWARDED_ID) : production);
        // The service and the SDK have to agree on the unit in use, or the next load would go to a
        // different one than the service reports. The switch belongs to one format: the
        // interstitial keeps its own unit.
        EXPECT_EQ(rig.sdk.unit_id(AdFormat::REWARDED), ads.unit_id(AdFormat::REWARDED));
        EXPECT_FALSE(ads.uses_demo_unit(AdFormat::INTERSTITIAL));
        EXPECT_TRUE(rig.logged("[AdManager] rewarded load failed: "));
        if (c.demo) {
            EXPECT_EQ(ads.sdk_status(),
                      "Pryanik Ads: продакшн-ID не найден, в debug-сборке показывается демо-блок.");
            EXPECT_TRUE(
                rig.logged("[AdManager] Pryanik Ads: продакшн-ID видео за награду не найден"));
        } else {
            EXPECT_EQ(ads.sdk_status(), "Рекламный SDK Pryanik Ads подключён.");
        }
    }
}

TEST(AdManagerSdk, MissingUnitErrorTexts) {
    struct Case {
        const char* text;
        bool missing;
    };
    // Letter case is ignored for Russian as well as for English, so lowering ASCII letters alone
    // would not be enough. The phrase may stand anywhere in the text, but all of it must be there:
    // the last case shares "не существ" with the real phrase and still does not match.
    for (const Case c :
         {Case{"Ad unit 'x' does not exist", true}, Case{"Unit DOESN'T EXIST", true},
          Case{"Рекламный блок не существует", true}, Case{"БЛОК НЕ СУЩЕСТВУЕТ", true},
          Case{"No fill", false}, Case{"does not exists?", true}, Case{"", false},
          Case{"не существенно", false}}) {
        EXPECT_EQ(AdManager::is_missing_unit_error(c.text), c.missing) << c.text;
    }
}

// --- Real mode: interstitial and banner ---

TEST(AdManagerSdk, InterstitialCountsOnlyWhenShown) {
    struct Case {
        Ending ending;
        bool shown;
    };
    for (const Case c : {Case{Ending::COMPLETED, true}, Case{Ending::SHOW_ERROR, false}}) {
        AdRig rig;
        rig.sdk.interstitial_ending = c.ending;
        AdManager& ads = rig.start();
        rig.scheduler.run_deferred();
        ASSERT_TRUE(rig.sdk.is_loaded(AdFormat::INTERSTITIAL));  // loaded in advance
        rig.state.data(CORE).day = 8;
        // Day 8 after day 5 is a gap of three, just enough for the cooldown, so the request needs
        // no force.
        rig.state.data(CORE).last_interstitial_day = 5;

        ASSERT_TRUE(ads.show_interstitial());
        EXPECT_EQ(rig.sdk.count("show interstitial"), 1);
        EXPECT_FALSE(ads.show_rewarded("double_revenue"));
        rig.scheduler.run_deferred();
        EXPECT_FALSE(ads.is_interstitial_busy());
        // An interstitial that fails to show leaves day 5 in place, so the player's cooldown is
        // not spent on an ad that was not seen.
        EXPECT_EQ(rig.state.data(CORE).last_interstitial_day, c.shown ? 8 : 5);
        // The next one is loaded in advance only after one was shown.
        EXPECT_EQ(rig.sdk.count("load interstitial"), c.shown ? 2 : 1);
    }
}

TEST(AdManagerSdk, BannerLoadsWhenReadyAndStaysAwayWhenWithdrawnMeanwhile) {
    AdRig rig;
    rig.sdk.set_answer(AdFormat::BANNER, Answer::NEVER);
    AdManager& ads = rig.start();
    ads.show_banner("main_menu");
    // Visible means that the game wants the banner in this menu, not that the SDK is drawing it:
    // at this point nothing has even been loaded.
    EXPECT_TRUE(ads.is_banner_visible());
    EXPECT_EQ(rig.sdk.count("load banner"), 0);

    rig.scheduler.run_deferred();
    ASSERT_EQ(rig.sdk.held_load_answers(AdFormat::BANNER), 1u);
    ads.hide_banner();
    EXPECT_EQ(rig.sdk.count("hide_banner"), 1);
    // The banner arrives after it was withdrawn. The service must not show it and tells the SDK to
    // hide once more, which makes the second hide_banner call.
    ASSERT_TRUE(rig.sdk.answer_load(AdFormat::BANNER, true));
    EXPECT_EQ(rig.sdk.count("show banner"), 0);
    EXPECT_EQ(rig.sdk.count("hide_banner"), 2);

    // Loaded by now: asking again shows it at once.
    ads.show_banner("settings");
    EXPECT_EQ(rig.sdk.count("show banner"), 1);
    EXPECT_TRUE(rig.sdk.banner_shown);
}

TEST(AdManagerSdk, BannerThatFailsToLoadIsReported) {
    AdRig rig;
    rig.sdk.set_answer(AdFormat::BANNER, Answer::FAIL);
    AdManager& ads = rig.start();
    rig.scheduler.run_deferred();
    ads.show_banner("settings");
    rig.scheduler.run_deferred();
    EXPECT_FALSE(rig.sdk.banner_shown);
    EXPECT_EQ(ads.last_load_error(AdFormat::BANNER), "No fill");
    EXPECT_TRUE(rig.logged("[AdManager] banner load failed: No fill"));
    const auto& w = rig.log.warnings;
    // This compares whole lines, unlike logged(), so a warning with exactly this text and no
    // reason must exist beside the line that carries the SDK's own words.
    EXPECT_NE(std::find(w.begin(), w.end(), "[AdManager] banner load failed"), w.end());
}

// --- The analytics key ---

TEST(AdManagerSdk, AnalyticsKeyReachesTheSdkButNeverTheLogOrTheScreen) {
    const std::string key = "pk_live_7f3a9c";
    AdSettings settings;
    settings.analytics_key = key;
    // Looks for the key in each place the service writes text to: both log lists, the recorded
    // events, the status and the message. It sees just the events still in the rig, so a case that
    // called take_events() first would hide some from it.
    const auto leaks = [&key](const AdRig& rig) {
        for (const auto* lines : {&rig.log.infos, &rig.log.warnings}) {
            for (const auto& line : *lines) {
                if (line.find(key) != std::string::npos) return true;
            }
        }
        for (const auto& e : rig.events) {
            if (e.find(key) != std::string::npos) return true;
        }
        return rig.ads->sdk_status().find(key) != std::string::npos ||
               rig.ads->sdk_message().find(key) != std::string::npos;
    };

    {
        SCOPED_TRACE("the SDK refuses the key at start");
        AdRig rig(true, true, settings);
        rig.sdk.init_answer = Answer::FAIL;
        rig.sdk.init_error = "Invalid analytics key " + key;
        rig.start();
        rig.scheduler.run_deferred();
        EXPECT_EQ(rig.sdk.analytics_key, key);
        EXPECT_TRUE(rig.ads->sdk_failed());
        // The key is masked within the message and the rest is kept, so the reason for the failure
        // can still be read in the log.
        EXPECT_TRUE(rig.logged("Invalid analytics key ***"));
        EXPECT_FALSE(leaks(rig));
    }
    {
        SCOPED_TRACE("the key turns up in load and SDK errors");
        AdRig rig(true, true, settings);
        rig.sdk.set_answer(AdFormat::REWARDED, Answer::FAIL);
        rig.sdk.load_error[static_cast<int>(AdFormat::REWARDED)] = key + " rejected";
        AdManager& ads = rig.start();
        rig.scheduler.run_deferred();
        ads.show_rewarded("double_revenue");
        rig.scheduler.run_deferred();
        rig.sdk.raise_sdk_error("session " + key + " expired");
        // Without this check the leak test would also pass if the errors had not been logged at
        // all.
        EXPECT_FALSE(rig.log.warnings.empty());
        EXPECT_FALSE(leaks(rig));
    }
}

TEST(AdManager, RewardTitles) {
    struct Case {
        const char* reason;
        const char* title;
    };
    // An empty reason and an unknown one share the general title, so a new reason without a title
    // of its own still shows readable text.
    for (const Case c :
         {Case{"double_revenue", "Двойная выручка"}, Case{"fast_delivery", "Ускорить доставку"},
          Case{"clear_spoilage", "Компенсировать просрочку"},
          Case{"cancel_inspection", "Отменить проверку качества"},
          Case{"extra_day_boost", "Бонус к спросу на день"}, Case{"", "Награда за рекламу"},
          Case{"mystery", "Награда за рекламу"}}) {
        EXPECT_EQ(AdManager::reward_title(c.reason), c.title) << c.reason;
    }
}

}  // namespace
}  // namespace dvl
