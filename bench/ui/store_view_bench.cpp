// One frame of the drawn views: the store's plan with a late-game store, and the storefront
// art, each stepped on and painted into an image as the frame timer does it. Our goal is under
// 1 ms a frame, so that a 60 Hz display keeps most of its 16 ms for everything else.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <nlohmann/json.hpp>

#include "content/catalog.h"
#include "game/serialize.h"
#include "services/game.h"
#include "ui/kit/ui_theme.h"
#include "ui/screens/store_view.h"
#include "ui/screens/storefront_art.h"

using namespace dvl::ui;

namespace {

constexpr double FRAME = 1.0 / 60.0;

// Eight shelves of every tier, every product of the catalog on them, each with stock, some of
// it about to expire: as busy as the plan of the store gets.
void load_late_game(dvl::Game& game) {
    nlohmann::json data = dvl::serialize(game.state());
    const char* tiers[] = {"premium", "fridge", "promo", "basic"};
    nlohmann::json shelves = nlohmann::json::array();
    nlohmann::json stock = nlohmann::json::object();
    const auto& products = dvl::Catalog::products();
    std::size_t next = 0;
    for (int i = 0; i < 8; ++i) {
        const char* tier = tiers[i % 4];
        const int slots = dvl::Catalog::shelf(tier)->slots;
        nlohmann::json ids = nlohmann::json::array();
        for (int s = 0; s < slots; ++s) {
            if (next < products.size()) {
                const std::string& id = products[next].id;
                ids.push_back(id);
                const int qty = static_cast<int>(next * 7 % 30);
                if (qty > 0) {
                    stock[id] = {{{"qty", qty},
                                  {"expires_day", data["game"]["day"].get<int>() + next % 5},
                                  {"unit_cost", 3.0}}};
                }
                ++next;
            } else {
                ids.push_back("");
            }
        }
        shelves.push_back({{"tier", tier}, {"slots", ids}});
    }
    data["game"]["shelves"] = shelves;
    data["game"]["stock"] = stock;
    dvl::deserialize(game.state(), data);
}

void BM_StoreViewFrame(benchmark::State& state) {
    dvl::Game game;
    load_late_game(game);
    StoreView view(game);
    UiTheme::apply(&view);
    view.resize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    // The first frame fills the view's caches of labels and colours.
    {
        QPainter painter(&image);
        view.render(&painter);
    }
    for (auto _ : state) {
        view.advance(FRAME);
        QPainter painter(&image);
        view.render(&painter);
    }
    state.counters["slots"] = static_cast<double>(view.slot_areas().size());
}
// A phone's width, and the page's width inside the store screen's margins.
BENCHMARK(BM_StoreViewFrame)
    ->Args({412, 320})
    ->Args({384, 320})
    ->Args({384, 640})
    ->Unit(benchmark::kMicrosecond);

// The frame after the player changed a shelf (a product taken off and put back in turns):
// the shelves, slots and counter are drawn anew before the moving parts go over them.
void BM_StoreViewAfterChange(benchmark::State& state) {
    dvl::Game game;
    load_late_game(game);
    StoreView view(game);
    UiTheme::apply(&view);
    view.resize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&image);
        view.render(&painter);
    }
    const std::string product = game.state().shelf_product_at(0, 0);
    const int draws = view.layer_draws();
    bool on_shelf = true;
    for (auto _ : state) {
        if (on_shelf)
            game.state().remove_from_slot(0, 0);
        else
            game.state().assign_product(0, 0, product);
        on_shelf = !on_shelf;
        view.advance(FRAME);
        QPainter painter(&image);
        view.render(&painter);
    }
    state.counters["redrawn"] = benchmark::Counter(static_cast<double>(view.layer_draws() - draws),
                                                   benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StoreViewAfterChange)
    ->Args({412, 320})
    ->Args({384, 320})
    ->Unit(benchmark::kMicrosecond);

// The first frame at a new size (or in a new theme): everything is drawn from scratch.
void BM_StoreViewNewSize(benchmark::State& state) {
    dvl::Game game;
    load_late_game(game);
    StoreView view(game);
    UiTheme::apply(&view);
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    QImage image(w + 1, h, QImage::Format_ARGB32_Premultiplied);
    int flip = 0;
    for (auto _ : state) {
        view.resize(w + (flip ^= 1), h);
        view.advance(FRAME);
        QPainter painter(&image);
        view.render(&painter);
    }
}
BENCHMARK(BM_StoreViewNewSize)->Args({412, 320})->Unit(benchmark::kMicrosecond);

void BM_StorefrontArtFrame(benchmark::State& state) {
    StorefrontArt art;
    UiTheme::apply(&art);
    art.resize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    QImage image(art.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        art.advance(FRAME);
        QPainter painter(&image);
        art.render(&painter);
    }
}
// Its smallest, and as the empty store fills a phone's page.
BENCHMARK(BM_StorefrontArtFrame)->Args({412, 286})->Args({384, 600})->Unit(benchmark::kMicrosecond);

}  // namespace
