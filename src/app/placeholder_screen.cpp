/*
 * Builds a page from a PlaceholderInfo record: a heading card, a block of working controls and a
 * soft card for each line of what is still to come. The theme toggle leads to switch_theme, which
 * puts the choice into the game state, has it saved and asks the router for the same path again.
 * The page therefore never recolours itself: a new screen takes its place and reads the new mode
 * while it is built.
 */
#include "app/placeholder_screen.h"

#include <QAbstractButton>
#include <QLabel>
#include <QVBoxLayout>
#include <string>

#include "game/game_state.h"
#include "services/game.h"
#include "services/save_manager.h"
#include "ui/kit/ui_factory.h"

namespace dvl::app {

namespace {

using ui::UiFactory;

const QString SOON = QStringLiteral("Этот экран появится в следующей версии игры.");

// The settings, until they have a screen of their own.
std::vector<PlaceholderInfo> make_infos() {
    return {
        {UiFactory::SETTINGS_SCENE,
         QString(),
         QStringLiteral("≡"),
         QStringLiteral("Настройки"),
         QStringLiteral("Оформление, звук и сохранения"),
         {"Звук, вибрация и спокойные анимации", "Сохранение вручную и время последнего",
          "Обучение ещё раз", "Реклама и информация для родителей", "Сброс прогресса"},
         "the settings (theme switch only), with a back button and no bottom bar"},
    };
}

// A game counts as started once a day has been played; until then only the settings file is
// written, so a fresh game never overwrites an older save.
bool game_started(const GameData& data) {
    // Day 1 with no days played is not started; day 2, or day 1 with one day played, is.
    return data.day > 1 || data.stats.days_played > 0;
}

}  // namespace

const std::vector<PlaceholderInfo>& placeholder_infos() {
    // Built at the first call and kept until the program ends, so references to its entries stay
    // valid.
    static const std::vector<PlaceholderInfo> infos = make_infos();
    return infos;
}

PlaceholderScreen::PlaceholderScreen(Game& game, const QString& path, const PlaceholderInfo& info,
                                     QWidget* parent)
    : BaseScreen(game, path, parent), info_(info) {
    setObjectName("PlaceholderScreen");
}

QString PlaceholderScreen::get_nav_id() const {
    return info_.nav_id;
}

QString PlaceholderScreen::get_screen_title() const {
    return info_.title;
}

QString PlaceholderScreen::get_screen_subtitle() const {
    return info_.subtitle;
}

bool PlaceholderScreen::has_back_button() const {
    // A page without a tab id has no place on the bottom bar, so it needs its own way back; the
    // settings entry leaves the id empty and gets the button.
    return info_.nav_id.isEmpty();
}

void PlaceholderScreen::refresh() {
    rebuild();
}

void PlaceholderScreen::build_content(QVBoxLayout* content) {
    // What this is, in so many words.
    ui::KitPanel* card = UiFactory::panel("card");
    card->body()->setSpacing(10);
    QHBoxLayout* top = UiFactory::hbox(12);
    top->addWidget(UiFactory::label(info_.glyph, 40, UiFactory::p("primary")));
    // The stretch of 1 gives the title the spare width and pushes the chip to the far edge.
    top->addWidget(UiFactory::title(info_.title, 26), 1);
    top->addWidget(UiFactory::chip("СКОРО", UiFactory::p("accent")));
    card->body()->addLayout(top);
    card->body()->addWidget(UiFactory::label(SOON, 17, UiFactory::none(), Qt::AlignLeft, true));
    content->addWidget(card);

    // Called whatever info_ holds, so another entry in make_infos would show these controls too.
    build_settings(content);

    content->addLayout(UiFactory::section_header("Что здесь будет"));
    for (const QString& line : info_.coming) {
        ui::KitPanel* item = UiFactory::panel("soft");
        QHBoxLayout* row = UiFactory::hbox(10);
        row->addWidget(UiFactory::label("✦", 16, UiFactory::p("accent")));
        row->addWidget(UiFactory::label(line, 15, UiFactory::none(), Qt::AlignLeft, true), 1);
        item->body()->addLayout(row);
        content->addWidget(item);
    }
    content->addWidget(UiFactory::spacer(6));
    // A page shorter than the screen keeps its items together at the top.
    content->addStretch(1);
}

void PlaceholderScreen::build_settings(QVBoxLayout* content) {
    // Read once for each build: it sets both the toggle's position and the caption under it, which
    // match the theme because a switch opens a new screen.
    const bool light = ui::UiTheme::current_mode() == ui::UiTheme::LIGHT;
    ui::KitButton* back = UiFactory::button("Продолжить", "primary", 56, 19);
    connect(back, &QPushButton::clicked, this, [] { UiFactory::go_back(); });
    content->addWidget(back);

    content->addLayout(UiFactory::section_header("Оформление"));
    ui::KitPanel* theme = UiFactory::panel("soft");
    theme->body()->setSpacing(8);
    ui::KitToggle* toggle = UiFactory::toggle("Светлая тема", light);
    toggle->setObjectName("ThemeToggle");
    // Connected after the toggle has its starting position, so only later changes reach
    // switch_theme; a call during the build would reopen the screen before it was finished.
    connect(toggle, &QAbstractButton::toggled, this,
            [this](bool on) { switch_theme(on ? ui::UiTheme::LIGHT : ui::UiTheme::DARK); });
    theme->body()->addWidget(toggle);
    theme->body()->addWidget(
        UiFactory::label(light ? "Белый фон, тот же оранжевый и бирюза."
                               : "Чёрный фон, оранжевый бренд, бирюзовый акцент.",
                         13, UiFactory::p("text_dim"), Qt::AlignLeft, true));
    content->addWidget(theme);
    content->addWidget(UiFactory::muted(
        "Тема применяется сразу: экран настроек перезагрузится с новой палитрой.", 12));
}

// Reopening the scene comes last, once the state holds the new mode. AppWindow takes this screen
// out of the layout at once but deletes it only back in the event loop, so the toggle's signal can
// still return through it.
void PlaceholderScreen::switch_theme(const QString& mode) {
    GameState& state = game().state();
    // A copy is changed and handed back whole, so the other settings keep their values.
    SettingsRecord settings = state.data().settings;
    settings.theme = mode.toStdString();
    state.set_settings(settings);
    if (SaveManager* save = game().save()) {
        save->save_ui_settings();
        // The interface settings are written in either case, so the theme is kept even before the
        // first day is played.
        if (game_started(state.data())) save->save_game();
    }
    // The theme is installed when a screen is built, so the settings open again from scratch;
    // the way back stays as it was.
    if (ui::SceneRouter* router = UiFactory::router()) router->replace_scene(path());
}

}  // namespace dvl::app
