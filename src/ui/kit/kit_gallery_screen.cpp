/*
 * Fills one long page with samples of the kit's widgets, all with fixed demonstration data.
 * build_content() adds the basic pieces straight to the page's column in the order they appear,
 * then hands the same column to a helper that appends titled sections. Each section's content
 * comes from a small builder that returns a widget with no parent, which the layout it is added to
 * takes over. The order sample is wired: its stepper rewrites rows of the quote card beneath it.
 */
#include "ui/kit/kit_gallery_screen.h"

#include <cmath>
#include <vector>

#include "ui/kit/chart.h"
#include "ui/kit/key_value_card.h"
#include "ui/kit/section.h"
#include "ui/kit/segmented_filter.h"
#include "ui/kit/stepper.h"
#include "ui/kit/switch_row.h"
#include "ui/kit/ui_factory.h"

namespace dvl::ui {

namespace {

// An order line and its quote: the stepper's value flows into the card's rows in place.
QWidget* order_piece() {
    // The parts are created without a parent; they gain one when their layouts are attached, so a
    // part that is built but not added would leak.
    auto* box = new QWidget;
    QVBoxLayout* column = UiFactory::vbox(10);
    box->setLayout(column);
    KitPanel* line = UiFactory::panel("soft");
    QHBoxLayout* row = UiFactory::hbox(8);
    row->addWidget(UiFactory::label("Молоко 1 л", 15), 1);
    auto* stepper = new Stepper(0, 500, 10, 20, [](int v) { return QString("%1 шт.").arg(v); });
    // The tint depends on the value: dim at zero, the primary colour for anything above it.
    stepper->set_tint([](int v) { return UiFactory::p(v > 0 ? "primary" : "text_dim"); });
    row->addWidget(stepper);
    line->body()->addLayout(row);
    column->addWidget(line);
    auto* quote = new KeyValueCard("card");
    // The opening figures are typed by hand to agree with the handler's formula at 20 units: one
    // position, 20 * 50 = 1000. The handler runs on a change, so a new starting value or price has
    // to be repeated here.
    quote->add_row("Позиции", "1 поз. · 20 ед.");
    quote->add_row("Сумма", "1 000 ₽");
    // This row and the next stay as they are set here; the handler rewrites the first two.
    quote->add_row("Скидка", "—", UiFactory::p("primary"));
    quote->add_row("Доставка", "день 4");
    // The card is the connection's context object, so Qt drops the connection when the card is
    // destroyed and the captured pointer is not used after that. The keys must match those given
    // to add_row() exactly, or set_value() changes nothing.
    QObject::connect(stepper, &Stepper::value_changed, quote, [quote](int v) {
        quote->set_value("Позиции", QString("%1 поз. · %2 ед.").arg(v > 0 ? 1 : 0).arg(v));
        // At 30 units the sum is 30 * 50 = 1500 in the normal text colour, which the invalid
        // QColor() selects. At zero the row turns dim, and the next positive value brings the
        // normal colour back.
        quote->set_value("Сумма", QString("%1 ₽").arg(v * 50),
                         v > 0 ? QColor() : UiFactory::p("text_dim"));
    });
    column->addWidget(quote);
    return box;
}

KitPanel* chart_card(Chart* chart, int height) {
    KitPanel* card = UiFactory::panel("card");
    // The height is set on the chart, so the card grows around it by its own margins.
    chart->setMinimumHeight(height);
    card->body()->addWidget(chart);
    return card;
}

// Shares of the market over two weeks: lines from edge to edge.
Chart* share_chart() {
    auto* chart = new Chart;
    std::vector<QString> days;
    std::vector<double> you, rival, other;
    for (int i = 0; i < 14; ++i) {
        days.push_back(QString::number(i + 1));
        // The three curves stay inside the fixed range of 0 to 0.4 set below: this one climbs from
        // 0.18 to 0.31, the second stays under 0.36, and the third swings between 0.19 and 0.25.
        // Changed formulas need the range checked again.
        you.push_back(0.18 + 0.01 * i);
        rival.push_back(0.34 - 0.006 * i + 0.02 * std::sin(i));
        other.push_back(0.22 + 0.03 * std::cos(i * 0.7));
    }
    chart->set_labels(std::move(days));
    chart->set_range(0.0, 0.4);
    // Values are fractions and become percentages only as text: 0.31 is shown as "31%".
    chart->set_value_format([](double v) { return QString("%1%").arg(std::lround(v * 100)); });
    chart->set_label_stride(3);
    // The series are copied into the list, while the day labels were moved out above; days must
    // not be read after that.
    chart->set_series({{"Вы", UiFactory::p("primary"), you, Chart::Kind::LINE},
                       {"Сеть у дома", UiFactory::p("info"), rival, Chart::Kind::LINE},
                       {"Дискаунтер", UiFactory::p("warning"), other, Chart::Kind::LINE}});
    return chart;
}

// A month of revenue and profit, with loss-making days below the zero line.
Chart* revenue_chart() {
    auto* chart = new Chart;
    std::vector<QString> days;
    std::vector<double> revenue, profit;
    for (int i = 0; i < 30; ++i) {
        days.push_back(QString::number(i + 1));
        revenue.push_back(600 + 25 * i + 180 * std::sin(i * 0.9));
        // One day in seven (i = 3, 10, 17, 24) loses 420. At i = 3 that gives 120 + 30 - 420 plus
        // a cosine term of about -65, so roughly -335, which stays above the lower bound of -500.
        profit.push_back(120 + 10 * i - 420 * (i % 7 == 3 ? 1 : 0) + 90 * std::cos(i * 1.3));
    }
    chart->set_labels(std::move(days));
    chart->set_range(-500, 1500);
    // From a thousand up, in either direction, the text is in whole thousands: 1473 becomes "1к",
    // while -335 stays "-335".
    chart->set_value_format([](double v) {
        return std::abs(v) >= 1000 ? QString("%1к").arg(std::lround(v / 1000))
                                   : QString::number(std::lround(v));
    });
    chart->set_label_stride(5);
    chart->set_series({{"Выручка", UiFactory::p("primary"), revenue, Chart::Kind::BAR},
                       {"Прибыль", UiFactory::p("accent"), profit, Chart::Kind::BAR}});
    return chart;
}

SegmentedFilter* branch_filter() {
    auto* filter = new SegmentedFilter(2);
    // Each option pairs an id with the caption shown for it; set_current() below is given an id,
    // not a caption.
    filter->set_options({{"", "Все"},
                         {"assortment", "◆ Ассортимент"},
                         {"equipment", "⚙ Оборудование"},
                         {"marketing", "✦ Маркетинг"},
                         {"operations", "● Операции"}});
    filter->set_current("equipment");
    return filter;
}

void add_screen_pieces(QVBoxLayout* c) {
    c->addLayout(section("Заказ", {order_piece()}, {}));
    c->addLayout(section("История долей", {chart_card(share_chart(), 210)}, {}));
    c->addLayout(section("Выручка и прибыль", {chart_card(revenue_chart(), 220)}, {}));
    c->addLayout(section("Ветки развития", {branch_filter()}, {}));
    c->addLayout(
        section("Звук и ощущения",
                {new SwitchRow("Звук", "Сигналы кассы, поставок и событий.", true, "◉"),
                 new SwitchRow("Вибрация", "Короткий отклик на важные действия.", false, "▤"),
                 new SwitchRow("Меньше анимаций", "Спокойные переходы и всплывающие подсказки.",
                               false, "◆")},
                {}));
    // The one section without widgets: it passes a message and a glyph in the third argument,
    // which the sections above leave empty.
    c->addLayout(section("В пути", {},
                         {"Активных поставок нет. Оформите заказ — он появится здесь со сроком "
                          "прибытия.",
                          "➤"}));
}

}  // namespace

KitGalleryScreen::KitGalleryScreen(dvl::Game& game, QWidget* parent)
    : BaseScreen(game, PATH, parent) {}

// Rows appear in the order they are added here, so moving a block moves it on the page.
void KitGalleryScreen::build_content(QVBoxLayout* c) {
    c->addLayout(UiFactory::section_header("Кнопки", "Ещё"));
    FlowGrid* g = UiFactory::grid(2);
    // The variant's name is both the caption and the look, so a button can be matched to its
    // variant by eye.
    for (const char* v : {"primary", "accent", "danger", "secondary", "ghost", "chip"})
        g->add(UiFactory::button(QString("Кнопка %1").arg(v), v));
    // Being disabled outranks the other states in KitButton, so this shows the disabled look of
    // the primary variant.
    KitButton* off = UiFactory::button("Недоступно", "primary");
    off->setEnabled(false);
    g->add(off);
    // An overlong caption, to show what a button does with text wider than its grid cell.
    g->add(UiFactory::button("Очень длинная надпись на кнопке, которая не влезет", "primary"));
    c->addLayout(g);
    QHBoxLayout* icons = UiFactory::hbox(8);
    for (const char* glyph : {"◉", "▤", "●", "✦", "◈", "▥"})
        icons->addWidget(UiFactory::icon_button(glyph));
    c->addLayout(icons);
    QHBoxLayout* more = UiFactory::hbox(8);
    // The second row names its size and variant, where the first relies on the factory's defaults.
    for (const char* glyph : {"←", "≡", "×", "➤", "₽", "?"})
        more->addWidget(UiFactory::icon_button(glyph, 44, "secondary"));
    c->addLayout(more);
    // No handlers are passed, so this stepper is here for its looks; the working one is in the
    // order section.
    c->addLayout(UiFactory::stepper(UiFactory::label("12"), {}, {}));
    // The same title, wrapping text and money row go into each variant, so the panels differ in
    // their box alone.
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
    // The stretch takes the spare width, which keeps the chips at their own size on the left.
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
    // With no spacing and equal stretch on both sides, the divider stands in the middle of the
    // row.
    QHBoxLayout* columns = UiFactory::hbox(0);
    columns->addWidget(UiFactory::label("Слева", 15, {}, Qt::AlignCenter), 1);
    columns->addWidget(UiFactory::vdivider());
    columns->addWidget(UiFactory::label("Справа", 15, {}, Qt::AlignCenter), 1);
    c->addLayout(columns);
    // One sentence in every label variant, so size, weight and colour can be compared line by
    // line.
    for (const char* v : {"H1", "H2", "Muted", "Small", "Accent", "Good", "Bad"}) {
        c->addWidget(
            UiFactory::styled_label(QString("%1 — Съешь же ещё этих мягких булок").arg(v), v));
    }
    c->addWidget(UiFactory::toggle("Звук", true));
    c->addWidget(UiFactory::toggle("Вибрация", false));
    // The field starts with no text, which lets its placeholder be seen.
    c->addWidget(UiFactory::line_edit({}, "Название магазина"));
    c->addWidget(UiFactory::empty_state("Здесь пока пусто"));
    c->addWidget(
        UiFactory::muted("Слово-великан: Превысокомногорассмотрительствующий "
                         "переносится внутри, когда не влезает целиком."));
    // These sections come last, below the basic pieces.
    add_screen_pieces(c);
}

}  // namespace dvl::ui
