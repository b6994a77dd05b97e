// Renders the kit's pieces in both themes to PNG files so they can be looked at:
//   dvl_kit_gallery [OUT_DIR]   (default /tmp/dvl_kit_gallery)

#include <QApplication>
#include <QDir>
#include <QGraphicsEffect>
#include <QLabel>
#include <QScrollBar>

#include "ui/kit/kit_gallery_screen.h"
#include "ui/kit/tutorial_overlay.h"
#include "ui_test_support.h"

using namespace dvl::ui;
using namespace dvl::ui::test;

namespace {

// Walks one gallery screen through its states in each theme and saves a picture after each step.
// Each theme gets its own game and router, with the theme stored in the settings before the router
// is built. The steps share one live screen, so their order matters: whatever a step leaves open
// shows in the next picture.
void save(QWidget& w, const QString& path) {
    // Pending layout and posted events run first, so the picture shows the state just set.
    QCoreApplication::processEvents();
    w.grab().save(path);
    std::printf("%s\n", qPrintable(path));
}

}  // namespace

int main(int argc, char** argv) {
    // Set before QApplication is constructed, since Qt picks its platform plugin there; a
    // non-empty value from the caller is kept.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const QString out = argc > 1 ? argv[1] : "/tmp/dvl_kit_gallery";
    QDir().mkpath(out);
    for (const char* mode : {"dark", "light"}) {
        dvl::Game game;
        dvl::SettingsRecord s = game.state().data().settings;
        s.theme = mode;
        game.state().set_settings(s);
        TestRouter router(game);
        router.scenes[KitGalleryScreen::PATH] = [](dvl::Game& g, const QString&) {
            return new KitGalleryScreen(g);
        };
        router.replace_scene(KitGalleryScreen::PATH);
        auto* screen = router.screen<KitGalleryScreen>();
        save(router.window, QString("%1/%2_page_top.png").arg(out, mode));
        QScrollBar* bar = screen->scroll_area()->verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        save(router.window, QString("%1/%2_page_middle.png").arg(out, mode));
        bar->setValue(bar->maximum());
        save(router.window, QString("%1/%2_page_bottom.png").arg(out, mode));
        bar->setValue(0);
        UiFactory::toast(screen, "Товар выставлен на полку", "good");
        UiFactory::toast(screen, "Не хватает денег", "bad");
        QWidget* toast = screen->findChildren<KitPanel*>("Toast").last();
        // The toast fades through its graphics effect; with the effect off it is drawn at full
        // strength whatever moment the grab catches.
        toast->graphicsEffect()->setEnabled(false);
        save(router.window, QString("%1/%2_toast.png").arg(out, mode));
        UiFactory::confirm(screen, "Начать новую игру?",
                           "Текущее сохранение будет удалено. Это действие нельзя отменить.", {},
                           "Удалить", true);
        save(router.window, QString("%1/%2_confirm.png").arg(out, mode));
        // Deleted at once rather than later, so the confirmation is gone before the tutorial is
        // pictured.
        delete screen->findChild<QWidget*>("ModalLayer");
        screen->open_tutorial();
        save(router.window, QString("%1/%2_tutorial_1.png").arg(out, mode));
        auto* tutorial = screen->findChild<TutorialOverlay*>();
        // Page 1 is already saved, so i = 1 steps to the second page and writes tutorial_2.
        for (int i = 1; i < TutorialOverlay::PAGE_COUNT; ++i) {
            tutorial->next();
            save(router.window, QString("%1/%2_tutorial_%3.png").arg(out, mode).arg(i + 1));
        }
    }
    return 0;
}
