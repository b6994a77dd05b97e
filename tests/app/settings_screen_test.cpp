// The settings through their widgets, in the application's window over a data directory of its
// own: the preferences and what they write (a fresh game only the settings file, a started one
// the save too), saving by hand over an older save, the reset and the menu it leads to, the
// sounds of the game's moments following "Звук", the tutorial, the privacy dialog and the
// banner, and the line of the last save.
#include <QAbstractButton>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

#include "app/app_window.h"
#include "app/qt_platform.h"
#include "app/save_keeper.h"
#include "app/scene_registry.h"
#include "game/game_state.h"
#include "platform/file_store.h"
#include "platform/sound.h"
#include "services/ad_manager.h"
#include "services/economy_manager.h"
#include "services/game.h"
#include "services/save_manager.h"
#include "support/recording_sound.h"
#include "ui/kit/painted_card.h"
#include "ui/kit/sheet.h"
#include "ui/kit/touch_scroll_container.h"
#include "ui/kit/tutorial_overlay.h"
#include "ui/kit/ui_factory.h"
#include "ui/screens/settings_models.h"
#include "ui/screens/settings_screen.h"

using dvl::test::RecordingSound;
using dvl::ui::SettingsScreen;

namespace {

const QString SETTINGS = "scenes/settings";

// The till of a day, with a profit or a loss.
bool is_till(dvl::SoundCue cue) {
    return cue == dvl::SoundCue::TILL || cue == dvl::SoundCue::TILL_LOSS;
}

QByteArray read_all(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void destroy_discarded() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

}  // namespace

class SettingsScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<dvl::app::QtPlatform> device_;
    dvl::app::QtLog log_;
    RecordingSound sound_;
    std::unique_ptr<dvl::Platform> platform_;
    std::unique_ptr<dvl::Game> game_;
    std::unique_ptr<dvl::app::AppWindow> window_;
    std::unique_ptr<dvl::app::SaveKeeper> keeper_;

