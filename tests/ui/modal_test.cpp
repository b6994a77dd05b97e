// The modal layer, the confirmation and the toast.

#include <QAbstractAnimation>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QTest>

#include "core/econ.h"
#include "ui/kit/tutorial_overlay.h"
#include "ui_test_support.h"

using namespace dvl::ui;
using namespace dvl::ui::test;

// Drives the overlays on a probe screen inside a running game, with a fresh game, router and
// screen for every test. Taps go to the window at a widget's position, so whatever lies on top
// there receives them, as with a real finger. Toast timing is tested by moving the toast's
// animation to a chosen millisecond instead of waiting. Closed layers and finished toasts leave
// the screen first and are deleted later, so tests that check deletion flush the deferred deletes
// themselves.
class ModalTest : public QObject, protected KitGame {
    Q_OBJECT

    ProbeScreen* screen = nullptr;

    // Searched anew on each call, so the count follows toasts that have just left the screen.
    QList<KitPanel*> toasts() const { return screen->findChildren<KitPanel*>("Toast"); }
    static QAbstractAnimation* life_of(QWidget* toast) {
        return toast->findChild<QAbstractAnimation*>("ToastLife");
    }

  private Q_SLOTS:
    // The scenes must be registered before one is opened, and the screen pointer is valid only
    // after that. The closing frame settles the layout, on which tap positions depend.
    void init() {
        start();
        router->add_default_scenes();
        router->replace_scene("scenes/stats");
        screen = router->screen();
        end_frame();
    }
    void cleanup() { stop(); }

    void the_modal_layer_stops_every_tap() {
        QWidget* layer = UiFactory::overlay(screen);
        QCOMPARE(layer->objectName(), QString("ModalLayer"));
        QCOMPARE(layer->geometry(), screen->rect());
        // Qt draws later siblings over earlier ones, so being the last child means lying on top of
        // the page.
        QCOMPARE(screen->children().last(), layer);
        auto* row = screen->findChild<QPushButton*>("row1");
        tap(router->window, centre_of(row));
        auto* tab = screen->findChild<KitButton*>("nav_store");
        tap(router->window, centre_of(tab));
        drag(router->window, centre_of(row), QPoint(0, -100));
        QVERIFY(screen->clicked.empty());
        QCOMPARE(router->current_path(), QString("scenes/stats"));
        QVERIFY(layer->isVisible());
        // It follows the screen's size.
        router->window.resize(400, 800);
        end_frame();
        QCOMPARE(layer->geometry(), screen->rect());
    }

    void a_confirmation_closed_with_the_cross_never_confirms() {
        int confirmed = 0;
        // A QPointer turns null when the layer is deleted, so the checks after the tap never touch
        // a dead widget.
        QPointer<QWidget> layer = UiFactory::confirm(screen, "Уволить?", "Сотрудник уйдёт сегодня.",
                                                     [&] { ++confirmed; });
        end_frame();
        auto* close = layer->findChild<KitButton*>("ConfirmClose");
        QCOMPARE(close->text(), QString("×"));
        // In the screen's top-right corner, 8 pixels in from the top and the right, whole.
        QCOMPARE(close->geometry(), QRect(screen->width() - 8 - 48, 8, 48, 48));
        QVERIFY(screen->rect().contains(close->geometry()));
        tap(router->window, centre_of(close));
        // Either state is accepted here: already deleted, or hidden and waiting for its deferred
        // delete.
        QVERIFY(layer.isNull() || !layer->isVisible());
        end_frame();
        // Deferred deletes normally wait for the event loop that owns them, so they are sent by
        // hand before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(layer.isNull());
        QCOMPARE(confirmed, 0);
        // The page beneath takes taps again.
        tap(router->window, centre_of(screen->findChild<QPushButton*>("row0")));
        // Exactly one entry: the tap on the cross did not also reach a row beneath it.
        QCOMPARE(screen->clicked, std::vector<int>{0});
    }

