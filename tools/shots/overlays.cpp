#include "shots/overlays.h"

#include <QWidget>

#include "services/game.h"
#include "ui/kit/tutorial_overlay.h"
#include "ui/kit/ui_factory.h"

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
