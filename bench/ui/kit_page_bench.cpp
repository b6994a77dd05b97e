// One screen switch at phone size: a long page opened in the application's window, shown, laid
// out and the whole window painted. The kit's page of painted cards, the same page of kit panels
// and a page of as many plain QLabels and QPushButtons as the panels hold run in the same
// program, so the cost of each way reads as a ratio. Our goal for any screen is under 4 ms.

#include <benchmark/benchmark.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "bench/ui/shown_window.h"
#include "game/game_state.h"
#include "services/game.h"
#include "ui/kit/base_screen.h"
#include "ui/kit/painted_card.h"
#include "ui/kit/ui_factory.h"

using namespace dvl::ui;
using dvl::bench::ShownWindow;

namespace {

// A tab screen as the later screens will be: a header, cards of text, figures, a bar, a chip and
// two buttons each, and the bottom bar. Painted, each card is one PaintedCard, as the coming
// screens write their repeated cards; as panels, each card is a KitPanel of kit labels and
// buttons, as the store's one-off blocks are, so the two read as a ratio.
class LongScreen : public BaseScreen {
  public:
    enum class Cards { Painted, Panels };
    // `salt` goes into every text, so that a run with a new salt measures text never seen
    // before (a first build) rather than captions the kit has already measured (a rebuild).
    LongScreen(dvl::Game& game, int cards, Cards kind, QString salt = {})
        : BaseScreen(game, "scenes/suppliers"), cards_(cards), kind_(kind), salt_(std::move(salt)) {}
    QString get_nav_id() const override { return "suppliers"; }
    QString get_screen_title() const override { return "Поставки"; }
    QString get_screen_subtitle() const override { return "Договоры, заказы и доставка"; }
    void build_content(QVBoxLayout* content) override {
        for (int i = 0; i < cards_; ++i) {
            if (kind_ == Cards::Painted)
                content->addWidget(new PaintedCard(card_model(i)));
            else
                content->addWidget(panel(i));
        }
    }

  private:
    QString t(const char* text) const { return QString::fromUtf8(text) + salt_; }
    QString name(int i) const { return QString("Поставщик %1").arg(i + 1) + salt_; }

    CardModel card_model(int i) const {
        const QColor text = UiFactory::p("text");
        const QColor muted = UiFactory::p("text_muted");
        CardModel card;
        card.panel = "card";
        card.spacing = 8;
        CardRow top;
        top.items.push_back(CardItem::of_texts({{name(i), 19, text, true, true, {}}}));
        top.items.push_back(CardItem::of_chip({t("ДОГОВОР"), UiFactory::p("accent"), false, {}, {}}));
        card.rows.push_back(std::move(top));
        CardRow about;
        about.items.push_back(CardItem::of_texts(
            {{t("Привозит молочку и хлеб за два дня, минимальный заказ 10 шт."), 13, muted, false,
              true, {}}}));
        card.rows.push_back(std::move(about));
        const auto figure = [&](const char* key, const char* value, const QColor& tint) {
            CardRow row;
            row.items.push_back(CardItem::of_texts({{t(key), 14, muted, false, false, {}}}));
            row.items.push_back(CardItem::of_texts({{t(value), 14, tint, true, false, {}}}, 1, 0));
            card.rows.push_back(std::move(row));
        };
        figure("Надёжность", "92 %", text);
        figure("Скидка за объём", "5 %", UiFactory::p("primary"));
        CardRow bar;
        bar.items.push_back(CardItem::of_bar(0.6 + 0.01 * i, UiFactory::p("primary"), 10));
        card.rows.push_back(std::move(bar));
        CardRow actions;
        actions.items.push_back(
            CardItem::of_button(CardButton::of("order", t("Заказать"), "primary"), 1));
        actions.items.push_back(
            CardItem::of_button(CardButton::of("terms", t("Условия"), "secondary"), 1));
        card.rows.push_back(std::move(actions));
        return card;
    }

    KitPanel* panel(int i) const {
        KitPanel* card = UiFactory::panel("card");
        card->body()->setSpacing(8);
        QHBoxLayout* top = UiFactory::hbox(8);
        top->addWidget(UiFactory::title(name(i), 19), 1);
        top->addWidget(UiFactory::chip(t("ДОГОВОР"), UiFactory::p("accent")));
        card->body()->addLayout(top);
        card->body()->addWidget(
            UiFactory::muted(t("Привозит молочку и хлеб за два дня, минимальный заказ 10 шт.")));
        card->body()->addLayout(UiFactory::kv(t("Надёжность"), t("92 %")));
        card->body()->addLayout(
            UiFactory::kv(t("Скидка за объём"), t("5 %"), UiFactory::p("primary")));
        card->body()->addWidget(UiFactory::progress(0.6 + 0.01 * i));
        QHBoxLayout* actions = UiFactory::hbox(8);
        actions->addWidget(UiFactory::button(t("Заказать"), "primary", 48, 16), 1);
        actions->addWidget(UiFactory::button(t("Условия"), "secondary", 48, 16), 1);
        card->body()->addLayout(actions);
        return card;
    }

