/*
 * Builds the page of summary, branch filter and technology cards, then keeps it current by
 * comparing values. The describe functions turn the game state into models; build_content and
 * _fill_techs make widgets from them and keep the models as a record of what is shown. refresh
 * describes the state again, compares it with that record and touches just what differs, so
 * build_content must have run before it can do anything. Choosing a branch replaces the cards
 * alone, while pressing a card's button goes through _start to the economy service and, on
 * success, back into refresh.
 */
#include "ui/screens/research_screen.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

#include "content/catalog.h"
#include "content/records.h"
#include "game/action_result.h"
#include "game/game_state.h"
#include "services/economy_manager.h"
#include "services/game.h"
#include "ui/kit/kit_widgets.h"
#include "ui/kit/section.h"
#include "ui/kit/segmented_filter.h"
#include "ui/kit/text.h"
#include "ui/kit/ui_factory.h"

namespace dvl::ui {

namespace {

// The two fixed flags, false and true, set these texts apart from the icon, price and duration,
// which are spelled out in place with false and false.
CardText line(const QString& text, int size, const QColor& color, const QString& name = {}) {
    return {text, size, color, false, true, name};
}

// `wrap_from` is an item's place in the row, counted from zero; rows that name no such place pass
// on -1.
CardRow row_of(std::vector<CardItem> items, int wrap_from = -1) {
    CardRow row;
    row.items = std::move(items);
    row.wrap_from = wrap_from;
    return row;
}

}  // namespace

ResearchScreen::ResearchScreen(dvl::Game& game, const QString& path, QWidget* parent)
    : BaseScreen(game, path, parent) {}

// A negative count is raised to zero before the word is chosen, so -2 reads as zero days.
QString ResearchScreen::_days_text(int days) {
    return count_text(std::max(0, days), "день", "дня", "дней");
}

// --- The page ---

void ResearchScreen::build_content(QVBoxLayout* content) {
    const GameState& state = game().state();
    // Described once and handed to both the summary and the cards, so that the two agree about
    // which project runs.
    const ResearchStateModel project = describe_research_state(state, game().economy());

    // Recorded before the widgets exist: _refresh_summary dereferences this optional, and refresh
    // takes a set `count_` as the sign that the page, and so this value, is there.
    summary_shown_ = describe_research_summary(state, project);
    content->addWidget(_build_summary(*summary_shown_));

    content->addLayout(UiFactory::section_header("Ветки развития"));
    filter_ = new SegmentedFilter(2);
    // The entry for all branches comes first, and the rest follow the catalog's own order. A
    // branch without an icon gets a diamond, so each label keeps its "icon title" form.
    std::vector<SegmentedFilter::Option> options{{ALL_BRANCHES, "Все"}};
    for (std::string_view id : Catalog::BRANCH_ORDER) {
        const std::string_view icon = Catalog::branch_icon(id);
        options.push_back({qs(id), QString("%1 %2").arg(icon.empty() ? QString("◆") : qs(icon),
                                                        qs(Catalog::branch_title(id)))});
    }
    filter_->set_options(std::move(options));
    // `branch_` outlives the page's widgets, so a page built again opens on the branch chosen
    // before. The handler is connected after this call and so does not run for the initial choice.
    filter_->set_current(branch_);
    connect(filter_, &SegmentedFilter::current_changed, this, [this](const QString& id) {
        if (id == branch_) return;
        branch_ = id;
        // Only the list depends on the branch: the summary and the filter stay as they are.
        clear_layout(techs_box_);
        // The project is described anew instead of captured from build_content: by the time of the
        // click it may have advanced, ended or given way to another.
        _fill_techs(describe_research_state(game().state(), game().economy()));
    });
    content->addWidget(filter_);

    // Kept as a layout of its own so that the cards can be cleared and filled again without
    // disturbing the widgets above and below it.
    techs_box_ = UiFactory::vbox(0);
    content->addLayout(techs_box_);
    _fill_techs(project);
    content->addWidget(UiFactory::spacer(8));
    content->addStretch(1);
}

// Appends a new section to `techs_box_` without emptying it; a caller replacing an older list must
// clear the box first. The three vectors are parallel: entry i of each belongs to the same card,
// and refresh relies on that, so they are cleared and filled together.
void ResearchScreen::_fill_techs(const ResearchStateModel& project) {
    const GameState& state = game().state();
    card_ids_.clear();
    cards_shown_.clear();
    cards_.clear();
    std::vector<QWidget*> items;
    for (const TechData* tech : visible_techs(branch_.toStdString())) {
        TechCardModel model = describe_tech(state, *tech, project);
        auto* card = new PaintedCard(_tech_card(model));
        card->setObjectName("TechCard");
        card->setProperty("tech_id", qs(tech->id));
        // The handler captures its own copy of the id, so it does not depend on the loop's `tech`
        // pointer when the button is pressed later.
        const std::string id = tech->id;
        connect(card, &PaintedCard::action_triggered, this, [this, id] { _start(id); });
        items.push_back(card);
        card_ids_.push_back(id);
        // The model is moved away only after the card has been painted from it; from here on it is
        // the value refresh compares with.
        cards_shown_.push_back(std::move(model));
        cards_.emplace_back(card);
    }
    // The last argument is the text and glyph for a branch that has no technologies.
    techs_box_->addLayout(section("Технологии", items, {"В этой ветке пока нет технологий.", "✦"}));
}

void ResearchScreen::refresh() {
    // Before the page is built there are no labels or cards to update, and build_content will read
    // the current state itself.
    if (!count_) return;
    const GameState& state = game().state();
    const ResearchStateModel project = describe_research_state(state, game().economy());

    std::vector<const TechData*> techs = visible_techs(branch_.toStdString());
    // The list is the same only if the ids match in number and order and each card still exists.
    // Comparing sizes first keeps the indexing within `card_ids_` and `cards_`, and the loop stops
    // at the first mismatch.
    bool same_list = techs.size() == card_ids_.size();
    for (std::size_t i = 0; same_list && i < techs.size(); ++i)
        same_list = techs[i]->id == card_ids_[i] && cards_[i];
    ResearchSummaryModel summary = describe_research_summary(state, project);
    if (summary != summary_shown_) _refresh_summary(summary);
    // A changed list is built whole from the current state, so the comparison card by card below
    // would find nothing to do.
    if (!same_list) {
        clear_layout(techs_box_);
        _fill_techs(project);
        return;
    }
    for (std::size_t i = 0; i < techs.size(); ++i) {
        TechCardModel model = describe_tech(state, *techs[i], project);
        // An equal model gives the same picture, so the card is left alone. When only the days
        // left change, the running card is repainted, and with it the available ones that name
        // that project, while locked and researched ones are skipped.
        if (model == cards_shown_[i]) continue;
        cards_[i]->set_model(_tech_card(model));
        cards_shown_[i] = std::move(model);
    }
}

namespace {

// Finds the label inside a chip so that a refresh can change its text and keep the chip. The
// result is null if the chip holds no such label.
KitLabel* chip_label(KitPanel* chip) {
    return chip->findChild<KitLabel*>();
}

QString count_line(const ResearchSummaryModel& s) {
    return QString("Изучено %1 из %2").arg(s.researched).arg(s.total);
}

}  // namespace

// Besides building the panel, this stores the labels and the bar that _refresh_summary later
// writes to; a figure added here needs its own update there, or it will stay at its first value.
QWidget* ResearchScreen::_build_summary(const ResearchSummaryModel& summary) {
    KitPanel* panel = UiFactory::panel("soft");
    panel->setObjectName("ResearchSummary");
    QVBoxLayout* column = panel->body();
    column->setSpacing(10);
    const QColor primary = UiFactory::p("primary");
    const QColor accent = UiFactory::p("accent");

    QHBoxLayout* head = UiFactory::hbox(8);
    head->addWidget(UiFactory::label("СВОДКА", 11, UiFactory::p("text_muted")));
    head->addStretch(1);
    KitPanel* day = UiFactory::chip(QString("День %1").arg(summary.day), UiFactory::p("text_dim"));
    day->setObjectName("ResearchDay");
    day_ = chip_label(day);
    head->addWidget(day);
    KitPanel* cash = UiFactory::chip(money(summary.money), accent, true);
    cash->setObjectName("ResearchMoney");
    money_ = chip_label(cash);
    head->addWidget(cash);
    column->addLayout(head);

    QHBoxLayout* count_row = UiFactory::hbox(8);
    count_ = UiFactory::title(count_line(summary), 21);
    count_->setObjectName("ResearchCount");
    count_->setWordWrap(true);
    count_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    count_row->addWidget(count_, 1);
    KitPanel* percent = UiFactory::chip(QString("%1%").arg(summary.percent), primary);
    percent->setObjectName("ResearchPercent");
    percent_ = chip_label(percent);
    count_row->addWidget(percent);
    column->addLayout(count_row);

    // The maximum is at least 1, so an empty catalog gives a bar at 0 of 1 and not an empty range.
    bar_ = UiFactory::progress(summary.researched, std::max(1, summary.total), 8, primary);
    bar_->setObjectName("ResearchBar");
    column->addWidget(bar_);

    // The project's lines get a layout of their own because their number differs between a running
    // and an idle laboratory; _refresh_summary empties and refills just this part.
    project_box_ = UiFactory::vbox(6);
    column->addLayout(project_box_);
    _fill_project(summary);
    return panel;
}

// Expects an empty `project_box_`. The three pointers are reset first because they may still refer
// to the widgets of the block before; they stay null when no project runs, so they may be used
// only while one is active.
void ResearchScreen::_fill_project(const ResearchSummaryModel& summary) {
    QVBoxLayout* block = project_box_;
    const QColor accent = UiFactory::p("accent");
    const ResearchStateModel& project = summary.project;
    days_left_ = nullptr;
    project_percent_ = nullptr;
    project_bar_ = nullptr;
    if (project.active) {
        const QString title =
            summary.project_title.empty() ? QString("Технология") : qs(summary.project_title);
        KitLabel* running =
            UiFactory::label(QString("В работе: %1").arg(title), 16, accent, Qt::AlignLeft, true);
        running->setObjectName("ResearchProject");
        block->addWidget(running);
        QHBoxLayout* left_row = UiFactory::hbox(8);
        days_left_ = UiFactory::label(QString("Осталось: %1").arg(_days_text(project.days_left)),
                                      13, UiFactory::p("text_dim"));
        days_left_->setObjectName("ResearchDaysLeft");
        left_row->addWidget(days_left_, 1);
        // The share of 0..1 is rounded to the nearest whole percent: 0.456 gives 45.6 and reads as
        // 46%. _refresh_summary repeats this formula, and the two must stay alike.
        KitPanel* done =
            UiFactory::chip(QString("%1%").arg(std::lround(project.progress * 100.0)), accent);
        done->setObjectName("ResearchProjectPercent");
        project_percent_ = chip_label(done);
        left_row->addWidget(done);
        block->addLayout(left_row);
        project_bar_ = UiFactory::progress(project.progress, 1.0, 10, accent);
        project_bar_->setObjectName("ResearchProjectBar");
        block->addWidget(project_bar_);
        block->addWidget(
            UiFactory::label("Одновременно ведётся только один проект: следующая "
                             "технология станет доступна после завершения.",
                             12, UiFactory::p("text_muted"), Qt::AlignLeft, true));
    } else {
        KitLabel* idle = UiFactory::label("Активного проекта нет.", 15, UiFactory::p("text"));
        idle->setObjectName("ResearchProject");
        block->addWidget(idle);
        block->addWidget(UiFactory::label(
            "Выберите технологию ниже: после оплаты лаборатория начнёт работу сама.", 12,
            UiFactory::p("text_muted"), Qt::AlignLeft, true));
    }
}

void ResearchScreen::_refresh_summary(const ResearchSummaryModel& summary) {
    // A reference into `summary_shown_`, not a copy, which is why the new value is stored only at
    // the very end: stored earlier, it would make all the comparisons below come out equal.
    const ResearchSummaryModel& was = *summary_shown_;
    if (summary.day != was.day) day_->setText(QString("День %1").arg(summary.day));
    if (summary.money != was.money) money_->setText(money(summary.money));
    // The text and the bar depend on both numbers, so a change in either updates both widgets.
    if (summary.researched != was.researched || summary.total != was.total) {
        count_->setText(count_line(summary));
        bar_->set_progress(summary.researched, std::max(1, summary.total));
    }
    if (summary.percent != was.percent) percent_->setText(QString("%1%").arg(summary.percent));
    const ResearchStateModel& project = summary.project;
    // The id is compared as well as the active flag: if one project ends and another starts
    // between two refreshes, the flag stays true but the title must change. Going from running to
    // idle, or back, also lands here.
    if (project.active != was.project.active || project.id != was.project.id ||
        summary.project_title != was.project_title) {
        clear_layout(project_box_);
        _fill_project(summary);
    } else if (project.active) {
        // Reached only when the same project was already running, so _fill_project has set these
        // three pointers.
        days_left_->setText(QString("Осталось: %1").arg(_days_text(project.days_left)));
        project_percent_->setText(QString("%1%").arg(std::lround(project.progress * 100.0)));
        project_bar_->set_progress(project.progress, 1.0);
    }
    summary_shown_ = summary;
}

// Works from the model and the current palette alone, with no access to the game. Whatever the
// card is to show must therefore be a field of TechCardModel, or refresh would not notice that it
// changed.
CardModel ResearchScreen::_tech_card(const TechCardModel& tech) {
    using State = TechCardModel::State;
    const QColor primary = UiFactory::p("primary");
    const QColor accent = UiFactory::p("accent");
    const QColor danger = UiFactory::p("danger");
    const QColor dim = UiFactory::p("text_dim");

    CardModel card;
    card.panel = "card";
    card.spacing = 8;
    // Only running and researched cards are tinted; locked and available ones keep the plain
    // panel.
    if (tech.state == State::RUNNING) {
        card.tint = accent;
        card.tint_alpha = 0.1;
        card.tint_radius = 18;
    } else if (tech.state == State::RESEARCHED) {
        card.tint = primary;
        card.tint_alpha = 0.07;
        card.tint_radius = 18;
    }

    QColor tint(qs(tech.color));
    // A colour that Qt cannot parse falls back to the primary one, so the icon is drawn in any
    // case.
    if (!tint.isValid()) tint = primary;
    // The catalog's pastels are chosen for the dark palette; on the light one they are deepened
    // until they read.
    const QColor glyph = UiTheme::legible_on(tint, UiFactory::p("surface"));
    CardItem icon =
        CardItem::of_texts({{qs(tech.icon), 24, glyph, false, false, "TechIcon"}}, 1, 0);
    // Room is reserved for the glyph so that titles line up from card to card even where an icon
    // is narrower.
    icon.min_width = 30;
    card.rows.push_back(row_of({
        std::move(icon),
        CardItem::of_texts({line(qs(tech.title), 19, UiFactory::p("text"), "TechTitle")}),
        CardItem::of_chip({QString("TIER %1").arg(tech.tier), dim, false, {}, "TechTier"}),
    }));
    if (!tech.description.empty())
        card.rows.push_back(row_of({CardItem::of_texts({line(qs(tech.description), 14, dim)})}));
    if (!tech.effect.empty()) {
        card.rows.push_back(row_of({CardItem::of_texts(
            {line(QString("Эффект: %1").arg(qs(tech.effect)), 14, accent, "TechEffect")})}));
    }
    // One colour covers the whole line: with two requirements and one of them missing, both titles
    // are drawn in the danger colour.
    if (!tech.requires_titles.empty()) {
        QStringList titles;
        for (const std::string& t : tech.requires_titles) titles << qs(t);
        card.rows.push_back(row_of(
            {CardItem::of_texts({line(QString("Требует: %1").arg(titles.join(", ")), 13,
                                      tech.requirements_met ? dim : danger, "TechRequires")})}));
    }
    // The 2 is the place of the duration, after the price at 0 and the stretch at 1.
    card.rows.push_back(row_of(
        {CardItem::of_texts(
             {{QString("Цена: %1").arg(money(tech.cost)), 14,
               tech.affordable ? UiFactory::p("text") : danger, false, false, "TechCost"}},
             1, 0),
         CardItem::of_stretch(),
         CardItem::of_texts(
             {{QString("Срок: %1").arg(_days_text(tech.days)), 14, dim, false, false, "TechDays"}},
             1, 0)},
        2));

    CardChip chip;
    chip.name = "TechState";
    // Each case replaces the whole chip, so each has to repeat the object name.
    switch (tech.state) {
        case State::RESEARCHED:
            chip = {"Изучено", primary, true, {}, "TechState"};
            break;
        case State::RUNNING:
            chip = {QString("В процессе · %1").arg(_days_text(tech.days_left)),
                    accent,
                    true,
                    {},
                    "TechState"};
            break;
        case State::LOCKED:
            chip = {"Заблокировано", danger, false, {}, "TechState"};
            break;
        case State::AVAILABLE:
            chip = {"Доступно", UiFactory::p("info"), false, {}, "TechState"};
            break;
    }
    // Place 2 is where the start button goes when it is added below; in the other states the row
    // ends with the stretch.
    CardRow status = row_of({CardItem::of_chip(chip), CardItem::of_stretch()}, 2);
    if (tech.state == State::AVAILABLE) {
        // Only a busy laboratory disables the button. A price out of reach just colours the price
        // line, and the press is then answered by the result that _start passes on.
        CardButton start =
            tech.lab_busy
                ? CardButton::of("start", "Очередь занята", "primary")
                : CardButton::of("start", QString("Исследовать · %1").arg(money(tech.cost)),
                                 "primary");
        start.enabled = !tech.lab_busy;
        // The title is added because the button's text alone does not say which technology it
        // starts. It is set before the button is moved into the row.
        start.accessible_name = QString("%1: %2").arg(start.text, qs(tech.title));
        status.items.push_back(CardItem::of_button(std::move(start)));
    }
    card.rows.push_back(std::move(status));

    if (tech.state == State::RUNNING)
        card.rows.push_back(row_of({CardItem::of_bar(tech.progress, accent, 8)}));
    // Explains the disabled button. With "X" running and 3 days left, it says that the laboratory
    // works on "X" and will be free in 3 days.
    if (tech.state == State::AVAILABLE && tech.lab_busy) {
        const QString running =
            tech.busy_title.empty() ? QString("технология") : qs(tech.busy_title);
        card.rows.push_back(row_of({CardItem::of_texts(
            {line(QString("Сейчас в работе «%1»: лаборатория освободится через %2.")
                      .arg(running, _days_text(tech.busy_days_left)),
                  12, UiFactory::p("text_muted"), "TechBusy")})}));
    }
    return card;
}

// Cards that no longer exist are left out, so the result can be shorter than `card_ids_` and must
// not be indexed alongside it.
std::vector<PaintedCard*> ResearchScreen::tech_cards() const {
    std::vector<PaintedCard*> out;
    for (const QPointer<PaintedCard>& card : cards_)
        if (card) out.push_back(card);
    return out;
}

// Searches only the cards of the chosen branch: a technology hidden by the filter gives null, as
// does an unknown id.
PaintedCard* ResearchScreen::tech_card(const QString& tech_id) const {
    for (std::size_t i = 0; i < cards_.size(); ++i)
        if (cards_[i] && qs(card_ids_[i]) == tech_id) return cards_[i];
    return nullptr;
}

// --- Actions ---

void ResearchScreen::_start(const std::string& tech_id) {
    // The service decides whether the project may start; the screen checks nothing beforehand and
    // passes the result to act in either case.
    const ActionResult result = game().economy().start_research(tech_id);
    act(result, "Не удалось начать исследование");
    // A start can change the money, this card and the other available cards, so the whole page is
    // compared. The list depends on the branch alone and stays the same, so the pressed card is
    // updated in place while its own signal is being handled.
    if (result.ok) refresh();
}

}  // namespace dvl::ui
