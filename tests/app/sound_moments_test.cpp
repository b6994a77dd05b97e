// The sounds a player hears, through the application's own window and taps: a week of days
// opened and closed from the store, a refusal of what the player tried (and no refusal for the
// game's own bad news), and silence everywhere with "Звук" off.
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/app_window.h"
#include "app/qt_platform.h"
#include "app/scene_registry.h"
#include "game/game_state.h"
#include "platform/sound.h"
#include "services/economy_manager.h"
#include "services/game.h"
#include "services/save_manager.h"
#include "services/supplier_manager.h"
#include "support/player_taps.h"
#include "support/recording_sound.h"

using namespace dvl::ui::test;
using dvl::SoundCue;
using dvl::test::Cues;
using dvl::test::RecordingSound;

namespace {

void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

long count(const Cues& cues, SoundCue cue) {
    return std::count(cues.begin(), cues.end(), cue);
}

}  // namespace

class SoundMomentsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<dvl::app::QtPlatform> device_;
    dvl::app::QtLog log_;
    RecordingSound sound_;
    std::unique_ptr<dvl::Platform> platform_;
    std::unique_ptr<dvl::Game> game_;
    std::unique_ptr<dvl::app::AppWindow> window_;

    QWidget* screen() const { return window_->current_screen(); }
    const dvl::GameData& data() const { return game_->state().data(); }
    // The game saved, its money and its stock taken away in the file, and loaded again.
    void load_with_no_money() {
        QVERIFY(game_->save()->save_game() && game_->save()->flush());
        nlohmann::json saved = dvl::SaveManager::read_json_file(game_->save()->save_path());
        saved["game"]["money"] = 0.0;
        saved["game"]["stock"] = nlohmann::json::object();
        QVERIFY(game_->save()->load_data(saved));
        settle();
    }

    // What was heard since the last call.
    Cues heard() {
        settle();
        return sound_.take();
    }
    void tap_caption(const QString& text) {
        Target t;
        QTRY_VERIFY2((t = button_on_top(screen(), text)).widget != nullptr, qPrintable(text));
        bring_into_view(t);
        tap_target(t);
        settle();
    }
    void tap_starting(const QString& prefix) {
        Target t;
        QTRY_VERIFY2((t = button_starting(screen(), prefix)).widget != nullptr, qPrintable(prefix));
        bring_into_view(t);
        tap_target(t);
        settle();
    }
    // One day opened from the store's footer and its report closed, an advert between days
    // waited out.
    void play_day() {
        const int day = data().day;
        tap_caption("Открыть день");
        QTRY_VERIFY(label_shown(top_layer(screen()), QString("Итоги дня %1").arg(day)));
        tap_caption("Продолжить");
        QCOMPARE(data().day, day + 1);
        if (label_shown(top_layer(screen()), "Межстраничная реклама")) {
            QTRY_VERIFY_WITH_TIMEOUT(button_on_top(screen(), "Продолжить").widget != nullptr, 5000);
            tap_caption("Продолжить");
        }
        QTRY_VERIFY(button_on_top(screen(), "Открыть день").widget != nullptr);
    }
    void sound_off() {
        dvl::SettingsRecord quiet = game_->state().data().settings;
        quiet.sound = false;
        game_->state().set_settings(quiet);
    }

  private Q_SLOTS:
    // A new game in the store, its tutorial seen, on a platform whose sound is recorded.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        device_ = std::make_unique<dvl::app::QtPlatform>(dir_->path().toStdString());
        platform_ = std::make_unique<dvl::Platform>(
            dvl::Platform{device_->clock(), device_->scheduler(), log_, dir_->path().toStdString(),
                          false, nullptr, dvl::posix_file_store(), true, sound_});
        game_ = std::make_unique<dvl::Game>(*platform_);
        game_->state().new_game(7);
        dvl::SettingsRecord seen = game_->state().data().settings;
        seen.tutorial_seen = true;
        game_->state().set_settings(seen);
        window_ =
            std::make_unique<dvl::app::AppWindow>(*game_, dvl::app::SceneRegistry::standard());
        window_->resize(412, 915);
        QVERIFY(window_->replace_scene("scenes/store"));
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        heard();
    }
    void cleanup() {
        window_.reset();
        settle();
        game_.reset();
        platform_.reset();
        device_.reset();
        dir_.reset();
    }

    // Each day is heard as the tap that opens it and then its till; goods ordered on the first
    // morning are heard arriving; nothing in the week is heard as refused.
    void a_played_week_is_heard_day_by_day() {
        QVERIFY(game_->suppliers().quick_order("milk", 40).ok);
        heard();
        Cues week;
        for (int d = 0; d < 7; ++d) {
            tap_caption("Открыть день");
            const Cues opened = heard();
            QVERIFY(opened.size() >= 2);
            QCOMPARE(opened[0], SoundCue::TAP);
            QVERIFY(opened[1] == SoundCue::TILL || opened[1] == SoundCue::TILL_LOSS);
            week.insert(week.end(), opened.begin(), opened.end());
            tap_caption("Продолжить");
            if (label_shown(top_layer(screen()), "Межстраничная реклама")) {
                QTRY_VERIFY_WITH_TIMEOUT(button_on_top(screen(), "Продолжить").widget != nullptr,
                                         5000);
                tap_caption("Продолжить");
            }
            QTRY_VERIFY(button_on_top(screen(), "Открыть день").widget != nullptr);
            const Cues morning = heard();
            week.insert(week.end(), morning.begin(), morning.end());
        }
        QCOMPARE(count(week, SoundCue::TILL) + count(week, SoundCue::TILL_LOSS), 7L);
        QCOMPARE(count(week, SoundCue::DELIVERY), 1L);
        QCOMPARE(count(week, SoundCue::REFUSAL), 0L);
        QVERIFY(count(week, SoundCue::TAP) >= 7);
    }

    // A campaign the player cannot pay for is heard as its tap and its refusal, with the
    // refusal's toast; the game's own bad news (a day that lost money, told in a bad
    // notification) is heard as its till and never as a refusal.
    void a_refusal_is_heard_only_when_the_player_caused_it() {
        load_with_no_money();
        QVERIFY(window_->replace_scene("scenes/competitors"));
        settle();
        heard();
        tap_starting("Кампания против конкурентов");
        QCOMPARE(heard(), (Cues{SoundCue::TAP, SoundCue::REFUSAL}));
        QVERIFY(!screen()->findChildren<QWidget*>("Toast").isEmpty());

        std::vector<std::string> tones;
        const dvl::Connection told = game_->state().notification.connect(
            [&](const std::string&, const std::string& tone) { tones.push_back(tone); });
        QVERIFY(game_->economy().simulate_day().has_value());
        QVERIFY(std::find(tones.begin(), tones.end(), "bad") != tones.end());
        QCOMPARE(heard(), Cues{SoundCue::TILL_LOSS});
    }

    // With "Звук" off nothing is heard: not the days, not the taps, not a refusal.
    void with_the_sound_off_nothing_is_heard() {
        sound_off();
        play_day();
        play_day();
        load_with_no_money();
        QVERIFY(window_->replace_scene("scenes/competitors"));
        settle();
        tap_starting("Кампания против конкурентов");
        QVERIFY(!screen()->findChildren<QWidget*>("Toast").isEmpty());
        QCOMPARE(heard(), Cues{});
    }
};

QTEST_MAIN(SoundMomentsTest)
#include "sound_moments_test.moc"
