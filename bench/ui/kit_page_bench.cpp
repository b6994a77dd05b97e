// One screen switch at phone size: build a long page, lay it out and paint it into an image.
// The kit's page and a page of as many plain QLabels and QPushButtons run in the same program,
// so the cost of the look reads as a ratio. Our goal for any screen is under 4 ms.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>

#include "game/game_state.h"
#include "services/game.h"
#include "ui/kit/base_screen.h"
#include "ui/kit/ui_factory.h"

using namespace dvl::ui;

namespace {

constexpr int PHONE_W = 412;
constexpr int PHONE_H = 915;

// A tab screen as the later screens will be: a header, cards of text, figures, a bar, a chip and
// two buttons each, and the bottom bar.
class LongScreen : public BaseScreen {
  public:
    // `salt` goes into every text, so that a run with a new salt measures text never seen
    // before (a first build) rather than captions the kit has already measured (a rebuild).
    LongScreen(dvl::Game& game, int cards, QString salt = {})
        : BaseScreen(game, "scenes/suppliers"), cards_(cards), salt_(std::move(salt)) {}
    QString get_nav_id() const override { return "suppliers"; }
    QString get_screen_title() const override { return "Поставки"; }
    QString get_screen_subtitle() const override { return "Договоры, заказы и доставка"; }
    void build_content(QVBoxLayout* content) override {
        for (int i = 0; i < cards_; ++i) {
            KitPanel* card = UiFactory::panel("card");
            card->body()->setSpacing(8);
            QHBoxLayout* top = UiFactory::hbox(8);
            top->addWidget(UiFactory::title(QString("Поставщик %1").arg(i + 1) + salt_, 19), 1);
            top->addWidget(UiFactory::chip(t("ДОГОВОР"), UiFactory::p("accent")));
            card->body()->addLayout(top);
            card->body()->addWidget(UiFactory::muted(
                t("Привозит молочку и хлеб за два дня, минимальный заказ 10 шт.")));
            card->body()->addLayout(UiFactory::kv(t("Надёжность"), t("92 %")));
            card->body()->addLayout(
                UiFactory::kv(t("Скидка за объём"), t("5 %"), UiFactory::p("primary")));
            card->body()->addWidget(UiFactory::progress(0.6 + 0.01 * i));
            QHBoxLayout* actions = UiFactory::hbox(8);
            actions->addWidget(UiFactory::button(t("Заказать"), "primary", 48, 16), 1);
            actions->addWidget(UiFactory::button(t("Условия"), "secondary", 48, 16), 1);
            card->body()->addLayout(actions);
            content->addWidget(card);
        }
    }

  private:
    QString t(const char* text) const { return QString::fromUtf8(text) + salt_; }

    int cards_;
    QString salt_;
};

struct Counts {
    int labels = 0;
    int buttons = 0;
};

// How many text and button widgets the kit screen holds, so the plain page gets as many.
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

struct Fixture {
    dvl::Game game;
    QWidget host;
    QImage image{PHONE_W, PHONE_H, QImage::Format_ARGB32_Premultiplied};

    Fixture() {
        host.resize(PHONE_W, PHONE_H);
        auto* column = new QVBoxLayout(&host);
        column->setContentsMargins(0, 0, 0, 0);
        // Visible to Qt (so pages are shown and laid out) but never flushed to a screen, so each
        // run paints once, into the image.
        host.setAttribute(Qt::WA_DontShowOnScreen);
        host.show();
        QCoreApplication::processEvents();
    }

    // Adds the page to the window, lets Qt lay it out as the event loop would, and paints it
    // once into the image (the window's own repaint is left queued, so it is not counted twice).
    void show_and_paint(QWidget* page) {
        host.layout()->addWidget(page);
        page->show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QPainter painter(&image);
        host.render(&painter);
    }

    // The rest of the event's work (the emptied window's repaint, deferred calls, widgets
    // freed later), so that nothing piles up from one run to the next.
    static void settle() {
        QCoreApplication::sendPostedEvents();
        // Outside an event loop Qt frees what was handed to deleteLater only when asked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

Fixture* g_fixture = nullptr;

Fixture& fixture() {
    return *g_fixture;
}

void BM_KitScreen(benchmark::State& state) {
    Fixture& f = fixture();
    int widgets = 0;
    for (auto _ : state) {
        auto* screen = new LongScreen(f.game, static_cast<int>(state.range(0)));
        f.show_and_paint(screen);
        widgets = static_cast<int>(screen->findChildren<QWidget*>().size());
        delete screen;
        f.settle();
    }
    state.counters["widgets"] = widgets;
}
// The same screen with texts the kit has never measured: the cost of a first build.
void BM_KitScreenNewTexts(benchmark::State& state) {
    Fixture& f = fixture();
    int run = 0;
    for (auto _ : state) {
        auto* screen =
            new LongScreen(f.game, static_cast<int>(state.range(0)), QString(" #%1").arg(++run));
        f.show_and_paint(screen);
        delete screen;
        f.settle();
    }
}

// What a tab screen does on every change of the game: empty its page and build it again in
// place (the shell stays), lay it out and paint the window.
void BM_KitRebuild(benchmark::State& state) {
    Fixture& f = fixture();
    auto* screen = new LongScreen(f.game, static_cast<int>(state.range(0)));
    f.show_and_paint(screen);
    f.settle();
    for (auto _ : state) {
        screen->rebuild();
        // The rest of the event: the layout, the window's repaint, the old page freed.
        f.settle();
    }
    delete screen;
    f.settle();
}

// A typical tab screen holds 4 to 8 cards; 24 is a long list.
BENCHMARK(BM_KitScreen)->Arg(4)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);

void BM_PlainPage(benchmark::State& state) {
    Fixture& f = fixture();
    Counts counts;
    {
        auto* screen = new LongScreen(f.game, static_cast<int>(state.range(0)));
        screen->enter();
        counts = count_widgets(screen);
        delete screen;
    }
    for (auto _ : state) {
        auto* page = new QScrollArea;
        page->setWidgetResizable(true);
        auto* inner = new QWidget;
        auto* column = new QVBoxLayout(inner);
        for (int i = 0; i < counts.labels; ++i)
            column->addWidget(new QLabel(QString("Строка текста %1").arg(i)));
        for (int i = 0; i < counts.buttons; ++i)
            column->addWidget(new QPushButton(QString("Кнопка %1").arg(i)));
        page->setWidget(inner);
        f.show_and_paint(page);
        delete page;
        f.settle();
    }
    state.counters["widgets"] = counts.labels + counts.buttons;
}
BENCHMARK(BM_KitRebuild)->Arg(4)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KitScreenNewTexts)->Arg(4)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPage)->Arg(4)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The widgets must go before the application does.
    auto fixture_owner = std::make_unique<Fixture>();
    g_fixture = fixture_owner.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_fixture = nullptr;
    return 0;
}
