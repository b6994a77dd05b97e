/*
 * Builds the statistics page once and then puts new values into it. refresh reads the history from
 * the game and works out the figures, the chart and the table from it. build_content makes the
 * frame and the figure labels, while the part under them is filled by refresh, which swaps the
 * empty state for the chart and table when the history starts, and back if it is emptied. Two
 * optional members remember what is on show, so they have to be reset whenever the widgets are
 * made anew.
 */
#include "ui/screens/stats_screen.h"

#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "core/econ.h"
#include "game/game_state.h"
#include "services/game.h"
#include "ui/kit/kit_widgets.h"
#include "ui/kit/text.h"
#include "ui/kit/ui_factory.h"
#include "ui/kit/ui_theme.h"

namespace dvl::ui {

namespace {

QString compact(double value) {
    return qs(Econ::format_compact_money(value));
}

// The key figures in their order; each value's text and tint.
struct Figure {
    // The caption is also the key by which StatsScreen::figure finds a value label. Caption and
    // tint point at string literals, so a Figure can be copied freely.
    const char* caption;
    QString value;
    const char* tint;
};

// The position in this list ties a value to its label: _build_figures makes one label per entry
// and _refresh_figures writes to them by index. The order and length therefore must not depend on
// the model.
std::vector<Figure> figures_of(const StatsFiguresModel& m) {
    return {
        {"Выручка всего", compact(m.total_revenue), "primary"},
        {"Прибыль", compact(m.total_profit), m.total_profit >= 0.0 ? "primary" : "danger"},
        {"Дней в игре", StatsScreen::_days_text(m.days_played), "accent"},
        {"Средний чек", money(m.average_check), "accent"},
        {"Просрочка", money(m.spoilage), m.spoilage > 0.0 ? "danger" : "text_dim"},
        {"Просмотры рекламы", QString::number(m.ads_watched), "info"},
        {"Выручка в день", compact(m.daily_revenue), "primary"},
        {"Покупатели", QString::number(m.customers), "info"},
    };
}

// A table cell: right-aligned but for the day, cut where it does not fit.
CardItem cell(const QString& text, int size, const QColor& color, const QString& name,
              int min_width, int stretch, Qt::Alignment align = Qt::AlignRight) {
    CardText line{text, size, color, false, false, name, align};
    CardItem item = CardItem::of_texts({std::move(line)}, 1, stretch);
    // The header and each day are separate rows, so a column lines up only when both give it the
    // same minimum width and stretch.
    item.min_width = min_width;
    return item;
}

// The five columns: day, revenue, profit, reputation, customers.
constexpr int DAY_WIDTH = 40;
constexpr int REPUTATION_WIDTH = 64;
constexpr int CUSTOMERS_WIDTH = 48;
constexpr int HEADER_SIZE = 11;
constexpr int ROW_SIZE = 13;

CardRow table_row(std::vector<CardItem> items) {
    CardRow row;
    row.items = std::move(items);
    return row;
}

}  // namespace

StatsScreen::StatsScreen(dvl::Game& game, const QString& path, QWidget* parent)
    : BaseScreen(game, path, parent) {}

QString StatsScreen::_days_text(int days) {
    // A negative count reads as 0 days. The three words are the Russian forms after 1, 2 and 5, as
    // in "1 день", "3 дня" and "12 дней".
    return count_text(std::max(0, days), "день", "дня", "дней");
}

// --- The page ---

void StatsScreen::build_content(QVBoxLayout* content) {
    // The labels and the box made below start blank. Without these resets a second build would
    // find the remembered values equal to the current ones and leave the new widgets unfilled.
    figures_shown_.reset();
    empty_shown_.reset();
    _build_figures(content);
    // Only the place for the history is made here; its content comes from the refresh at the end.
    history_box_ = UiFactory::vbox(content->spacing());
    content->addLayout(history_box_);
    content->addWidget(UiFactory::spacer(4));
    settings_button_ = UiFactory::button("Настройки", "secondary", 54, 17);
    settings_button_->setObjectName("StatsSettings");
    connect(settings_button_, &QPushButton::clicked, this, &BaseScreen::open_settings);
    content->addWidget(settings_button_);
    content->addWidget(UiFactory::spacer(8));
    content->addStretch(1);
    // Has to come last, since it writes into the figure labels and the history box made above.
    refresh();
}

void StatsScreen::refresh() {
    // Before build_content has run there is no widget to write to.
    if (!history_box_) return;
    const std::vector<StatsDayModel> history = describe_history(game().state());
    _refresh_figures(describe_figures(game().state(), history));
    // An unset optional differs from both true and false, so the first pass after a build fills
    // the box. Later passes rebuild it only when the history turns from empty to filled or back,
    // and a new day just updates the widgets in place.
    if (empty_shown_ != history.empty()) {
        clear_layout(history_box_);
        _fill_history(history);
        empty_shown_ = history.empty();
    }
    // With an empty history _fill_history has left the chart, its head and the table null, so the
    // calls below must not be reached.
    if (history.empty()) return;
    _refresh_chart(describe_chart(history));
    table_->set_model(_table_card(table_days(history)));
}

// --- Key figures ---

void StatsScreen::_build_figures(QVBoxLayout* content) {
    auto* holder = new QWidget;
    holder->setObjectName("StatsFigures");
    FlowGrid* grid = UiFactory::grid(2, 10, 10);
    grid->setContentsMargins(0, 0, 0, 0);
    holder->setLayout(grid);
    captions_.clear();
    figure_values_.clear();
    // A default model is enough here, because only the captions and first tints are used; the
    // values come with _refresh_figures.
    for (const Figure& f : figures_of({})) {
        KitPanel* stat = UiFactory::stat(f.caption, {}, f.tint);
        stat->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // The two lists grow together, as figure() uses a caption's index to pick the label.
        captions_.push_back(f.caption);
        // The value label is taken to be the second item of the stat's body, and static_cast does
        // not check that. A change to the layout made by UiFactory::stat has to be followed here.
        figure_values_.push_back(static_cast<KitLabel*>(stat->body()->itemAt(1)->widget()));
        grid->add(stat);
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    content->addWidget(holder);
}

void StatsScreen::_refresh_figures(const StatsFiguresModel& m) {
    if (figures_shown_ == m) return;
    const std::vector<Figure> figures = figures_of(m);
    for (std::size_t i = 0; i < figures.size() && i < figure_values_.size(); ++i) {
        figure_values_[i]->setText(figures[i].value);
        // The tint is set along with the text because some tints follow the value: profit turns to
        // danger below zero, spoilage above zero.
        figure_values_[i]->set_color(UiFactory::p(figures[i].tint));
    }
    figures_shown_ = m;
}

KitLabel* StatsScreen::figure(const QString& caption) const {
    for (std::size_t i = 0; i < captions_.size(); ++i)
        if (captions_[i] == caption) return figure_values_[i];
    return nullptr;
}

// --- Chart and table ---

void StatsScreen::_fill_history(const std::vector<StatsDayModel>& history) {
    // Cleared before the branch so that in the empty state the accessors return nullptr at once. A
    // QPointer would otherwise clear itself only when the old widget is destroyed.
    chart_head_ = nullptr;
    chart_ = nullptr;
    table_ = nullptr;
    if (history.empty()) {
        history_box_->addWidget(UiFactory::empty_state(
            "Завершите первый игровой день — здесь появятся выручка, прибыль и средний чек.", "▥"));
        return;
    }
    const QColor muted = UiFactory::p("text_muted");

    history_box_->addLayout(UiFactory::section_header("Выручка и прибыль"));
    KitPanel* card = UiFactory::panel("card");
    card->setObjectName("StatsChartCard");
    QVBoxLayout* column = card->body();
    column->setSpacing(10);
    // The head, the chart and the table are made without values; refresh sets them right after
    // this method returns.
    chart_head_ = new PaintedCard;
    chart_head_->setObjectName("StatsChartHead");
    column->addWidget(chart_head_);
    chart_ = new RevenueChart(UiTheme::with_alpha(UiFactory::p("line"), 0.75), muted,
                              UiFactory::p("primary"), UiFactory::p("accent"));
    chart_->setMinimumHeight(220);
    chart_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    column->addWidget(chart_);
    column->addWidget(UiFactory::label(
        "Левый столбец каждой пары — выручка дня, правый — его прибыль. Столбец прибыли ниже "
        "нулевой линии — день в убыток.",
        12, muted, Qt::AlignLeft, true));
    history_box_->addWidget(card);

    history_box_->addLayout(UiFactory::section_header("Последние дни"));
    table_ = new PaintedCard;
    table_->setObjectName("StatsTable");
    history_box_->addWidget(table_);
}

CardModel StatsScreen::_chart_head(int days) {
    CardModel head;
    head.panel = "flat";
    CardRow row;
    row.items = {
        CardItem::of_texts({{QString("Последние %1").arg(_days_text(days)), 18,
                             UiFactory::p("text"), true, false, "StatsChartTitle"}}),
        CardItem::of_chip({"Выручка", UiFactory::p("primary"), false, {}, "StatsChipRevenue"}),
        CardItem::of_chip({"Прибыль", UiFactory::p("accent"), false, {}, "StatsChipProfit"}),
    };
    // On a narrow phone the chips go under the title rather than cut it.
    row.wrap_from = 1;
    head.rows.push_back(std::move(row));
    return head;
}

void StatsScreen::_refresh_chart(const RevenueChartModel& m) {
    // The title counts the charted days, not the whole history: after 45 days it reads "Последние
    // 30 дней".
    chart_head_->set_model(_chart_head(static_cast<int>(m.days.size())));
    std::vector<QString> labels;
    labels.reserve(m.days.size());
    for (int day : m.days) labels.push_back(QString::number(day));
    // Revenue, profit and labels share one index per day, so all three are taken from the same
    // model and replaced together.
    chart_->set_revenue(m.revenue);
    chart_->set_profit(m.profit);
    chart_->set_labels(std::move(labels));
    // These are the rounded axis ends from describe_chart. They take in zero as well as the lowest
    // loss, which leaves room for bars under the zero line.
    chart_->set_min_value(m.low);
    chart_->set_max_value(m.high);
}

CardModel StatsScreen::_table_card(const std::vector<StatsDayModel>& days) {
    const QColor muted = UiFactory::p("text_muted");
    const QColor dim = UiFactory::p("text_dim");
    CardModel card;
    card.panel = "card";
    card.spacing = 6;
    auto header = [&](const char* text, int min_width, int stretch, Qt::Alignment align) {
        return cell(text, HEADER_SIZE, muted, "StatsHeader", min_width, stretch, align);
    };
    // The two money columns have no minimum width and a stretch of 1, while the others have a
    // minimum and no stretch, so spare width goes to the money.
    card.rows.push_back(table_row({
        header("День", DAY_WIDTH, 0, Qt::AlignLeft),
        header("Выручка", 0, 1, Qt::AlignRight),
        header("Прибыль", 0, 1, Qt::AlignRight),
        header("Репутация", REPUTATION_WIDTH, 0, Qt::AlignRight),
        header("Люди", CUSTOMERS_WIDTH, 0, Qt::AlignRight),
    }));
    // The divider under the header.
    card.rows.push_back(table_row({CardItem::of_bar(1.0, UiFactory::p("line"), 1)}));
    for (const StatsDayModel& d : days) {
        // Only a gain goes through signed_money; zero and a loss go through money. The colour has
        // three cases, so a day that broke even is dim and counts as neither gain nor loss.
        const QString profit = d.profit > 0.0 ? signed_money(d.profit) : money(d.profit);
        const char* profit_color =
            d.profit > 0.0 ? "primary" : (d.profit < 0.0 ? "danger" : "text_dim");
        // The text and its colour come as a pair, since the cell may hold a reputation, a change
        // or a dash, and each has its own colour rule.
        const ReputationCell rep = reputation_cell(d);
        card.rows.push_back(table_row({
            cell(QString::number(d.day), ROW_SIZE, dim, "StatsDay", DAY_WIDTH, 0, Qt::AlignLeft),
            cell(money(d.revenue), ROW_SIZE, UiFactory::p("text"), "StatsRevenue", 0, 1),
            cell(profit, ROW_SIZE, UiFactory::p(profit_color), "StatsProfit", 0, 1),
            cell(qs(rep.text), ROW_SIZE, UiFactory::p(qs(rep.color)), "StatsReputation",
                 REPUTATION_WIDTH, 0),
            cell(QString::number(d.customers), ROW_SIZE, dim, "StatsCustomers", CUSTOMERS_WIDTH, 0),
        }));
    }
    return card;
}

}  // namespace dvl::ui
