// The screen base: the shell, one refresh per frame, leaving, and rebuilding in place.

#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include "game/action_result.h"
#include "ui/kit/tutorial_overlay.h"
#include "ui_test_support.h"

using namespace dvl::ui;
using namespace dvl::ui::test;

// Puts a probe screen, which counts its own builds and refreshes, into a running router and checks
// the base screen's behaviour through those counters and the child widgets. Qt Test runs init
// before each test slot and cleanup after it, so every slot gets a fresh game and router. A slot
// usually calls open, changes the game or taps a button, then calls end_frame to let the frame's
// postponed work happen before it compares.
class BaseScreenTest : public QObject, protected KitGame {
    Q_OBJECT

    ProbeScreen* open(std::function<void(ProbeScreen*)> setup = {}) {
        // The factory stays in the router's map after open returns, so it holds setup by value.
        // Setup runs before the router gets the screen, so the fields it sets are already in place
        // when the shell is built.
        router->scenes["scenes/stats"] = [setup](dvl::Game& g, const QString& p) {
            auto* s = new ProbeScreen(g, p, "stats");
            if (setup) setup(s);
            return s;
        };
        router->replace_scene("scenes/stats");
        return router->screen();
    }

  private Q_SLOTS:
    void init() {
        // start comes first because the router is used right after it. The default scenes go in
        // before any test calls open, so the probe's entry for scenes/stats is the last one
        // written.
        start();
        router->add_default_scenes();
    }
    void cleanup() { stop(); }

    void entering_builds_the_shell_once() {
        ProbeScreen* s = open([](ProbeScreen* p) { p->subtitle = "Склад и заказы"; });
        QCOMPARE(s->builds, 1);
        QCOMPARE(s->refreshes, 1);
        // Entering a second time must reuse the shell: builds stays at 1 and there is still a
        // single Backdrop.
        s->enter();
        s->hide();
        QCOMPARE(s->builds, 1);
        QCOMPARE(s->findChildren<Backdrop*>().size(), 1);
        QCOMPARE(s->content()->spacing(), 12);
        QCOMPARE(s->layout()->spacing(), 10);
        QCOMPARE(s->layout()->contentsMargins(), QMargins(14, 8, 14, 6));
        QVERIFY(s->header_box()->minimumHeight() >= 48);
        QCOMPARE(s->subtitle_label()->text(), QString("Склад и заказы"));
        QCOMPARE(s->subtitle_label()->font().pixelSize(), 13);
        QCOMPARE(s->findChild<QLabel*>("HeaderTitle")->font().pixelSize(), 26);
        QCOMPARE(s->findChild<KitButton*>("HeaderHelp")->toolTip(),
                 QString("Обучение и подсказки"));
        QVERIFY(!s->findChild<KitButton*>("HeaderBack"));
        QVERIFY(s->findChild<KitPanel*>("BottomNav"));
    }

    void a_screen_without_header_or_tab_has_neither() {
        ProbeScreen* s = open([](ProbeScreen* p) {
            p->header = false;
            p->nav_.clear();
        });
        QVERIFY(!s->header_box());
        QVERIFY(!s->findChild<KitPanel*>("BottomNav"));
        QVERIFY(!s->subtitle_label());
    }

    void three_changes_in_one_action_refresh_once_after_it() {
        ProbeScreen* s = open();
        // Lets the opening settle first, so that the count taken next is a steady base.
        end_frame();
        const int before = s->refreshes;
        // One action that pays, restocks and announces: three change signals in a row.
        for (int i = 0; i < 3; ++i) game->state().state_changed.emit();
        // A signal only requests a refresh. With before at 1, the count is still 1 here, 2 after
        // the next end_frame, and 2 again after an idle frame.
        QCOMPARE(s->refreshes, before);
        end_frame();
        QCOMPARE(s->refreshes, before + 1);
        end_frame();
        QCOMPARE(s->refreshes, before + 1);
        // A later action gets its own refresh.
        game->state().state_changed.emit();
        end_frame();
        QCOMPARE(s->refreshes, before + 2);
    }

