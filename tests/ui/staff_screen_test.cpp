// The staff screen as the player meets it: the summary and the role hints of a new game, the
// employee cards in their states, hiring up to the limit, training, rest and dismissal behind
// its confirmation, every refusal as one bad toast that changes nothing, and the store's goal
// of a team reached from here.

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <nlohmann/json.hpp>

#include "content/catalog.h"
#include "core/econ.h"
#include "game/game_state.h"
#include "services/economy_manager.h"
#include "services/save_manager.h"
#include "services/staff_manager.h"
#include "ui/screens/staff_screen.h"
#include "ui/screens/store_screen.h"
#include "ui_test_support.h"

using namespace dvl::ui;
using namespace dvl::ui::test;

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// Expected amounts go through the game's own formatter, so these tests check which amount is shown
// and not how money is written.
QString money_text(double value) {
    return qs(dvl::Econ::format_money(value));
}

}  // namespace

// Each test starts a fresh game in init(), opens the screen with open_staff() and acts through
// taps on the painted cards. It then compares what is shown with the records in the game's state.
// Cards are looked up again after a change, unless a test wants the old one on purpose.
class StaffScreenTest : public QObject, public KitGame {
    Q_OBJECT

    StaffScreen* screen = nullptr;

    void open_staff() {
        router->add_default_scenes();
        // Both factories are assigned after add_default_scenes(), so the real screens replace
        // anything it registered under these paths. The store has to be real as well, because the
        // goal test ends on it.
        router->scenes["scenes/staff"] = [](dvl::Game& g, const QString& p) {
            return new StaffScreen(g, p);
        };
        router->scenes["scenes/store"] = [](dvl::Game& g, const QString& p) {
            return new StoreScreen(g, p);
        };
        router->replace_scene("scenes/staff");
        screen = router->screen<StaffScreen>();
        end_frame();
    }
    // Edits the saved game and loads it back, on the device's save files.
    void load_edited_save(const std::function<void(nlohmann::json& game)>& edit) {
        // The current game is written and flushed first, so the file read next holds it in full.
        // The edit then touches only the fields a test needs, and the rest stays a valid save.
        QVERIFY(game->save()->save_game() && game->save()->flush());
        nlohmann::json data = dvl::SaveManager::read_json_file(game->save()->save_path());
        edit(data["game"]);
        QVERIFY(game->save()->load_data(data));
        // The frame lets the screen take in the loaded game, and toasts raised on the way are
        // dropped so that a test sees only those of its own action.
        end_frame();
        clear_toasts();
    }

    // Hidden cards are left out, so the size of the list is the number of cards the player can
    // see. The tests rely on its order as well: the first candidate card stands for the first
    // candidate of the service.
    QList<PaintedCard*> cards(const char* name) const {
        QList<PaintedCard*> out;
        for (PaintedCard* c : screen->findChildren<PaintedCard*>(name))
            if (c->isVisibleTo(screen)) out << c;
        return out;
    }
    QList<PaintedCard*> employees() const { return cards("EmployeeCard"); }
    QList<PaintedCard*> candidates() const { return cards("CandidateCard"); }
    // Scrolls the page until the card's action is in view, and taps it.
    void tap_action(PaintedCard* card, const QString& id) {
        QVERIFY(card);
        // A negative index means the card has no such action; the id is then printed with the
        // failure.
        const int index = card->action_index(id);
        QVERIFY2(index >= 0, qPrintable(id));
        QScrollArea* area = screen->scroll_area();
        // The action's rectangle is in the card's coordinates, while ensureVisible() wants those
        // of the scrolled content, hence the mapping. The vertical margin of 80 keeps the button
        // away from the edge of the view. The frame must end before the tap, since centre_of() has
        // to see the card where scrolling left it.
        const QPoint at = card->mapTo(area->widget(), card->action_rect(index).center());
        area->ensureVisible(at.x(), at.y(), 10, 80);
        end_frame();
        tap(router->window, centre_of(card, index));
        end_frame();
    }
    void tap_widget(QWidget* w) {
        QVERIFY(w);
        tap(router->window, centre_of(w));
        end_frame();
    }
    // A missing line comes back as a readable placeholder, so a comparison fails with the name of
    // the line instead of reading from an empty list.
    QString card_line(PaintedCard* card, const QString& name) const {
        const auto lines = card->texts_named(name);
        return lines.empty() ? QString("<no %1>").arg(name) : lines.front().text;
    }
    QColor card_line_color(PaintedCard* card, const QString& name) const {
        const auto lines = card->texts_named(name);
        return lines.empty() ? QColor() : lines.front().color;
    }
    // The card must have an action with this id, because the index is passed on without a check of
    // its own.
    const CardButton& button(PaintedCard* card, const QString& id) const {
        return card->action(card->action_index(id));
    }
    // Looks for a QLabel with exactly this text, not a part of it. Lines painted on a card are not
    // labels; the tests read those through texts() and texts_named().
    bool shows(const QString& text) const {
        for (QLabel* l : screen->findChildren<QLabel*>())
            if (l->text() == text && l->isVisibleTo(screen)) return true;
        return false;
    }

