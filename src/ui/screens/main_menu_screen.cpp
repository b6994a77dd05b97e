/*
 * Builds the main menu as one column of cards and ties the advert banner to the time the menu is
 * on show. build_content first reads the save's summary into model_, and the card and button
 * builders then take their figures from it, so the page shows the save as it was at that moment.
 * Showing the screen asks for the banner before the page is built; hiding or destroying it takes
 * the banner down, and this happens once per screen object. The buttons load the save or start a
 * new game and then navigate to the store, while a theme change replaces the whole screen.
 */
#include "ui/screens/main_menu_screen.h"

#include <QHideEvent>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

#include "game/action_result.h"
#include "game/game_state.h"
#include "services/ad_manager.h"
#include "services/game.h"
#include "services/save_manager.h"
#include "ui/kit/app_icon.h"
#include "ui/kit/app_info.h"
#include "ui/kit/sheet.h"
#include "ui/kit/text.h"
#include "ui/kit/ui_factory.h"

namespace dvl::ui {

namespace {

constexpr const char* BANNER_CONTEXT = "main_menu";

// The logo's art square: the icon on a soft orange glow.
class MenuLogo final : public QWidget {
  public:
    static constexpr int SIDE = 88;
    static constexpr int INSET = 4;
    MenuLogo() {
        setFixedSize(SIDE, SIDE);
        // Presses on the logo go through to the widget beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paint_box(painter, QRectF(rect()),
                  UiTheme::tinted_panel_style(UiFactory::p("primary"), 0.16, 26));
        // The icon's side is 88 - 2 * 4 = 80, which leaves an even rim of the glow around it. The
        // device pixel ratio goes along so that the pixmap can match a scaled display.
        painter.drawPixmap(INSET, INSET, app_icon_pixmap(SIDE - 2 * INSET, devicePixelRatioF()));
    }
};

// A caption over its value, one of the save card's three figures.
QVBoxLayout* figure(const QString& caption, const QString& value, const QString& key,
                    const char* name) {
    // The column belongs to no widget yet; the caller hands it over with addLayout. The object
    // name goes on the value, not on the caption, so a lookup by name finds the figure itself.
    QVBoxLayout* column = UiFactory::vbox(1);
    column->addWidget(UiFactory::label(caption, 10, UiFactory::p("text_muted")));
    KitLabel* shown = UiFactory::title(value, 17, UiFactory::p(key));
    shown->setObjectName(name);
    column->addWidget(shown);
    return column;
}

}  // namespace

MainMenuScreen::MainMenuScreen(dvl::Game& game, const QString& path, QWidget* parent)
    : BaseScreen(game, path, parent) {
    setObjectName("MainMenuScreen");
}

MainMenuScreen::~MainMenuScreen() {
    // Covers a menu destroyed without having been hidden. After an ordinary hide left_menu_ is
    // already set and the call does nothing. The BaseScreen part is still alive here, so game()
    // can be used.
    _leave_menu();
}

QString MainMenuScreen::footer_text() {
    const QStringList parts{"v" + app_version(), engine_text(), "данные хранятся на устройстве"};
    return parts.join(" • ");
}

void MainMenuScreen::showEvent(QShowEvent* event) {
    // Before the page is built, so that it is built with the banner's state.
    if (!event->spontaneous()) _enter_menu();
    BaseScreen::showEvent(event);
}

void MainMenuScreen::hideEvent(QHideEvent* event) {
    BaseScreen::hideEvent(event);
    // Spontaneous events come from the window system, for instance when the window is minimised.
    // They do not count as leaving, so the banner stays requested.
    if (!event->spontaneous()) _leave_menu();
}

void MainMenuScreen::_enter_menu() {
    // The two flags allow one pass only: not entered, in the menu, left. Neither is reset here, so
    // a repeated show does nothing, and a screen shown again after it was left does not ask for
    // the banner a second time.
    if (in_menu_ || left_menu_) return;
    in_menu_ = true;
    game().state().set_return_scene(path().toStdString());
    if (AdManager* ads = game().ads()) {
        // The connection is made after the request, so a change signalled from inside show_banner
        // does not reach this screen. _build_banner makes up for that by reading the banner's
        // state itself.
        ads->show_banner(BANNER_CONTEXT);
        banner_conn_ = ads->banner_changed.connect([this](bool) { _show_banner_placeholder(); });
    }
}