    void a_change_while_leaving_does_not_refresh() {
        int refreshes = 0;
        // The count is kept outside the screen, because the screen is destroyed during this test
        // and its own counter could not be read afterwards.
        open([&refreshes](ProbeScreen* p) { p->refresh_sink = &refreshes; });
        end_frame();
        QCOMPARE(refreshes, 1);
        // The change is signalled, then the screen is replaced before the frame ends.
        game->state().state_changed.emit();
        router->replace_scene("scenes/store");
        end_frame();
        // Processing ordinary events does not by itself carry out deleteLater, so the deletion is
        // forced here. The frame after it would show a refresh still pending for the destroyed
        // screen.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        end_frame();
        QCOMPARE(refreshes, 1);
        // A left screen no longer listens at all.
        ProbeScreen* left = new ProbeScreen(*game, "scenes/staff", "staff");
        left->show();
        left->leave();
        // Taken after leave, so only a refresh caused by the next signal could change it. This
        // screen was made by hand, not by the router, so the test deletes it itself.
        const int r = left->refreshes;
        game->state().state_changed.emit();
        end_frame();
        QCOMPARE(left->refreshes, r);
        QVERIFY(!left->is_live());
        delete left;
        // Left: the screen shown now, and the kit following the game's settings.
        QCOMPARE(game->state().state_changed.slot_count(), std::size_t{2});
    }

    void rebuild_from_inside_the_build_does_nothing() {
        // The probe asks for a rebuild while it is being built; the nested request must be
        // dropped, not recurse. With the flag off, an ordinary rebuild brings builds to 2.
        ProbeScreen* s = open([](ProbeScreen* p) { p->rebuild_inside_build = true; });
        QCOMPARE(s->builds, 1);
        s->rebuild_inside_build = false;
        s->rebuild();
        QCOMPARE(s->builds, 2);
        // No frame has ended since the rebuild, so the old page must already be out of the
        // screen's child tree when rebuild returns.
        QCOMPARE(s->findChildren<QPushButton*>("row0").size(), 1);
    }

    void rebuild_keeps_the_scroll_position() {
        ProbeScreen* s = open([](ProbeScreen* p) { p->rows = 40; });
        end_frame();
        QScrollBar* bar = s->scroll_area()->verticalScrollBar();
        // The range must reach past 600, or setValue would clamp and the comparisons below would
        // prove nothing.
        QVERIFY(bar->maximum() > 600);
        bar->setValue(600);
        s->rebuild();
        QCOMPARE(bar->value(), 600);
        // Checked again after the frame, since a late layout pass can change the bar's range and
        // move its value.
        end_frame();
        QCOMPARE(bar->value(), 600);
        // A page that became shorter shows its new end.
        s->rows = 12;
        s->rebuild();
        end_frame();
        QVERIFY(bar->maximum() < 600);
        QCOMPARE(bar->value(), bar->maximum());
    }

    void a_page_button_may_rebuild_the_page_it_sits_on() {
        ProbeScreen* s = open([](ProbeScreen* p) { p->rebuild_on_click = true; });
        end_frame();
        // QPointer turns null when the button is destroyed, so its deletion can be checked without
        // touching a dead object.
        QPointer<QPushButton> old = s->findChild<QPushButton*>("row1");
        tap(router->window, centre_of(old));
        QCOMPARE(s->clicked, std::vector<int>{1});
        // One build from opening, one from the click. The rebuild runs inside the old button's own
        // click, so that button has to outlive the handler and is deleted later.
        QCOMPARE(s->builds, 2);
        end_frame();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(old.isNull());
        auto* fresh = s->findChild<QPushButton*>("row1");
        QVERIFY(fresh && fresh->isVisible());
        // The second tap shows that the new button is connected too, not merely drawn.
        tap(router->window, centre_of(fresh));
        QCOMPARE(s->clicked, (std::vector<int>{1, 1}));
    }

    void entering_starts_at_the_top() {
        ProbeScreen* s = open([](ProbeScreen* p) { p->rows = 40; });
        end_frame();
        QCOMPARE(s->scroll_area()->verticalScrollBar()->value(), 0);
    }

    void help_opens_one_tutorial_at_its_first_page() {
        ProbeScreen* s = open();
        end_frame();
        auto* help = s->findChild<KitButton*>("HeaderHelp");
        tap(router->window, centre_of(help));
        // A second request while the overlay is open must not stack another one on it.
        s->open_tutorial();
        const auto open = s->findChildren<TutorialOverlay*>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(open.size(), 1);
        QCOMPARE(open.first()->page(), 0);
        QCOMPARE(open.first()->geometry(), s->rect());
    }