    QList<std::pair<QString, QColor>> toasts() const {
        QList<std::pair<QString, QColor>> out;
        for (KitPanel* t : screen->findChildren<KitPanel*>("Toast"))
            if (KitLabel* l = t->findChild<KitLabel*>()) out.push_back({l->text(), l->color()});
        return out;
    }
    // The one toast over the screen, as "text (tone)"; every toast, when there is not one.
    QString only_toast() const {
        const auto all = toasts();
        QStringList out;
        for (const auto& [text, color] : all) {
            // The tone is worked back from the label's colour, and "?" stands for a colour that is
            // none of the three. Since all toasts are joined, comparing with one expected text
            // also proves that there is exactly one: none gives an empty string, two give a "; "
            // between them.
            QString tone = "?";
            for (const char* t : {"good", "bad", "info"})
                if (color == UiTheme::tone_color(t)) tone = t;
            out << QString("%1 (%2)").arg(text, tone);
        }
        return out.join("; ");
    }
    void clear_toasts() {
        // Deleted at once rather than with deleteLater(), so the next toasts() cannot find them.
        // findChildren() returned its own list, which stays valid while the panels go.
        for (KitPanel* t : screen->findChildren<KitPanel*>("Toast")) delete t;
    }
    // The whole team as one string: comparing it before and after an action catches a change in
    // any saved field of any employee.
    std::string staff_json() const { return nlohmann::json(game->state().data().staff).dump(); }

  private Q_SLOTS:
    void init() { start_on_device(); }
    void cleanup() {
        screen = nullptr;
        stop();
    }

    // A new game: one seller, the figures the staff service gives, three candidates.
    void a_new_game_shows_its_one_seller_and_three_candidates() {
        open_staff();
        QCOMPARE(screen->subtitle_label()->text(),
                 QString("День 1 · %1 · команда 1/8").arg(money_text(1000)));
        QVERIFY(shows(QString("%1 / день").arg(money_text(30))));
        QVERIFY(shows("×1.07"));
        QVERIFY(shows("×1.00"));
        QVERIFY(shows("−0%"));
        QVERIFY(shows("Продавец · 1 · сервис ×1.07"));
        QVERIFY(shows("Грузчик · 0 · разгрузка ×1.00"));
        QVERIFY(shows("Менеджер · 0 · потери −0%"));
        QVERIFY(shows("1/8"));
        QCOMPARE(employees().size(), 1);
        PaintedCard* e = employees().front();
        QCOMPARE(card_line(e, "EmployeeDays"), QString("Продавец · 0 дней в команде"));
        QVERIFY(e->texts().contains("●●○○○"));
        QVERIFY(e->texts().contains(QString("Обучить · %1").arg(money_text(200))));
        // Fatigue is what opens the rest button. A new employee has none, so it is closed here,
        // while the refusal test sets only the fatigue to 33 and finds it open.
        QVERIFY(!button(e, "rest").enabled);
        QVERIFY(e->texts_named("TiredLine").empty());
        QCOMPARE(candidates().size(), 3);
        // Card and candidate are compared by position, so the cards must keep the order of the
        // service. The price on the button is the candidate's salary for one day, the same sum
        // that the refusal for lack of money counts with.
        const auto offered = game->staff().get_candidates();
        for (int i = 0; i < 3; ++i) {
            PaintedCard* c = candidates()[i];
            QCOMPARE(card_line(c, "CandidateName"), qs(offered[i].name));
            const CardButton& hire = button(c, "hire");
            QCOMPARE(hire.text, QString("Нанять · %1").arg(money_text(offered[i].salary)));
            QVERIFY(hire.enabled);
            QCOMPARE(hire.variant, QString("primary"));
        }
    }

