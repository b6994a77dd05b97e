#include "shots/overlays.h"

#include <QWidget>

#include "services/game.h"
#include "ui/kit/tutorial_overlay.h"
#include "ui/kit/ui_factory.h"
#include "ui/screens/store_screen.h"

namespace dvl::shots {

const std::vector<ShotOverlay>& shot_overlays() {
    static const std::vector<ShotOverlay> overlays{
        {"tutorial", "the tutorial's first page", 0,
         [](QWidget* screen, Game& game) {
             auto* tutorial = new ui::TutorialOverlay(game, screen);
             tutorial->open(0);
         }},
        {"confirm", "a confirmation with a dangerous choice (the reset of progress)", 0,
         [](QWidget* screen, Game&) {
             ui::UiFactory::confirm(
                 screen, "Сбросить прогресс?",
                 "Весь магазин, деньги и исследования будут удалены, сохранение тоже исчезнет. "
                 "Это действие нельзя отменить.",
                 [] {}, "Сбросить", true, "Остаться");
         }},
        // Shown once it has faded in (0.16 s) and before it fades out.
        {"toast", "a toast in the good tone, faded in", 400,
         [](QWidget* screen, Game&) {
             ui::UiFactory::toast(screen, "Заказ оформлен, приедет 3-го дня", "good");
         }},
        {"picker", "the product picker on the first empty slot (else on slot 1 of shelf 1)", 0,
         [](QWidget* screen, Game& game) {
             ui::StoreScreen* store = qobject_cast<ui::StoreScreen*>(screen);
             if (!store) return;
             auto [shelf, slot] = ui::StoreScreen::_first_empty_slot(game.state());
             if (shelf < 0) shelf = slot = 0;
             store->open_picker(shelf, slot);
         }},
        {"shelf_shop", "the shelf shop", 0,
         [](QWidget* screen, Game&) {
             if (ui::StoreScreen* store = qobject_cast<ui::StoreScreen*>(screen))
                 store->open_shelf_shop();
         }},
    };
    return overlays;
}

const ShotOverlay* find_overlay(const QString& name) {
    for (const ShotOverlay& overlay : shot_overlays()) {
        if (overlay.name == name) return &overlay;
    }
    return nullptr;
}

}  // namespace dvl::shots
