/*
 * Shows the staff summary, the role hints, the team and the candidates, and passes the player's
 * taps to the staff service. build_content lays out the fixed parts and some empty boxes; refresh
 * then reads new models and touches only the blocks whose model differs from the one last shown.
 * Cards belong to a place in the list, not to a person, so a tap looks up the id in the list shown
 * at that moment. That remembered list therefore has to change together with the cards.
 */
#include "ui/screens/staff_screen.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

#include "core/econ.h"
#include "game/game_state.h"
#include "services/game.h"
#include "services/staff_manager.h"
#include "ui/kit/section.h"
#include "ui/kit/sheet.h"
#include "ui/kit/text.h"
#include "ui/kit/ui_factory.h"
#include "ui/kit/ui_theme.h"

namespace dvl::ui {

namespace {

// Always two decimals: 1.0 gives "×1.00" and 1.256 gives "×1.26".
QString factor(double value) {
    return QString::asprintf("×%.2f", value);
}

// Takes a fraction, not a percentage, and rounds halves up: 0.125 becomes 12.5 and shows as
// "−13%". The sign is part of the text, so a reduction is passed as a positive number.
QString loss_percent(double fraction) {
    return QString("−%1%").arg(std::lround(fraction * 100.0));
}

QString per_day(double amount) {
    return QString("%1 / день").arg(money(amount));
}

QColor key_color(const std::string& key) {
    return UiFactory::p(qs(key));
}

// What the player's action answered, told once: the service's own notification when it raised
// one, otherwise the answer itself.
QString fallback_for(const ActionResult& result) {
    return result.ok ? QString("Готово") : QString("Не удалось выполнить действие");
}

}  // namespace

StaffScreen::StaffScreen(dvl::Game& game, const QString& path, QWidget* parent)
    : BaseScreen(game, path, parent) {}

QString StaffScreen::get_screen_subtitle() const {
    const GameData& d = game().state().data();
    return QString("День %1 · %2 · команда %3/%4")
        .arg(d.day)
        .arg(money(d.money))
        .arg(d.staff.size())
        .arg(Econ::STAFF_MAX);
}

void StaffScreen::build_content(QVBoxLayout* content) {
    // Each box joins the column while still empty, which fixes its place; its contents can later
    // be cleared and refilled without moving the neighbours.
    auto add_box = [content](int spacing) {
        QVBoxLayout* box = UiFactory::vbox(spacing);
        content->addLayout(box);
        return box;
    };
    // Forgets what was shown before new labels are made. If an old model stayed, the next refresh
    // would find it equal and leave the new labels blank; old label pointers would also shift the
    // indices the refreshes count on.
    summary_shown_.reset();
    roles_shown_.reset();
    summary_values_.clear();
    role_heads_.clear();
    _build_summary(content);
    _build_roles(content);
    // The head and the tail of the team are separate blocks around the employee cards, so the chip
    // and the closing message can change without the cards being rebuilt. No model is remembered
    // yet, so the first refresh treats them as changed.
    team_head_ = {add_box(0), std::nullopt};
    employees_ = {add_box(12), std::nullopt, {}};
    team_tail_ = {add_box(0), std::nullopt};
    content->addLayout(UiFactory::section_header("Кандидаты"));
    candidates_ = {add_box(12), std::nullopt, {}};
    content->addStretch(1);
    // Comes last because it fills the labels and boxes made above, which hold no figures until
    // then.
    refresh();
}

void StaffScreen::refresh() {
    // Without the boxes there is nothing to fill, so a refresh that comes before build_content is
    // ignored.
    if (!team_head_.box) return;
    if (KitLabel* subtitle = subtitle_label()) subtitle->setText(get_screen_subtitle());
    const GameState& state = game().state();
    StaffManager& staff = game().staff();
    _refresh_summary(describe_summary(staff));
    _refresh_roles(describe_roles(staff));
    // Read once and handed to the head, the tail and the candidates, so all three agree on the
    // size and the limit within one refresh.
    const TeamModel team = describe_team(state, staff);
    _refresh_block(team_head_, team,
                   [this](QVBoxLayout* box, const TeamModel& m) { _fill_team_head(box, m); });
    _refresh_employees();
    _refresh_block(team_tail_, team,
                   [this](QVBoxLayout* box, const TeamModel& m) { _fill_team_tail(box, m); });
    _refresh_candidates(team);
}

template <class Model, class Fill>
void StaffScreen::_refresh_block(Block<Model>& block, Model model, const Fill& fill) {
    // A block that has shown nothing yet holds no model, which equals no value, so its first fill
    // always happens.
    if (!block.box || block.shown == model) return;
    clear_layout(block.box);
    fill(block.box, model);
    // Remembered only after the fill, which still reads the model; moving it earlier would hand
    // the fill an emptied one.
    block.shown = std::move(model);
}

// --- Summary and role hints ---

void StaffScreen::_build_summary(QVBoxLayout* content) {
    auto* holder = new QWidget;
    holder->setObjectName("StaffSummary");
    FlowGrid* grid = UiFactory::grid(2, 10, 10);
    grid->setContentsMargins(0, 0, 0, 0);
    holder->setLayout(grid);
    // The order here is the order of the indices in _refresh_summary, which also expects exactly
    // four values; a new figure has to be added in both places.
    const struct {
        const char* caption;
        const char* tint;
    } stats[] = {
        {"Фонд зарплат", "accent"},
        {"Эффективность сервиса", "primary"},
        {"Скорость разгрузки", "info"},
        {"Снижение потерь", "primary"},
    };
    for (const auto& s : stats) {
        KitPanel* stat = UiFactory::stat(s.caption, {}, s.tint);
        stat->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // Depends on UiFactory::stat putting the value label second in the panel's body, after the
        // caption. The cast is not checked at run time, so a change to that layout has to be
        // followed here.
        summary_values_.push_back(static_cast<KitLabel*>(stat->body()->itemAt(1)->widget()));
        grid->add(stat);
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    content->addWidget(holder);
}

void StaffScreen::_refresh_summary(const StaffSummaryModel& m) {
    // Also stops when the four labels are not there, since the lines below index them directly.
    if (summary_shown_ == m || summary_values_.size() != 4) return;
    summary_values_[0]->setText(per_day(m.payroll));
    summary_values_[1]->setText(factor(m.service_factor));
    summary_values_[2]->setText(factor(m.loader_factor));
    summary_values_[3]->setText(loss_percent(m.loss_reduction));
    summary_shown_ = m;
}

// Sellers and loaders show a factor and any other role the loss reduction, the same split as in
// describe_roles. A count of 2 with a reduction of 0.1 ends in "· 2 · потери −10%".
QString StaffScreen::_role_headline(const RoleHintModel& r) {
    QString effect;
    if (r.role == Econ::ROLE_SELLER)
        effect = "сервис " + factor(r.effect);
    else if (r.role == Econ::ROLE_LOADER)
        effect = "разгрузка " + factor(r.effect);
    else
        effect = "потери " + loss_percent(r.effect);
    return QString("%1 · %2 · %3").arg(qs(r.title)).arg(r.count).arg(effect);
}

void StaffScreen::_build_roles(QVBoxLayout* content) {
    KitPanel* panel = UiFactory::panel("soft");
    panel->setObjectName("RoleHints");
    QVBoxLayout* column = panel->body();
    column->setSpacing(8);
    column->addWidget(UiFactory::label("Зачем нужна каждая роль", 14, UiFactory::p("text")));
    // The roles, their icons and descriptions stay; only the headlines follow the team.
    for (const RoleHintModel& r : describe_roles(game().staff())) {
        QHBoxLayout* row = UiFactory::hbox(8);
        KitLabel* icon = UiFactory::label(qs(r.icon), 18, key_color(role_color_key(r.role)));
        icon->setMinimumWidth(24);
        row->addWidget(icon, 0, Qt::AlignTop);
        QVBoxLayout* words = UiFactory::vbox(2);
        // Created without text; _refresh_roles writes the headline, since the count and the effect
        // change with the team.
        KitLabel* head = UiFactory::title({}, 14);
        head->setObjectName("RoleHeadline");
        head->setWordWrap(true);
        words->addWidget(head);
        // Kept in the order of describe_roles, because _refresh_roles pairs headlines and models
        // by index alone.
        role_heads_.push_back(head);
        words->addWidget(
            UiFactory::label(qs(r.description), 12, UiFactory::p("text_dim"), Qt::AlignLeft, true));
        row->addLayout(words, 1);
        column->addLayout(row);
    }
    content->addWidget(panel);
}

void StaffScreen::_refresh_roles(const std::vector<RoleHintModel>& roles) {
    // Different sizes would break the pairing by index, so the headlines are then left as they are
    // and the model is not remembered.
    if (roles_shown_ == roles || roles.size() != role_heads_.size()) return;
    for (std::size_t i = 0; i < roles.size(); ++i)
        role_heads_[i]->setText(_role_headline(roles[i]));
    roles_shown_ = roles;
}

// --- Team ---

void StaffScreen::_fill_team_head(QVBoxLayout* box, const TeamModel& team) {
    QHBoxLayout* row = UiFactory::hbox(8);
    KitLabel* heading = UiFactory::title("Команда", 20);
    heading->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(heading, 1);
    // The chip turns to the warning colour as soon as the limit is reached: with a limit of 6, 5
    // is still "primary" and 6 is "warning".
    KitPanel* chip = UiFactory::chip(QString("%1/%2").arg(team.count).arg(team.max),
                                     UiFactory::p(team.count < team.max ? "primary" : "warning"));
    chip->setObjectName("TeamChip");
    row->addWidget(chip, 0, Qt::AlignVCenter);
    box->addLayout(row);
}

void StaffScreen::_fill_team_tail(QVBoxLayout* box, const TeamModel& team) {
    // Three cases: nobody hired gives the empty state, a full team gives the note on dismissal,
    // and anything between adds nothing, leaving the box empty as _refresh_block cleared it. The
    // empty case is tested first, so it would win even with a limit of 0.
    if (team.count == 0) {
        box->addWidget(UiFactory::empty_state(
            "В магазине пока никого нет. Наймите первого сотрудника из кандидатов ниже.", "●"));
        return;
    }
    if (team.count < team.max) return;
    KitLabel* full = UiFactory::label(
        QString("Команда укомплектована: %1 из %2. Чтобы нанять нового, увольте кого-то.")
            .arg(team.count)
            .arg(team.max),
        12, UiFactory::p("text_dim"), Qt::AlignLeft, true);
    full->setObjectName("TeamFull");
    box->addWidget(full);
}

// Builds the whole card from the model alone, so the same function serves both a new card and one
// that takes over another employee's place. The number of rows varies, as the tired line is only
// there when needed.
CardModel StaffScreen::_employee_card(const EmployeeModel& e) {
    const QColor role = key_color(role_color_key(e.role));
    // One colour for both the fatigue label and its bar, so they cannot disagree.
    const QColor tired = UiTheme::tone_color(qs(fatigue_tone(e.fatigue)));
    CardModel card;
    card.panel = "card";
    card.spacing = 8;

    CardRow head;
    CardItem icon = CardItem::of_texts({{qs(e.icon), 22, role, false, false, {}}}, 1, 0);
    icon.min_width = 28;
    head.items.push_back(std::move(icon));
    // The three word forms follow Russian counting: 1 день, 2 дня, 5 дней.
    head.items.push_back(CardItem::of_texts(
        {{qs(e.name), 17, UiFactory::p("text"), true, true, "EmployeeName"},
         {QString("%1 · %2 в команде")
              .arg(qs(e.title), count_text(e.days_worked, "день", "дня", "дней")),
          12, UiFactory::p("text_dim"), false, true, "EmployeeDays"}}));
    head.items.push_back(CardItem::of_chip(
        {qs(skill_dots(e.skill)), key_color(skill_color_key(e.skill)), false, {}, "SkillDots"}));
    card.rows.push_back(std::move(head));

    CardRow pay;
    pay.items.push_back(CardItem::of_texts(
        {{QString("Навык %1/%2 · зарплата").arg(e.skill).arg(Econ::STAFF_MAX_SKILL),
          14,
          UiFactory::p("text_dim"),
          false,
          false,
          {}}}));
    pay.items.push_back(CardItem::of_texts(
        {{per_day(e.salary), 14, UiFactory::p("accent"), true, false, "EmployeeSalary"}}, 1, 0));
    card.rows.push_back(std::move(pay));

    CardRow fatigue;
    CardItem label = CardItem::of_texts({{QString("Усталость %1%").arg(std::lround(e.fatigue)), 12,
                                          tired, false, false, "Fatigue"}},
                                        1, 0);
    label.min_width = 120;
    fatigue.items.push_back(std::move(label));
    // The bar is given a fraction while the label shows whole percent: 37.6 is written as 38% and
    // drawn as 0.376. describe_employee has already held fatigue to 0..100, so the fraction stays
    // within 0..1.
    fatigue.items.push_back(CardItem::of_bar(e.fatigue / 100.0, tired, 8));
    card.rows.push_back(std::move(fatigue));

    if (e.fatigue > Econ::STAFF_FATIGUE_EFFICIENCY) {
        CardRow warn;
        warn.items.push_back(
            CardItem::of_texts({{"Сотрудник устал: эффективность снижена — отправьте отдохнуть.",
                                 12, UiFactory::p("warning"), false, true, "TiredLine"}}));
        card.rows.push_back(std::move(warn));
    }

    CardRow actions;
    // At the highest skill the button stays in its place but is disabled, and its text tells why
    // instead of giving a price.
    const bool at_max = e.skill >= Econ::STAFF_MAX_SKILL;
    // The ids "train", "rest" and "fire" are what _on_employee_action compares against; an id
    // changed only here would make the button do nothing.
    CardButton train = CardButton::of(
        "train", at_max ? QString("Навык макс.") : QString("Обучить · %1").arg(money(e.train_cost)),
        "secondary");
    train.enabled = !at_max;
    CardButton rest = CardButton::of(
        "rest", QString("Отдых · %1").arg(money(StaffManager::REST_COST)), "secondary");
    // Fatigue of 0.9 leaves the button off, 1.0 turns it on.
    rest.enabled = e.fatigue >= 1.0;
    // Has to run before the moves below, which hand both buttons over to the row.
    for (CardButton* b : {&train, &rest}) b->min_height = 52;
    actions.items.push_back(CardItem::of_button(std::move(train), 1));
    actions.items.push_back(CardItem::of_button(std::move(rest), 1));
    card.rows.push_back(std::move(actions));

    CardRow fire;
    fire.items.push_back(
        CardItem::of_button(CardButton::of("fire", "Уволить сотрудника", "ghost"), 1));
    card.rows.push_back(std::move(fire));
    return card;
}

void StaffScreen::_refresh_employees() {
    // No empty state is passed, because _fill_team_tail already shows the message for a team of
    // nobody.
    _refresh_cards(employees_, describe_employees(game().state()), {},
                   [this](int index, const EmployeeModel& m) {
                       auto* card = new PaintedCard(_employee_card(m));
                       card->setObjectName("EmployeeCard");
                       // The handler captures the place, not the employee, since the card is later
                       // reused for whoever stands there. With the screen as the receiver, the
                       // connection ends when the screen is destroyed.
                       connect(
                           card, &PaintedCard::action_triggered, this,
                           [this, index](const QString& id) { _on_employee_action(index, id); });
                       return card;
                   });
}

// Brings a column of cards in line with new models while reusing the cards already there, so a
// changed figure only repaints a card. Going from five models to three deletes the last two cards
// and gives the first three their new models; going from three to five updates three and adds two.
template <class Model, class Make>
void StaffScreen::_refresh_cards(CardList<Model>& list, std::vector<Model> models,
                                 const EmptyState& empty, const Make& make) {
    if (list.shown == models) return;
    // The empty state, or cards following it, stand on an emptied column.
    if (!list.shown || list.shown->empty() || models.empty()) {
        clear_layout(list.box);
        // The pointers go together with the widgets; any left here would be counted as cards to
        // reuse in the loops below.
        list.cards.clear();
        if (models.empty() && !empty.text.isEmpty())
            list.box->addWidget(UiFactory::empty_state(empty.text, empty.glyph));
    }
    // A card keeps its place in the list and takes the model now shown there; the actions of
    // a card read the model of their place when tapped.
    while (list.cards.size() > models.size()) {
        // Taken from the back, so the cards that remain keep the indices their handlers captured.
        // Deleting a widget also removes it from its layout.
        delete list.cards.back().data();
        list.cards.pop_back();
    }
    for (std::size_t i = 0; i < models.size(); ++i) {
        if (i < list.cards.size()) {
            // The pointer is tested because a card may have been destroyed elsewhere; its place is
            // then passed over.
            if (PaintedCard* card = list.cards[i]) card->set_model(card_of(models[i]));
            continue;
        }
        // The index given here stays with the card for life. Cards are added only at the end, so
        // it matches the card's position both in the box and in the shown models.
        PaintedCard* card = make(static_cast<int>(i), models[i]);
        list.box->addWidget(card);
        list.cards.emplace_back(card);
    }
    // Done last, as the loop above still reads the models. From here on taps are resolved against
    // the new list.
    list.shown = std::move(models);
}

// This overload and the next let _refresh_cards pick the right card by the model's type, without
// knowing which list it is working on.
CardModel StaffScreen::card_of(const EmployeeModel& m) {
    return _employee_card(m);
}

CardModel StaffScreen::card_of(const CandidateModel& m) {
    return _candidate_card(m);
}

// --- Candidates ---

CardModel StaffScreen::_candidate_card(const CandidateModel& c) {
    CardModel card;
    card.panel = "soft";
    card.spacing = 6;

    CardRow head;
    CardItem icon = CardItem::of_texts(
        {{qs(c.icon), 20, key_color(role_color_key(c.role)), false, false, {}}}, 1, 0);
    icon.min_width = 26;
    head.items.push_back(std::move(icon));
    head.items.push_back(
        CardItem::of_texts({{qs(c.name), 16, UiFactory::p("text"), true, true, "CandidateName"},
                            {qs(c.title), 12, UiFactory::p("text_dim"), false, false, {}}}));
    head.items.push_back(CardItem::of_chip(
        {qs(skill_dots(c.skill)), key_color(skill_color_key(c.skill)), false, {}, "SkillDots"}));
    card.rows.push_back(std::move(head));

    CardRow pay;
    pay.items.push_back(
        CardItem::of_texts({{"Зарплата", 14, UiFactory::p("text_dim"), false, false, {}}}));
    pay.items.push_back(CardItem::of_texts(
        {{per_day(c.salary), 14, UiFactory::p("accent"), true, false, "CandidateSalary"}}, 1, 0));
    card.rows.push_back(std::move(pay));

    // A role without a description gets no row at all, rather than an empty one.
    if (!c.description.empty()) {
        CardRow about;
        about.items.push_back(CardItem::of_texts(
            {{qs(c.description), 12, UiFactory::p("text_dim"), false, true, {}}}));
        card.rows.push_back(std::move(about));
    }

    // The count and the limit come from the model, not from the game, so the button shows the same
    // team size as the chip from the same refresh.
    const bool full = c.count >= c.max;
    CardButton hire =
        full ? CardButton::of("hire", QString("Мест нет (%1/%2)").arg(c.count).arg(c.max),
                              "secondary")
             : CardButton::of("hire", QString("Нанять · %1").arg(money(c.salary)), "primary");
    // A candidate without an id cannot be named to the staff service, so the button is off even
    // when there is room.
    hire.enabled = !full && !c.id.empty();
    hire.min_height = 50;
    hire.font_size = 16;
    CardRow action;
    action.items.push_back(CardItem::of_button(std::move(hire), 1));
    card.rows.push_back(std::move(action));
    return card;
}

void StaffScreen::_refresh_candidates(const TeamModel& team) {
    _refresh_cards(candidates_, describe_candidates(game().staff().get_candidates(), team),
                   {"Свободных кандидатов нет. Загляните на экран персонала позже.", "◇"},
                   [this](int index, const CandidateModel& m) {
                       auto* card = new PaintedCard(_candidate_card(m));
                       card->setObjectName("CandidateCard");
                       // The action's id is ignored, because a candidate card has a single button.
                       connect(card, &PaintedCard::action_triggered, this,
                               [this, index](const QString&) { _on_candidate_action(index); });
                       return card;
                   });
}

// --- Actions ---

void StaffScreen::_on_employee_action(int index, const QString& id) {
    // The index was captured when the card was made, so it is checked against the list shown now
    // before it is used.
    if (!employees_.shown || index < 0 || index >= static_cast<int>(employees_.shown->size()))
        return;
    // A copy, because a refresh while the action runs would replace the shown list and leave a
    // reference into it dangling.
    const std::string employee = (*employees_.shown)[static_cast<std::size_t>(index)].id;
    StaffManager& staff = game().staff();
    if (id == "train") {
        const ActionResult r = staff.train(employee);
        act(r, fallback_for(r));
    } else if (id == "rest") {
        const ActionResult r = staff.rest(employee);
        act(r, fallback_for(r));
    } else if (id == "fire") {
        // Training and rest act at once; dismissal goes through a question first, and the service
        // is called only from its answer.
        ask_dismissal(index);
    }
}

// Opens the dismissal question for the employee at that place and returns its sheet, or null when
// the place does not exist.
Sheet* StaffScreen::ask_dismissal(int index) {
    if (!employees_.shown || index < 0 || index >= static_cast<int>(employees_.shown->size()))
        return nullptr;
    const EmployeeModel& e = (*employees_.shown)[static_cast<std::size_t>(index)];
    // The answer comes later, when the list may have changed and the place may belong to somebody
    // else. Keeping the id means that the person named in the question is the one dismissed.
    const std::string employee = e.id;
    return UiFactory::confirm(
        this, "Уволить сотрудника?",
        QString("%1 (%2) покинет команду. Место освободится, фонд зарплат уменьшится.")
            .arg(qs(e.name), qs(e.title)),
        [this, employee] {
            const ActionResult r = game().staff().fire(employee);
            act(r, fallback_for(r));
        },
        "Уволить", true);
}

void StaffScreen::_on_candidate_action(int index) {
    // The place is resolved at the moment of the tap: if the first of three candidates has left
    // the list, card 0 now stands for the former second and hires that one.
    if (!candidates_.shown || index < 0 || index >= static_cast<int>(candidates_.shown->size()))
        return;
    const ActionResult r =
        game().staff().hire((*candidates_.shown)[static_cast<std::size_t>(index)].id);
    act(r, fallback_for(r));
}

}  // namespace dvl::ui