    // Hiring fills the team one by one, each hire told once by the service; at the limit the
    // chip turns to the warning colour, the full line shows and every hire button is closed.
    // A hire button tapped on a picture older than the team is refused and changes nothing.
    void hiring_up_to_the_limit() {
        open_staff();
        // The count starts at 2 because a new game already has one seller; up to the limit of 8
        // that makes seven hires.
        for (int count = 2; count <= dvl::Econ::STAFF_MAX; ++count) {
            // A copy taken before the tap: the toast and the new record are checked against the
            // candidate who was on offer at that moment.
            const auto offered = game->staff().get_candidates();
            tap_action(candidates().front(), "hire");
            QCOMPARE(int(game->state().data().staff.size()), count);
            const auto& hired = game->state().data().staff.back();
            QCOMPARE(only_toast(),
                     QString("Нанят %1 (%2) (good)")
                         .arg(qs(offered[0].name),
                              qs(std::string(dvl::Econ::role_title(offered[0].role)))));
            clear_toasts();
            QCOMPARE(hired.name, offered[0].name);
            QCOMPARE(employees().size(), count);
        }
        QVERIFY(shows("8/8"));
        // Chips that are not visible to the screen are skipped, as only the one the player sees
        // has to carry the warning colour.
        for (KitPanel* chip : screen->findChildren<KitPanel*>("TeamChip")) {
            if (!chip->isVisibleTo(screen)) continue;
            QCOMPARE(label_color(chip->findChild<QLabel*>()), UiFactory::p("warning"));
        }
        QVERIFY(shows("Команда укомплектована: 8 из 8. Чтобы нанять нового, увольте кого-то."));
        for (PaintedCard* c : candidates()) {
            QCOMPARE(button(c, "hire").text, QString("Мест нет (8/8)"));
            QVERIFY(!button(c, "hire").enabled);
        }
        // Tapping a closed button does nothing at all: there is no refusal toast and the money
        // stays the same.
        const double money = game->state().data().money;
        tap_action(candidates().front(), "hire");
        QCOMPARE(toasts().size(), 0);
        QCOMPARE(game->state().data().money, money);

        // One seat frees, the screen offers it, and the team fills again behind its back.
        game->staff().fire(game->state().data().staff.back().id);
        end_frame();
        clear_toasts();
        PaintedCard* card = candidates().front();
        QVERIFY(button(card, "hire").enabled);
        // No frame ends after this hire, so the card still offers a seat although the team is back
        // at eight.
        QVERIFY(game->staff().hire("cand_2").ok);
        // Taken after the service's own hire, so the comparison below covers only the refused one.
        const std::string team = staff_json();
        const double before = game->state().data().money;
        // Triggered directly, because tap_action() ends a frame before it taps and would let the
        // screen catch up with the full team.
        QVERIFY(card->trigger(card->action_index("hire")));
        // Two toasts are expected, in this order: the service's hire made behind the screen, then
        // the refusal of the stale button.
        QCOMPARE(only_toast(),
                 QString("Нанят %1 (%2) (good); Больше 8 сотрудников нанять нельзя (bad)")
                     .arg(qs(game->state().data().staff.back().name),
                          qs(std::string(
                              dvl::Econ::role_title(game->state().data().staff.back().role)))));
        QCOMPARE(staff_json(), team);
        QCOMPARE(game->state().data().money, before);
    }

