/*
 * Builds the store page once and then keeps it current: build_content creates the widgets and
 * remembers the ones whose text changes, and refresh copies the game state into them. Fixed labels
 * are rewritten in place, while the hint, events and network go through _refresh_block, which
 * rebuilds a block only when its model differs from the one last shown. The footer lies outside
 * the page's layout, so it is positioned by hand whenever the screen or the bottom bar changes
 * geometry. Its button drives the day: simulate, show the report, then move on to the next
 * morning.
 */
#include "ui/screens/store_screen.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "core/econ.h"
#include "game/game_state.h"
#include "game/goals.h"
#include "services/economy_manager.h"
#include "services/game.h"
#include "ui/kit/touch_scroll_container.h"
#include "ui/kit/tutorial_overlay.h"
#include "ui/kit/ui_factory.h"
#include "ui/screens/day_report.h"
#include "ui/screens/store_screen_text.h"
#include "ui/screens/store_view.h"

namespace dvl::ui {

namespace {

// Calls back whenever the watched widget moves or changes size.
class GeometryWatch final : public QObject {
  public:
    // The owner is the QObject parent, so the watch and its callback go away with the owner and
    // not with the watched widget. Qt drops a destroyed filter from the watched widget by itself.
    GeometryWatch(QWidget* watched, QObject* owner, std::function<void()> changed)
        : QObject(owner), changed_(std::move(changed)) {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Qt stores the new geometry before it sends these events, so the callback already reads
        // the new position and size. The event is then passed on through the base class, so the
        // watched widget still handles it.
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize) changed_();
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> changed_;
};

}  // namespace

using store_text::amount;
using store_text::money;
using store_text::qs;

StoreScreen::StoreScreen(dvl::Game& game, const QString& path, QWidget* parent)
    : BaseScreen(game, path, parent), report_flow_(std::make_unique<DayReportFlow>(game, this)) {}

// Defaulted here and not in the header, because the header only forward-declares DayReportFlow and
// unique_ptr needs the complete type to delete it.
StoreScreen::~StoreScreen() = default;

// --- Entering ---

void StoreScreen::showEvent(QShowEvent* event) {
    BaseScreen::showEvent(event);
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored, and does not count as entering. The flag keeps the banner and tutorial steps to
    // the first real show of this screen object.
    if (entered_once_ || event->spontaneous()) return;
    entered_once_ = true;
    if (AdManager* ads = game().ads()) ads->hide_banner();
    if (!game().state().data().settings.tutorial_seen) {
        // The zero timer waits for the event loop, so the overlay opens after this show event has
        // been handled. Passing this as the context drops the call if the screen is destroyed
        // first.
        QTimer::singleShot(0, this, [this] { show_tutorial(); });
    }
}

void StoreScreen::show_tutorial() {
    // One overlay at a time: the help button, the hint and the first entry all lead here, and a
    // second call while an overlay is open does nothing.
    if (findChild<TutorialOverlay*>(QString(), Qt::FindDirectChildrenOnly)) return;
    open_tutorial();
    // Closing it changes the hint at once.
    if (auto* tutorial = findChild<TutorialOverlay*>(QString(), Qt::FindDirectChildrenOnly)) {
        connect(tutorial, &TutorialOverlay::finished, this, [this] { refresh(); });
    }
}

// --- The page ---

void StoreScreen::build_content(QVBoxLayout* content) {
    content->addWidget(_build_hud());
    content->addWidget(_build_goal_card());
    auto add_box = [content] {
        QVBoxLayout* box = UiFactory::vbox(8);
        content->addLayout(box);
        return box;
    };
    // An empty optional compares unequal to every model, so the next refresh fills the new column
    // even if the model is the same as before the page was built.
    hint_ = {add_box(), std::nullopt};
    events_ = {add_box(), std::nullopt};
    _build_store_view(content);
    content->addLayout(
        UiFactory::section_header("Полки", "＋ Полка", [this] { open_shelf_shop(); }));
    shelves_box_ = add_box();
    // The remembered models and card pointers belong to an earlier page. With both dropped,
    // _refresh_shelves takes its full rebuild path into the new box instead of updating cards that
    // are not in it.
    shelves_shown_.reset();
    shelf_cards_.clear();
    network_ = {add_box(), std::nullopt};
    content->addWidget(UiFactory::spacer(PAGE_TAIL));
    // A window taller than the page leaves the room below it, rather than stretching cards.
    content->addStretch(1);
    // The footer is a child of the screen and not of the page, so building the content again keeps
    // the existing one and its connections.
    if (!footer_) _build_footer();
}

QWidget* StoreScreen::_build_hud() {
    KitPanel* hud = UiFactory::panel("hud");
    hud->setObjectName("Hud");
    QVBoxLayout* column = hud->body();
    column->setSpacing(6);

    QHBoxLayout* top = UiFactory::hbox(6);
    KitLabel* name = UiFactory::title("Дворлавка", 18);
    name->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    top->addWidget(name, 1);
    KitButton* help = UiFactory::icon_button("?", 48, "secondary");
    help->setObjectName("HudHelp");
    help->setToolTip("Обучение");
    connect(help, &QPushButton::clicked, this, &StoreScreen::show_tutorial);
    top->addWidget(help);
    KitButton* menu = UiFactory::icon_button("≡", 48, "icon");
    menu->setObjectName("HudSettings");
    connect(menu, &QPushButton::clicked, this, [this] {
        // The return scene is set before navigating, so it is already in the state when the
        // settings scene opens.
        game().state().set_return_scene(UiFactory::STORE_SCENE);
        UiFactory::navigate(UiFactory::SETTINGS_SCENE);
    });
    top->addWidget(menu);
    column->addLayout(top);

    phase_ = UiFactory::label({}, 12, UiFactory::p("text_dim"), Qt::AlignLeft, true);
    phase_->setObjectName("HudPhase");
    column->addWidget(phase_);
    column->addWidget(UiFactory::label("ДЕНЬГИ В КАССЕ", 11, UiFactory::p("text_muted")));
    money_ = UiFactory::title({}, 29, UiFactory::p("primary"));
    money_->setObjectName("HudMoney");
    column->addWidget(money_);

    QHBoxLayout* figures = UiFactory::hbox(10);
    QVBoxLayout* left = UiFactory::vbox(3);
    level_ = UiFactory::label({}, 12, UiFactory::p("accent"));
    level_->setObjectName("HudLevel");
    // This bar runs from 0 to 1 and the reputation bar below from 0 to 100. _refresh_hud passes
    // the same maxima, so a change of scale has to be made in both places.
    xp_bar_ = UiFactory::progress(0.0, 1.0, 5, UiFactory::p("primary"));
    xp_bar_->setObjectName("HudXpBar");
    xp_line_ = UiFactory::label({}, 9, UiFactory::p("text_muted"), Qt::AlignLeft, true);
    xp_line_->setObjectName("HudXp");
    left->addWidget(level_);
    left->addWidget(xp_bar_);
    left->addWidget(xp_line_);
    QVBoxLayout* right = UiFactory::vbox(3);
    reputation_ = UiFactory::label({}, 12, UiFactory::p("info"));
    reputation_->setObjectName("HudReputation");
    reputation_bar_ = UiFactory::progress(0.0, 100.0, 5, UiFactory::p("info"));
    reputation_bar_->setObjectName("HudReputationBar");
    right->addWidget(reputation_);
    right->addWidget(reputation_bar_);
    right->addWidget(UiFactory::label("доверие покупателей", 9, UiFactory::p("text_muted"),
                                      Qt::AlignLeft, true));
    figures->addLayout(left, 1);
    figures->addLayout(right, 1);
    column->addLayout(figures);
    return hud;
}

QWidget* StoreScreen::_build_goal_card() {
    const QColor accent = UiFactory::p("accent");
    auto* card = new KitPanel(UiTheme::tinted_panel_style(accent, 0.1, 18));
    card->setObjectName("GoalCard");
    QVBoxLayout* column = card->body();
    column->setSpacing(8);

    QHBoxLayout* top = UiFactory::hbox(8);
    top->addWidget(UiFactory::chip("ЦЕЛЬ", accent, true));
    goal_title_ = UiFactory::title({}, 18);
    // Titles wrap on a narrow phone rather than run under the chip and the percent.
    goal_title_->setWordWrap(true);
    goal_title_->setObjectName("GoalTitle");
    goal_title_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    top->addWidget(goal_title_, 1);
    goal_percent_ = UiFactory::label({}, 14, accent, Qt::AlignRight);
    goal_percent_->setFont(UiTheme::font(14, true));
    goal_percent_->setObjectName("GoalPercent");
    top->addWidget(goal_percent_);
    column->addLayout(top);

    goal_bar_ = UiFactory::progress(0.0, 1.0, 12, accent);
    goal_bar_->setObjectName("GoalBar");
    column->addWidget(goal_bar_);

    QHBoxLayout* bottom = UiFactory::hbox(8);
    goal_progress_ = UiFactory::label({}, 12, UiFactory::p("text"), Qt::AlignLeft, true);
    goal_progress_->setObjectName("GoalProgress");
    bottom->addWidget(goal_progress_, 1);
    goal_steps_ = UiFactory::label({}, 11, UiFactory::p("text_muted"), Qt::AlignRight);
    goal_steps_->setObjectName("GoalSteps");
    bottom->addWidget(goal_steps_);
    column->addLayout(bottom);
    return card;
}

void StoreScreen::_build_store_view(QVBoxLayout* content) {
    store_view_ = new StoreView(game());
    // Only the horizontal policy changes; the vertical one is read back from the view so that its
    // own choice of height stays in force.
    store_view_->setSizePolicy(QSizePolicy::Expanding, store_view_->sizePolicy().verticalPolicy());
    connect(store_view_, &StoreView::slot_pressed, this,
            [this](int shelf, int slot, const QString& product_id) {
                // An empty product id means that the pressed slot is free, so the press offers
                // products to place; otherwise it opens the card of the product standing there.
                if (product_id.isEmpty())
                    open_picker(shelf, slot);
                else
                    open_product(product_id, shelf, slot);
            });
    connect(store_view_, &StoreView::shelf_pressed, this,
            [this](int) { scroll_area()->verticalScrollBar()->setValue(SHELF_LIST_OFFSET); });
    content->addWidget(store_view_);
}

void StoreScreen::_build_footer() {
    footer_ = UiFactory::panel("dialog");
    footer_->setObjectName("DayFooter");
    footer_->setParent(this);
    // The dialog look with a tighter inset, so that a forecast wrapped on a narrow phone still
    // leaves the button its full height within the footer's 118 pixels.
    BoxStyle box = footer_->box();
    // Of the footer's 118 pixels, two insets of 12 leave 94 for the column, which the forecast,
    // the 6-pixel gap and the button have to share.
    box.margin = 12;
    footer_->set_box(box);
    QVBoxLayout* column = footer_->body();
    column->setSpacing(6);
    forecast_ = UiFactory::label({}, 11, UiFactory::p("text_muted"), Qt::AlignLeft, true);
    forecast_->setObjectName("FooterForecast");
    column->addWidget(forecast_);
    action_ = UiFactory::button("Открыть день", "primary", 56, 20);
    action_->setObjectName("FooterAction");
    action_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(action_, &QPushButton::clicked, this, &StoreScreen::_on_action);
    column->addWidget(action_);
    // The bottom bar is laid out after the footer is placed, and may stand taller than the
    // footer's distance from the bottom: the footer follows it.
    if (QWidget* bar = findChild<QWidget*>("BottomNav", Qt::FindDirectChildrenOnly))
        new GeometryWatch(bar, footer_, [this] { _place_footer(); });
    // The first placement is made directly, since the watch reports only later changes, and there
    // is no watch at all when the screen has no bottom bar.
    _place_footer();
    // The footer lies over the page: a drag from it moves the page and runs no day.
    scroll_area()->scroll_from(footer_);
    // Raising puts the footer above the sibling that holds the page. The explicit show is needed
    // because a child added to a parent that is already visible stays hidden.
    footer_->raise();
    footer_->show();
}

void StoreScreen::_place_footer() {
    // A resize can arrive before build_content has made the footer, and then there is nothing to
    // place.
    if (!footer_) return;
    const QMargins inset = UiFactory::safe_insets(this);
    const int left = FOOTER_SIDE + inset.left();
    const int right = FOOTER_SIDE + inset.right();
    int bottom = FOOTER_BOTTOM + inset.bottom();
    // Never over the bottom bar: just above it when it reaches higher than that.
    const QWidget* bar = findChild<QWidget*>("BottomNav", Qt::FindDirectChildrenOnly);
    // (Only once laid out at the screen's foot, not where a new widget starts.)
    if (bar && bar->isVisibleTo(this) && bar->y() > height() / 2)
        bottom = std::max(bottom, height() - bar->geometry().top());
    // With no insets, on a screen 360 by 800 whose bar starts at 710, bottom becomes max(80, 90) =
    // 90. The footer then gets x 14, y 800 − 90 − 118 = 592 and width 332, and its lower edge
    // meets the bar at 710. The width is held at zero or more for a very narrow window.
    footer_->setGeometry(left, height() - bottom - FOOTER_HEIGHT,
                         std::max(0, width() - left - right), FOOTER_HEIGHT);
}

void StoreScreen::resizeEvent(QResizeEvent* event) {
    BaseScreen::resizeEvent(event);
    _place_footer();
}

// --- Refresh ---

void StoreScreen::refresh() {
    // The HUD's money label doubles as the sign that the page has been built; without it the label
    // pointers used below are still null.
    if (!money_) return;
    _refresh_hud();
    _refresh_footer();
    if (store_view_) store_view_->update();
    _refresh_goal();
    const GameState& state = game().state();
    _refresh_block(hint_, HintModel{_hint_rule(state)},
                   [this](QVBoxLayout* box, const HintModel& m) { _fill_hint(box, m); });
    _refresh_block(
        events_, describe_events(state),
        [this](QVBoxLayout* box, const std::vector<EventModel>& m) { _fill_events(box, m); });
    _refresh_shelves();
    _refresh_block(network_, describe_network(state),
                   [this](QVBoxLayout* box, const NetworkModel& m) { _fill_network(box, m); });
    // The report flow runs last, when the page under it already shows the new state.
    report_flow_->after_refresh();
}

void StoreScreen::_refresh_hud() {
    const GameState& state = game().state();
    const GameData& d = state.data();
    money_->setText(money(d.money));
    money_->set_color(UiFactory::p(d.money < 0 ? "danger" : "primary"));

    // The first arg call fills %1 with the day, and the second fills %2 to %5 in a single pass, so
    // a percent sign inside one of those texts is not taken for a place marker.
    phase_->setText(QString("День %1 · %2 · %3 · %4 · склад %5")
                        .arg(d.day)
                        .arg(qs(Econ::season_title(d.day)), qs(Econ::weekday_short_title(d.day)),
                             QString(d.phase == Phase::MORNING ? "Утро" : "Итоги"),
                             money(state.total_stock_value())));
    phase_->set_color(UiFactory::p(d.phase == Phase::REPORT ? "accent" : "text_dim"));

    level_->setText(QString("Уровень %1").arg(d.level));
    // The label shows reputation rounded to a whole number, so 72.5 reads as 73, while the bar
    // gets the exact value.
    reputation_->setText(QString("Репутация %1").arg(std::lround(d.reputation)));
    xp_bar_->set_progress(Econ::level_progress(d.level, d.xp), 1.0);
    reputation_bar_->set_progress(d.reputation, 100.0);
    // At the top level there is no next threshold to count towards, so a fixed text replaces the
    // XP figures.
    if (d.level >= Econ::MAX_LEVEL) {
        xp_line_->setText("Максимальный уровень");
    } else {
        const double next = Econ::xp_for_level(std::min(d.level + 1, Econ::MAX_LEVEL));
        xp_line_->setText(
            QString("Ур. %1 · %2 / %3 XP").arg(d.level).arg(amount(d.xp), amount(next)));
    }
}

void StoreScreen::_refresh_footer() {
    const GameData& d = game().state().data();
    EconomyManager& economy = game().economy();
    if (d.phase == Phase::REPORT) {
        forecast_->setText("День завершён. Заберите выручку и продолжайте.");
        // The caption follows the same test as _on_action: while a report is held the button shows
        // it, and once there is none the button starts the next day. The two must change together.
        action_->setText(economy.current_report() ? "Показать итоги дня" : "Следующий день");
        return;
    }
    forecast_->setText(QString("Прогноз выручки ~%1 · расходы ~%2 · в кассе %3")
                           .arg(money(economy.forecast_revenue()),
                                money(economy.estimated_daily_costs()), money(d.money)));
    action_->setText("Открыть день");
}

void StoreScreen::_refresh_goal() {
    const Goal goal = _goal_state(game().state().data());
    // The divisor is at least 1, so a zero target cannot divide by zero, and the clamp keeps an
    // overshot goal at a full bar. _goal_percent works out the same ratio: 950 of 1 750 gives
    // about 0.543, shown as 54%.
    const double ratio = std::clamp(goal.current / std::max(1.0, goal.target), 0.0, 1.0);
    goal_title_->setText(goal.title);
    goal_bar_->set_progress(ratio, 1.0);
    goal_percent_->setText(QString("%1%").arg(_goal_percent(goal)));
    goal_progress_->setText(_goal_progress(goal));
    goal_steps_->setText(goal.steps);
}

long StoreScreen::_goal_percent(const Goal& goal) {
    const double ratio = std::clamp(goal.current / std::max(1.0, goal.target), 0.0, 1.0);
    return std::lround(ratio * 100.0);
}

QString StoreScreen::_goal_progress(const Goal& goal) {
    if (goal.kind == "money")
        return QString("%1 из %2").arg(money(goal.current), money(goal.target));
    if (goal.kind == "xp")
        return QString("%1 / %2 XP").arg(amount(goal.current), amount(goal.target));
    if (goal.kind == "percent")
        return QString::asprintf("%.0f%% из %.0f%% рынка", goal.current, goal.target);
    // Counts, and any other kind, land here. The cast drops the fraction, so 2.9 reads as 2 and a
    // step is not shown as done early.
    return QString("%1 из %2")
        .arg(static_cast<long long>(goal.current))
        .arg(static_cast<long long>(goal.target));
}

template <class Model, class Fill>
void StoreScreen::_refresh_block(Block<Model>& block, Model model, const Fill& fill) {
    // A null box means that the page is not built yet. An equal model leaves the widgets standing;
    // the first fill goes ahead even for an empty model, because nothing has been recorded as
    // shown.
    if (!block.box || block.shown == model) return;
    clear_layout(block.box);
    fill(block.box, model);
    // The model is moved only after fill has finished, since fill reads it by reference.
    block.shown = std::move(model);
}

// --- The goal ladder ---

StoreScreen::Goal StoreScreen::_goal_state(const dvl::GameData& d) {
    // Inside this class plain Goal names the card's own struct, so the core's type needs its
    // namespace. The texts are converted to QString here, and the card's helpers work on Qt
    // strings only.
    const dvl::Goal goal = dvl::current_goal(d);
    return {QString::fromStdString(goal.title), goal.current, goal.target,
            QString::fromStdString(goal.kind), QString::fromStdString(goal.steps)};
}

// --- The footer's action ---

void StoreScreen::_on_action() {
    const GameData& d = game().state().data();
    EconomyManager& economy = game().economy();
    // In the report phase a click does not simulate anything: it shows the held report again, or
    // moves to the next day when there is none. Hint rule 6 also ends up in this method.
    if (d.phase == Phase::REPORT) {
        if (economy.current_report())
            report_flow_->show_report();
        else
            economy.next_day();
        return;
    }
    // A refused day leaves only a toast. The report is opened only after a successful simulation.
    if (!economy.simulate_day()) {
        UiFactory::toast(this, "Не удалось открыть день", "bad");
        return;
    }
    report_flow_->show_report();
}

}  // namespace dvl::ui