void MainMenuScreen::_leave_menu() {
    // Does nothing if the menu was never entered or was left before, so the hide event and the
    // destructor can both call it.
    if (!in_menu_ || left_menu_) return;
    left_menu_ = true;
    // Disconnected before the banner is hidden, so that a change signalled by hide_banner cannot
    // call back into a screen that is closing or being destroyed.
    banner_conn_.disconnect();
    if (AdManager* ads = game().ads()) ads->hide_banner();
}

void MainMenuScreen::_show_banner_placeholder() {
    // A banner change can arrive before _build_banner has made the panel.
    if (!banner_) return;
    const AdManager* ads = game().ads();
    // The real advertising network draws its banner itself.
    banner_->setVisible(ads && ads->is_banner_visible() && !ads->uses_real_ads());
}

// model_ has to be filled before the builders run, as they read it without checking. With no save
// manager, `meta` stays as default-constructed. The present time comes from the game state's
// clock, not straight from the system.
void MainMenuScreen::build_content(QVBoxLayout* content) {
    SaveMeta meta;
    if (SaveManager* save = game().save()) meta = save->get_save_meta();
    model_ =
        describe_main_menu(meta, game().state().clock().unix_time(), QTimeZone::systemTimeZone());
    content->setSpacing(14);
    _build_top_row(content);
    _build_logo(content);
    _build_save_card(content);
    _build_goal_card(content);
    _build_buttons(content);
    _build_features(content);
    _build_banner(content);
    KitLabel* footer =
        UiFactory::label(footer_text(), 11, UiFactory::p("text_muted"), Qt::AlignCenter, true);
    footer->setObjectName("MenuFooter");
    content->addWidget(footer);
    // Room to scroll the content clear of the banner.
    content->addWidget(UiFactory::spacer(132));
    // Takes up the height left over, so the cards keep to the top on a tall window.
    content->addStretch(1);
}

void MainMenuScreen::_build_top_row(QVBoxLayout* content) {
    QHBoxLayout* row = UiFactory::hbox(10);
    // The expander takes all the spare width and pushes the two buttons to the right edge.
    row->addWidget(UiFactory::expander(), 1);
    KitButton* theme = UiFactory::icon_button("◐", 48, "secondary");
    theme->setObjectName("MenuTheme");
    theme->setToolTip("Сменить тему");
    connect(theme, &QPushButton::clicked, this, &MainMenuScreen::toggle_theme);
    KitButton* settings = UiFactory::icon_button("≡", 48, "secondary");
    settings->setObjectName("MenuSettings");
    settings->setToolTip("Настройки");
    connect(settings, &QPushButton::clicked, this, &BaseScreen::open_settings);
    row->addWidget(theme);
    row->addWidget(settings);
    content->addLayout(row);
}

void MainMenuScreen::_build_logo(QVBoxLayout* content) {
    KitPanel* card = UiFactory::panel("dialog");
    card->setObjectName("MenuLogoCard");
    card->set_box(UiTheme::style_box(UiFactory::p("surface"), UiFactory::p("primary"), 1, 24, 14));
    QHBoxLayout* row = UiFactory::hbox(10);
    row->addWidget(new MenuLogo);
    QVBoxLayout* texts = UiFactory::vbox(3);
    // Together with the stretch after the last label, this centres the texts vertically beside the
    // logo.
    texts->addStretch(1);
    texts->addWidget(UiFactory::chip("СИМУЛЯТОР", UiFactory::p("primary")), 0, Qt::AlignLeft);
    texts->addWidget(UiFactory::title("Дворлавка", 21));
    texts->addWidget(UiFactory::label("От трёх полок до своей сети", 11, UiFactory::p("text_dim"),
                                      Qt::AlignLeft, true));
    texts->addStretch(1);
    row->addLayout(texts, 1);
    card->body()->addLayout(row);
    content->addWidget(card);
}

