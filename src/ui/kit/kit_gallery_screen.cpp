#include "ui/kit/kit_gallery_screen.h"

#include "ui/kit/ui_factory.h"

namespace dvl::ui {

KitGalleryScreen::KitGalleryScreen(dvl::Game& game, QWidget* parent)
    : BaseScreen(game, PATH, parent) {}

void KitGalleryScreen::build_content(QVBoxLayout* c) {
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
            UiFactory::muted("Длинный текст на панели переносится по словам и "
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
    QHBoxLayout* columns = UiFactory::hbox(0);
    columns->addWidget(UiFactory::label("Слева", 15, {}, Qt::AlignCenter), 1);
    columns->addWidget(UiFactory::vdivider());
    columns->addWidget(UiFactory::label("Справа", 15, {}, Qt::AlignCenter), 1);
    c->addLayout(columns);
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

}  // namespace dvl::ui
