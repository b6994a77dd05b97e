// The store screen at phone size: building it, laying it out and painting it into an image, and
// a refresh after a player's action, for a new game and for a store grown over months of play.
// Our goals: under 4 ms for the screen, under 2 ms for a refresh.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>

#include "game/game_state.h"
#include "services/economy_manager.h"
#include "services/game.h"
#include "sim/autoplay.h"
#include "ui/screens/store_screen.h"

using namespace dvl::ui;

namespace {

constexpr int PHONE_W = 412;
constexpr int PHONE_H = 915;
// The late store is four years of the console's autoplay from a new game of this seed (every
// product, most technologies, a full team, branches), as the day benchmarks use.
constexpr int64_t AUTOPLAY_SEED = 20240611;
constexpr int LATE_GAME_DAYS = 4 * 365;

struct StoreGame {
    dvl::Game game;
    explicit StoreGame(int days) {
        game.state().new_game(AUTOPLAY_SEED);
        dvl::SettingsRecord s = game.state().data().settings;
        s.tutorial_seen = true;
        game.state().set_settings(s);
        dvl::sim::play_days(game, days);
    }
};

// The two stores, grown once for the whole run.
StoreGame& store_game(bool late) {
    if (late) {
        static StoreGame grown(LATE_GAME_DAYS);
        return grown;
    }
    static StoreGame fresh(0);
    return fresh;
}

// A window of phone size, visible to Qt but never put on a screen.
struct Host {
    QWidget window;
    QImage image{PHONE_W, PHONE_H, QImage::Format_ARGB32_Premultiplied};
    Host() {
        window.resize(PHONE_W, PHONE_H);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.show();
        QCoreApplication::processEvents();
    }
    // Lays out what is pending and paints the window once into the image.
    void layout_and_paint() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QPainter painter(&image);
        window.render(&painter);
    }
    static void settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

void BM_StoreScreen(benchmark::State& state) {
    dvl::Game& game = store_game(state.range(0) != 0).game;
    Host host;
    int widgets = 0;
    for (auto _ : state) {
        auto* screen = new StoreScreen(game, "scenes/store");
        host.window.layout()->addWidget(screen);
        screen->show();
        host.layout_and_paint();
        widgets = static_cast<int>(screen->findChildren<QWidget*>().size());
        delete screen;
        host.settle();
    }
    state.counters["widgets"] = widgets;
    state.counters["shelves"] = game.state().shelf_count();
    state.counters["day"] = game.state().data().day;
    state.counters["level"] = game.state().data().level;
    state.counters["money"] = game.state().data().money;
    state.counters["branches"] = game.state().data().branches.size();
}

// What the player's action costs on screen: the change, the one refresh it queues, the layout
// and the paint. Arg 1: a price change (the heads-up panel and the forecast move, the blocks
// stay); arg 2: a product moved between two slots (the shelf list is built again).
void BM_StoreRefresh(benchmark::State& state) {
    dvl::Game& game = store_game(state.range(0) != 0).game;
    dvl::GameState& gs = game.state();
    Host host;
    auto* screen = new StoreScreen(game, "scenes/store");
    host.window.layout()->addWidget(screen);
    screen->show();
    host.layout_and_paint();
    host.settle();
    const std::string product = gs.shelf_product_at(0, 0);
    const double price = gs.get_price(product);
    // An empty slot to move the product to and back; a full store gives one up.
    int empty_shelf = -1;
    int empty_slot = -1;
    for (int s = 0; s < gs.shelf_count() && empty_shelf < 0; ++s) {
        for (int i = 0; i < gs.shelf_slot_count(s); ++i) {
            if (gs.shelf_product_at(s, i).empty()) {
                empty_shelf = s;
                empty_slot = i;
                break;
            }
        }
    }
    const bool move = state.range(1) == 2;
    const bool still = state.range(1) == 0;
    if (move && empty_shelf < 0) {
        (void)gs.remove_from_slot(0, 1);
        empty_shelf = 0;
        empty_slot = 1;
    }
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        if (still) {
        } else if (move) {
            // As the picker does it: the move, then the screen's own refresh.
            if (flip)
                (void)gs.assign_product(empty_shelf, empty_slot, product);
            else
                (void)gs.assign_product(0, 0, product);
            screen->refresh();
        } else {
            gs.set_price(product, flip ? price + 0.5 : price);
        }
        QCoreApplication::processEvents();
        host.layout_and_paint();
        host.settle();
    }
    gs.set_price(product, price);
    delete screen;
    host.settle();
}

BENCHMARK(BM_StoreScreen)->ArgName("late")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreRefresh)
    ->ArgNames({"late", "action"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({0, 2})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
// The screen's own part of a refresh: reading the game and updating the labels, no layout or
// paint. Arg: the late-game store.
void BM_StoreRefreshOnly(benchmark::State& state) {
    dvl::Game& game = store_game(state.range(0) != 0).game;
    Host host;
    auto* screen = new StoreScreen(game, "scenes/store");
    host.window.layout()->addWidget(screen);
    screen->show();
    host.layout_and_paint();
    host.settle();
    for (auto _ : state) screen->refresh();
    delete screen;
    host.settle();
}
BENCHMARK(BM_StoreRefreshOnly)->ArgName("late")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
}  // namespace