    void an_action_is_told_in_one_toast() {
        struct Heard {
            const char* text;
            const char* tone;
        };
        struct Row {
            const char* name;
            std::vector<Heard> heard;  // notifications the action raised
            bool earlier;              // ... or raised in the frame before the action
            bool ok;
            const char* message;
            QStringList toasts;  // what the player sees: the notifications, then the answer
        };
        // The rules these rows trace: a success stays silent if a good or info notice was raised
        // in the same frame; a refusal is answered whatever was heard; a text identical to one
        // just shown is not repeated, even in another tone; an empty message shows nothing.
        const std::vector<Row> rows = {
            {"a quiet success is answered",
             {},
             false,
             true,
             "Добавлено место",
             {"Добавлено место (good)"}},
            {"a quiet refusal is answered",
             {},
             false,
             false,
             "Не хватает 700 ₽",
             {"Не хватает 700 ₽ (bad)"}},
            {"a success the game announced is not said twice",
             {{"Куплена полка: Базовая полка", "good"}},
             false,
             true,
             "Полка установлена",
             {"Куплена полка: Базовая полка (good)"}},
            {"an info notice tells a success too",
             {{"Заказ у «Город»: 250 ₽", "info"}},
             false,
             true,
             "Заказ оформлен",
             {"Заказ у «Город»: 250 ₽ (info)"}},
            {"a refusal is answered even after bad news",
             {{"Недостаточно денег: нужно 700 ₽", "bad"}},
             false,
             false,
             "Не удалось оплатить",
             {"Недостаточно денег: нужно 700 ₽ (bad)",
              "Не удалось оплатить (bad)"}},
            {"good news does not answer a refusal",
             {{"Уровень 2! Премия 100 ₽", "good"}},
             false,
             false,
             "Не удалось оплатить",
             {"Уровень 2! Премия 100 ₽ (good)", "Не удалось оплатить (bad)"}},
            {"the very same text is never said twice",
             {{"Готово", "bad"}},
             false,
             true,
             "Готово",
             {"Готово (bad)"}},
            {"a notice of the frame before belongs to another action",
             {{"Куплена полка: Базовая полка", "good"}},
             true,
             true,
             "Полка установлена",
             {"Куплена полка: Базовая полка (good)", "Полка установлена (good)"}},
            {"an empty answer says nothing", {}, false, true, "", {}},
        };
        for (const Row& row : rows) {
            ProbeScreen* s = open();
            end_frame();
            // findChildren returns a list of its own, so deleting toasts does not disturb the
            // loop. Only this row's toasts are left to count.
            for (KitPanel* t : s->findChildren<KitPanel*>("Toast")) delete t;
            for (const Heard& h : row.heard) game->state().notification.emit(h.text, h.tone);
            // Ending the frame here makes the notice old news, so the success that follows is
            // answered as well.
            if (row.earlier) end_frame();
            s->act(row.ok ? dvl::ActionResult::success(row.message)
                          : dvl::ActionResult::failure(row.message));
            QStringList seen;
            for (KitPanel* t : s->findChildren<KitPanel*>("Toast")) {
                auto* l = t->findChild<KitLabel*>();
                const QColor c = l->color();
                // The tone is read back from the label's colour; an unknown colour becomes "?" and
                // fails the comparison visibly.
                const char* tone = c == UiTheme::tone_color("good")   ? "good"
                                   : c == UiTheme::tone_color("bad")  ? "bad"
                                   : c == UiTheme::tone_color("info") ? "info"
                                                                      : "?";
                seen << QString("%1 (%2)").arg(l->text(), tone);
            }
            QVERIFY2(seen == row.toasts,
                     qPrintable(QString("%1: %2").arg(row.name, seen.join("; "))));
            // A second action in the same event is not silenced by what the first one heard.
            if (!row.heard.empty() && !row.earlier) {
                // What was heard counts for one action only. In the shelf row the notice silences
                // the first success, leaving one toast, and this second success must bring the
                // count to two.
                s->act(dvl::ActionResult::success("Ещё раз"));
                QVERIFY2(s->findChildren<KitPanel*>("Toast").size() == row.toasts.size() + 1,
                         row.name);
            }
            // Closes the frame so that notices from this row cannot silence the answer in the
            // next.
            end_frame();
        }
    }
};

QTEST_MAIN(BaseScreenTest)
#include "base_screen_test.moc"
