// Renders the kit's pieces in both themes to PNG files so they can be looked at:
//   dvl_kit_gallery [OUT_DIR]   (default /tmp/dvl_kit_gallery)

#include <QApplication>
#include <QDir>
#include <QGraphicsEffect>
#include <QLabel>
#include <QScrollBar>

#include "ui/kit/tutorial_overlay.h"
#include "ui_test_support.h"

using namespace dvl::ui;
using namespace dvl::ui::test;

namespace {

// A long page with one of every constructor.
class GalleryScreen : public ProbeScreen {
  public:
    GalleryScreen(dvl::Game& g, const QString& p) : ProbeScreen(g, p, "suppliers") {
        subtitle = "Все детали набора: кнопки, панели, подписи";
    }
    void build_content(QVBoxLayout* c) override {
        c->addLayout(UiFactory::section_header("Кнопки", "Ещё"));
        FlowGrid* g = UiFactory::grid(2);
        for (const char* v : {"primary", "accent", "danger", "secondary", "ghost", "chip"})
            g->add(UiFactory::button(QString("Кнопка %1").arg(v), v));
        KitButton* off = UiFactory::button("Недоступно", "primary");
        off->setEnabled(false);
        g->add(off);
        g->add(UiFactory::button("Очень длинная надпись на кнопке, которая не влезет", "primary"));
        c->addLayout(g);
        QHBoxLayout* icons = UiFactory::hbox(8);
        for (const char* glyph : {"◉", "▤", "●", "✦", "◈", "▥"})
            icons->addWidget(UiFactory::icon_button(glyph));
        c->addLayout(icons);
        QHBoxLayout* more = UiFactory::hbox(8);
        for (const char* glyph : {"←", "≡", "×", "➤", "₽", "?"})
            more->addWidget(UiFactory::icon_button(glyph, 44, "secondary"));
        c->addLayout(more);
        c->addLayout(UiFactory::stepper(UiFactory::label("12"), {}, {}));
        for (const char* v : {"card", "soft", "hud"}) {
            KitPanel* p = UiFactory::panel(v);
            p->body()->setSpacing(6);
            p->body()->addWidget(UiFactory::title(QString("Панель %1").arg(v), 20));
            p->body()->addWidget(
                UiFactory::muted("Съёмный текст на панели переносится по словам и "
                                 "занимает всю ширину."));
            p->body()->addLayout(UiFactory::kv("В кассе", "1 000 ₽", UiFactory::p("primary")));
            c->addWidget(p);
        }
        QHBoxLayout* chips = UiFactory::hbox(8);
        chips->addWidget(UiFactory::chip("ОБУЧЕНИЕ", UiFactory::p("accent")));
        chips->addWidget(UiFactory::chip("день 12", UiFactory::p("accent"), true));
        chips->addWidget(UiFactory::chip("ХИТ", {}, true));
        chips->addWidget(UiFactory::category_badge("dairy"));
        chips->addStretch();
        c->addLayout(chips);
        QHBoxLayout* stats = UiFactory::hbox(8);
        stats->addWidget(UiFactory::stat("В кассе", "1 000 ₽", "primary"));
        stats->addWidget(UiFactory::stat("Уровень", "3", "accent"));
        stats->addWidget(UiFactory::stat("Репутация", "52", "info"));
        c->addLayout(stats);
        c->addWidget(UiFactory::progress(0.35));
        c->addWidget(UiFactory::progress(0.7, 1.0, 7, UiFactory::p("accent")));
        c->addWidget(UiFactory::divider());
        for (const char* v : {"H1", "H2", "Muted", "Small", "Accent", "Good", "Bad"}) {
            c->addWidget(
                UiFactory::styled_label(QString("%1 — Съешь же ещё этих мягких булок").arg(v), v));
        }
        c->addWidget(UiFactory::toggle("Звук", true));
        c->addWidget(UiFactory::toggle("Вибрация", false));
        c->addWidget(UiFactory::line_edit({}, "Название магазина"));
        c->addWidget(UiFactory::empty_state("Здесь пока пусто"));
        c->addWidget(
            UiFactory::muted("Слово-великан: Превысокомногорассмотрительствующий "
                             "переносится внутри, когда не влезает целиком."));
    }
};

void save(QWidget& w, const QString& path) {
    QCoreApplication::processEvents();
    w.grab().save(path);
    std::printf("%s\n", qPrintable(path));
}

}  // namespace

int main(int argc, char** argv) {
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
        router.scenes["scenes/suppliers"] = [](dvl::Game& g, const QString& p) {
            return new GalleryScreen(g, p);
        };
        router.replace_scene("scenes/suppliers");
        auto* screen = router.screen<GalleryScreen>();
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
        toast->graphicsEffect()->setEnabled(false);
        save(router.window, QString("%1/%2_toast.png").arg(out, mode));
        UiFactory::confirm(screen, "Начать новую игру?",
                           "Текущее сохранение будет удалено. Это действие нельзя отменить.", {},
                           "Удалить", true);
        save(router.window, QString("%1/%2_confirm.png").arg(out, mode));
        delete screen->findChild<QWidget*>("ModalLayer");
        screen->open_tutorial();
        save(router.window, QString("%1/%2_tutorial_1.png").arg(out, mode));
        auto* tutorial = screen->findChild<TutorialOverlay*>();
        for (int i = 1; i < TutorialOverlay::PAGE_COUNT; ++i) {
            tutorial->next();
            save(router.window, QString("%1/%2_tutorial_%3.png").arg(out, mode).arg(i + 1));
        }
    }
    return 0;
}