    void cancel_closes_without_confirming() {
        int confirmed = 0;
        QWidget* layer = UiFactory::confirm(
            screen, "Купить?", "Полка за 500 ₽.", [&] { ++confirmed; }, "Купить", false,
            "Не сейчас");
        end_frame();
        auto* cancel = layer->findChild<KitButton*>("ConfirmCancel");
        QCOMPARE(cancel->text(), QString("Не сейчас"));
        QCOMPARE(cancel->variant(), QString("GhostButton"));
        // The false after the button's label gives the plain primary style; the next test passes
        // true and gets DangerButton.
        QCOMPARE(layer->findChild<KitButton*>("ConfirmOk")->variant(), QString("PrimaryButton"));
        tap(router->window, centre_of(cancel));
        QCOMPARE(confirmed, 0);
        // The layer must have left the screen's children by the time the tap returns, with no
        // further frame run.
        QVERIFY(!screen->findChild<QWidget*>("ModalLayer"));
    }

    void confirming_calls_back_once_after_the_dialog_is_gone() {
        int confirmed = 0;
        bool dialog_gone = false;
        // Declared before the call because the callback captures it by reference and reads it only
        // when the confirm button is tapped, after the assignment.
        QWidget* layer = nullptr;
        layer = UiFactory::confirm(
            screen, "Начать заново?", "Сохранение будет удалено.",
            [&] {
                ++confirmed;
                // The callback still reads the layer, so it must be off the screen and hidden by
                // then but not yet deleted.
                dialog_gone = !screen->findChild<QWidget*>("ModalLayer") && !layer->isVisible();
            },
            "Удалить", true);
        end_frame();
        // The tap may delete the button along with its dialog, so the second click is made only if
        // it still exists.
        QPointer<KitButton> ok = layer->findChild<KitButton*>("ConfirmOk");
        QCOMPARE(ok->text(), QString("Удалить"));
        QCOMPARE(ok->variant(), QString("DangerButton"));
        QCOMPARE(ok->minimumHeight(), 50);
        QVERIFY(layer->findChild<KitPanel*>("ConfirmDialog")->width() >= 330);
        tap(router->window, centre_of(ok));
        if (ok) ok->click();  // a second tap on the way out changes nothing
        QCOMPARE(confirmed, 1);
        QVERIFY(dialog_gone);
    }