    // Every refusal of the service is one bad toast with its message; money and team stay.
    void refusals_change_nothing_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<double>("money");
        QTest::addColumn<QString>("message");
        // Each row gives the money in hand and the missing part. Training the new game's seller
        // costs 200, so with 120 in hand 80 is missing; for rest, 10 in hand and 5 missing add up
        // to its price of 15.
        QTest::newRow("training short of money")
            << "train" << 120.0 << QString("Не хватает %1 на обучение").arg(money_text(80));
        QTest::newRow("rest short of money")
            << "rest" << 10.0 << QString("Не хватает %1 на отдых").arg(money_text(5));
        // The placeholder stays open here, because the salary is known only once the game runs;
        // the test fills it in with the salary less the 5 in hand.
        QTest::newRow("hire short of the first day")
            << "hire" << 5.0 << QString("Не хватает %1 на первый день");
    }
    void refusals_change_nothing() {
        QFETCH(QString, action);
        QFETCH(double, money);
        QFETCH(QString, message);
        open_staff();
        // Fatigue of 33 opens the rest button, which leaves the money as the only thing in the
        // way.
        load_edited_save([money](nlohmann::json& g) {
            g["money"] = money;
            g["staff"][0]["fatigue"] = 33.0;
        });
        const std::string team = staff_json();
        PaintedCard* card = action == "hire" ? candidates().front() : employees().front();
        if (action == "hire") {
            const double salary = game->staff().get_candidates().front().salary;
            message = message.arg(money_text(salary - money));
        }
        // Lack of money does not close the button. The tap has to reach the service, and the
        // refusal comes from there with the missing sum.
        QVERIFY(button(card, action).enabled);
        tap_action(card, action);
        QCOMPARE(only_toast(), message + " (bad)");
        QCOMPARE(staff_json(), team);
        QCOMPARE(game->state().data().money, money);
    }

    // A day's work makes rest possible; resting wipes the fatigue and the days worked, costs
    // its price and is told once.
    void rest_after_a_day() {
        open_staff();
        QVERIFY(!button(employees().front(), "rest").enabled);
        // One full day is simulated and then turned over; after it the seller has 11% fatigue and
        // one day in the team.
        game->economy().simulate_day();
        game->economy().next_day();
        end_frame();
        clear_toasts();
        // The card is looked up again once the frame has ended, so it is the one that shows the
        // day just played.
        PaintedCard* e = employees().front();
        QCOMPARE(card_line(e, "Fatigue"), QString("Усталость 11%"));
        QCOMPARE(card_line(e, "EmployeeDays"), QString("Продавец · 1 день в команде"));
        QVERIFY(button(e, "rest").enabled);
        const double money = game->state().data().money;
        tap_action(e, "rest");
        QCOMPARE(only_toast(),
                 QString("%1 отдохнул (good)").arg(qs(game->state().data().staff[0].name)));
        QCOMPARE(game->state().data().money, money - dvl::StaffManager::REST_COST);
        // The days in the team count from the last rest, so this line falls back to 0 together
        // with the fatigue, and the button closes again.
        e = employees().front();
        QCOMPARE(card_line(e, "Fatigue"), QString("Усталость 0%"));
        QCOMPARE(card_line(e, "EmployeeDays"), QString("Продавец · 0 дней в команде"));
        QVERIFY(!button(e, "rest").enabled);
    }

    // Training raises the skill and the salary by the service's rule; at the top the button
    // closes.
    void training_to_the_top() {
        open_staff();
        // Skill 4 is one step below the top, so a single training reaches it. The price depends on
        // the skill: 310 here against 200 for the new game's seller at skill 2.
        load_edited_save([](nlohmann::json& g) { g["staff"][0]["skill"] = 4; });
        PaintedCard* e = employees().front();
        QVERIFY(e->texts().contains(QString("Обучить · %1").arg(money_text(310))));
        const double money = game->state().data().money;
        tap_action(e, "train");
        const auto& trained = game->state().data().staff[0];
        QCOMPARE(trained.skill, 5);
        QCOMPARE(game->state().data().money, money - 310);
        QCOMPARE(only_toast(), QString("%1 обучен: навык 5 (good)").arg(qs(trained.name)));
        e = employees().front();
        QVERIFY(e->texts().contains("●●●●●"));
        QCOMPARE(button(e, "train").text, QString("Навык макс."));
        QVERIFY(!button(e, "train").enabled);
        QVERIFY(e->texts().contains(QString("Навык 5/5 · зарплата")));
        // Compared with the salary in the trained record, so the test follows the service's rule
        // for the raise without repeating it.
        QCOMPARE(card_line(e, "EmployeeSalary"),
                 QString("%1 / день").arg(money_text(trained.salary)));
    }

    // The fatigue's colour and the tiredness line by the level, and the limits of a record.
    void fatigue_and_record_limits_data() {
        QTest::addColumn<double>("fatigue");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("tone");
        QTest::addColumn<bool>("tired_line");
        // The rows stand on the edges of the levels: 39 is still good, 40 already a warning, 70
        // already bad. The tiredness line is separate from the colour, since 70 is bad without it
        // and 77 has it. A saved 130 is shown as 100%.
        QTest::newRow("39") << 39.0 << "Усталость 39%"
                            << "good" << false;
        QTest::newRow("40") << 40.0 << "Усталость 40%"
                            << "warn" << false;
        QTest::newRow("70") << 70.0 << "Усталость 70%"
                            << "bad" << false;
        QTest::newRow("77") << 77.0 << "Усталость 77%"
                            << "bad" << true;
        QTest::newRow("above 100") << 130.0 << "Усталость 100%"
                                   << "bad" << true;
    }
    void fatigue_and_record_limits() {
        QFETCH(double, fatigue);
        QFETCH(QString, label);
        QFETCH(QString, tone);
        QFETCH(bool, tired_line);
        open_staff();
        load_edited_save([fatigue](nlohmann::json& g) {
            g["staff"][0]["fatigue"] = fatigue;
            g["staff"][0]["name"] = "";
            g["staff"][0]["skill"] = 9;
        });
        PaintedCard* e = employees().front();
        QCOMPARE(card_line(e, "Fatigue"), label);
        QCOMPARE(card_line_color(e, "Fatigue"), UiTheme::tone_color(tone));
        QCOMPARE(!e->texts_named("TiredLine").empty(), tired_line);
        QCOMPARE(card_line(e, "EmployeeName"), QString("Сотрудник"));
        QVERIFY(e->texts().contains("●●●●●"));
    }

    // A record is read with the defaults and limits of the screen, whatever reached it.
    void a_record_is_read_with_its_defaults_and_limits() {
        // Every field is out of range or unknown. The role "courier" has no entry, so title, icon
        // and colour take their general values. A salary of 0 becomes the base salary, fatigue 130
        // is cut to 100 and -2 days become 0.
        dvl::EmployeeRecord odd;
        odd.name = "";
        odd.role = "courier";
        odd.skill = 9;
        odd.salary = 0.0;
        odd.fatigue = 130.0;
        odd.days_worked = -2;
        const EmployeeModel e = describe_employee(odd);
        QCOMPARE(qs(e.name), QString("Сотрудник"));
        QCOMPARE(qs(e.title), QString("Сотрудник"));
        QCOMPARE(qs(e.icon), QString("●"));
        QCOMPARE(e.skill, dvl::Econ::STAFF_MAX_SKILL);
        QCOMPARE(e.salary, dvl::Econ::BASE_SALARY);
        QCOMPARE(e.fatigue, 100.0);
        QCOMPARE(e.days_worked, 0);
        QCOMPARE(qs(role_color_key(e.role)), QString("text_dim"));

        // An empty role is read as a seller and skill 0 is raised to 1. The salary, which is not
        // set here, must then be the catalog's for that role and that raised skill.
        dvl::CandidateRecord nameless;
        nameless.id = "";
        nameless.role = "";
        nameless.skill = 0;
        const std::vector<CandidateModel> c = describe_candidates({nameless}, {1, 8});
        QCOMPARE(qs(c[0].name), QString("Кандидат"));
        QCOMPARE(qs(c[0].role), QString("seller"));
        QCOMPARE(c[0].skill, 1);
        QCOMPARE(c[0].salary, dvl::Catalog::role("seller")->salary_for_skill(1));
        // The card is built from the model alone, with neither a game nor a screen open.
        PaintedCard card(StaffScreen::_candidate_card(c[0]));
        QVERIFY(!card.action(card.action_index("hire")).enabled);
        // Always five dots, with as many filled as the skill: 0 fills none and 3 gives three
        // filled and two empty.
        QCOMPARE(qs(skill_dots(0)), QString("○○○○○"));
        QCOMPARE(qs(skill_dots(3)), QString("●●●○○"));
    }

    // Dismissal asks first: cancelling keeps the employee; confirming lets them go, told once,
    // with new candidates and the empty team's hint.
    void dismissal_behind_its_confirmation() {
        open_staff();
        // Copied, because the record is gone once the dismissal is confirmed and the toast still
        // has to be checked against the name.
        const std::string name = game->state().data().staff[0].name;
        tap_action(employees().front(), "fire");
        Sheet* layer = screen->findChild<Sheet*>();
        QVERIFY(layer && layer->isVisible());
        QVERIFY(shows("Уволить сотрудника?"));
        QVERIFY(shows(QString("%1 (Продавец) покинет команду. Место освободится, фонд зарплат "
                              "уменьшится.")
                          .arg(qs(name))));
        QCOMPARE(screen->findChild<KitButton*>("ConfirmOk")->text(), QString("Уволить"));
        tap_widget(screen->findChild<KitButton*>("ConfirmCancel"));
        // The sheet may take a while to close, so this check runs the event loop until the
        // question is gone. Only then is it certain that cancelling left the team alone and raised
        // no toast.
        QTRY_VERIFY(!shows("Уволить сотрудника?"));
        QCOMPARE(int(game->state().data().staff.size()), 1);
        QCOMPARE(toasts().size(), 0);

        // Kept from before the dismissal to show that a confirmed one brings a different list of
        // candidates; the card check at the end proves that the screen shows the new list.
        const auto offered = game->staff().get_candidates();
        tap_action(employees().front(), "fire");
        tap_widget(screen->findChild<KitButton*>("ConfirmOk"));
        QVERIFY(game->state().data().staff.empty());
        QCOMPARE(only_toast(), QString("%1 уволен (info)").arg(qs(name)));
        QCOMPARE(employees().size(), 0);
        QVERIFY(
            shows("В магазине пока никого нет. Наймите первого сотрудника из кандидатов ниже."));
        QVERIFY(shows("0/8"));
        QVERIFY(game->staff().get_candidates() != offered);
        QCOMPARE(card_line(candidates().front(), "CandidateName"),
                 qs(game->staff().get_candidates().front().name));
    }

    // The store's third goal, a team of two, is reached by hiring here.
    void the_team_goal_is_reached_by_hiring() {
        open_staff();
        // Money and shelves are set so that the goals before the team goal count as reached. The
        // title check after the load confirms that the team goal is the current one before
        // anything is hired.
        load_edited_save([](nlohmann::json& g) {
            g["money"] = 2000;
            // A copy of the first shelf and not a reference, as push_back() may move the elements
            // of the array it is taken from.
            nlohmann::json shelf = g["shelves"][0];
            while (g["shelves"].size() < 4) g["shelves"].push_back(shelf);
        });
        QCOMPARE(StoreScreen::_goal_state(game->state().data()).title, QString("Собрать команду"));
        tap_action(candidates().front(), "hire");
        QCOMPARE(int(game->state().data().staff.size()), 2);
        // From here on the test uses the store fetched from the router and leaves the staff
        // screen's pointer alone, as the router has moved to another scene.
        tap_widget(screen->findChild<QWidget*>("nav_store"));
        end_frame();
        QCOMPARE(router->current_path(), QString("scenes/store"));
        auto* store = router->screen<StoreScreen>();
        QVERIFY(store);
        KitLabel* goal = store->findChild<KitLabel*>("GoalTitle");
        QVERIFY(goal);
        // The first check proves that the team goal is behind, the second that the label shows the
        // goal that follows from the state now.
        QVERIFY(goal->text() != "Собрать команду");
        QCOMPARE(goal->text(), StoreScreen::_goal_state(game->state().data()).title);
    }
};

// Makes the application object and runs the private slots as tests, with init() and cleanup()
// around each and the _data slots feeding rows to their namesakes. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(StaffScreenTest)
#include "staff_screen_test.moc"
