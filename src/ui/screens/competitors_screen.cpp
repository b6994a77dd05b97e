/*
 * Turns the market's figures into the competitors screen and keeps its widgets in step with them.
 * Building lays out fixed headings and empty boxes once, then ends in a refresh; a refresh reads
 * the market service and the game state, makes plain models from them and hands each model to the
 * part that draws it. The share, campaign and advice boxes are emptied and refilled when their
 * model changes, while rival cards and the chart are kept where possible and given new values.
 * Nothing here computes a market figure: the only action sent back is the start of a campaign.
 */
#include "ui/screens/competitors_screen.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/econ.h"
#include "game/action_result.h"
#include "game/game_state.h"
#include "services/competitor_ai.h"
#include "services/game.h"
#include "ui/kit/key_value_card.h"
#include "ui/kit/kit_widgets.h"
#include "ui/kit/text.h"
#include "ui/kit/ui_factory.h"

namespace dvl::ui {

namespace {

QString percent(double value) {
    return qs(percent_text(value));
}

// A negative count is shown as 0. The three words are the Russian forms used with 1, 2 and 5: 1
// день, 2 дня, 5 дней.
QString days_text(int days) {
    return count_text(std::max(0, days), "день", "дня", "дней");
}

QColor key_color(const std::string& key) {
    return UiFactory::p(qs(key));
}

// Shorthand for a text of a painted card that wraps unless told otherwise. It fixes the fourth
// field at false, so a text that needs it true, such as the rival's share, is written out as a
// CardText instead.
CardText line(const QString& text, int size, const QColor& color, const QString& name = {},
              bool wrap = true) {
    return {text, size, color, false, wrap, name};
}

CardRow row_of(std::vector<CardItem> items, int spacing = 8) {
    CardRow row;
    row.items = std::move(items);
    row.spacing = spacing;
    return row;
}

// Gives back the pointer it was given, so a widget can be named inside the call that adds it to a
// layout.
KitLabel* named(KitLabel* label, const char* name) {
    label->setObjectName(name);
    return label;
}

KitPanel* named(KitPanel* panel, const char* name) {
    panel->setObjectName(name);
    return panel;
}

}  // namespace

// Creates no widgets. The block boxes stay null until build_content runs, and refresh returns
// early until then.
CompetitorsScreen::CompetitorsScreen(dvl::Game& game, const QString& path, QWidget* parent)
    : BaseScreen(game, path, parent) {}

// Lays the sections out from top to bottom and remembers the box of each part that changes. The
// boxes must all be in place before the closing refresh, because that call is what first fills
// them.
void CompetitorsScreen::build_content(QVBoxLayout* content) {
    auto add_box = [content](int spacing) {
        QVBoxLayout* box = UiFactory::vbox(spacing);
        content->addLayout(box);
        return box;
    };
    // The empty optional records that nothing is drawn in this new box yet, so the next refresh
    // fills it even if the figures are the same as before.
    share_ = {add_box(0), std::nullopt};
    content->addLayout(UiFactory::section_header("Соперники"));
    rivals_box_ = add_box(12);
    // The shown list and the card pointers are dropped together: a remembered list without its
    // cards would make an unchanged market look already drawn and leave the new column empty.
    rivals_shown_.reset();
    rival_cards_.clear();
    content->addLayout(UiFactory::section_header("История долей"));

    KitPanel* chart_card = named(UiFactory::panel("card"), "MarketChartCard");
    QVBoxLayout* column = chart_card->body();
    column->setSpacing(10);
    QHBoxLayout* head = UiFactory::hbox(8);
    head->addWidget(UiFactory::title(QString("Рынок за %1 дней").arg(HISTORY_DAYS), 18));
    head->addStretch(1);
    head->addWidget(UiFactory::chip("Доля, %", UiFactory::p("text_dim")));
    column->addLayout(head);
    // Only the part under the heading is a refreshed block. The card, its title and the unit chip
    // are made once and survive every rebuild of the chart's body.
    chart_block_ = {UiFactory::vbox(10), std::nullopt};
    column->addLayout(chart_block_.box);
    content->addWidget(chart_card);

    campaign_ = {add_box(0), std::nullopt};
    content->addLayout(UiFactory::section_header("Как отвечать"));
    advice_ = {add_box(8), std::nullopt};
    content->addWidget(UiFactory::spacer(8));
    content->addStretch(1);
    refresh();
}

// Reads everything anew and lets each part decide whether it has to change, so calling it
// repeatedly with unchanged figures rebuilds no block.
void CompetitorsScreen::refresh() {
    // share_.box stands for all the boxes here, since build_content sets them in one go.
    if (!share_.box) return;
    const GameState& state = game().state();
    CompetitorAI& market = game().competitors();
    const std::vector<RivalModel> rivals = describe_rivals(market.competitor_list(), state);
    // One list of snapshots feeds both the trend chip and the chart, so the two cover the same
    // days.
    const std::vector<MarketSnapshot> recent = recent_snapshots(market.history());
    _refresh_block(share_,
                   describe_share(state.data().player_market_share, market.market_pressure(),
                                  market.total_competitor_share(), rivals, recent),
                   [this](QVBoxLayout* box, const ShareModel& m) { _fill_share(box, m); });
    // The list is passed by value and copied, as the chart and the advice below still need it.
    _refresh_rivals(rivals);
    _refresh_chart(describe_chart(rivals, recent));
    _refresh_block(campaign_, describe_campaign(state.campaign_offer()),
                   [this](QVBoxLayout* box, const CampaignModel& m) { _fill_campaign(box, m); });
    _refresh_block(
        advice_, advice_strategies(rivals),
        [this](QVBoxLayout* box, const std::vector<std::string>& m) { _fill_advice(box, m); });
}

// Redraws a box from scratch when its model differs from the one last drawn. An empty optional
// equals no model, not even an empty list, so the first call with a box fills it; this is how the
// chart gets its empty state on a market without history.
template <class Model, class Fill>
void CompetitorsScreen::_refresh_block(Block<Model>& block, Model model, const Fill& fill) {
    if (!block.box || block.shown == model) return;
    clear_layout(block.box);
    fill(block.box, model);
    // The model is moved only after the fill, which reads it by reference.
    block.shown = std::move(model);
}

// --- The share card ---

void CompetitorsScreen::_fill_share(QVBoxLayout* box, const ShareModel& m) {
    const QColor pressure = key_color(pressure_color_key(m.pressure));
    const QColor primary = UiFactory::p("primary");
    const QColor dim = UiFactory::p("text_dim");
    const QColor muted = UiFactory::p("text_muted");
    KitPanel* card = named(UiFactory::panel("card"), "ShareCard");
    QVBoxLayout* column = card->body();
    column->setSpacing(10);

    QHBoxLayout* head = UiFactory::hbox(8);
    head->addWidget(UiFactory::label("ДОЛЯ РЫНКА", 11, muted));
    head->addStretch(1);
    head->addWidget(
        named(UiFactory::chip(QString("Давление %1").arg(percent(m.pressure)), pressure),
              "PressureChip"));
    column->addLayout(head);

    QHBoxLayout* big = UiFactory::hbox(10);
    big->addWidget(named(UiFactory::title(percent(m.player), 40), "PlayerShare"));
    QVBoxLayout* words = UiFactory::vbox(0);
    words->addStretch(1);
    words->addWidget(UiFactory::label("ваш магазин", 12, dim));
    words->addWidget(UiFactory::label("доля в районе", 11, muted));
    words->addStretch(1);
    big->addLayout(words);
    big->addStretch(1);
    // With no trend to tell, the chip is left out altogether rather than shown as zero.
    if (m.trend.shown) {
        const double d = m.trend.delta;
        // Under half a percentage point either way counts as no change, so a move that small is
        // not announced as a gain or a loss. A delta of 0.004 reads "Без изменений"; 0.03 with
        // days at 14 reads "+3% за 14 дн.".
        const bool still = std::abs(d) < 0.005;
        const QString text = still ? QString("Без изменений")
                                   : QString("%1%2 за %3 дн.")
                                         .arg(d > 0 ? "+" : "−", percent(std::abs(d)))
                                         .arg(m.trend.days);
        // Follows the same threshold as the text: dim for no change, then the primary colour for a
        // gain and the danger colour for a loss.
        const QColor tint = still ? dim : d > 0 ? primary : UiFactory::p("danger");
        big->addWidget(named(UiFactory::chip(text, tint), "TrendChip"), 0, Qt::AlignVCenter);
    }
    column->addLayout(big);

    column->addWidget(UiFactory::progress(m.player, 1.0, 14, primary));

    QHBoxLayout* legend = UiFactory::hbox(10);
    legend->addWidget(UiFactory::label(QString("Вы: %1").arg(percent(m.player)), 12, primary));
    legend->addWidget(named(UiFactory::label(QString("Сети: %1").arg(percent(m.rivals)), 12, dim),
                            "RivalsShare"));
    legend->addStretch(1);
    legend->addWidget(UiFactory::label("1.0 = весь рынок", 11, muted));
    column->addLayout(legend);

    auto* figures = new KeyValueCard("flat", 15);
    figures->setObjectName("PressureRows");
    figures->add_row("Давление рынка", percent(m.pressure), pressure);
    // The minus is part of the pattern and the pressure is rounded to a whole percent: 0.27 is
    // written "−27%".
    figures->add_row("Спрос под давлением", QString("−%1%").arg(std::lround(m.pressure * 100.0)),
                     UiFactory::p("warning"));
    column->addWidget(figures);

    column->addWidget(UiFactory::label(
        "Давление — часть спроса, которую забирают сети: чем оно выше, тем меньше покупателей "
        "доходит до кассы, ведь поток умножается на (1 − давление). Кампании, сервис и "
        "ассортимент возвращают долю.",
        13, dim, Qt::AlignLeft, true));
    box->addWidget(card);
}

// --- The rivals ---

QColor CompetitorsScreen::_rival_color(const std::string& color) {
    // A text that Qt cannot read as a colour, an empty one included, gives an invalid QColor, and
    // the palette's info colour takes its place.
    const QColor parsed(qs(color));
    const QColor tint = parsed.isValid() ? parsed : UiFactory::p("info");
    // The chains' colours are chosen for the dark palette; on the light one they are deepened
    // until they read.
    return UiTheme::legible_on(tint, UiFactory::p("surface"));
}

CardModel CompetitorsScreen::_rival_card(const RivalModel& r) {
    const QColor tint = _rival_color(r.color);
    const QColor dim = UiFactory::p("text_dim");
    CardModel card;
    card.panel = "soft";
    card.spacing = 8;
    card.tint = tint;

    CardItem icon = CardItem::of_texts(
        {line(r.icon.empty() ? QString("◈") : qs(r.icon), 22, tint, "RivalIcon", false)}, 1, 0);
    icon.min_width = 28;
    card.rows.push_back(
        row_of({std::move(icon),
                CardItem::of_texts({line(r.title.empty() ? QString("Соперник") : qs(r.title), 18,
                                         UiFactory::p("text"), "RivalTitle")}),
                CardItem::of_chip({qs(strategy_title(r)), tint, false, {}, "RivalStrategy"})}));

    card.rows.push_back(row_of(
        {CardItem::of_texts({line("Доля рынка", 13, dim, {}, false)}, 1, 0), CardItem::of_stretch(),
         CardItem::of_texts({{percent(r.share), 17, tint, true, false, "RivalShare"}}, 1, 0)}));
    card.rows.push_back(row_of({CardItem::of_bar(r.share, tint, 10)}));

    // The temper word takes its colour from the scale used for pressure, here fed with the rival's
    // aggression.
    card.rows.push_back(
        row_of({CardItem::of_texts({line(QString("Агрессия: %1").arg(percent(r.aggression)), 13,
                                         dim, "RivalAggression", false)},
                                   1, 0),
                CardItem::of_stretch(),
                CardItem::of_texts(
                    {line(qs(aggression_title(r.aggression)), 12,
                          key_color(pressure_color_key(r.aggression)), "RivalTemper", false)},
                    1, 0)}));

    card.rows.push_back(row_of({CardItem::of_texts(
        {line(r.last_action.empty() ? QString("Пока без заметных действий")
                                    : QString("Последнее действие: %1").arg(qs(r.last_action)),
              13, UiFactory::p("text_muted"), "RivalMove")})}));
    if (!r.description.empty())
        card.rows.push_back(row_of({CardItem::of_texts({line(qs(r.description), 12, dim)})}));
    return card;
}

// Matches cards to rivals by position, not by id, and reuses those it has. Going from 4 rivals to
// 2 deletes the last two cards and gives the first two new models; going from 2 to 3 updates two
// and appends one. When the list changes in any way, each remaining card gets its model again.
void CompetitorsScreen::_refresh_rivals(std::vector<RivalModel> rivals) {
    if (rivals_shown_ == rivals) return;
    // The empty state, or cards following it, stand on an emptied column.
    if (!rivals_shown_ || rivals_shown_->empty() || rivals.empty()) {
        clear_layout(rivals_box_);
        rival_cards_.clear();
        if (rivals.empty())
            rivals_box_->addWidget(UiFactory::empty_state("Соперников на рынке пока нет.", "◈"));
    }
    while (rival_cards_.size() > rivals.size()) {
        // Deleting a widget also takes it out of its layout, so the column closes up at once. If
        // the card is already gone the pointer is null and the delete does nothing.
        delete rival_cards_.back().data();
        rival_cards_.pop_back();
    }
    for (std::size_t i = 0; i < rivals.size(); ++i) {
        if (i < rival_cards_.size()) {
            if (PaintedCard* card = rival_cards_[i]) card->set_model(_rival_card(rivals[i]));
            continue;
        }
        auto* card = new PaintedCard(_rival_card(rivals[i]));
        card->setObjectName("RivalCard");
        rivals_box_->addWidget(card);
        rival_cards_.emplace_back(card);
    }
    rivals_shown_ = std::move(rivals);
}

// Cards destroyed elsewhere are skipped, so an index in the result matches a rival's index only
// while all the cards are alive.
std::vector<PaintedCard*> CompetitorsScreen::rival_cards() const {
    std::vector<PaintedCard*> out;
    for (const QPointer<PaintedCard>& card : rival_cards_)
        if (card) out.push_back(card);
    return out;
}

// --- The chart ---

std::vector<MarketChart::Line> CompetitorsScreen::_chart_lines(const MarketChartModel& chart) {
    std::vector<MarketChart::Line> out;
    for (const ChartLineModel& l : chart.lines)
        out.push_back(
            {qs(l.title), l.player ? UiFactory::p("primary") : _rival_color(l.color), l.points});
    return out;
}

// One string per line, the title and colour split by a line break: a rival "A" in "#ff0000" gives
// "A\n#ff0000", and the player's line ends right after the break because its colour comes from the
// palette. The points are left out on purpose of the comparison: new values alone must not rebuild
// the body.
std::vector<std::string> CompetitorsScreen::_legend_of(const MarketChartModel& chart) {
    std::vector<std::string> out;
    for (const ChartLineModel& l : chart.lines)
        out.push_back(l.title + (l.player ? std::string("\n") : "\n" + l.color));
    return out;
}

void CompetitorsScreen::_fill_chart(QVBoxLayout* box, const MarketChartModel& m) {
    // Cleared before anything else, so that the empty state leaves no chart behind and
    // _refresh_chart stops after it.
    chart_ = nullptr;
    if (m.lines.empty()) {
        box->addWidget(
            UiFactory::empty_state("История рынка появится после первого игрового дня.", "◈"));
        return;
    }
    // The chart starts without data. _refresh_chart hands it labels, lines and the axis top right
    // after this fill, as it does on later refreshes that keep the widget.
    chart_ = new MarketChart(UiTheme::with_alpha(UiFactory::p("line"), 0.75),
                             UiFactory::p("text_muted"));
    chart_->setMinimumHeight(210);
    chart_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    box->addWidget(chart_);

    // Four chains' names do not fit one row of a phone: the legend runs in two columns.
    auto* legend = new QWidget;
    legend->setObjectName("MarketLegend");
    FlowGrid* grid = UiFactory::grid(2, 6, 6);
    grid->setContentsMargins(0, 0, 0, 0);
    legend->setLayout(grid);
    // Taking the legend from the same converted lines as the chart keeps each chip in the colour
    // of its curve.
    for (const MarketChart::Line& l : _chart_lines(m)) {
        auto* cell = new QWidget;
        QHBoxLayout* row = UiFactory::hbox(0);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(UiFactory::chip(l.title, l.color));
        // The stretch takes the spare width of the cell, so the chip stays at the left at its own
        // size instead of filling half the row.
        row->addStretch(1);
        cell->setLayout(row);
        grid->add(cell);
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    box->addWidget(legend);

    box->addWidget(UiFactory::label(
        "Линии показывают долю каждого участника по дням. Где ваша линия пересекает линию "
        "сети, вы отвоевали у неё позицию.",
        12, UiFactory::p("text_muted"), Qt::AlignLeft, true));
}

// Works in two steps: the body is rebuilt only if the legend differs, then the current values are
// set on whichever chart stands. The fill ignores the legend it is passed and uses the full model,
// held by reference, which is fine because it runs before this call returns.
void CompetitorsScreen::_refresh_chart(const MarketChartModel& m) {
    _refresh_block(
        chart_block_, _legend_of(m),
        [this, &m](QVBoxLayout* box, const std::vector<std::string>&) { _fill_chart(box, m); });
    if (!chart_) return;
    std::vector<QString> labels;
    labels.reserve(m.day_labels.size());
    for (const std::string& d : m.day_labels) labels.push_back(qs(d));
    chart_->set_day_labels(std::move(labels));
    chart_->set_lines(_chart_lines(m));
    chart_->set_max_value(m.max_value);
}

// --- The campaign ---

void CompetitorsScreen::_fill_campaign(QVBoxLayout* box, const CampaignModel& m) {
    const QColor primary = UiFactory::p("primary");
    KitPanel* card = named(UiFactory::panel("soft"), "CampaignCard");
    QVBoxLayout* column = card->body();
    column->setSpacing(8);

    QHBoxLayout* head = UiFactory::hbox(8);
    KitLabel* title = UiFactory::title("Кампания против сетей", 18);
    title->setWordWrap(true);
    head->addWidget(title, 1);
    head->addWidget(
        named(m.running() ? UiFactory::chip(QString("Активна · %1").arg(days_text(m.days_left)),
                                            primary, true)
                          : UiFactory::chip("Готова", UiFactory::p("text_dim")),
              "CampaignChip"),
        0, Qt::AlignVCenter);
    column->addLayout(head);

    column->addWidget(UiFactory::label(
        QString("Реклама против соперников: +%1% к спросу на %2 дн. Работает вместе с акциями на "
                "товары.")
            .arg(std::lround(Econ::CAMPAIGN_DEMAND_BOOST * 100.0))
            .arg(Econ::CAMPAIGN_DAYS),
        13, UiFactory::p("text_dim"), Qt::AlignLeft, true));

    if (m.running()) {
        // The bar shows the days left out of the campaign's full length and so shrinks day by day.
        // The maximum is held to at least 1 to keep the range from being zero.
        KitProgress* bar =
            UiFactory::progress(m.days_left, std::max(1, Econ::CAMPAIGN_DAYS), 8, primary);
        bar->setObjectName("CampaignBar");
        column->addWidget(bar);
        column->addWidget(
            named(UiFactory::label(QString("Осталось: %1. Новую кампанию можно запустить после "
                                           "завершения.")
                                       .arg(days_text(m.days_left)),
                                   12, UiFactory::p("text_muted"), Qt::AlignLeft, true),
                  "CampaignLeft"));
    }

    KitButton* button = UiFactory::button(
        QString("Кампания против конкурентов — %1").arg(money(m.cost)), "primary", 54, 16);
    button->setObjectName("CampaignButton");
    // The caption with its price is wider than a narrow phone's card at 16: it is drawn
    // smaller rather than cut before the price.
    button->set_min_font_size(14);
    // A running campaign blocks a second one from here. The button becomes usable again when the
    // card is rebuilt with no days left.
    button->setEnabled(!m.running());
    connect(button, &QPushButton::clicked, this, [this] { _start_campaign(); });
    column->addWidget(button);
    // Each rebuild makes a new button, so the pointer is set again here; being a QPointer, it
    // reads null once its button is destroyed.
    campaign_button_ = button;
    box->addWidget(card);
}

// Leaves the widgets alone: whether the campaign started is the service's answer, passed to act,
// and the card changes when a refresh finds other days or another price.
void CompetitorsScreen::_start_campaign() {
    act(game().competitors().run_campaign(), "Кампания недоступна");
}

// --- The advice ---

CardModel CompetitorsScreen::_advice_card(const std::string& strategy) {
    CardModel card;
    card.panel = "flat";
    card.spacing = 5;
    card.rows.push_back(
        row_of({CardItem::of_chip(
                    {qs(advice_title(strategy)), UiFactory::p("accent"), false, {}, "AdviceTitle"}),
                CardItem::of_stretch()}));
    card.rows.push_back(row_of({CardItem::of_texts(
        {line(qs(advice_tip(strategy)), 13, UiFactory::p("text_dim"), "AdviceTip")})}));
    return card;
}

// Adds one card per strategy in the order given. No pointers are kept, since a changed list
// empties the box and builds all the cards again.
void CompetitorsScreen::_fill_advice(QVBoxLayout* box, const std::vector<std::string>& strategies) {
    for (const std::string& s : strategies) {
        auto* card = new PaintedCard(_advice_card(s));
        card->setObjectName("AdviceCard");
        box->addWidget(card);
    }
}

}  // namespace dvl::ui