    void a_toast_lives_its_time_and_then_goes() {
        KitPanel* toast = UiFactory::toast(screen, "Товар выставлен", "good");
        QVERIFY(toast);
        QCOMPARE(toast->parentWidget(), screen);
        QCOMPARE(toast->geometry().width(), 300);
        // A toast 300 wide is centred by starting 150 left of the middle.
        QCOMPARE(toast->geometry().left(), screen->width() / 2 - 150);
        QCOMPARE(toast->geometry().top(), 64);
        QVERIFY(toast->height() >= 52);
        QVERIFY(toast->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(label_color(toast->findChild<QLabel*>()), UiTheme::tone_color("good"));
        QAbstractAnimation* life = life_of(toast);
        // Three phases in milliseconds: 160 fading in, the hold, 250 fading out. The total of 2410
        // leaves 2000 for the hold.
        QCOMPARE(life->duration(), 160 + int(dvl::Econ::UI_TOAST_SECONDS * 1000) + 250);
        QCOMPARE(life->duration(), 2410);
        auto* effect = static_cast<QGraphicsOpacityEffect*>(toast->graphicsEffect());
        // Halfway through the 160 ms fade-in, 80 / 160 gives an opacity of 0.5.
        life->setCurrentTime(80);
        QCOMPARE(effect->opacity(), 0.5);
        life->setCurrentTime(1000);
        QCOMPARE(effect->opacity(), 1.0);
        // One millisecond before the end the toast is still faintly visible and still counted; at
        // 2410 it leaves the screen within the same call.
        life->setCurrentTime(2409);
        QVERIFY(effect->opacity() > 0.0);
        QCOMPARE(toasts().size(), 1);
        life->setCurrentTime(2410);
        QVERIFY(toasts().isEmpty());
    }

    void toasts_of_one_frame_stand_one_under_another_and_all_go() {
        QList<QPointer<KitPanel>> shown;
        // The middle text is long enough to wrap, so the stacking has to use each toast's real
        // height rather than a fixed step.
        for (const char* text :
             {"Первый", "Второй, подлиннее: на две строки текста тоста", "Третий"})
            shown.push_back(UiFactory::toast(screen->content()->parentWidget(), text, "info"));
        // The oldest at the top, none over another.
        QCOMPARE(shown[0]->pos(), QPoint(screen->width() / 2 - 150, 64));
        for (int i = 1; i < shown.size(); ++i) {
            QCOMPARE(shown[i]->x(), shown[0]->x());
            // QRect::bottom() is the last row inside the rectangle, hence the + 1. A toast at y 64
            // and 52 high has bottom 115, so the next starts at 116 plus the gap.
            QCOMPARE(shown[i]->y(), shown[i - 1]->geometry().bottom() + 1 + UiFactory::TOAST_GAP);
        }
        QCOMPARE(screen->children().last(), shown.back().data());
        // Each runs its own life; when the first goes, the others move up.
        life_of(shown[0])->setCurrentTime(2410);
        QCOMPARE(toasts().size(), 2);
        // The move happens as the first toast ends, without a frame in between: the second takes
        // over the top position at 64.
        QCOMPARE(shown[1]->y(), 64);
        QCOMPARE(shown[2]->y(), shown[1]->geometry().bottom() + 1 + UiFactory::TOAST_GAP);
        for (int i = 1; i < shown.size(); ++i) life_of(shown[i])->setCurrentTime(2409);
        QCOMPARE(toasts().size(), 2);
        for (int i = 1; i < shown.size(); ++i) life_of(shown[i])->setCurrentTime(2410);
        QVERIFY(toasts().isEmpty());
        // The finished toasts have left the screen but are freed only by their deferred deletes,
        // which are sent here so that the pointers turn null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const auto& t : shown) QVERIFY(t.isNull());
    }

    void toasts_stay_above_every_sheet() {
        KitPanel* early = UiFactory::toast(screen, "Раньше листа", "good");
        Sheet* sheet = UiFactory::overlay(screen);
        // Asked for from the sheet, yet the toast becomes a child of the screen, beside the
        // earlier one, and not of the sheet.
        KitPanel* late = UiFactory::toast(sheet, "Над листом", "bad");
        QVERIFY(early && late);
        auto* tutorial = new TutorialOverlay(*game, screen);
        tutorial->open(0);
        // Drawn last of all the screen's children: over the sheet and the tutorial.
        const QObjectList& kids = screen->children();
        // The tutorial was opened after both toasts, so they must be lifted over it again, keeping
        // their order.
        QCOMPARE(kids.mid(kids.size() - 2), (QObjectList{early, late}));
        QVERIFY(kids.indexOf(sheet) < kids.indexOf(early));
        // And seen there: the toast's own colour, not the dim, in the rendered window.
        end_frame();
        // 1000 ms falls in the hold, where opacity is 1.0, so the pixel can equal the surface
        // colour exactly with nothing blended in.
        life_of(late)->setCurrentTime(1000);
        const QImage shot = router->window.grab().toImage();
        QCOMPARE(shot.pixelColor(in_window(late, QPoint(6, late->height() / 2))),
                 UiFactory::p("surface"));
    }

    void no_toast_outside_the_current_screen() {
        // A widget that is not part of the router's current screen gets no toast, and the call
        // returns null.
        QWidget stray;
        QVERIFY(!UiFactory::toast(&stray, "Нигде", "info"));
        QVERIFY(!UiFactory::toast(nullptr, "Нигде", "info"));
        UiFactory::set_router(nullptr);
        QVERIFY(!UiFactory::toast(screen, "Нигде", "info"));
        // The router is shared by the whole factory, so it is put back for whatever runs next.
        UiFactory::set_router(router.get());
    }

    void notifications_of_the_game_become_toasts() {
        // What the game announces, as its services emit it.
        game->state().notification.emit("Поставка прибыла", "good");
        game->state().notification.emit("Мало денег", "bad");
        // Toasts come back in the order they were announced, so index 1 is the "bad" one, shown in
        // the danger colour.
        const auto shown = toasts();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[1]->findChild<QLabel*>()->text(), QString("Мало денег"));
        QCOMPARE(label_color(shown[1]->findChild<QLabel*>()), UiFactory::p("danger"));
    }
};

QTEST_MAIN(ModalTest)
#include "modal_test.moc"
