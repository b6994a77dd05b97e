// The rewarded-advert flow of the kit: the busy refusal, one answer per request, and the reward
// granted to the game even when the screen that asked is gone.

#include <QTest>

#include "platform/manual.h"
#include "platform/platform.h"
#include "support/fake_ad_sdk.h"
#include "ui/kit/rewarded.h"
#include "ui_test_support.h"

using namespace dvl::ui;
using namespace dvl::ui::test;
using End = RewardedOutcome::End;

namespace {

const std::string REASON(dvl::Econ::REWARD_EXTRA_DAY_BOOST);

// Every toast shown anywhere, as "text|colour".
QStringList toasts() {
    QStringList out;
    for (QWidget* w : QApplication::allWidgets()) {
        if (w->objectName() != "Toast") continue;
        for (KitLabel* l : w->findChildren<KitLabel*>()) out << l->text() + "|" + l->color().name();
    }
    return out;
}

QString toast(const QString& text, const QString& tone) {
    return text + "|" + UiTheme::tone_color(tone).name();
}

}  // namespace

class RewardedTest : public QObject {
    Q_OBJECT

    dvl::ManualClock clock;
    std::unique_ptr<dvl::ManualScheduler> scheduler;
    dvl::NullLog log;
    std::unique_ptr<dvl::FakeAdSdk> sdk;
    std::unique_ptr<dvl::Platform> platform;
    std::unique_ptr<dvl::Game> game;
    std::unique_ptr<TestRouter> router;
    std::vector<End> answers;

    // A game whose adverts run on the timed stubs, or through a fake SDK that fails to start.
    void open(bool failing_sdk) {
        scheduler = std::make_unique<dvl::ManualScheduler>(clock);
        if (failing_sdk) {
            sdk = std::make_unique<dvl::FakeAdSdk>(*scheduler);
            sdk->init_answer = dvl::FakeAdSdk::Answer::FAIL;
        }
        platform = std::make_unique<dvl::Platform>(
            dvl::Platform{clock, *scheduler, log, {}, false, sdk.get()});
        game = std::make_unique<dvl::Game>(*platform);
        router = std::make_unique<TestRouter>(*game);
        router->add_default_scenes();
        router->replace_scene("scenes/store");
        end_frame();
    }
    RewardedDone recorder() {
        return [this](const RewardedOutcome& o) { answers.push_back(o.end); };
    }
    bool granted() const { return game->state().reward_used_today(REASON); }

  private Q_SLOTS:
    void cleanup() {
        router.reset();
        game.reset();
        platform.reset();
        sdk.reset();
        scheduler.reset();
        answers.clear();
    }

    void a_second_request_is_refused_while_one_plays() {
        open(false);
        run_rewarded(router->screen(), *game, REASON, recorder());
        QVERIFY(game->ads()->is_rewarded_busy());
        QVERIFY(answers.empty());

        run_rewarded(router->screen(), *game, REASON, recorder());
        QCOMPARE(answers, std::vector<End>{End::BUSY});
        QCOMPARE(toasts(), QStringList{toast("Реклама уже открыта", "info")});

        scheduler->advance(dvl::Econ::REWARDED_STUB_DELAY);
        QCOMPARE(answers, (std::vector<End>{End::BUSY, End::GRANTED}));
        QVERIFY(granted());
        // Nothing more arrives later.
        scheduler->advance(60.0);
        QCOMPARE(answers.size(), std::size_t(2));
    }

    void a_failing_advert_answers_once() {
        // The SDK failed to start: the service says so through the callback and its result at
        // once; the player hears it once and the screen is answered once.
        open(true);
        game->ads()->ensure_initialized();
        scheduler->run_deferred();
        QVERIFY(game->ads()->sdk_failed());

        run_rewarded(router->screen(), *game, REASON, recorder());
        scheduler->run_deferred();
        QCOMPARE(answers, std::vector<End>{End::UNAVAILABLE});
        QCOMPARE(toasts(), QStringList{toast("Реклама недоступна. Попробуйте позже.", "bad")});
        QVERIFY(!granted());
    }

    void the_reward_outlives_the_screen() {
        open(false);
        QPointer<QWidget> screen = router->screen();
        run_rewarded(screen, *game, REASON, [this, screen](const RewardedOutcome& o) {
            // Only ever called while the screen is there to be touched.
            QVERIFY(screen);
            answers.push_back(o.end);
        });
        delete screen.data();
        QVERIFY(!screen);

        scheduler->advance(dvl::Econ::REWARDED_STUB_DELAY);
        QVERIFY(granted());
        QVERIFY(answers.empty());
        QVERIFY(!game->ads()->is_rewarded_busy());
    }

    void without_adverts_nothing_is_granted() {
        dvl::Game bare;
        TestRouter bare_router(bare);
        bare_router.add_default_scenes();
        bare_router.replace_scene("scenes/store");
        end_frame();
        run_rewarded(bare_router.screen(), bare, REASON, recorder());
        QCOMPARE(answers, std::vector<End>{End::UNAVAILABLE});
        QCOMPARE(toasts(), QStringList{toast("Реклама временно недоступна", "bad")});
        QVERIFY(!bare.state().reward_used_today(REASON));
    }
};

QTEST_MAIN(RewardedTest)
#include "rewarded_test.moc"