    SettingsScreen* settings() const {
        return qobject_cast<SettingsScreen*>(window_->current_screen());
    }
    template <class T = QWidget>
    T* find(const char* name) const {
        QWidget* screen = window_->current_screen();
        return screen ? screen->findChild<T*>(name) : nullptr;
    }
    void tap(QWidget* w) {
        QVERIFY(w && w->isVisible());
        const QPoint at = w->mapTo(window_.get(), w->rect().center());
        QTest::mousePress(window_->windowHandle(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(window_->windowHandle(), Qt::LeftButton, {}, at);
        destroy_discarded();
    }
    // A widget of the page, scrolled into view as a player would. A page built again
    // meanwhile (a save's answer comes when the disk is done) is looked up anew.
    QWidget* in_view(const char* name) {
        destroy_discarded();
        QWidget* w = find(name);
        if (!w) return nullptr;
        if (dvl::ui::BaseScreen* screen = settings())
            screen->scroll_area()->ensureWidgetVisible(w, 0, 80);
        destroy_discarded();
        return find(name);
    }
    void tap(const char* name) {
        QWidget* w = in_view(name);
        QVERIFY2(w, name);
        tap(w);
    }
    // Taps the button of a painted card, as a player would.
    void tap_action(const char* card_name, const char* id) {
        auto* card = qobject_cast<dvl::ui::PaintedCard*>(in_view(card_name));
        QVERIFY2(card, card_name);
        const int index = card->action_index(id);
        QVERIFY2(index >= 0, id);
        const QPoint at = card->mapTo(window_.get(), card->action_rect(index).center());
        QTest::mousePress(window_->windowHandle(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(window_->windowHandle(), Qt::LeftButton, {}, at);
        destroy_discarded();
    }
    QString file(const char* name) const { return dir_->filePath(name); }
    QString save_file() const { return file("dvorlavka_save.json"); }
    bool toast_says(const QString& text) const {
        for (QWidget* toast : window_->current_screen()->findChildren<QWidget*>("Toast")) {
            for (QLabel* label : toast->findChildren<QLabel*>()) {
                if (label->text() == text && toast->isVisible()) return true;
            }
        }
        return false;
    }
    // The game's day played and its evening's save on the disk.
    void play_a_day() {
        QVERIFY(game_->economy().simulate_day().has_value());
        QCoreApplication::processEvents();
        QVERIFY(game_->save()->flush());
        QVERIFY(QFile::exists(save_file()));
    }
    void open_settings() {
        QVERIFY(window_->replace_scene("scenes/stats"));
        QVERIFY(dvl::ui::UiFactory::navigate(SETTINGS));
        destroy_discarded();
        QVERIFY(settings());
    }
    bool sound_in_save() const {
        const QJsonObject saved = QJsonDocument::fromJson(read_all(save_file())).object();
        return saved["game"].toObject()["settings"].toObject()["sound"].toBool();
    }

    // The application started on the directory, with the blank game it starts with.
    void start_app() {
        device_ = std::make_unique<dvl::app::QtPlatform>(dir_->path().toStdString());
        sound_.cues.clear();
        platform_ = std::make_unique<dvl::Platform>(
            dvl::Platform{device_->clock(), device_->scheduler(), log_, dir_->path().toStdString(),
                          false, nullptr, dvl::posix_file_store(), true, sound_});
        game_ = std::make_unique<dvl::Game>(*platform_);
        window_ =
            std::make_unique<dvl::app::AppWindow>(*game_, dvl::app::SceneRegistry::standard());
        window_->resize(412, 915);
        keeper_ = std::make_unique<dvl::app::SaveKeeper>(*game_, *window_);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    void stop_app() {
        keeper_.reset();
        window_.reset();
        destroy_discarded();
        game_.reset();
        platform_.reset();
        device_.reset();
    }

  private Q_SLOTS:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        start_app();
    }
    void cleanup() {
        stop_app();
        dir_.reset();
    }

    // A fresh game writes only the settings file, so it never replaces a save unasked; once a
    // day has been played the same switch rewrites the save as well.
    void sound_writes_the_settings_and_once_started_the_save() {
        // The blank game the application starts with.
        open_settings();
        QCOMPARE(find<QAbstractButton>("Switch_sound")->isChecked(), true);
        tap("Switch_sound");
        QVERIFY(game_->save()->flush());
        QCOMPARE(game_->state().data().settings.sound, false);
        QVERIFY(read_all(file("dvorlavka_settings.json")).contains("\"sound\": false"));
        QVERIFY(!QFile::exists(save_file()));
        // The page comes again with the switch as it is now.
        QCoreApplication::processEvents();
        QVERIFY(!find<QAbstractButton>("Switch_sound")->isChecked());
        QCOMPARE(find("Switch_sound")->findChild<QAbstractButton*>()->text(), QString("○ Выкл"));

        play_a_day();
        QVERIFY(!sound_in_save());
        tap("Switch_sound");
        QVERIFY(game_->save()->flush());
        QVERIFY(sound_in_save());
        QVERIFY(read_all(file("dvorlavka_settings.json")).contains("\"sound\": true"));
    }

    // A fresh game over an older save asks before its day 1 replaces it: cancelling leaves the
    // older save as it was, byte for byte; confirming writes day 1. A started game saves at once.
    void saving_a_fresh_game_over_an_older_save_asks_first() {
        game_->state().new_game(3);
        play_a_day();
        // The application comes again: the menu's settings, before a game is chosen.
        stop_app();
        start_app();
        QVERIFY(window_->replace_scene("scenes/main_menu"));
        QCoreApplication::processEvents();
        tap("MenuSettings");
        QVERIFY(settings());
        const QByteArray older = read_all(save_file());
        QVERIFY(find("SaveWillAsk"));
        tap("SaveNow");
        auto* dialog = window_->findChild<QWidget*>("ConfirmDialog");
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->findChild<QLabel*>()->text(), QString("Перезаписать сохранение?"));
        tap(window_->findChild<QWidget*>("ConfirmCancel"));
        QVERIFY(game_->save()->flush());
        QCoreApplication::processEvents();
        QCOMPARE(read_all(save_file()), older);
        QVERIFY(!toast_says("Сохранено"));

        tap("SaveNow");
        tap(window_->findChild<QWidget*>("ConfirmOk"));
        QVERIFY(game_->save()->flush());
        QCOMPARE(game_->save()->get_save_meta().day, 1);
        QVERIFY(toast_says("Сохранено"));
        QVERIFY(read_all(save_file()) != older);

        // Started, the game is the save's own: no question.
        QVERIFY(game_->economy().simulate_day().has_value());
        QCoreApplication::processEvents();
        tap("SaveNow");
        QVERIFY(!window_->findChild<QWidget*>("ConfirmDialog"));
        QVERIFY(game_->save()->flush());
        QVERIFY(!find("SaveWillAsk"));
    }

    // The reset leaves no save, backup or temporary file and opens the first game's menu; the
    // theme stays, and the blank game is not saved behind the player's back afterwards.
    void the_reset_leaves_no_save_and_the_first_games_menu() {
        game_->state().new_game(3);
        play_a_day();
        // A backup and a temporary file left beside it, as a later save and a crash leave them.
        for (const char* name : {"dvorlavka_save.bak.json", "dvorlavka_save.json.tmp"})
            QVERIFY(QFile::copy(save_file(), file(name)));
        open_settings();
        tap(find("ThemeCardLight")->findChild<QWidget*>("ThemeChoose"));
        QCOMPARE(game_->state().data().settings.theme, std::string("light"));
        tap_action("ResetCard", "reset");
        QCOMPARE(window_->findChild<QWidget*>("ConfirmDialog")->findChild<QLabel*>()->text(),
                 QString("Сбросить прогресс?"));
        tap(window_->findChild<QWidget*>("ConfirmOk"));
        QCOMPARE(window_->current_path(), QString("scenes/main_menu"));
        for (const char* name :
             {"dvorlavka_save.json", "dvorlavka_save.bak.json", "dvorlavka_save.json.tmp"})
            QVERIFY2(!QFile::exists(file(name)), name);
        QVERIFY(read_all(file("dvorlavka_settings.json")).contains("\"light\""));
        QCOMPARE(game_->state().data().settings.theme, std::string("light"));
        QCOMPARE(game_->state().data().day, 1);
        QVERIFY(find("MenuStart"));
        QVERIFY(!find("MenuContinue"));
        // A change on the menu, then the application sent away: still nothing to continue.
        tap("MenuTheme");
        QVERIFY(game_->save()->save_now());
        QVERIFY(game_->save()->flush());
        QVERIFY(!game_->save()->has_save());
    }

    // The device hears the till (and the day's other moments) only while "Звук" is on.
    void the_sounds_follow_the_switch() {
        game_->state().new_game(3);
        open_settings();
        QVERIFY(game_->economy().simulate_day().has_value());
        QVERIFY(!sound_.cues.empty());
        QVERIFY(is_till(sound_.cues.front()));
        QVERIFY(game_->economy().next_day().ok);
        QCoreApplication::processEvents();
        tap("Switch_sound");
        sound_.cues.clear();
        QVERIFY(game_->economy().simulate_day().has_value());
        QVERIFY(game_->economy().next_day().ok);
        QVERIFY(sound_.cues.empty());
        QCoreApplication::processEvents();
        tap("Switch_sound");
        QVERIFY(game_->economy().simulate_day().has_value());
        QVERIFY(!sound_.cues.empty());
        QVERIFY(is_till(sound_.cues.front()));
    }

    // One tutorial at most, however often its button is pressed; its end builds the page again.
    void the_tutorial_opens_once_and_its_end_rebuilds_the_page() {
        open_settings();
        auto* button = find<QAbstractButton>("SettingsTutorial");
        button->click();
        button->click();
        QCOMPARE(settings()->findChildren<dvl::ui::TutorialOverlay*>().size(), 1);
        QPointer<QWidget> page = settings()->scroll_area()->widget();
        settings()->findChild<dvl::ui::TutorialOverlay*>()->finish();
        destroy_discarded();
        QVERIFY(!page);
        QVERIFY(settings()->scroll_area()->widget());
    }

    // Six paragraphs, the last naming where questions go; "Понятно" and "×" close it.
    void the_privacy_dialog_and_its_ways_out() {
        open_settings();
        for (const char* way_out : {"PrivacyOk", "LayerClose"}) {
            tap_action("AboutCard", "privacy");
            QPointer<QWidget> layer = window_->findChild<QWidget*>("PrivacyLayer");
            QVERIFY(layer && layer->isVisible());
            const QList<QLabel*> paragraphs = layer->findChildren<QLabel*>("PrivacyParagraph");
            QCOMPARE(paragraphs.size(), 6);
            QVERIFY(paragraphs.back()->text().contains(SettingsScreen::support_contact()));
            tap(layer->findChild<QWidget*>(way_out));
            QVERIFY(!layer || !layer->isVisible());
        }
    }

    // The banner is asked for while the settings are up and hidden when the player goes back.
    void the_banner_is_shown_while_the_settings_are_up() {
        open_settings();
        dvl::AdManager* ads = game_->ads();
        QVERIFY(ads->is_banner_visible());
        QCOMPARE(ads->banner_context(), std::string("settings"));
        QCOMPARE(find("AdsBanner")->findChild<QLabel*>()->text(), QString("Баннер активен"));
        QVERIFY(find("AdsStub"));
        tap("SettingsContinue");
        QCOMPARE(window_->current_path(), QString("scenes/stats"));
        QVERIFY(!ads->is_banner_visible());
    }

    void the_last_save_line_data() {
        QTest::addColumn<double>("saved_at");
        QTest::addColumn<QString>("line");
        // 2026-12-30 12:00:00 UTC is "now".
        QTest::newRow("never") << 0.0 << "ещё не сохранялось";
        QTest::newRow("not a time") << -5.0 << "ещё не сохранялось";
        QTest::newRow("today") << 1798617900.0 << "сегодня, 08:05";
        QTest::newRow("yesterday") << 1798588740.0 << "29.12.2026, 23:59";
    }
    void the_last_save_line() {
        QFETCH(double, saved_at);
        QFETCH(QString, line);
        QCOMPARE(dvl::ui::last_saved_text(saved_at, 1798632000.0, QTimeZone::utc()), line);
    }
};

QTEST_MAIN(SettingsScreenTest)
#include "settings_screen_test.moc"
