/*
 * Shows the settings page as a drawing of one SettingsModel and carries out the choices made on
 * it. _describe builds a model from the game's data, the kept save summary, the ads and the clock;
 * build_content draws it, and refresh compares a new model with the drawn one to do nothing, set
 * the switches in place or rebuild. Theme and switch choices change the game state and are written
 * by _persist, while a save by hand goes through _save_game and is answered in _on_saved. The flag
 * leaving_ stops refreshes once a theme change or a reset begins to replace the screen.
 */
#include "ui/screens/settings_screen.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QShowEvent>
#include <QVBoxLayout>
#include <utility>
#include <vector>

#include "game/action_result.h"
#include "game/game_state.h"
#include "services/ad_manager.h"
#include "services/game.h"
#include "ui/kit/app_info.h"
#include "ui/kit/key_value_card.h"
#include "ui/kit/painted_card.h"
#include "ui/kit/section.h"
#include "ui/kit/sheet.h"
#include "ui/kit/switch_row.h"
#include "ui/kit/text.h"
#include "ui/kit/tutorial_overlay.h"
#include "ui/kit/ui_factory.h"

namespace dvl::ui {

namespace {

constexpr const char* BANNER_CONTEXT = "settings";
constexpr const char* SAVED_TEXT = "Сохранено";
constexpr const char* NOT_SAVED_TEXT = "Не удалось сохранить";

QString& support_address() {
    // One string for the whole process, made on the first call and handed out by reference so that
    // set_support_contact can write through it. privacy_paragraphs reads it on each call, so a new
    // contact shows the next time the dialog is opened, not in one already open.
    static QString address = QStringLiteral("support@dvorlavka.example");
    return address;
}

// The palette key becomes a colour here, as the label is made. Labels made under one theme
// therefore have to be made anew for another, which choose_theme gets by opening the whole screen
// again.
KitLabel* paragraph(const QString& text, int size = 13, const QString& key = "text_dim") {
    return UiFactory::label(text, size, UiFactory::p(key), Qt::AlignLeft, true);
}

KitPanel* soft_card(const char* name, int spacing = 10) {
    KitPanel* card = UiFactory::panel("soft");
    card->setObjectName(name);
    card->body()->setSpacing(spacing);
    return card;
}

CardRow row_of(std::vector<CardItem> items) {
    CardRow row;
    row.items = std::move(items);
    return row;
}

// A paragraph of a painted card.
CardRow text_row(const QString& text, int size = 13, const QString& key = "text_dim",
                 const QString& name = {}) {
    return row_of({CardItem::of_texts({{text, size, UiFactory::p(key), false, true, name}})});
}

// A key and its value at the ends of a row, as a key-value card shows them.
CardRow key_value(const QString& key, const QString& value, const QColor& color = {}) {
    // A default QColor is invalid, which here means that the caller named no colour and the value
    // takes the palette's "text". The age rating row passes "primary" and keeps it, while the
    // version row passes nothing and gets "text".
    return row_of({CardItem::of_texts({{key, 14, UiFactory::p("text_dim"), false, true, {}}}),
                   CardItem::of_texts({{value,
                                        14,
                                        color.isValid() ? color : UiFactory::p("text"),
                                        true,
                                        false,
                                        {},
                                        Qt::AlignRight}},
                                      1, 0)});
}

CardRow button_row(CardButton button) {
    return row_of({CardItem::of_button(std::move(button), 1)});
}

// A section whose items are laid out as one block (a card, a row of cards).
void add_section(QVBoxLayout* content, const QString& title, std::vector<QWidget*> items) {
    content->addLayout(section(title, items, {}));
}

}  // namespace

QString SettingsScreen::support_contact() {
    return support_address();
}

void SettingsScreen::set_support_contact(const QString& contact) {
    // A contact made only of spaces is ignored and the previous one stays, so the policy does not
    // end up with a gap where the contact goes. Otherwise the outer spaces are cut off before it
    // is stored.
    if (!contact.trimmed().isEmpty()) support_address() = contact.trimmed();
}

SettingsScreen::SettingsScreen(dvl::Game& game, const QString& path, QWidget* parent)
    : BaseScreen(game, path, parent) {
    setObjectName("SettingsScreen");
    // Without a save manager the summary stays at its default and no save signals are connected.
    // The methods below test the pointer again for themselves.
    if (SaveManager* save = game.save()) {
        meta_ = save->get_save_meta();
        // Reacts to every successful save, not only to one asked for on this page, so that the
        // save card keeps up with what is stored.
        saved_conn_ = save->saved_successfully.connect([this] { _on_saved(true); });
        // Counts as a failed save only while the player's own request is waiting. At other times
        // it is dropped, so that no message about saving appears for something the player did not
        // ask for.
        failed_conn_ = save->load_failed.connect([this](const std::string&) {
            if (awaiting_save_) _on_saved(false);
        });
    }
}

SettingsScreen::~SettingsScreen() {
    // Covers a screen destroyed without a hide event. After an ordinary hide left_settings_ is
    // already set, so this call returns at once and the banner is not hidden twice.
    _leave_settings();
}

// --- Opening and closing ---

void SettingsScreen::showEvent(QShowEvent* event) {
    // Before the page is built, so that its advertising card shows the banner asked for.
    if (!event->spontaneous()) _enter_settings();
    BaseScreen::showEvent(event);
}

void SettingsScreen::hideEvent(QHideEvent* event) {
    BaseScreen::hideEvent(event);
    // A spontaneous hide comes from the window system, for instance when the window is minimised.
    // It does not mean that the player left the page, so the banner request stands.
    if (!event->spontaneous()) _leave_settings();
}

void SettingsScreen::_enter_settings() {
    // Both flags only go from false to true, which makes this a single pass: enter, leave, done. A
    // second show while inside does nothing, and a show after leaving does not ask for the banner
    // again.
    if (in_settings_ || left_settings_) return;
    in_settings_ = true;
    if (AdManager* ads = game().ads()) {
        ads->show_banner(BANNER_CONTEXT);
        // The signal's argument is not needed, because refresh reads the state of the ads anew
        // through _describe.
        banner_conn_ = ads->banner_changed.connect([this](bool) { refresh(); });
    }
}

void SettingsScreen::_leave_settings() {
    if (!in_settings_ || left_settings_) return;
    left_settings_ = true;
    // Disconnected before hide_banner, so that a change announced by that call cannot start a
    // refresh on a screen that is being hidden or destroyed.
    banner_conn_.disconnect();
    if (AdManager* ads = game().ads()) ads->hide_banner();
}

// --- The page ---

SettingsModel SettingsScreen::_describe() const {
    const GameState& state = game().state();
    dvl::Game& g = game();
    // All inputs are read at the moment of the call except meta_, the copy this screen keeps. Code
    // that changes the stored save has to renew meta_ too, as _on_saved and _reset do, or the page
    // goes on describing the old save. The ads pointer may be null.
    return describe_settings(state.data(), meta_, g.ads(), state.clock().unix_time(),
                             QTimeZone::systemTimeZone());
}

void SettingsScreen::refresh() {
    // The save signals are connected in the constructor, so a call can come before there is a page
    // to refresh. Once leaving_ is set, the page is about to be replaced and must not be built
    // again.
    if (leaving_ || !content()) return;
    const SettingsModel now = _describe();
    if (now == model_) return;
    // A pressed switch changes nothing but its own row, which already shows it: the rows take
    // the game's values and the rest of the page stays as it is.
    SettingsModel same_switches = now;
    // The old switch values go into a copy of the new model, so the comparison sees every
    // difference but those. If only the sound went from on to off, the copy equals model_ and the
    // rows alone are set; if last_saved changed as well, the two differ and the page is rebuilt.
    same_switches.sound = model_.sound;
    same_switches.haptics = model_.haptics;
    same_switches.reduced_motion = model_.reduced_motion;
    if (same_switches == model_) {
        // Stored first, since _show_switches reads the values from model_.
        model_ = now;
        _show_switches();
        return;
    }
    rebuild();
}

void SettingsScreen::_show_switches() {
    // These names must match the ones _build_switches gives, "Switch_" followed by the key. A row
    // under another name is not found and is passed over silently.
    const std::pair<const char*, bool> rows[] = {{"Switch_sound", model_.sound},
                                                 {"Switch_haptics", model_.haptics},
                                                 {"Switch_reduced_motion", model_.reduced_motion}};
    for (const auto& [name, on] : rows) {
        // setChecked makes Qt emit toggled but not clicked, and _toggle is connected to clicked.
        // Setting a row from the model therefore does not turn the preference over again.
        if (auto* row = findChild<SwitchRow*>(name)) row->setChecked(on);
    }
}

void SettingsScreen::build_content(QVBoxLayout* content) {
    // Taken before anything is drawn: the builders below read model_, and refresh later compares
    // against it to tell whether the page is out of date.
    model_ = _describe();
    KitButton* back = UiFactory::button("Продолжить", "primary", 56, 19);
    back->setObjectName("SettingsContinue");
    connect(back, &QPushButton::clicked, this, [] { UiFactory::go_back(); });
    content->addWidget(back);

    _build_themes(content);
    _build_switches(content);
    _build_save_card(content);

    KitButton* tutorial = UiFactory::button("Открыть обучение ещё раз", "secondary", 50, 16);
    tutorial->setObjectName("SettingsTutorial");
    connect(tutorial, &QPushButton::clicked, this, [this] {
        // open_tutorial may answer null, and then nothing is connected. When the overlay finishes,
        // the page is rebuilt without comparing models, unless a theme change or a reset has set
        // leaving_ in the meantime.
        if (TutorialOverlay* overlay = open_tutorial())
            connect(overlay, &TutorialOverlay::finished, this, [this] {
                if (!leaving_) rebuild();
            });
    });
    add_section(content, "Обучение", {tutorial});

    _build_ads_card(content);
    _build_info_cards(content);

    content->addWidget(UiFactory::spacer(6));
    content->addWidget(
        UiFactory::label("✦ Спасибо, что играете ✦", 13, UiFactory::p("primary"), Qt::AlignCenter));
    // Keeps the end of the page clear of the banner.
    content->addWidget(UiFactory::spacer(132));
    content->addStretch(1);
}

QWidget* SettingsScreen::_theme_card(const QString& mode) {
    const bool current = model_.theme == mode;
    const bool dark = mode == UiTheme::DARK;
    KitPanel* card = UiFactory::panel("card");
    card->setObjectName(dark ? "ThemeCardDark" : "ThemeCardLight");
    card->set_box(
        current ? UiTheme::style_box(UiFactory::p("surface"), UiFactory::p("primary"), 2, 18, 14)
                : UiTheme::style_box(UiFactory::p("surface"), UiFactory::p("line"), 1, 18, 14));
    // The card's own width hint is ignored, so that the equal stretch in _build_themes alone
    // decides the width. Otherwise the card with the longer text could grow wider than its
    // neighbour.
    card->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    card->body()->setSpacing(10);

    // The colours of that theme, whichever is on now.
    const UiTheme::Palette& colours = UiTheme::palette(mode);
    QHBoxLayout* swatches = UiFactory::hbox(6);
    for (const char* key : {"bg", "surface", "primary", "accent"}) {
        // The fill comes from the palette of the card's theme and the outline from the one now on,
        // so the light card shows light swatches in a dark interface too.
        auto* swatch = new KitPanel(
            UiTheme::style_box(colours.value(key), UiFactory::p("line_soft"), 1, 8, 0));
        swatch->setObjectName(QString("Swatch_") + key);
        swatch->setFixedHeight(30);
        swatch->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        swatches->addWidget(swatch, 1);
    }
    card->body()->addLayout(swatches);

    QHBoxLayout* head = UiFactory::hbox(6);
    KitLabel* name = UiFactory::title(dark ? "Тёмная" : "Светлая", 18);
    name->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    head->addWidget(name, 1);
    if (current) {
        KitLabel* tick = UiFactory::title("✓", 18, UiFactory::p("primary"));
        tick->setObjectName("ThemeCurrent");
        head->addWidget(tick);
    }
    card->body()->addLayout(head);
    card->body()->addWidget(paragraph(dark ? "Чёрный фон, оранжевый бренд, бирюзовый акцент."
                                           : "Белый фон, тот же оранжевый и бирюза.",
                                      12));
    card->body()->addStretch(1);

    KitButton* choose = current ? UiFactory::button("Выбрана", "primary", 48, 14)
                                : UiFactory::button("Включить", "secondary", 48, 14);
    choose->setObjectName("ThemeChoose");
    // The button of the current theme only says that it is chosen. choose_theme also returns early
    // for the same mode, so a direct call is covered as well.
    choose->setEnabled(!current);
    choose->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    choose->set_min_font_size(12);
    connect(choose, &QPushButton::clicked, this, [this, mode] { choose_theme(mode); });
    card->body()->addWidget(choose);
    return card;
}

void SettingsScreen::_build_themes(QVBoxLayout* content) {
    auto* row = new QWidget;
    row->setObjectName("ThemeCards");
    QHBoxLayout* cards = UiFactory::hbox(10);
    row->setLayout(cards);
    cards->addWidget(_theme_card(UiTheme::DARK), 1);
    cards->addWidget(_theme_card(UiTheme::LIGHT), 1);
    add_section(
        content, "Оформление",
        {row, UiFactory::muted(
                  "Тема применяется сразу: экран настроек перезагрузится с новой палитрой.", 12)});
}

void SettingsScreen::_build_switches(QVBoxLayout* content) {
    // The key is both the end of the row's object name, by which _show_switches finds it, and the
    // word that _toggle understands. A new preference needs an entry here, one in each of those
    // two methods and a line in refresh.
    const struct {
        const char* key;
        const char* glyph;
        const char* title;
        const char* caption;
        bool on;
    } rows[] = {
        {"sound", "◉", "Звук", "Сигналы кассы, поставок и событий.", model_.sound},
        {"haptics", "▤", "Вибрация", "Короткий отклик на важные действия.", model_.haptics},
        {"reduced_motion", "◆", "Меньше анимаций", "Спокойные переходы и всплывающие подсказки.",
         model_.reduced_motion},
    };
    std::vector<QWidget*> items;
    for (const auto& r : rows) {
        auto* row = new SwitchRow(r.title, r.caption, r.on, r.glyph);
        row->setObjectName(QString("Switch_") + r.key);
        // A copy for the lambda to own, since the loop variable and the array are gone by the time
        // the row is clicked.
        const QString key = r.key;
        connect(row, &QAbstractButton::clicked, this, [this, key] { _toggle(key); });
        items.push_back(row);
    }
    add_section(content, "Звук и ощущения", items);
}

void SettingsScreen::_build_save_card(QVBoxLayout* content) {
    auto* card = new KeyValueCard("soft", 14);
    card->setObjectName("SaveCard");
    card->add_row("Автосохранение", "в конце каждого дня");
    card->add_row("Последнее", model_.last_saved);
    // The day and the sum belong to a stored save. Without one, a note named "SaveNone" takes the
    // place of that row.
    if (model_.has_save) {
        card->add_row("В сохранении",
                      QString("день %1 · %2").arg(model_.saved_day).arg(money(model_.saved_money)),
                      UiFactory::p("accent"));
    } else {
        KitLabel* none =
            paragraph("Файла сохранения пока нет: первый автосейв появится после первого дня.", 12);
        none->setObjectName("SaveNone");
        card->body()->addWidget(none);
    }
    KitButton* save = UiFactory::button("Сохранить сейчас", "primary", 50, 16);
    save->setObjectName("SaveNow");
    connect(save, &QPushButton::clicked, this, [this] { ask_save(); });
    card->body()->addWidget(save);
    // Tells the player beforehand what ask_save will do. That method tests the same pair, a game
    // not yet started and a save already stored, but asks the save manager directly, while the
    // card goes by the model.
    if (!model_.started && model_.has_save) {
        KitLabel* ask = paragraph(
            "Сейчас открыта новая игра, а сохранение уже есть. Перед записью спросим "
            "подтверждение.",
            12, "warning");
        ask->setObjectName("SaveWillAsk");
        card->body()->addWidget(ask);
    }
    add_section(content, "Сохранение", {card});
}

void SettingsScreen::_build_ads_card(QVBoxLayout* content) {
    KitPanel* card = soft_card("AdsCard");
    QHBoxLayout* head = UiFactory::hbox(8);
    KitPanel* network = model_.real_ads
                            ? UiFactory::chip(model_.network.toUpper(), UiFactory::p("primary"))
                            : UiFactory::chip("ЗАГЛУШКА", UiFactory::p("text_muted"));
    network->setObjectName("AdsNetwork");
    head->addWidget(network);
    head->addWidget(UiFactory::expander(), 1);
    head->addWidget(UiFactory::chip("Баннер 320×50"));
    card->body()->addLayout(head);
    // The strip stands in for a banner only without real ads; with them the card has just its
    // texts and chips.
    if (!model_.real_ads) {
        KitPanel* strip = UiFactory::panel("soft");
        strip->setObjectName("AdsStub");
        strip->set_box(
            UiTheme::style_box(UiFactory::p("surface_high"), UiFactory::p("line_soft"), 1, 12, 12));
        strip->setFixedHeight(48);
        QHBoxLayout* words = UiFactory::hbox(8);
        words->addWidget(UiFactory::label("Рекламный блок", 13, UiFactory::p("text_dim")), 1);
        words->addWidget(
            UiFactory::label("только на телефоне", 12, UiFactory::p("text_muted"), Qt::AlignRight));
        strip->body()->addLayout(words);
        card->body()->addWidget(strip);
    }
    card->body()->addWidget(
        paragraph("Баннер виден только в меню и настройках — на игровом экране рекламы нет."));
    card->body()->addWidget(paragraph(
        "Ролик за награду включается только по нажатию: без рекламы игра не замедляется."));
    KitLabel* status = paragraph(model_.sdk_status, 12, "text_muted");
    status->setObjectName("AdsStatus");
    card->body()->addWidget(status);
    // This chip follows the banner while the page is open: banner_changed calls refresh, a
    // different banner_visible makes the models unequal, and the page is rebuilt.
    KitPanel* banner = model_.banner_visible
                           ? UiFactory::chip("Баннер активен", UiFactory::p("primary"))
                           : UiFactory::chip("Баннер скрыт", UiFactory::p("text_dim"));
    banner->setObjectName("AdsBanner");
    // The alignment keeps the chip at its own width; without it the layout could stretch it across
    // the card.
    card->body()->addWidget(banner, 0, Qt::AlignLeft);
    add_section(content, "Реклама", {card});
}

// Like the two card functions below, this one is static and returns a plain model. It reads the
// palette but nothing of a screen, so a card can be made without opening the page.
CardModel SettingsScreen::_parents_card() {
    CardModel card;
    card.spacing = 10;
    card.rows.push_back(key_value("Возрастной рейтинг", "6+", UiFactory::p("primary")));
    card.rows.push_back(
        text_row("В игре нет покупок, лутбоксов, чатов и переписки. Реклама — часть бесплатной "
                 "версии и не отключается, а ролик за награду запускается только по просьбе "
                 "игрока."));
    card.rows.push_back(
        text_row("Рекламные блоки настроены в консоли рекламной сети как подходящие для детей от "
                 "6 лет: без взрослых тем, алкоголя, азартных игр и знакомств."));
    card.rows.push_back(text_row(
        "Рекламный SDK нужен только для показа рекламы, а прогресс игры остаётся на устройстве."));
    return card;
}

// The network's name is passed in because a static function cannot read model_. It appears twice,
// as the value of a row and inside the paragraph.
CardModel SettingsScreen::_about_card(const QString& network) {
    CardModel card;
    card.spacing = 8;
    card.rows.push_back(key_value("Версия", app_version()));
    card.rows.push_back(key_value("Движок", engine_text()));
    card.rows.push_back(key_value("Сохранения", "на устройстве"));
    card.rows.push_back(key_value("Реклама", network));
    card.rows.push_back(
        text_row(QString("Прогресс хранится только на этом устройстве. Рекламу показывает SDK "
                         "%1; ролик за награду смотрится только по вашему желанию. У рекламного "
                         "SDK своя политика конфиденциальности.")
                     .arg(network)));
    CardButton privacy = CardButton::of("privacy", "Политика конфиденциальности", "ghost");
    privacy.min_height = 46;
    privacy.font_size = 14;
    card.rows.push_back(button_row(std::move(privacy)));
    return card;
}

CardModel SettingsScreen::_reset_card() {
    CardModel card;
    card.spacing = 10;
    card.rows.push_back(text_row(
        "Сброс удалит деньги, полки, персонал, исследования и файл сохранения. Отменить это "
        "нельзя.",
        13, "text"));
    CardButton reset = CardButton::of("reset", "Сбросить прогресс", "danger");
    reset.min_height = 50;
    reset.font_size = 16;
    card.rows.push_back(button_row(std::move(reset)));
    return card;
}

void SettingsScreen::_build_info_cards(QVBoxLayout* content) {
    auto* parents = new PaintedCard(_parents_card());
    parents->setObjectName("ParentsCard");
    add_section(content, "Для родителей", {parents});
    auto* about = new PaintedCard(_about_card(model_.network));
    about->setObjectName("AboutCard");
    // The action's name is not looked at, because the card holds a single button. With a second
    // button a test would be needed, or that one would open the policy too.
    connect(about, &PaintedCard::action_triggered, this, [this] { open_privacy(); });
    add_section(content, "О игре", {about});
    auto* reset = new PaintedCard(_reset_card());
    reset->setObjectName("ResetCard");
    connect(reset, &PaintedCard::action_triggered, this, [this] { ask_reset(); });
    add_section(content, "Опасная зона", {reset});
}

// --- The player's choices ---

void SettingsScreen::_persist() {
    SaveManager* save = game().save();
    if (!save) return;
    save->save_ui_settings();
    // The settings are written on every call, the game only once it has started. Otherwise
    // switching the sound off in a fresh game would write its first day over an older save without
    // the question that ask_save puts.
    if (game_started(game().state().data())) save->save_game();
}

void SettingsScreen::choose_theme(const QString& mode) {
    GameState& state = game().state();
    SettingsRecord settings = state.data().settings;
    // Choosing the theme that is already on ends here, with no write and no reload.
    if (qs(settings.theme) == mode) return;
    settings.theme = mode.toStdString();
    state.set_settings(settings);
    _persist();
    // The theme is installed as a screen is built: the settings open again from scratch, all
    // in the new palette; the way back stays as it was.
    leaving_ = true;
    // The scene is replaced only if this screen is the router's current one. With no router, or
    // with another screen current, this page stays, so leaving_ goes back to false and refresh
    // works again.
    if (SceneRouter* router = UiFactory::router(); router && router->current_screen() == this)
        router->replace_scene(path());
    else
        leaving_ = false;
}

void SettingsScreen::_toggle(const QString& key) {
    GameState& state = game().state();
    SettingsRecord settings = state.data().settings;
    // The new value is the opposite of the stored one, whatever the row shows. A key that matches
    // none of the three changes no preference, though the settings are still handed back and
    // written.
    if (key == "sound")
        settings.sound = !settings.sound;
    else if (key == "haptics")
        settings.haptics = !settings.haptics;
    else if (key == "reduced_motion")
        settings.reduced_motion = !settings.reduced_motion;
    state.set_settings(settings);
    // The change itself rebuilds the page at the end of the frame.
    _persist();
}

Sheet* SettingsScreen::ask_save() {
    // Without a save manager the call goes on to _save_game, which reports the failure. A started
    // game, or a device with no stored save, is written at once. Only a fresh game over a stored
    // save waits for the player, and then the write happens in the callback of the confirmation.
    SaveManager* save = game().save();
    // A fresh game over an older save would replace that save with its day 1.
    if (save && !game_started(game().state().data()) && save->has_save()) {
        return UiFactory::confirm(
            this, "Перезаписать сохранение?",
            "В памяти есть сохранение другого магазина, а сейчас открыта новая игра. Запись "
            "заменит его днём 1.",
            [this] { _save_game(); }, "Перезаписать", true, "Отмена");
    }
    _save_game();
    return nullptr;
}

void SettingsScreen::_save_game() {
    SaveManager* save = game().save();
    if (!save) {
        act(ActionResult::failure(NOT_SAVED_TEXT));
        return;
    }
    // The answer may come now or, written in the background, at the end of a later frame.
    awaiting_save_ = true;
    // A false result is reported only if the failure signal has not already come during the call.
    // _on_saved clears awaiting_save_, so one press does not get two messages.
    if (!save->save_game() && awaiting_save_) _on_saved(false);
}

void SettingsScreen::_on_saved(bool ok) {
    // Read again only after a success; after a failure the summary from the last reading stays.
    if (ok && game().save()) meta_ = game().save()->get_save_meta();
    // A save the player did not ask for here, such as the one _persist makes, gives no message and
    // only refreshes the page. The flag is cleared before act, so that nothing act sets off can
    // answer the same press again.
    if (awaiting_save_) {
        awaiting_save_ = false;
        act(ok ? ActionResult::success(SAVED_TEXT) : ActionResult::failure(NOT_SAVED_TEXT));
    }
    refresh();
}

Sheet* SettingsScreen::ask_reset() {
    // This only puts the question and returns its sheet. Nothing is deleted until the player
    // confirms and the callback runs _reset.
    return UiFactory::confirm(
        this, "Сбросить прогресс?",
        "Весь магазин, деньги и исследования будут удалены, сохранение тоже исчезнет. Это "
        "действие нельзя отменить.",
        [this] { _reset(); }, "Сбросить", true, "Остаться");
}

void SettingsScreen::_reset() {
    // Set before new_game, so that a change announced by the state cannot rebuild a page that is
    // about to go. Unlike in choose_theme it is not set back, because the way out to the main menu
    // follows.
    leaving_ = true;
    // The new game comes first, so that the save it would otherwise be followed by is
    // forgotten with the files; the settings file stays, and with it the theme and the
    // preferences.
    game().state().new_game();
    if (SaveManager* save = game().save()) save->delete_save();
    meta_ = {};
    UiFactory::navigate(UiFactory::MAIN_MENU_SCENE);
}

QStringList SettingsScreen::privacy_paragraphs() {
    return {
        "Прогресс игры — деньги, полки, персонал и исследования — хранится только на вашем "
        "устройстве и не отправляется ни на какой сервер.",
        "Рекламный SDK может получать рекламный идентификатор устройства, IP-адрес, модель и "
        "версию операционной системы, а также данные о показах и ошибках. Они нужны, чтобы "
        "подбирать рекламу, защищаться от мошенничества и вести статистику.",
        "Мы не продаём персональные данные и не просим доступа к контактам, камере, микрофону "
        "или местоположению. Регистрации и аккаунта в игре нет.",
        "Персонализацию рекламы можно отключить в системных настройках телефона, в разделе о "
        "рекламе или конфиденциальности. Рекламные блоки игры настроены для аудитории 6+.",
        "Родители могут ограничить рекламу системным родительским контролем. Покупок, "
        "лутбоксов и чатов в игре нет.",
        QString("Вопросы о данных присылайте на %1. Полная политика — по ссылке на странице игры "
                "в магазине приложений.")
            .arg(support_contact()),
    };
}

Sheet* SettingsScreen::open_privacy() {
    Sheet* layer = UiFactory::overlay(this);
    // Without a layer there is nothing to fill, and the caller gets null.
    if (!layer) return nullptr;
    layer->setObjectName("PrivacyLayer");
    layer->set_margins(16, 24, 16, 24);
    QVBoxLayout* list = layer->add_list_dialog("Конфиденциальность", {});
    list->setSpacing(12);
    for (const QString& text : privacy_paragraphs()) {
        KitLabel* line = paragraph(text, 13, "text");
        line->setObjectName("PrivacyParagraph");
        list->addWidget(line);
    }
    list->addStretch(1);
    KitButton* ok = UiFactory::button("Понятно", "primary", 52, 17);
    ok->setObjectName("PrivacyOk");
    connect(ok, &QPushButton::clicked, layer, &Sheet::dismiss);
    // The button goes into the dialog's body and not into the list, which keeps it apart from the
    // paragraphs.
    layer->dialog()->body()->addWidget(ok);
    return layer;
}

}  // namespace dvl::ui