void MainMenuScreen::_build_save_card(QVBoxLayout* content) {
    KitPanel* card = UiFactory::panel("soft");
    card->setObjectName("MenuSaveCard");
    card->body()->setSpacing(10);
    const QColor muted = UiFactory::p("text_muted");
    // Both variants share the card's name, but the day, money, level, reputation and time labels
    // exist only when there is a save. Code that looks them up by name must expect to find nothing
    // on a first start.
    if (model_.has_save) {
        QHBoxLayout* head = UiFactory::hbox(10);
        head->addWidget(UiFactory::label("СОХРАНЕНИЕ", 11, muted));
        head->addWidget(UiFactory::expander(), 1);
        KitPanel* day =
            UiFactory::chip(QString("день %1").arg(model_.day), UiFactory::p("accent"), true);
        day->setObjectName("MenuSaveDay");
        head->addWidget(day);
        card->body()->addLayout(head);
        // Each figure gets a stretch of 1, so spare width is shared evenly among the three.
        QHBoxLayout* figures = UiFactory::hbox(10);
        figures->addLayout(figure("В кассе", money(model_.money), "primary", "MenuSaveMoney"), 1);
        figures->addLayout(
            figure("Уровень", QString::number(model_.level), "accent", "MenuSaveLevel"), 1);
        figures->addLayout(
            figure("Репутация", QString::number(model_.reputation), "info", "MenuSaveReputation"),
            1);
        card->body()->addLayout(figures);
        KitLabel* saved = UiFactory::label(model_.saved_at, 12, muted, Qt::AlignLeft, true);
        saved->setObjectName("MenuSavedAt");
        card->body()->addWidget(saved);
    } else {
        card->body()->addWidget(UiFactory::label("ПЕРВЫЙ ДЕНЬ", 11, muted));
        // Two lines, each its own label: the kit's labels are laid out as one paragraph.
        QVBoxLayout* invite = UiFactory::vbox(0);
        invite->addWidget(UiFactory::title("Маленькая точка.", 20));
        invite->addWidget(UiFactory::title("Большие планы.", 20));
        card->body()->addLayout(invite);
        card->body()->addWidget(
            UiFactory::muted("Три полки, 1000 ₽ и один продавец. Закупите товар, откройте день и "
                             "обгоните сети.",
                             15));
    }
    content->addWidget(card);
}

void MainMenuScreen::_build_goal_card(QVBoxLayout* content) {
    const MenuGoalModel& goal = model_.goal;
    KitPanel* card = UiFactory::panel("soft");
    card->setObjectName("MenuGoalCard");
    card->set_box(UiTheme::tinted_panel_style(UiFactory::p("accent"), 0.1, 18));
    card->body()->setSpacing(8);
    QHBoxLayout* head = UiFactory::hbox(10);
    head->addWidget(UiFactory::chip("ЦЕЛЬ", UiFactory::p("accent"), true));
    KitLabel* title = UiFactory::title(goal.title, 18);
    title->setObjectName("MenuGoalTitle");
    title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    head->addWidget(title, 1);
    // The second per cent sign has no digit after it, so arg() leaves it as text: 30 becomes
    // "30%".
    KitPanel* percent = UiFactory::chip(QString("%1%").arg(goal.percent));
    percent->setObjectName("MenuGoalPercent");
    head->addWidget(percent);
    card->body()->addLayout(head);
    card->body()->addWidget(
        UiFactory::label(goal.text, 13, UiFactory::p("text_dim"), Qt::AlignLeft, true));
    // The bar takes the fraction against a maximum of 1.0, while the chip above prints the rounded
    // percentage. Both come from the same progress: 0.3 goes with "30%".
    KitProgress* bar = UiFactory::progress(goal.progress, 1.0, 14, UiFactory::p("accent"));
    bar->setObjectName("MenuGoalProgress");
    card->body()->addWidget(bar);
    KitLabel* line = UiFactory::label(goal.line, 12, UiFactory::p("text"), Qt::AlignLeft, true);
    line->setObjectName("MenuGoalLine");
    card->body()->addWidget(line);
    card->body()->addWidget(
        UiFactory::label("✦ " + goal.reward, 12, UiFactory::p("accent"), Qt::AlignLeft, true));
    content->addWidget(card);
}

