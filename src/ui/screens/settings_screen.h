#pragma once

#include <QString>

#include "core/signal.h"
#include "services/save_manager.h"
#include "ui/kit/base_screen.h"
#include "ui/kit/painted_card.h"
#include "ui/screens/settings_models.h"

class QVBoxLayout;
class QWidget;

namespace dvl::ui {

class Sheet;

// The settings: the colour theme, the three preferences, saving by hand, the tutorial again,
// what the game says about advertising, parents, itself and its privacy policy, and the reset
// of all progress. Reached from the header of every tab and from the main menu; "Продолжить"
// and the header's back button lead where the player came from. The banner is asked for while
// the screen is up.
class SettingsScreen final : public BaseScreen {
    Q_OBJECT

  public:
    // Where the privacy policy sends questions about data. A publisher sets its own address
    // before the first screen.
    static QString support_contact();
    static void set_support_contact(const QString& contact);

    SettingsScreen(dvl::Game& game, const QString& path, QWidget* parent = nullptr);
    ~SettingsScreen() override;

    QString get_screen_title() const override { return "Настройки"; }
    QString get_screen_subtitle() const override { return "Оформление, звук и сохранения"; }
    bool has_back_button() const override { return true; }
    void build_content(QVBoxLayout* content) override;
    void refresh() override;

    // What the page shows, as it was last built.
    const SettingsModel& model() const { return model_; }

    // The player's choices. Each that may ask first answers the open confirmation, or nullptr
    // when it acted at once.
    void choose_theme(const QString& mode);
    Sheet* ask_save();
    Sheet* ask_reset();
    Sheet* open_privacy();
    // The six paragraphs of the privacy policy, in their order.
    static QStringList privacy_paragraphs();
    // The painted cards of the parents' information, of the game (with the privacy button,
    // action "privacy") and of the reset (action "reset").
    static CardModel _parents_card();
    static CardModel _about_card(const QString& network);
    static CardModel _reset_card();

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void _enter_settings();
    void _leave_settings();
    SettingsModel _describe() const;
    // Writes the interface settings file, and the whole game once it has started.
    void _persist();
    // Turns one of the three preferences over: "sound", "haptics" or "reduced_motion".
    void _toggle(const QString& key);
    void _save_game();
    void _reset();
    void _on_saved(bool ok);

    QWidget* _theme_card(const QString& mode);
    void _build_themes(QVBoxLayout* content);
    void _build_switches(QVBoxLayout* content);
    // The switch rows set to the model, in place.
    void _show_switches();
    void _build_save_card(QVBoxLayout* content);
    void _build_ads_card(QVBoxLayout* content);
    // The parents', about and reset cards, which never change while the screen is up.
    void _build_info_cards(QVBoxLayout* content);

    SettingsModel model_;
    // The stored save's summary, read when the screen opens and again after each save.
    dvl::SaveMeta meta_;
    // Set once the reset is confirmed: the screen is on its way out and builds nothing more.
    bool leaving_ = false;
    bool in_settings_ = false;
    bool left_settings_ = false;
    // A save asked for by the player whose answer has not come yet.
    bool awaiting_save_ = false;
    Connection banner_conn_;
    Connection saved_conn_;
    Connection failed_conn_;
};

}  // namespace dvl::ui
