// The store screen at phone size: building it, laying it out and painting it into an image, and
// a refresh after a player's action, for a new game and for a store grown over months of play.
// Our goals: under 4 ms for the screen, under 2 ms for a refresh.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>
#include <memory>
#include <string>

#include "content/catalog.h"
#include "game/game_state.h"
#include "services/economy_manager.h"
#include "services/game.h"
#include "services/staff_manager.h"
#include "services/supplier_manager.h"
#include "ui/screens/store_screen.h"

using namespace dvl::ui;

namespace {

constexpr int PHONE_W = 412;
constexpr int PHONE_H = 915;
// This plain strategy peaks around the sixth week (level 5, a fourth shelf); past that its
// orders outrun the till.
constexpr int LATE_GAME_DAYS = 40;

bool on_the_way(const dvl::GameState& state, const std::string& id) {
    for (const dvl::SupplierOrder& order : state.data().orders)
        if (order.items.contains(id)) return true;
    return false;
}

// A steady player's morning: every slot filled, low stock reordered, then what the cash allows
// (a supplier's contract, a branch, a shelf, an extra place), then the day opened and closed.
void play_morning(dvl::Game& game) {
    dvl::GameState& state = game.state();
    for (int shelf = 0; shelf < state.shelf_count(); ++shelf) {
        for (int slot = 0; slot < state.shelf_slot_count(shelf); ++slot) {
            if (!state.shelf_product_at(shelf, slot).empty()) continue;
            for (const dvl::ProductData* p : state.unlocked_products()) {
                if (state.find_product_slot(p->id).first < 0) {
                    (void)state.assign_product(shelf, slot, p->id);
                    break;
                }
            }
        }
    }
    for (int shelf = 0; shelf < state.shelf_count(); ++shelf) {
        for (const std::string& id : state.shelf_slots(shelf)) {
            if (id.empty() || state.stock_count(id) >= 8 || on_the_way(state, id)) continue;
            (void)game.suppliers().quick_order(id, 50);
        }
    }
    const double reserve = 200.0;
    for (const dvl::SupplierData& supplier : dvl::Catalog::suppliers()) {
        const dvl::ContractOffer offer = game.suppliers().contract_offer(supplier.id);
        if (offer.ok && state.data().money - offer.cost > reserve + 600.0)
            (void)game.suppliers().sign_contract(supplier.id);
    }
    if (state.branch_offer().ok && state.data().money - state.branch_offer().cost > reserve)
        (void)state.open_branch();
    if (state.data().money > 850.0 + reserve) (void)state.buy_shelf("basic");
    for (int shelf = 0; shelf < state.shelf_count(); ++shelf) {
        if (state.data().money > 2500.0 + reserve) (void)state.buy_extra_slot(shelf);
    }
    if (game.economy().simulate_day()) (void)game.economy().next_day();
}

struct StoreGame {
    dvl::Game game;
    explicit StoreGame(int days) {
        game.state().new_game(20240611);
        dvl::SettingsRecord s = game.state().data().settings;
        s.tutorial_seen = true;
        game.state().set_settings(s);
        for (int i = 0; i < days; ++i) {
            play_morning(game);
            if (i % 20 == 0)
                fprintf(stderr, "day %d money %.0f units %d orders %zu shelves %d lvl %d br %zu\n",
                        game.state().data().day, game.state().data().money,
                        game.state().total_stock_units(), game.state().data().orders.size(),
                        game.state().shelf_count(), game.state().data().level,
                        game.state().data().branches.size());
        }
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