void MainMenuScreen::_build_buttons(QVBoxLayout* content) {
    // Made before the branch because both variants use it: beside the new game button when there
    // is a save, on a row of its own under the start button when there is none.
    KitButton* how = UiFactory::button("Как играть", "ghost", 50, 17);
    how->setObjectName("MenuHowTo");
    connect(how, &QPushButton::clicked, this, &BaseScreen::open_tutorial);
    if (model_.has_save) {
        KitButton* go_on =
            UiFactory::button(QString("Продолжить — день %1").arg(model_.day), "primary", 60, 20);
        go_on->setObjectName("MenuContinue");
        connect(go_on, &QPushButton::clicked, this, &MainMenuScreen::continue_game);
        content->addWidget(go_on);
        KitButton* fresh = UiFactory::button("Новая игра", "ghost", 50, 17);
        fresh->setObjectName("MenuNewGame");
        connect(fresh, &QPushButton::clicked, this, [this] { ask_new_game(); });
        QHBoxLayout* row = UiFactory::hbox(10);
        for (KitButton* b : {fresh, how}) {
            // An ignored width hint lets the equal stretch alone decide, so both buttons get the
            // same width however long their captions are.
            b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            row->addWidget(b, 1);
        }
        content->addLayout(row);
    } else {
        KitButton* start = UiFactory::button("Начать бизнес", "primary", 62, 21);
        start->setObjectName("MenuStart");
        // Goes through the same question as "Новая игра". ask_new_game checks for a save at the
        // moment of the press, so it starts at once when there is none and asks first when there
        // is one.
        connect(start, &QPushButton::clicked, this, [this] { ask_new_game(); });
        content->addWidget(start);
        content->addWidget(how);
    }
}

void MainMenuScreen::_build_features(QVBoxLayout* content) {
    QHBoxLayout* row = UiFactory::hbox(8);
    // The three numbers are written out here and not counted from the game's data, so they have to
    // be changed by hand when the content changes.
    for (KitPanel* stat :
         {UiFactory::stat("Категорий", "6", "primary"), UiFactory::stat("Соперника", "3", "accent"),
          UiFactory::stat("Технологий", "13", "info")}) {
        stat->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(stat, 1);
    }
    content->addLayout(row);
}

void MainMenuScreen::_build_banner(QVBoxLayout* content) {
    banner_ = UiFactory::panel("soft");
    banner_->setObjectName("MenuBanner");
    banner_->setMinimumHeight(48);
    QHBoxLayout* row = UiFactory::hbox(10);
    const QColor muted = UiFactory::p("text_muted");
    row->addWidget(UiFactory::chip("РЕКЛАМА", muted));
    row->addWidget(UiFactory::label("Баннер 320×50 · только меню", 12, muted, Qt::AlignLeft, true),
                   1);
    banner_->body()->addLayout(row);
    content->addWidget(banner_);
    // Has to come after banner_ is set. It applies the state the banner reached before this page
    // existed; later changes arrive through the connection made in _enter_menu.
    _show_banner_placeholder();
}

void MainMenuScreen::toggle_theme() {
    GameState& state = game().state();
    // Works on a copy and hands the whole record back, so the other settings keep their values.
    // Any theme other than "dark" turns into "dark". The new theme is stored before the screen is
    // replaced, because the replacement is built with it.
    SettingsRecord settings = state.data().settings;
    settings.theme = settings.theme == "dark" ? "light" : "dark";
    state.set_settings(settings);
    if (SaveManager* save = game().save()) save->save_ui_settings();
    // The theme is installed as a screen is built: the menu comes again from scratch.
    if (SceneRouter* router = UiFactory::router(); router && router->current_screen() == this)
        router->replace_scene(path());
}

void MainMenuScreen::continue_game() {
    SaveManager* save = game().save();
    // A missing save manager and a failed load end the same way, with the message below. The store
    // is opened only once the load has succeeded.
    if (save && save->load_game()) {
        UiFactory::navigate(UiFactory::STORE_SCENE);
        return;
    }
    // The file stays as it is; the player stays here.
    act(ActionResult::failure("Не удалось загрузить сохранение"));
}

// Returns the confirmation sheet, or nullptr when there was nothing to overwrite and the new game
// has already begun. In the first case the current game stays untouched until the player confirms.
Sheet* MainMenuScreen::ask_new_game() {
    SaveManager* save = game().save();
    if (!save || !save->has_save()) {
        start_new_game();
        return nullptr;
    }
    return UiFactory::confirm(
        this, "Начать заново?", "Текущий прогресс будет заменён. Это действие нельзя отменить.",
        [this] { start_new_game(); }, "Начать заново", true, "Остаться");
}

void MainMenuScreen::start_new_game() {
    // The state is reset before it is saved, so the file receives the fresh game and not the old
    // one. Navigation comes last, so the store opens on the new state.
    game().state().new_game();
    if (SaveManager* save = game().save()) save->save_game();
    UiFactory::navigate(UiFactory::STORE_SCENE);
}

}  // namespace dvl::ui
