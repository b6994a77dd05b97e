// The store screen as the player meets it: the heads-up panel and the goal of a new game, the
// goal ladder, the hints as play moves on, the shelf list, the picker, the shelf shop, the
// network, the events and the footer that opens the day.

#include <QScrollBar>
#include <QTest>
#include <functional>
#include <nlohmann/json.hpp>

#include "content/catalog.h"
#include "core/econ.h"
#include "game/game_state.h"
#include "services/economy_manager.h"
#include "services/save_manager.h"
#include "services/supplier_manager.h"
#include "ui/kit/tutorial_overlay.h"
#include "ui/screens/product_card.h"
#include "ui/screens/store_screen.h"
#include "ui_test_support.h"

using namespace dvl::ui;
using namespace dvl::ui::test;

namespace {

// The tests compare these with the text of HintText character for character, so rewording a hint
// on the screen means rewording it here too.
constexpr const char* HINT_TUTORIAL = "Сначала посмотри короткое обучение — это 5 простых экранов.";
constexpr const char* HINT_REPORT = "День закончен. Посмотри отчёт и забери награду.";
constexpr const char* HINT_FREE_SLOT =
    "На полке есть свободное место. Поставь товар — покупатели его увидят.";
constexpr const char* HINT_ORDER =
    "Товар заканчивается. Закажи поставку: дешёвый поставщик едет дольше.";
constexpr const char* HINT_OPEN_DAY =
    "Проверь сроки годности и цены. Затем открывай день — покупатели уже ждут.";

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// The store screen, counting its refreshes.
class CountingStore : public StoreScreen {
  public:
    // The count belongs to the test and is reached through a pointer, so it can be read without
    // asking the router for the screen. A refresh run by the base constructor would not be
    // counted: virtual calls do not reach this override until StoreScreen is built.
    CountingStore(dvl::Game& game, const QString& path, int* refreshes)
        : StoreScreen(game, path), refreshes_(refreshes) {}
    void refresh() override {
        ++*refreshes_;
        StoreScreen::refresh();
    }

  private:
    int* refreshes_;
};

}  // namespace

// QTest runs each test slot between init() and cleanup() on one and the same object, so what a
// test leaves in `screen` would still be there for the next. The helpers search under `screen` and
// need an open store; `game` and `router` come from KitGame. A QVERIFY that fails inside a helper
// records the failure but returns from the helper alone, and the calling test runs on.
class StoreScreenTest : public QObject, public KitGame {
    Q_OBJECT

    StoreScreen* screen = nullptr;

    // The game of init() gives way to one on Qt's device, with save files and adverts.
    void on_device() {
        // init() has already started a game, so that one is stopped before the second is started.
        // A test that edits the save or plays an advert calls this before anything else, since
        // state set up earlier belongs to the stopped game.
        stop();
        start_on_device();
    }
    void mark_tutorial_seen() {
        // The record is copied, changed and handed back whole, so the other settings keep their
        // values.
        dvl::SettingsRecord s = game->state().data().settings;
        s.tutorial_seen = true;
        game->state().set_settings(s);
    }
    void register_scenes() {
        router->add_default_scenes();
        // Set after the defaults, so that this factory is the one that counts for the path even if
        // the defaults name it as well.
        router->scenes["scenes/store"] = [](dvl::Game& g, const QString& p) {
            return new StoreScreen(g, p);
        };
    }
    // With the flag left unset the tutorial opens over the store, so the default marks it as seen.
    // A test may call this again after changing the game: the scene is replaced and `screen` moves
    // to the new one, so widgets taken from the earlier screen must be looked up afresh.
    StoreScreen* open_store(bool tutorial_seen = true) {
        if (tutorial_seen) mark_tutorial_seen();
        register_scenes();
        router->replace_scene("scenes/store");
        screen = router->screen<StoreScreen>();
        end_frame();
        return screen;
    }
    // Edits the saved game as a file on disk and loads it back, for stores that take weeks of
    // play to grow. The file is read once the writer has put it on the disk.
    void load_edited_save(const std::function<void(nlohmann::json& game)>& edit) {
        // flush() has to come before the read: saving hands the data to a writer, and reading too
        // soon could find an older file or none.
        QVERIFY(game->save()->save_game() && game->save()->flush());
        nlohmann::json data = dvl::SaveManager::read_json_file(game->save()->save_path());
        // The callback gets a reference to the "game" object inside the document, so its changes
        // land in the data loaded next, and what lies beside "game" stays as saved.
        edit(data["game"]);
        QVERIFY(game->save()->load_data(data));
    }