    int cards_;
    Cards kind_;
    QString salt_;
};

struct Counts {
    int labels = 0;
    int buttons = 0;
};

// How many text and button widgets the panel page holds, so the plain page gets as many.
Counts count_widgets(QWidget* root) {
    Counts c;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (qobject_cast<QAbstractButton*>(w))
            ++c.buttons;
        else
            ++c.labels;
    }
    return c;
}

constexpr const char* KIT_PAGE = "bench/kit";
constexpr const char* PLAIN_PAGE = "bench/plain";

// The game's screens plus the kit page of `cards` cards; `salt`, when given, is read at every
// build, so each build can have texts of its own.
dvl::app::SceneRegistry kit_registry(int cards, LongScreen::Cards kind = LongScreen::Cards::Painted,
                                     const QString* salt = nullptr) {
    dvl::app::SceneRegistry registry = dvl::app::SceneRegistry::standard();
    registry.add(
        KIT_PAGE,
        [cards, kind, salt](dvl::Game& game, const QString&) -> QWidget* {
            return new LongScreen(game, cards, kind, salt ? *salt : QString());
        },
        "a long kit page");
    return registry;
}

void kit_screen(benchmark::State& state, LongScreen::Cards kind) {
    dvl::Game game;
    ShownWindow shown(game, kit_registry(static_cast<int>(state.range(0)), kind));
    int widgets = 0;
    for (auto _ : state) {
        if (!shown.open(state, KIT_PAGE)) break;
        widgets = static_cast<int>(shown.screen()->findChildren<QWidget*>().size());
        shown.clear(state);
    }
    state.counters["widgets"] = widgets;
}
void BM_KitScreen(benchmark::State& state) {
    kit_screen(state, LongScreen::Cards::Painted);
}
// The same page with each card a panel of kit labels and buttons.
void BM_KitPanelScreen(benchmark::State& state) {
    kit_screen(state, LongScreen::Cards::Panels);
}
// The same screen with texts the kit has never measured: the cost of a first build.
void BM_KitScreenNewTexts(benchmark::State& state) {
    dvl::Game game;
    QString salt;
    ShownWindow shown(game, kit_registry(static_cast<int>(state.range(0)), LongScreen::Cards::Painted, &salt));
    int run = 0;
    for (auto _ : state) {
        salt = QString(" #%1").arg(++run);
        if (!shown.open(state, KIT_PAGE)) break;
        shown.clear(state);
    }
}

// What a tab screen does on every change of the game: empty its page and build it again in
// place (the shell stays), lay it out and paint the window.
void BM_KitRebuild(benchmark::State& state) {
    dvl::Game game;
    ShownWindow shown(game, kit_registry(static_cast<int>(state.range(0))));
    if (!shown.open(state, KIT_PAGE)) return;
    auto* screen = static_cast<BaseScreen*>(shown.screen());
    for (auto _ : state) {
        screen->rebuild();
        if (!shown.settle_and_paint(state)) break;
    }
}

// A typical tab screen holds 4 to 8 cards; 24 is a long list.
BENCHMARK(BM_KitScreen)->Arg(4)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KitPanelScreen)->Arg(4)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);

void BM_PlainPage(benchmark::State& state) {
    dvl::Game game;
    Counts counts;
    {
        LongScreen screen(game, static_cast<int>(state.range(0)), LongScreen::Cards::Panels);
        screen.enter();
        counts = count_widgets(&screen);
    }
    dvl::app::SceneRegistry registry = dvl::app::SceneRegistry::standard();
    registry.add(
        PLAIN_PAGE,
        [counts](dvl::Game&, const QString&) -> QWidget* {
            auto* page = new QScrollArea;
            page->setWidgetResizable(true);
            auto* inner = new QWidget;
            auto* column = new QVBoxLayout(inner);
            for (int i = 0; i < counts.labels; ++i)
                column->addWidget(new QLabel(QString("Строка текста %1").arg(i)));
            for (int i = 0; i < counts.buttons; ++i)
                column->addWidget(new QPushButton(QString("Кнопка %1").arg(i)));
            page->setWidget(inner);
            return page;
        },
        "plain Qt widgets");
    ShownWindow shown(game, std::move(registry));
    for (auto _ : state) {
        if (!shown.open(state, PLAIN_PAGE)) break;
        shown.clear(state);
    }
    state.counters["widgets"] = counts.labels + counts.buttons;
}
BENCHMARK(BM_KitRebuild)->Arg(4)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KitScreenNewTexts)->Arg(4)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPage)->Arg(4)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return dvl::bench::run_benchmarks(argc, argv);
}
