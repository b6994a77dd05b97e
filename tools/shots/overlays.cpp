/*
 * Holds the table of things that can be opened over a screen before it is pictured, and the lookup
 * of one by name. run() prints the table's names for --help and --list, refuses an entry whose
 * scene is not the one asked for, and calls the entry's open function once the screen is built,
 * scrolled and settled. An empty answer means the layer is up; any other text is the reason given
 * to the user. After that run() waits for settle_ms and paints the window, so the layer must still
 * be in place when open returns.
 */
#include "shots/overlays.h"

#include <QWidget>

#include "game/game_state.h"
#include "services/economy_manager.h"
#include "services/game.h"
#include "services/save_manager.h"
#include "ui/kit/tutorial_overlay.h"
#include "ui/kit/ui_factory.h"
#include "ui/screens/day_report.h"
#include "ui/screens/main_menu_screen.h"
#include "ui/screens/product_card.h"
#include "ui/screens/settings_screen.h"
#include "ui/screens/staff_screen.h"
#include "ui/screens/store_screen.h"
#include "ui/screens/suppliers_screen.h"

namespace dvl::shots {

namespace {

// run() compares these with --scene as plain text, so they have to match the registry's paths
// exactly; an entry whose scene is {} skips that comparison.
const QString STORE = "scenes/store";
const QString STAFF = "scenes/staff";
const QString SUPPLIERS = "scenes/suppliers";
const QString MAIN_MENU = "scenes/main_menu";
const QString SETTINGS = "scenes/settings";

ui::StoreScreen* store_of(QWidget* screen) {
    return qobject_cast<ui::StoreScreen*>(screen);
}

}  // namespace

// Built on the first call and unchanged until the program ends, which lets find_overlay() hand out
// pointers into it. The rows are printed by --help and --list in this order.
const std::vector<ShotOverlay>& shot_overlays() {
    static const std::vector<ShotOverlay> overlays{
        {"tutorial",
         "the tutorial's first page",
         {},
         0,
         [](QWidget* screen, Game& game) {
             // run() deletes the tutorials it finds on the screen before it calls this, so the one
             // created here, being later, stays for the picture.
             auto* tutorial = new ui::TutorialOverlay(game, screen);
             tutorial->open(0);
             return QString();
         }},
        {"confirm",
         "a confirmation with a dangerous choice (the reset of progress)",
         {},
         0,
         [](QWidget* screen, Game&) {
             // The callback is empty, so the dialog can be pictured without a reset behind it.
             ui::UiFactory::confirm(
                 screen, "Сбросить прогресс?",
                 "Весь магазин, деньги и исследования будут удалены, сохранение тоже исчезнет. "
                 "Это действие нельзя отменить.",
                 [] {}, "Сбросить", true, "Остаться");
             return QString();
         }},
        // Shown once it has faded in (0.16 s) and before it fades out.
        {"toast",
         "a toast in the good tone, faded in",
         {},
         400,
         [](QWidget* screen, Game&) {
             ui::UiFactory::toast(screen, "Заказ оформлен, приедет 3-го дня", "good");
             return QString();
         }},
        {"product_card",
         "the product card of the first product on the shelves",
         {},
         0,
         [](QWidget* screen, Game& game) {
             const GameState& state = game.state();
             // Shelves and slots are walked in order from 0 and the first filled one wins: with
             // shelf 0 bare and a product in slot 2 of shelf 1, the card opens for (1, 2).
             for (int shelf = 0; shelf < state.shelf_count(); ++shelf) {
                 for (int slot = 0; slot < state.shelf_slot_count(shelf); ++slot) {
                     const std::string product = state.shelf_product_at(shelf, slot);
                     // An empty id marks a free slot. The card is made only after this test, so a
                     // refusal leaves no empty card on the screen.
                     if (product.empty()) continue;
                     auto* card = new ui::ProductCard(game, screen);
                     card->show();
                     card->open(QString::fromStdString(product), shelf, slot);
                     return QString();
                 }
             }
             return QString("no product stands on the shelves");
         }},
        // A morning game plays its day first. The toast that the day's end brings is left out:
        // toasts have a picture of their own, and this one would lie over the card's title.
        {"report", "the day report after the first day (over scenes/store)", STORE, 0,
         [](QWidget* screen, Game& game) {
             ui::StoreScreen* store = store_of(screen);
             if (!store || !store->report_flow()) return QString("the screen has no report");
             if (game.state().data().phase == Phase::MORNING) {
                 game.economy().simulate_day();
                 // The search goes by object name through the whole widget tree and returns a list
                 // of its own, so deleting does not disturb the loop. The delete is immediate;
                 // deleteLater() would keep the toasts until the event loop runs.
                 for (QWidget* toast : screen->findChildren<QWidget*>("Toast")) delete toast;
             }
             store->report_flow()->show_report();
             if (!store->report_flow()->report_card()) return QString("the game has no report");
             return QString();
         }},
        // A game left in its report phase first finishes the day, as "Продолжить" does.
        {"interstitial", "the stub interstitial card (over scenes/store)", STORE, 0,
         [](QWidget* screen, Game& game) {
             ui::StoreScreen* store = store_of(screen);
             if (!store || !store->report_flow()) return QString("the screen has no report");
             ui::DayReportFlow* flow = store->report_flow();
             if (game.state().data().phase == Phase::REPORT) flow->continue_after_report();
             flow->show_interstitial();
             // The first call may bring no card; the stub is then shown directly. The overlay is
             // refused only when both leave none.
             if (!flow->interstitial_card()) flow->show_stub_interstitial();
             if (!flow->interstitial_card()) return QString("no interstitial card came up");
             return QString();
         }},
        {"picker",
         "the product picker on the first empty slot, else on slot 1 of shelf 1 "
         "(over scenes/store)",
         STORE, 0,
         [](QWidget* screen, Game& game) {
             ui::StoreScreen* store = store_of(screen);
             if (!store) return QString("the screen is not the store");
             // Has to come before the fallback below, which points at shelf 0 and needs that shelf
             // to exist.
             if (game.state().shelf_count() == 0) return QString("the store has no shelves");
             auto [shelf, slot] = ui::StoreScreen::_first_empty_slot(game.state());
             // A negative shelf means that no slot is free. Both indices then become 0, which the
             // description, counting from 1, calls slot 1 of shelf 1.
             if (shelf < 0) shelf = slot = 0;
             store->open_picker(shelf, slot);
             return QString();
         }},
        {"shelf_shop", "the shelf shop (over scenes/store)", STORE, 0,
         [](QWidget* screen, Game&) {
             ui::StoreScreen* store = store_of(screen);
             if (!store) return QString("the screen is not the store");
             store->open_shelf_shop();
             return QString();
         }},
        {"dismiss_confirm", "the confirmation of dismissing the first employee (over scenes/staff)",
         STAFF, 0,
         [](QWidget* screen, Game&) {
             auto* staff = qobject_cast<ui::StaffScreen*>(screen);
             if (!staff) return QString("the screen is not the staff");
             if (!staff->ask_dismissal(0)) return QString("the store has no employees");
             return QString();
         }},
        // Not a layer: the form as a player leaves it after a few presses of "+".
        {"order_form",
         "the order form with the first three products chosen (over scenes/suppliers)", SUPPLIERS,
         0,
         [](QWidget* screen, Game&) {
             auto* suppliers = qobject_cast<ui::SuppliersScreen*>(screen);
             if (!suppliers) return QString("the screen is not the suppliers");
             const std::vector<ui::PaintedCard*> lines = suppliers->line_cards();
             if (lines.empty()) return QString("the form lists no products");
             // Presses per product from the top of the form, 19 in all. The length of this array
             // is what limits the choice to three products; a form of two lines gets 6 and 4
             // presses, and the 9 is not used.
             const int presses[] = {6, 4, 9};
             for (std::size_t i = 0; i < lines.size() && i < std::size(presses); ++i) {
                 for (int n = 0; n < presses[i]; ++n)
                     lines[i]->trigger(lines[i]->action_index("plus"));
             }
             return QString();
         }},
        // Only a save on the disk is asked about; without one the button starts the game.
        {"new_game_confirm",
         "the confirmation of a new game over a save (over scenes/main_menu; a script that "
         "saves)",
         MAIN_MENU, 0,
         [](QWidget* screen, Game& game) {
             auto* menu = qobject_cast<ui::MainMenuScreen*>(screen);
             if (!menu) return QString("the screen is not the main menu");
             // The pointer is tested before has_save() is called on it. Checking ahead of
             // ask_new_game() keeps a missing save from being reported as a missing confirmation.
             if (!game.save() || !game.save()->has_save())
                 return QString("there is no save to replace");
             if (!menu->ask_new_game()) return QString("no confirmation came up");
             return QString();
         }},
        {"privacy", "the privacy policy's dialog (over scenes/settings)", SETTINGS, 0,
         [](QWidget* screen, Game&) {
             auto* settings = qobject_cast<ui::SettingsScreen*>(screen);
             if (!settings) return QString("the screen is not the settings");
             if (!settings->open_privacy()) return QString("no dialog came up");
             return QString();
         }},
        // Only a fresh game over a save on the disk is asked about; otherwise the button saves.
        {"overwrite_confirm",
         "the question before a fresh game's save replaces an older one (over scenes/settings; "
         "a script that saves and then starts a new game, e.g. fresh_over_save.jsonl)",
         SETTINGS, 0,
         [](QWidget* screen, Game& game) {
             auto* settings = qobject_cast<ui::SettingsScreen*>(screen);
             if (!settings) return QString("the screen is not the settings");
             if (!game.save() || !game.save()->has_save())
                 return QString("there is no save to replace");
             // A save is known to exist by now, so a false answer is put down to the other
             // condition, that the game is no longer fresh. The order of the two checks makes this
             // message fit.
             if (!settings->ask_save()) return QString("the game has started: it saves at once");
             return QString();
         }},
        {"reset_confirm", "the confirmation of the reset of progress (over scenes/settings)",
         SETTINGS, 0,
         [](QWidget* screen, Game&) {
             auto* settings = qobject_cast<ui::SettingsScreen*>(screen);
             if (!settings) return QString("the screen is not the settings");
             if (!settings->ask_reset()) return QString("no confirmation came up");
             return QString();
         }},
    };
    return overlays;
}

// Compares exact, case-sensitive names. No row has an empty name, so a run without --overlay gets
// nullptr, which run() takes as nothing to open; parse_shot_options() has already refused unknown
// names.
const ShotOverlay* find_overlay(const QString& name) {
    for (const ShotOverlay& overlay : shot_overlays()) {
        if (overlay.name == name) return &overlay;
    }
    return nullptr;
}

}  // namespace dvl::shots