    KitLabel* label(const char* name) const { return screen->findChild<KitLabel*>(name); }
    // A missing label gives a readable text such as "<no HudMoney>", so the comparison fails with
    // the name in its message instead of following a null pointer.
    QString text(const char* name) const {
        KitLabel* l = label(name);
        return l ? l->text() : QString("<no %1>").arg(name);
    }
    // The shown widgets of that name (what clear_layout took out is no longer a child).
    template <class T>
    QList<T*> shown(const char* name, QWidget* root = nullptr) const {
        // isVisible() is also false for a widget whose parent is hidden, so a widget inside a
        // closed layer is left out. Without a root the search covers the whole screen. The order
        // of the result matters: tests take index 0 of the shelf cards for the first shelf.
        QList<T*> out;
        for (T* w : (root ? root : screen)->template findChildren<T*>(name))
            if (w->isVisible()) out << w;
        return out;
    }
    KitButton* button(const QString& caption, QWidget* root = nullptr) const {
        // Returns the first shown button whose caption matches in full, or null, which press()
        // then reports. For a short caption such as "Открыть" the tests pass the hint card as
        // root, so that a like-named button elsewhere cannot be taken for it.
        for (KitButton* b : (root ? root : screen)->findChildren<KitButton*>())
            if (b->isVisible() && b->text() == caption) return b;
        return nullptr;
    }
    // Unlike shown(), this takes hidden labels too, so a text found here is proved to exist under
    // the root but not to be on view.
    QStringList label_texts(QWidget* root) const {
        QStringList out;
        for (KitLabel* l : root->findChildren<KitLabel*>()) out << l->text();
        return out;
    }
    // Brings the button into view above the footer and taps it where the player would.
    void press(QWidget* b) {
        QVERIFY(b);
        // Lets a pending refresh and layout settle first, because the positions read below would
        // otherwise be those of the old layout.
        end_frame();
        // Climbs to the nearest scroll area around the button. A button with none above it, such
        // as one in a bar outside the page, is tapped where it stands.
        for (QWidget* p = b->parentWidget(); p; p = p->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(p)) {
                // A third down the view: clear of the footer that covers the page's foot.
                const int y = b->mapTo(area->widget(), QPoint(0, 0)).y();
                // With the button at 900 and a viewport 600 high the bar goes to 700, which leaves
                // the button 200 below the top. Near the top of the page the result is negative,
                // and the scroll bar holds it at its minimum; near the end it stops at its
                // maximum.
                area->verticalScrollBar()->setValue(y - area->viewport()->height() / 3);
                break;
            }
        }
        // The scroll has to take effect before centre_of() is asked, or the tap would land where
        // the button was.
        end_frame();
        tap(router->window, centre_of(b));
        end_frame();
    }
    // The toasts now over the screen, as text and the colour they are written in.
    QList<std::pair<QString, QColor>> toasts() const {
        // Toasts are found by object name under the screen, shown or not, and a toast's first
        // label speaks for it. One without a label is left out, so the size of this list is a
        // count of messages.
        QList<std::pair<QString, QColor>> out;
        for (KitPanel* t : screen->findChildren<KitPanel*>("Toast")) {
            if (KitLabel* l = t->findChild<KitLabel*>()) out.push_back({l->text(), l->color()});
        }
        return out;
    }
    bool has_toast(const QString& text, const QString& tone) const {
        // Both the whole text and the colour must match, so the right words in the wrong tone
        // count as a miss.
        for (const auto& [t, c] : toasts())
            if (t == text && c == UiTheme::tone_color(tone)) return true;
        return false;
    }
    // For answers whose wording the test leaves open: it is enough that some toast carries the
    // tone's colour.
    bool has_tone(const QString& tone) const {
        for (const auto& [t, c] : toasts())
            if (c == UiTheme::tone_color(tone)) return true;
        return false;
    }
    QString toast_list() const {
        // Goes into the failure messages, where it shows what was said instead of the expected
        // toast.
        QStringList out;
        for (const auto& [t, c] : toasts()) out << t + " (" + c.name() + ")";
        return out.join("; ");
    }
    void clear_toasts() {
        // Deleted at once and not by deleteLater(), so a count taken straight afterwards starts
        // from zero. The loop runs over the list findChildren() returned, which deleting the
        // widgets does not alter.
        for (KitPanel* t : screen->findChildren<KitPanel*>("Toast")) delete t;
    }
    QList<PaintedCard*> shelf_cards() const { return shown<PaintedCard>("ShelfCard"); }
    // An action painted on a card: the shown card under `root` (or `root` itself) that offers
    // one with this caption.
    struct Action {
        // The index refers to the card's actions as they were when it was looked up. Once the card
        // has been given new contents, look the action up again.
        PaintedCard* card = nullptr;
        int index = -1;
        explicit operator bool() const { return card != nullptr; }
        // Also false when no action was found, so `!enabled()` alone proves nothing. Tests for a
        // disabled action first check that it exists.
        bool enabled() const { return card && card->action(index).enabled; }
    };
    QList<Action> actions(const std::function<bool(const CardButton&)>& match,
                          QWidget* root = nullptr) const {
        QList<PaintedCard*> cards;
        // findChildren() does not return the widget it starts from, so a root that is itself a
        // card is added by hand. That lets a test pass a single shelf, tier or picker card as
        // root. The cast of a null root is null and adds nothing.
        if (auto* card = qobject_cast<PaintedCard*>(root)) cards << card;
        for (PaintedCard* c : (root ? root : screen)->findChildren<PaintedCard*>()) cards << c;
        QList<Action> out;
        for (PaintedCard* card : cards) {
            if (!card->isVisible()) continue;
            // The result runs card by card and, within a card, in the order of its actions, so
            // value(0) elsewhere means the first match on the first card.
            for (int i = 0; i < card->action_count(); ++i)
                if (match(card->action(i))) out.push_back({card, i});
        }
        return out;
    }
    Action action(const QString& caption, QWidget* root = nullptr) const {
        // On an empty list value(0) gives a default Action, which converts to false, so a caption
        // that is not there ends at the QVERIFY in press() and not in a crash.
        return actions([&](const CardButton& b) { return b.text == caption; }, root).value(0);
    }
    QList<Action> actions_of(const QString& id_prefix) const {
        return actions([&](const CardButton& b) { return b.id.startsWith(id_prefix); });
    }
    // The shelf card's "＋ место", whatever price it names.
    Action extra_slot(QWidget* card) const {
        // Found by id because the caption changes with the price. This matters most where the
        // action must be absent: a search for "＋ место · 700 ₽" would also come up empty if just
        // the price had changed.
        return actions([](const CardButton& b) { return b.id == "extra_slot"; }, card).value(0);
    }
    // Brings the card into view above the footer and taps the action where the player would.
    void press(const Action& a) {
        QVERIFY(a);
        end_frame();
        for (QWidget* p = a.card->parentWidget(); p; p = p->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(p)) {
                // Measured from the action's own rectangle and not from the top of the card, since
                // an action low on a tall card could still lie under the footer after scrolling to
                // the card.
                const int y =
                    a.card->mapTo(area->widget(), a.card->action_rect(a.index).topLeft()).y();
                area->verticalScrollBar()->setValue(y - area->viewport()->height() / 3);
                break;
            }
        }
        end_frame();
        tap(router->window, centre_of(a.card, a.index));
        end_frame();
    }
    // What a player plays in a steady week: keeps the shelved products ordered and opens days.
    void play_days(int days) {
        dvl::GameState& state = game->state();
        for (int i = 0; i < days; ++i) {
            for (int shelf = 0; shelf < state.shelf_count(); ++shelf) {
                // Empty slots hold an empty id and are passed over. Below 12 pieces in stock 50
                // more are ordered, whether or not an earlier order is still on its way. The
                // answer is ignored on purpose of play going on: an order refused for lack of
                // money does not stop the days.
                for (const std::string& id : state.shelf_slots(shelf)) {
                    if (!id.empty() && state.stock_count(id) < 12)
                        game->suppliers().quick_order(id, 50);
                }
            }
            // The order of the two is part of the rules of play: running the day gives its report,
            // and from the report next_day() leads to the next morning, where the following pass
            // can order again.
            QVERIFY(game->economy().simulate_day());
            QVERIFY(game->economy().next_day().ok);
        }
    }

  private Q_SLOTS:
    // The plain start has no adverts, so game->ads() is null. Tests that need them, or save files,
    // call on_device() first.
    void init() { start(); }
    void cleanup() {
        // Cleared before the game goes down, so no pointer to a destroyed screen is carried into
        // the next test.
        screen = nullptr;
        stop();
    }

    void new_game_shows_the_first_goal_and_the_tutorial() {
        open_store(false);
        QVERIFY(screen);
        QCOMPARE(text("HudMoney"), QString("1 000 ₽"));
        QCOMPARE(label_color(label("HudMoney")), UiFactory::p("primary"));
        // Just the start is compared, because the stock figure that follows would tie the test to
        // the opening stock.
        QVERIFY2(text("HudPhase").startsWith("День 1 · Весна · Пн · Утро · склад "),
                 qPrintable(text("HudPhase")));
        QCOMPARE(label_color(label("HudPhase")), UiFactory::p("text_dim"));
        QCOMPARE(text("HudLevel"), QString("Уровень 1"));
        QCOMPARE(text("HudReputation"), QString("Репутация 58"));
        QCOMPARE(text("HudXp"), QString("Ур. 1 · 0 / 400 XP"));
        QCOMPARE(text("GoalTitle"), QString("Первая прибыль"));
        QCOMPARE(text("GoalProgress"), QString("1 000 ₽ из 1 500 ₽"));
        // 1 000 of 1 500 is 66.7 %, so the 67 shows that the percentage is rounded and not cut
        // off.
        QCOMPARE(text("GoalPercent"), QString("67%"));
        QCOMPARE(text("GoalSteps"), QString("Шаг 1 из 7"));
        QCOMPARE(text("HintText"), QString(HINT_TUTORIAL));
        QCOMPARE(shelf_cards().size(), 3);
        QVERIFY(shown<KitPanel>("NetworkCard").isEmpty());
        QVERIFY(shown<KitPanel>("EventCard").isEmpty());

        // The footer sits just above the bottom bar (which stands higher than 80 pixels), over
        // the page, which ends in room to clear it.
        QWidget* footer = screen->footer();
        QVERIFY(footer && footer->isVisible());
        const QWidget* bar = screen->findChild<QWidget*>("BottomNav");
        QVERIFY(bar && bar->y() <= screen->height() - 80);
        // The footer is 118 high with its lower edge on the bar's upper one, and leaves 14 on
        // either side, which is why its width is the screen's less 28.
        QCOMPARE(footer->geometry(), QRect(14, bar->y() - 118, screen->width() - 28, 118));
        QCOMPARE(button("Открыть день", footer) != nullptr, true);
        QVERIFY(text("FooterForecast").startsWith("Прогноз выручки ~"));
        QVBoxLayout* page = screen->content();
        // The room at the end of the page is the last item but one of its layout. It is 158 high,
        // the footer's 118 and 40 more, so an item added at the end of the page shifts this index.
        QCOMPARE(page->itemAt(page->count() - 2)->widget()->minimumHeight(), 158);

        // The tutorial comes up by itself; closing it moves the hint on.
        auto* tutorial = screen->findChild<TutorialOverlay*>();
        QVERIFY(tutorial);
        tutorial->finish();
        end_frame();
        // A new game has two empty places on its third shelf, so with the tutorial out of the way
        // the free slot is the next thing to hint at.
        QCOMPARE(text("HintText"), QString(HINT_FREE_SLOT));
        // "?" brings it back.
        press(screen->findChild<KitButton*>("HudHelp"));
        QVERIFY(screen->findChild<TutorialOverlay*>());
    }

    // Works on bare GameData through the static goal functions, with no screen open. A goal is
    // reached in steps, and the first one not met is shown, so each row has to satisfy the goals
    // before the one it is about.
    void goal_ladder() {
        const dvl::GameData fresh = game->state().data();
        struct Row {
            const char* name;
            std::function<void(dvl::GameData&)> set;
            QString title, progress;
            long percent;
            QString steps;
        };
        // Four shelves and two staff are just enough to pass the second and third goals. The rows
        // for later goals start from this, or they would stop at "Расширить зал".
        auto grown = [](dvl::GameData& d) {
            d.shelves.resize(4, d.shelves.front());
            d.staff.resize(2, d.staff.front());
        };
        const std::vector<Row> rows = {
            {"new game", [](dvl::GameData&) {}, "Первая прибыль", "1 000 ₽ из 1 500 ₽", 67,
             "Шаг 1 из 7"},
            {"level 2, 400 ₽, three shelves",
             [](dvl::GameData& d) {
                 // Level 2 passes the first goal even with 400 ₽ in hand, so either the level or
                 // the money is enough. Three shelves of four then make 75 %.
                 d.level = 2;
                 d.money = 400;
             },
             "Расширить зал", "3 из 4", 75, "Шаг 2 из 7"},
            {"level 1 with 1 500 ₽ has passed the first goal",
             [](dvl::GameData& d) {
                 // Exactly 1 500 ₽ at level 1: the limit itself already counts as reached.
                 d.money = 1500;
                 d.shelves.resize(4, d.shelves.front());
             },
             "Собрать команду", "1 из 2", 50, "Шаг 3 из 7"},
            {"level 3 on 950 XP",
             [&](dvl::GameData& d) {
                 grown(d);
                 d.level = 3;
                 // The share is taken of the total XP and not of the XP since the last level: 950
                 // / 1 750 is 54.3 %, shown as 54.
                 d.xp = 950;
             },
             "Дорасти до уровня 4", "950 / 1 750 XP", 54, "Шаг 4 из 7"},
            {"level 4 without branches",
             [&](dvl::GameData& d) {
                 grown(d);
                 d.level = 4;
                 d.xp = 1800;
             },
             "Первый филиал", "0 из 1", 0, "Шаг 5 из 7"},
            {"one branch",
             [&](dvl::GameData& d) {
                 grown(d);
                 d.level = 4;
                 // The branch is empty, since the goal looks at how many there are and not at what
                 // they hold. One of three gives 33.3 %, shown as 33.
                 d.branches.resize(1);
             },
             "Сеть магазинов", "1 из 3", 33, "Шаг 6 из 7"},
            {"three branches, 12 % of the market",
             [&](dvl::GameData& d) {
                 grown(d);
                 d.level = 5;
                 d.branches.resize(3);
                 // The share is a fraction of one and the goal is 30 %, so 0.12 is 40 % of the
                 // way: the percentage measures progress to the goal, not the market.
                 d.player_market_share = 0.12;
             },
             "Лидер района", "12% из 30% рынка", 40, "Шаг 7 из 7"},
            {"market leader below the top level",
             [&](dvl::GameData& d) {
                 grown(d);
                 d.level = 7;
                 d.xp = 5000;
                 d.branches.resize(3);
                 // 0.31 is just past the 30 % of the goal before. 5 000 of 16 000 XP is 31.25 %,
                 // shown as 31, and the two 31s have nothing to do with each other.
                 d.player_market_share = 0.31;
             },
             "Своя империя", "5 000 / 16 000 XP", 31, "Финал"},
            {"everything done",
             [&](dvl::GameData& d) {
                 grown(d);
                 // At level 10 no XP goal is left, so progress turns into a plain 1 of 1 and the
                 // step reads "Готово".
                 d.level = 10;
                 d.xp = 20000;
                 d.branches.resize(3);
                 d.player_market_share = 0.4;
             },
             "Империя построена", "1 из 1", 100, "Готово"},
            {"a passed goal comes back: level 1 below 1 500 ₽ with a grown store",
             [&](dvl::GameData& d) {
                 grown(d);
                 // One rouble short is 99.93 %, which rounds to 100 although the goal is still
                 // open. A full percentage therefore does not mean that the goal is met; the step
                 // text tells that.
                 d.money = 1499;
             },
             "Первая прибыль", "1 499 ₽ из 1 500 ₽", 100, "Шаг 1 из 7"},
            {"debt counts as no progress", [](dvl::GameData& d) { d.money = -200; },
             "Первая прибыль", "−200 ₽ из 1 500 ₽", 0, "Шаг 1 из 7"},
        };
        for (const Row& row : rows) {
            // Each row changes its own copy of the new game, so rows do not build on one another
            // and may be reordered. In the debt row −200 of 1 500 would be −13 %, and the expected
            // 0 shows that the percentage does not fall below zero.
            dvl::GameData d = fresh;
            row.set(d);
            const StoreScreen::Goal goal = StoreScreen::_goal_state(d);
            // Title and progress go in by one arg() call, then the numbers. The percent signs in
            // "12% из 30% рынка" do no harm to the later calls, as no digit follows them and they
            // are not taken for placeholders.
            const QString got = QString("%1 | %2 | %3 | %4")
                                    .arg(goal.title, StoreScreen::_goal_progress(goal))
                                    .arg(StoreScreen::_goal_percent(goal))
                                    .arg(goal.steps);
            const QString want = QString("%1 | %2 | %3 | %4")
                                     .arg(row.title, row.progress)
                                     .arg(row.percent)
                                     .arg(row.steps);
            QVERIFY2(got == want, qPrintable(QString("%1: got %2").arg(row.name, got)));
        }
    }

    void hints_follow_play() {
        open_store();
        QCOMPARE(text("HintText"), QString(HINT_FREE_SLOT));
        // "Выбрать" opens the picker on the first empty slot: shelf 3, place 2.
        press(button("Выбрать"));
        // The indices are zero-based in code and one-based on the screen, so shelf 3, place 2 here
        // is (2, 1) in the calls below.
        QVERIFY(screen->picker());
        QVERIFY(label_texts(screen->picker())
                    .contains("Полка 3, место 2. Товар можно переместить с другой полки."));
        press(screen->picker()->findChild<KitButton*>("LayerClose"));
        QVERIFY(!screen->picker());

        // Every slot filled and nothing ordered: the order hint, whatever the stock.
        QVERIFY(game->state().assign_product(2, 1, "yogurt").ok);
        QVERIFY(game->state().assign_product(2, 2, "kefir").ok);
        end_frame();
        QCOMPARE(text("HintText"), QString(HINT_ORDER));

        // With an order on its way the hint asks to open the day, and its button does so.
        QVERIFY(game->suppliers().quick_order("milk", 50).ok);
        end_frame();
        QCOMPARE(text("HintText"), QString(HINT_OPEN_DAY));
        // Looked up inside the hint card, so that the day is opened by the hint's button and not
        // by the footer's.
        press(button("Открыть", shown<KitPanel>("HintCard").value(0)));
        QCOMPARE(game->state().data().phase, dvl::Phase::REPORT);
        // The milk is still on order and the slots are still full, yet the hint has changed: the
        // report comes before the hints about the shop floor.
        QCOMPARE(text("HintText"), QString(HINT_REPORT));
        QVERIFY(button("Итоги"));
    }

    void order_hint_leads_to_the_suppliers() {
        open_store();
        QVERIFY(game->state().assign_product(2, 1, "yogurt").ok);
        QVERIFY(game->state().assign_product(2, 2, "kefir").ok);
        end_frame();
        press(button("Поставки", shown<KitPanel>("HintCard").value(0)));
        // The store has been left, so the router is asked from here on and `screen` is not used
        // again.
        QCOMPARE(router->current_path(), QString("scenes/suppliers"));
    }

    void open_day_simulates_it() {
        open_store();
        const double forecast_money = game->state().data().money;
        // The line opens with an estimate of the day's takings, which is left unchecked. The end
        // of it must be the cash in hand, formatted as the game formats money.
        QCOMPARE(text("FooterForecast")
                     .endsWith(
                         QString(" · в кассе %1").arg(qs(dvl::Econ::format_money(forecast_money)))),
                 true);
        press(button("Открыть день", screen->footer()));
        QCOMPARE(game->state().data().phase, dvl::Phase::REPORT);
        QVERIFY2(text("HudPhase").startsWith("День 1 · Весна · Пн · Итоги · склад "),
                 qPrintable(text("HudPhase")));
        QCOMPARE(label_color(label("HudPhase")), UiFactory::p("accent"));
        QCOMPARE(text("FooterForecast"), QString("День завершён. Заберите выручку и продолжайте."));
        QVERIFY(button("Показать итоги дня", screen->footer()));
        // The day is over: pressing again runs no second day.
        const int day = game->state().data().day;
        const double money = game->state().data().money;
        press(button("Показать итоги дня", screen->footer()));
        QCOMPARE(game->state().data().day, day);
        QCOMPARE(game->state().data().money, money);
    }

    void footer_in_a_loaded_report_and_in_debt() {
        on_device();
        // A game saved at its report without the report itself: the footer moves on to the
        // next morning.
        load_edited_save([](nlohmann::json& g) {
            // Phase 1 in the save is the report. With an empty day_report there is nothing to show
            // again, so the footer offers "Следующий день" and not "Показать итоги дня".
            g["phase"] = 1;
            g["day_report"] = nlohmann::json::object();
        });
        open_store();
        QCOMPARE(text("FooterForecast"), QString("День завершён. Заберите выручку и продолжайте."));
        press(button("Следующий день", screen->footer()));
        QCOMPARE(game->state().data().day, 2);
        QCOMPARE(game->state().data().phase, dvl::Phase::MORNING);
        QVERIFY(button("Открыть день", screen->footer()));

        // Bankrupt and in debt: the phase reads "Итоги", the money is red, and the day does
        // not open.
        load_edited_save([](nlohmann::json& g) {
            // Phase 2 is loaded as BANKRUPT, which the comparison below confirms. The save is
            // written afresh from the running game, so this starts from the morning of day 2.
            g["phase"] = 2;
            g["money"] = -250;
        });
        open_store();
        QCOMPARE(game->state().data().phase, dvl::Phase::BANKRUPT);
        QVERIFY2(text("HudPhase").contains(" · Итоги · "), qPrintable(text("HudPhase")));
        QCOMPARE(label_color(label("HudMoney")), UiFactory::p("danger"));
        QCOMPARE(text("HudMoney"), QString::fromStdString(dvl::Econ::format_money(-250)));
        // Messages left from loading and from the change of day are removed, so the toast found
        // below can come from nothing but the press.
        clear_toasts();
        // The whole of the game data is copied and compared, so a refusal that had already changed
        // something, such as the phase or an order, would show.
        const dvl::GameData before = game->state().data();
        press(button("Открыть день", screen->footer()));
        QVERIFY2(has_toast("Не удалось открыть день", "bad"), qPrintable(toast_list()));
        QVERIFY(game->state().data() == before);
    }

    void hud_is_updated_in_place() {
        open_store();
        // The addresses are compared and not the texts: a panel built anew would show the right
        // numbers in other label objects and fail here.
        const QList<QObject*> before = {label("HudMoney"),      label("HudPhase"),
                                        label("HudLevel"),      label("HudXp"),
                                        label("HudReputation"), label("GoalTitle")};
        press(action("＋ место · 700 ₽", shelf_cards().value(0)));
        QVERIFY2(has_toast("Добавлено место", "good"), qPrintable(toast_list()));
        const QList<QObject*> after = {label("HudMoney"),      label("HudPhase"),
                                       label("HudLevel"),      label("HudXp"),
                                       label("HudReputation"), label("GoalTitle")};
        QCOMPARE(after, before);
        QCOMPARE(text("HudMoney"), QString("300 ₽"));
        QCOMPARE(text("GoalProgress"), QString("300 ₽ из 1 500 ₽"));
    }

    void an_action_refreshes_once_and_leaves_unchanged_blocks_standing() {
        int refreshes = 0;
        mark_tutorial_seen();
        register_scenes();
        // Replaces the factory register_scenes() has just set, so it must come after that call.
        // The count is captured by reference and handed on as a pointer.
        router->scenes["scenes/store"] = [&refreshes](dvl::Game& g, const QString& p) {
            return new CountingStore(g, p, &refreshes);
        };
        router->replace_scene("scenes/store");
        screen = router->screen<StoreScreen>();
        end_frame();
        // A QPointer turns null when its card is destroyed, so a new card that happens to get the
        // same address cannot pass for the old one.
        const QPointer<KitPanel> hint = shown<KitPanel>("HintCard").value(0);
        const QList<PaintedCard*> cards = shelf_cards();
        // A copy, since the card may be given a new model in place and a reference would then
        // compare the card with itself.
        const CardModel second = cards.value(1)->model();
        QVERIFY(hint);

        // A place bought: one refresh after the action; the hint (a free slot still) and the
        // other shelves stand as they were, and the bought shelf's card shows its new place.
        int before = refreshes;
        // The count is noted before the press and not assumed to be zero, as opening the store may
        // refresh too. press() ends with a frame, so a second refresh queued by the purchase would
        // be counted as well.
        press(action("＋ место · 700 ₽", cards.value(0)));
        QCOMPARE(refreshes, before + 1);
        QCOMPARE(shown<KitPanel>("HintCard").value(0), hint.data());
        QCOMPARE(shelf_cards(), cards);
        QVERIFY(cards.value(1)->model() == second);
        QVERIFY(cards.value(0)->texts().contains("4 места"));

        // A price step on the product card refreshes the store once too.
        press(actions_of("open:").value(0));
        ProductCard* card = screen->product_card();
        QVERIFY(card);
        before = refreshes;
        // Pressed on the product card lying over the store, yet the store's own refreshes are
        // counted: the price belongs to the game both of them show.
        press(card->findChild<KitButton*>("CardPricePlus"));
        QCOMPARE(refreshes, before + 1);
        QCOMPARE(shelf_cards(), cards);
    }

    void slot_purchases_until_refused() {
        open_store();
        // The first extra place costs 700 ₽ of the 1 000 ₽, as its button says; the button
        // then asks the next one's price, which is out of reach.
        QVERIFY(shelf_cards().value(0)->texts().contains("3 места"));
        press(action("＋ место · 700 ₽", shelf_cards().value(0)));
        // From three places to four, and from 1 000 ₽ to 300 ₽, so the price on the button is the
        // price taken.
        QCOMPARE(game->state().shelf_slot_count(0), 4);
        QCOMPARE(game->state().data().money, 300.0);
        clear_toasts();
        const dvl::GameData before = game->state().data();
        press(action("＋ место · 1 155 ₽", shelf_cards().value(0)));
        // The button stays pressable when the money is short, and the refusal comes as an answer.
        // It must leave the data untouched and say so once, in the tone for bad news.
        QVERIFY(game->state().data() == before);
        QCOMPARE(toasts().size(), 1);
        QVERIFY2(toasts().value(0).first.startsWith("Не хватает"), qPrintable(toast_list()));
        QCOMPARE(toasts().value(0).second, UiTheme::tone_color("bad"));
    }

    void a_full_shelf_offers_no_place() {
        on_device();
        load_edited_save([](nlohmann::json& g) {
            // The three places of a shelf and two extra make five, and the list of slots must be
            // as long. Empty strings are the free ones, so the shelf is full in places but not in
            // goods.
            g["shelves"][0]["extra_slots"] = 2;
            g["shelves"][0]["slots"] = {"milk", "bread", "apples", "", ""};
        });
        open_store();
        QCOMPARE(game->state().shelf_slot_count(0), 5);
        QVERIFY(!extra_slot(shelf_cards().value(0)));
        // The limit is the shelf's own: the second shelf still sells its first extra place.
        QVERIFY(action("＋ место · 700 ₽", shelf_cards().value(1)));
        QVERIFY(shelf_cards().value(0)->texts().contains("5 мест"));
    }

    void expiry_text_and_colour() {
        struct Row {
            int days;
            QString text, colour;
        };
        // The rows stand on both sides of each change of colour: up to 1 day is danger, 2 and 3
        // are a warning, and from 4 the line is muted. −1 stands for no stock, which is not the
        // same as the 0 of goods on their last day.
        const std::vector<Row> rows = {
            {-1, "нет на складе", "text_muted"}, {0, "срок: 0 дн.", "danger"},
            {1, "срок: 1 дн.", "danger"},        {2, "срок: 2 дн.", "warning"},
            {3, "срок: 3 дн.", "warning"},       {4, "срок: 4 дн.", "text_muted"}};
        for (const Row& r : rows) {
            QCOMPARE(StoreScreen::_expiry_text(r.days), r.text);
            QCOMPARE(StoreScreen::_expiry_color_key(r.days), r.colour);
        }
        // On the shelf list, each product's line is its stock and that text, in that colour.
        open_store();
        QVERIFY(game->state().assign_product(2, 1, "yogurt").ok);
        end_frame();
        const dvl::GameState& state = game->state();
        // Counts the lines compared, so that the loops cannot pass by finding nothing to compare.
        int checked = 0;
        for (int shelf = 0; shelf < state.shelf_count(); ++shelf) {
            const std::vector<CardText> lines =
                shelf_cards().value(shelf)->texts_named("SlotStock");
            std::size_t line = 0;
            for (const std::string& id : state.shelf_slots(shelf)) {
                // An empty slot has no "SlotStock" line, so `line` moves on with the filled slots
                // alone and may lag behind the slot's place on the shelf.
                if (id.empty()) continue;
                QVERIFY(line < lines.size());
                const CardText& l = lines[line++];
                const int days = state.days_until_expiry(id);
                QCOMPARE(l.text, QString("%1 шт · %2")
                                     .arg(state.stock_count(id))
                                     .arg(StoreScreen::_expiry_text(days)));
                QCOMPARE(l.color, UiFactory::p(StoreScreen::_expiry_color_key(days)));
                ++checked;
            }
        }
        // Three shelves of three places are nine, and one on the third shelf is still free.
        QCOMPARE(checked, 8);
        // Bread of the first morning keeps three days; the new yogurt has none in stock.
        QVERIFY(shelf_cards().value(0)->texts().contains("24 шт · срок: 3 дн."));
        QVERIFY(shelf_cards().value(2)->texts().contains("0 шт · нет на складе"));
    }

    void slot_status_text_and_colour() {
        struct Row {
            int days, arrives_day;
            bool delayed;
            QString text, colour;
        };
        // Arrival matters when there is no stock, days being −1: day 0 stands for nothing on its
        // way, and a delay changes both the words and the colour. With stock in hand the line
        // falls back on the expiry text.
        const std::vector<Row> rows = {
            {-1, 0, false, "нет на складе", "text_muted"},
            {-1, 3, false, "в пути · приедет 3-го дня", "info"},
            {-1, 4, true, "задержка · приедет 4-го дня", "warning"},
            {2, 0, false, "срок: 2 дн.", "warning"},
        };
        for (const Row& r : rows) {
            SlotModel slot;
            slot.days = r.days;
            slot.arrives_day = r.arrives_day;
            slot.delayed = r.delayed;
            QCOMPARE(StoreScreen::_slot_status(slot), r.text);
            QCOMPARE(StoreScreen::_slot_status_color_key(slot), r.colour);
        }
    }

    void goods_on_their_way_say_when_they_arrive() {
        open_store();
        QVERIFY(game->state().assign_product(2, 1, "yogurt").ok);
        end_frame();
        // The yogurt is the second filled slot of the third shelf. If its line is missing an empty
        // text comes back, and the comparison fails without reading past the end. The cards are
        // looked up on every call, so this still works after the store is opened again below.
        const auto yogurt_line = [this] {
            const std::vector<CardText> lines = shelf_cards().value(2)->texts_named("SlotStock");
            return lines.size() > 1 ? lines[1] : CardText{};
        };
        QCOMPARE(yogurt_line().text, QString("0 шт · нет на складе"));
        // The farm brings it on day 3; the city, ordered later, on day 2, and that is shown.
        QVERIFY(game->suppliers().quick_order("yogurt", 50, "farm").ok);
        end_frame();
        QCOMPARE(yogurt_line().text, QString("0 шт · в пути · приедет 3-го дня"));
        QCOMPARE(yogurt_line().color, UiFactory::p("info"));
        QVERIFY(game->suppliers().quick_order("yogurt", 50, "city").ok);
        QVERIFY(game->suppliers().quick_order("milk", 50).ok);
        end_frame();
        // The earlier of the two arrivals is shown, although that order was placed last.
        QCOMPARE(yogurt_line().text, QString("0 шт · в пути · приедет 2-го дня"));
        // Milk in stock keeps its shelf life on the line, whatever is on its way.
        QVERIFY(shelf_cards().value(0)->texts().contains("20 шт · срок: 7 дн."));

        // An order that slipped says so. The day's draws decide a slip, so take the first game
        // whose city order fails on its day.
        bool slipped = false;
        // The city order is due on day 2, so the first day is run, the morning reached and the
        // second day run. A delivery that failed leaves its order in the list with an attempt
        // counted. The search stops with that game still loaded, and the limit on seeds keeps it
        // from running forever.
        for (uint64_t seed = 1; seed < 5000 && !slipped; ++seed) {
            game->state().new_game(seed);
            QVERIFY(game->state().assign_product(2, 1, "yogurt").ok);
            QVERIFY(game->suppliers().quick_order("yogurt", 50, "city").ok);
            QVERIFY(game->economy().simulate_day().has_value());
            QVERIFY(game->economy().next_day().ok);
            QVERIFY(game->economy().simulate_day().has_value());
            slipped = game->state().data().orders.size() == 1 &&
                      game->state().data().orders.front().attempts > 0;
        }
        QVERIFY(slipped);
        // The game has changed under the old screen many times over, so the store is opened anew.
        // The order has moved from day 2 to day 3.
        open_store();
        QCOMPARE(yogurt_line().text, QString("0 шт · задержка · приедет 3-го дня"));
        QCOMPARE(yogurt_line().color, UiFactory::p("warning"));
    }

    void picker_places_a_product() {
        open_store();
        QCOMPARE(actions_of("place:").size(), 2);
        const QList<PaintedCard*> cards_before = shelf_cards();
        std::vector<CardModel> models_before;
        // The models are copied because the cards stay and are changed in place. Kept by pointer
        // alone, the cards would show their new contents on both sides of the comparison.
        for (PaintedCard* card : cards_before) models_before.push_back(card->model());
        press(actions_of("place:").value(0));
        QWidget* picker = screen->picker();
        QVERIFY(picker);
        QVERIFY(label_texts(picker).contains(
            "Полка 3, место 2. Товар можно переместить с другой полки."));
        // Products already shelved offer a move, the rest a placement; the yogurt is first.
        QVERIFY(action("Перенести", picker));
        press(action("Поставить", picker));
        QVERIFY2(has_toast("Товар на полке", "good"), qPrintable(toast_list()));
        end_frame();
        QVERIFY(!screen->picker());
        // Checked in the game as well as on the card, so that a new picture without a placement,
        // or a placement without a picture, would fail.
        QCOMPARE(game->state().shelf_product_at(2, 1), std::string("yogurt"));
        QVERIFY(shelf_cards().value(2)->texts().contains("Йогурт"));
        QCOMPARE(actions_of("place:").size(), 1);
        // The cards stay; only the card of the changed shelf was given a new picture.
        QCOMPARE(shelf_cards(), cards_before);
        QVERIFY(shelf_cards().value(0)->model() == models_before[0]);
        QVERIFY(shelf_cards().value(1)->model() == models_before[1]);
        QVERIFY(!(shelf_cards().value(2)->model() == models_before[2]));
    }

    void picker_marks_the_product_in_this_slot() {
        open_store();
        screen->open_picker(0, 0);
        end_frame();
        QWidget* picker = screen->picker();
        const Action here = action("Здесь", picker);
        // Existence is checked apart from the disabled state, because an action that was not found
        // also reports itself as not enabled.
        QVERIFY(here);
        QVERIFY(!here.enabled());
        // Moving the milk from shelf 1 into shelf 3 empties its old place.
        press(screen->picker()->findChild<KitButton*>("LayerClose"));
        screen->open_picker(2, 1);
        end_frame();
        QList<PaintedCard*> cards = shown<PaintedCard>("PickerCard", screen->picker());
        PaintedCard* milk = nullptr;
        for (PaintedCard* c : cards)
            if (c->texts().contains("Молоко 3,2%")) milk = c;
        QVERIFY(milk);
        // The milk's own card is the root of the search, so "Перенести" cannot be that of another
        // product. A move must leave one milk and not two, hence the look at the old place, where
        // an empty string means a free slot.
        press(action("Перенести", milk));
        QCOMPARE(game->state().shelf_product_at(2, 1), std::string("milk"));
        QCOMPARE(game->state().shelf_product_at(0, 0), std::string());
    }

    void refresh_keeps_the_layers_open() {
        open_store();
        screen->open_picker(2, 1);
        // If a refresh rebuilt the picker, this would turn null, or differ from the one the screen
        // now holds. Both are checked.
        QPointer<QWidget> picker = screen->picker();
        screen->refresh();
        // A change of the game refreshes the screen at the end of the frame: still open.
        QVERIFY(game->state().assign_product(2, 2, "kefir").ok);
        end_frame();
        QVERIFY(picker && picker->isVisible());
        QCOMPARE(screen->picker(), picker.data());
        // The picker is closed first, so that the shop is tested as the one layer open.
        press(picker->findChild<KitButton*>("LayerClose"));
        screen->open_shelf_shop();
        QPointer<QWidget> shop = screen->shelf_shop();
        screen->refresh();
        end_frame();
        QVERIFY(shop && shop->isVisible());
    }

    void shelf_shop_sells_until_refused() {
        open_store();
        KitButton* add = button("＋ Полка");
        press(add);
        QWidget* shop = screen->shelf_shop();
        QVERIFY(shop);
        // The basic tier is the first card of the shop, and the first purchase and the refused one
        // both rely on that order.
        PaintedCard* basic = shown<PaintedCard>("TierCard", shop).value(0);
        QVERIFY(basic);
        QVERIFY(basic->texts().contains("+0% ко всем"));
        QVERIFY(basic->texts().contains("3 места"));
        // A tier above the level is offered but cannot be bought, and a tap on it does nothing.
        const Action locked = action("Нужен уровень 3", shop);
        QVERIFY(locked && !locked.enabled());
        const dvl::GameData unbought = game->state().data();
        press(locked);
        QVERIFY(game->state().data() == unbought);

        clear_toasts();
        // 1 000 ₽ less 850 ₽ leaves the 150 ₽ checked below, too little for a second shelf.
        press(action("Купить · 850 ₽", basic));
        // One toast for the purchase: the game's notification names the shelf, so the answer
        // "Полка установлена" is not said again.
        QCOMPARE(toasts().size(), 1);
        QVERIFY2(has_toast("Куплена полка: Базовая полка", "good"), qPrintable(toast_list()));
        end_frame();
        QVERIFY(!screen->shelf_shop());
        QCOMPARE(shelf_cards().size(), 4);
        QCOMPARE(text("HudMoney"), QString("150 ₽"));

        // 150 ₽ buys no second one: the shop stays open and nothing changes.
        clear_toasts();
        press(button("＋ Полка"));
        const dvl::GameData before = game->state().data();
        // The first shop closed with its purchase, so the card is looked up in the new one. 850
        // less 150 is the 700 ₽ the toast names as missing.
        press(action("Купить · 850 ₽",
                     shown<PaintedCard>("TierCard", screen->shelf_shop()).value(0)));
        QVERIFY2(has_toast("Не хватает 700 ₽", "bad"), qPrintable(toast_list()));
        QVERIFY(game->state().data() == before);
        QVERIFY(screen->shelf_shop());
        QCOMPARE(shelf_cards().size(), 4);
    }

    void network_from_level_three() {
        // The captions show which reason wins: a level below 4 comes first, then the limit of
        // three branches, then the money. The price is named where it helps, both when it is out
        // of reach and when the branch can be opened.
        QCOMPARE(StoreScreen::_branch_caption(3, 0, false, 3000), QString("Филиал с 4 уровня"));
        QCOMPARE(StoreScreen::_branch_caption(6, 3, false, 0),
                 QString("Сеть максимального размера"));
        QCOMPARE(StoreScreen::_branch_caption(4, 0, false, 2500), QString("Нужно 2 500 ₽"));
        QCOMPARE(StoreScreen::_branch_caption(4, 1, true, 2500),
                 QString("Открыть филиал · 2 500 ₽"));

        on_device();
        load_edited_save([](nlohmann::json& g) {
            g["level"] = 3;
            g["xp"] = 1000;
        });
        open_store();
        KitPanel* card = shown<KitPanel>("NetworkCard").value(0);
        QVERIFY(card);
        // The player's own store counts as a point of the network, so there is one before the
        // first branch.
        QVERIFY(label_texts(card).contains("Сеть · 1 точка"));
        QVERIFY(label_texts(card).contains(
            "Откройте первый филиал: он приносит пассивную выручку и усиливает долю рынка."));
        KitButton* open = button("Филиал с 4 уровня", card);
        QVERIFY(open && !open->isEnabled());
        // Scrolled to the end, the last card clears the footer.
        QScrollBar* bar = screen->scroll_area()->verticalScrollBar();
        bar->setValue(bar->maximum());
        end_frame();
        // The card's lower edge is mapped into the screen's coordinates, where the footer's top is
        // given too. The footer lies over the page, so without room at its end the last card would
        // stay partly covered.
        const int card_bottom = card->mapTo(screen, QPoint(0, card->height())).y();
        QVERIFY2(card_bottom <= screen->footer()->y(),
                 qPrintable(QString("%1 > %2").arg(card_bottom).arg(screen->footer()->y())));
        // Tapping the disabled button changes nothing.
        const dvl::GameData before = game->state().data();
        press(open);
        QVERIFY(game->state().data() == before);
    }

    void network_opens_branches() {
        on_device();
        load_edited_save([](nlohmann::json& g) {
            g["level"] = 5;
            g["xp"] = 3000;
            g["money"] = 60000;
        });
        open_store();
        KitButton* open = shown<KitButton>("NetworkButton").value(0);
        QVERIFY(open && open->isEnabled());
        QVERIFY2(open->text().startsWith("Открыть филиал · "), qPrintable(open->text()));
        // Every slot filled and an order on its way: the hint offers the branch and opens it.
        QVERIFY(game->state().assign_product(2, 1, "yogurt").ok);
        QVERIFY(game->state().assign_product(2, 2, "kefir").ok);
        QVERIFY(game->suppliers().quick_order("milk", 50).ok);
        end_frame();
        QCOMPARE(text("HintText"),
                 QString("Можно открыть филиал: он приносит деньги каждый день."));
        press(button("Открыть", shown<KitPanel>("HintCard").value(0)));
        QCOMPARE(game->state().branch_count(), 2);
        for (int i = 2; i <= 3; ++i) {
            clear_toasts();
            press(shown<KitButton>("NetworkButton").value(0));
            // branch_count() includes the first store: 2 after the hint's branch, then 3 and 4.
            // That makes three branches, the limit, and the "4 точки" below.
            QCOMPARE(game->state().branch_count(), 1 + i);
            QVERIFY2(has_tone("good"), qPrintable(toast_list()));
        }
        KitPanel* card = shown<KitPanel>("NetworkCard").value(0);
        QVERIFY(label_texts(card).contains("Сеть · 4 точки"));
        KitButton* full = button("Сеть максимального размера", card);
        QVERIFY(full && !full->isEnabled());
        QVERIFY2(label_texts(card).join("\n").contains("+"), "the network's revenue line");
    }

    void store_view_taps() {
        open_store();
        // The view's signals are emitted directly, so this covers what the screen does with a tap
        // and not how the view finds the slot under the finger. An empty product id stands for a
        // free place and opens the picker; a filled one opens the product card.
        Q_EMIT screen->store_view()->slot_pressed(2, 1, QString());
        QVERIFY(screen->picker());
        QVERIFY(label_texts(screen->picker())
                    .contains("Полка 3, место 2. Товар можно переместить с другой полки."));
        press(screen->picker()->findChild<KitButton*>("LayerClose"));
        Q_EMIT screen->store_view()->shelf_pressed(1);
        // A tap on a shelf scrolls to 520, or to the end of a page too short for that.
        QCOMPARE(screen->scroll_area()->verticalScrollBar()->value(),
                 std::min(520, screen->scroll_area()->verticalScrollBar()->maximum()));
        Q_EMIT screen->store_view()->slot_pressed(0, 0, "milk");
        QVERIFY(screen->product_card());
        QCOMPARE(screen->product_card()->product_id(), QString("milk"));
    }

    void one_product_card_at_a_time() {
        open_store();
        QList<Action> arrows = actions_of("open:");
        QVERIFY(arrows.size() >= 2);
        QCOMPARE(arrows.value(0).card->action(arrows.value(0).index).accessible_name,
                 QString("Открыть: Молоко 3,2%"));
        press(arrows.value(0));
        QPointer<ProductCard> card = screen->product_card();
        QVERIFY(card);
        QCOMPARE(card->product_id(), QString("milk"));
        QCOMPARE(card->shelf_index(), 0);
        QCOMPARE(card->slot_index(), 0);
        // A second tap while it is open does nothing.
        screen->open_product("bread", 0, 1);
        // Both the pointer and the number of cards are checked, so a second card made but not
        // reported by the screen would show as well.
        QCOMPARE(screen->product_card(), card.data());
        QCOMPARE(screen->findChildren<ProductCard*>().size(), 1);
        // Closing it frees it; then the next one opens.
        Q_EMIT card->closed();
        end_frame();
        // deleteLater() waits for an event loop that the test does not return to, so the pending
        // deletions are asked for by name. Until then the QPointer would still hold the old card.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!card);
        screen->open_product("bread", 0, 1);
        QVERIFY(screen->product_card());
        QCOMPARE(screen->product_card()->product_id(), QString("bread"));
    }

    void events_and_their_remedies() {
        on_device();
        // One event runs at a time; each is loaded into the saved game in turn.
        auto run_event = [this](const char* id) {
            load_edited_save([id](nlohmann::json& g) {
                // The catalog gives the event's description, and days_left is what makes it a
                // running one. The array is replaced and not added to, so the event before it is
                // gone.
                nlohmann::json e = dvl::Catalog::event(id);
                e["days_left"] = 2;
                g["active_events"] = nlohmann::json::array({e});
            });
            open_store();
            clear_toasts();
        };

        run_event("fridge_break");
        QList<KitPanel*> cards = shown<KitPanel>("EventCard");
        QCOMPARE(cards.size(), 1);
        QVERIFY(label_texts(cards[0]).contains("Поломка холодильника"));
        QVERIFY(label_texts(cards[0]).contains("ещё 2 дн."));
        const double money = game->state().data().money;
        press(button("Ремонт · 140 ₽", cards[0]));
        QVERIFY2(has_tone("good"), qPrintable(toast_list()));
        // The button's caption names 140 ₽ and the charge is checked against the constant, so the
        // two have to agree.
        QCOMPARE(game->state().data().money, money - dvl::Econ::FRIDGE_REPAIR_COST);

        // The inspection is cancelled by a rewarded advert (the device's stub plays it).
        run_event("inspection");
        press(button("▶ Отменить проверку"));
        QVERIFY(game->ads()->is_rewarded_busy());
        // While it plays, a second tap is told so.
        press(button("▶ Отменить проверку"));
        QVERIFY2(has_toast("Реклама уже открыта", "info"), qPrintable(toast_list()));
        // The advert plays on over several turns of the event loop, so the test keeps events
        // running until the reward is marked, for 10 seconds at the most.
        QTRY_VERIFY_WITH_TIMEOUT(
            game->state().reward_used_today(dvl::Econ::REWARD_CANCEL_INSPECTION), 10000);
        end_frame();
        QVERIFY2(has_tone("good"), qPrintable(toast_list()));
        QVERIFY(!button("▶ Отменить проверку"));

        // A delay of deliveries is sped up by one.
        run_event("supplier_delay");
        QVERIFY(button("▶ Ускорить поставку"));
        press(button("▶ Ускорить поставку"));
        QTRY_VERIFY_WITH_TIMEOUT(!game->ads()->is_rewarded_busy(), 10000);
        end_frame();
        QVERIFY2(has_tone("good"), qPrintable(toast_list()));
    }

    void a_drag_from_the_footer_scrolls_the_page_and_runs_no_day_data() {
        QTest::addColumn<int>("rise");
        QTest::addColumn<bool>("runs_the_day");
        QTest::newRow("10 px is a tap") << 10 << true;
        QTest::newRow("28 px is a drag") << 28 << false;
        QTest::newRow("40 px is a drag") << 40 << false;
    }
    void a_drag_from_the_footer_scrolls_the_page_and_runs_no_day() {
        QFETCH(int, rise);
        QFETCH(bool, runs_the_day);
        open_store();
        KitButton* action = screen->findChild<KitButton*>("FooterAction");
        QVERIFY(action && action->isVisible());
        QCOMPARE(action->text(), QString("Открыть день"));
        QScrollBar* bar = screen->scroll_area()->verticalScrollBar();
        // The page has to be long enough to scroll, or the check that a drag has moved it could
        // not hold.
        QVERIFY(bar->maximum() > 100);
        QCOMPARE(bar->value(), 0);

        // Up from the button's lower half, ending on the same button.
        const QPoint from = centre_of(action) + QPoint(0, std::min(rise / 2, 20));
        drag(router->window, from, QPoint(0, -rise));
        // Ending on the button matters: a release outside it would not click in any case, and the
        // test would then say nothing about drags.
        QVERIFY(action->rect().contains(action->mapFrom(&router->window, from - QPoint(0, rise))));
        end_frame();
        QCOMPARE(game->economy().current_report().has_value(), runs_the_day);
        // The report and the phase are two signs of a day that has run, and they must agree.
        QCOMPARE(game->state().data().phase == dvl::Phase::REPORT, runs_the_day);
        if (runs_the_day) return;
        // The finger moved the page under the footer, and the button is the player's again.
        QVERIFY(bar->value() > 0);
        QVERIFY(action->isEnabled());
        QVERIFY(!action->isDown());
        QCOMPARE(game->state().data().day, 1);
    }

    void leaving_the_store_during_the_video_still_grants_the_reward_data() {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("remedy");
        QTest::addColumn<QString>("reason");
        QTest::newRow("inspection")
            << "inspection"
            << "▶ Отменить проверку" << QString(dvl::Econ::REWARD_CANCEL_INSPECTION.data());
        QTest::newRow("delivery delay")
            << "supplier_delay"
            << "▶ Ускорить поставку" << QString(dvl::Econ::REWARD_FAST_DELIVERY.data());
    }
    void leaving_the_store_during_the_video_still_grants_the_reward() {
        QFETCH(QString, event);
        QFETCH(QString, remedy);
        QFETCH(QString, reason);
        on_device();
        // Speeding up needs an order on its way.
        QVERIFY(game->suppliers().quick_order("bread", 120).ok);
        load_edited_save([&](nlohmann::json& g) {
            nlohmann::json e = dvl::Catalog::event(event.toStdString());
            e["days_left"] = 2;
            g["active_events"] = nlohmann::json::array({e});
        });
        open_store();
        press(button(remedy));
        QVERIFY(game->ads()->is_rewarded_busy());
        // Off to another tab while the video plays; the store screen is gone.
        QPointer<StoreScreen> left = screen;
        QVERIFY(router->replace_scene("scenes/stats"));
        end_frame();
        // Forces the old screen's deletion while the advert is still running. If it were left for
        // later, the reward could be granted through a screen that still lives, and the case would
        // go untested.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!left);
        // The screen it pointed to is gone, and the helpers that look for toasts or buttons would
        // follow it.
        screen = nullptr;

        QTRY_VERIFY_WITH_TIMEOUT(!game->ads()->is_rewarded_busy(), 10000);
        end_frame();
        // Asked of the game and not of a toast, since the screen that would have shown one no
        // longer exists.
        QVERIFY(game->state().reward_used_today(reason.toStdString()));
        if (event == "inspection") QVERIFY(!game->state().has_event_kind("inspection"));
    }

    void adverts_without_a_platform_are_unavailable() {
        // Play a seeded game until an event that a rewarded advert would settle runs.
        game->state().new_game(11);
        // Asked by kind, which for the delay is "delivery_delay", while the other tests load that
        // event by its catalog id "supplier_delay".
        auto waiting = [this] {
            return !game->state().has_event_kind("inspection") &&
                   !game->state().has_event_kind("delivery_delay");
        };
        // One day at a time, so that the game stops as soon as such an event runs and before it
        // has passed. The given seed makes the days repeatable, and the limit ends the search if
        // none comes.
        for (int day = 0; day < 120 && waiting(); ++day) play_days(1);
        QVERIFY(!waiting());
        open_store();
        QVERIFY(!game->ads());
        // Which of the two events came up depends on the game played, so either remedy will do.
        KitButton* remedy = button("▶ Отменить проверку");
        if (!remedy) remedy = button("▶ Ускорить поставку");
        QVERIFY(remedy);
        const dvl::GameData before = game->state().data();
        press(remedy);
        QVERIFY2(has_toast("Реклама временно недоступна", "bad"), qPrintable(toast_list()));
        QVERIFY(game->state().data() == before);
    }
};

// The test class is declared in this source and not in a header, so the code moc generates for its
// slots has to be included after it.
QTEST_MAIN(StoreScreenTest)
#include "store_screen_test.moc"
