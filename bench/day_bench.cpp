// What one simulated day costs, from a new game to a store with every product on the shelves
// and full stocks, so that the growth with the store's size shows, and the store of a real
// game in its fourth year. The state is restored from a prepared copy before each day,
// outside the timing, so every iteration runs the same day.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench/autoplayed.h"
#include "content/catalog.h"
#include "core/econ.h"
#include "core/rng.h"
#include "game/core_access.h"
#include "game/game_state.h"
#include "platform/log.h"
#include "platform/manual.h"
#include "services/economy_manager.h"
#include "services/game.h"

namespace dvl {
namespace {

constexpr int64_t SEED = 20240611;
// A fixed clock: the seed is always given, but nothing should depend on the machine's time.
const ManualClock BENCH_CLOCK;

ShelfState shelf_of(const std::string& tier, const std::vector<std::string>& products) {
    const ShelfData* data = Catalog::shelf(tier);
    ShelfState s{tier, 0, std::vector<std::string>(static_cast<std::size_t>(data->slots))};
    for (std::size_t i = 0; i < products.size() && i < s.slots.size(); ++i)
        s.slots[i] = products[i];
    return s;
}

EmployeeRecord employee(int n, const char* role, int skill, double salary, double fatigue) {
    return EmployeeRecord{
        "emp_" + std::to_string(n), "Анна Смирнова", role, skill, salary, fatigue, 5, 1};
}

// A due order of a few products at a contracted supplier, so the day has deliveries to make.
SupplierOrder due_order(int id, const char* supplier, int day,
                        std::vector<std::pair<std::string, int>> items) {
    SupplierOrder o;
    o.id = id;
    o.supplier_id = supplier;
    for (auto& [product, qty] : items) o.items[product] = qty;
    o.total = 300.0;
    o.arrives_day = day;
    return o;
}

// Spreads `units` of a product over `batches` batches that expire on consecutive days, the
// first one `first_expiry` days from today (0: due today, so expiry has work too).
void stock_up(GameState& g, const std::string& product, int units, int batches,
              int first_expiry = 0) {
    std::vector<StockBatch> list;
    const int per = units / batches;
    for (int i = 0; i < batches; ++i) {
        const int qty = i == 0 ? units - per * (batches - 1) : per;
        list.push_back(StockBatch{qty, g.data(CORE).day + first_expiry + i, 3.0 + 0.1 * i});
    }
    g.data(CORE).stock[product] = std::move(list);
}

// A store past its first day has yesterday's report, stored in the state and kept by the
// economy, as every morning of real play does: today's report takes their room.
void with_yesterdays_report(Game& game) {
    const GameData today = game.state().data();
    std::optional<DayReport> yesterday = game.economy().simulate_day();
    game.state().data(CORE) = today;
    game.state().data(CORE).day_report = std::move(yesterday);
}

// The state as a new game leaves it: three basic shelves, seven products, one seller.
void new_game_store(Game& game) {
    game.state().new_game(SEED);
}

// Five shelves of three tiers with seventeen products, two or three batches each, four
// employees, two deliveries due, research running and a promotion on. As in real play, a
// day rarely sees stock spoil: one product has a small batch due today, the rest keep.
void typical_store(Game& game) {
    GameState& g = game.state();
    g.new_game(SEED);
    g.data(CORE).day = 12;
    g.data(CORE).xp = Econ::LEVEL_XP[4];
    g.data(CORE).level = 5;
    g.data(CORE).money = 20'000.0;
    g.data(CORE).researched = {"household_shelf", "flyers"};
    g.data(CORE).research_queue = {ResearchProject{"fridge", 3}};
    g.data(CORE).shelves = {shelf_of("basic", {"bread", "buns", "lavash"}),
                            shelf_of("basic", {"apples", "potatoes", "tomatoes"}),
                            shelf_of("basic", {"cola", "water", "juice"}),
                            shelf_of("fridge", {"milk", "kefir", "cheese", "yogurt"}),
                            shelf_of("promo", {"chips", "chocolate", "cookies", "soap"})};
    g.data(CORE).stock.clear();
    int n = 0;
    for (const ShelfState& shelf : g.data(CORE).shelves)
        for (const std::string& id : shelf.slots)
            if (!id.empty()) {
                stock_up(g, id, 30 + 5 * (n % 4), 2 + n % 2, 2 + n % 3);
                ++n;
            }
    g.data(CORE).stock["milk"].insert(g.data(CORE).stock["milk"].begin(),
                                      StockBatch{3, g.data(CORE).day, 3.0});
    g.data(CORE).staff = {
        employee(1, "seller", 2, 30.0, 20.0), employee(2, "seller", 3, 40.0, 75.0),
        employee(3, "loader", 2, 33.0, 10.0), employee(4, "manager", 2, 61.0, 30.0)};
    g.data(CORE).orders = {
        due_order(1, "farm", g.data(CORE).day, {{"milk", 20}, {"bread", 24}}),
        due_order(2, "city", g.data(CORE).day, {{"chips", 30}, {"cola", 30}, {"water", 20}})};
    g.data(CORE).next_order_id = 3;
    g.data(CORE).promos["chips"] = PromoRecord{2, 0.15};
    with_yesterdays_report(game);
}

// Twenty shelves and every product, each with 999 units in nine batches, eight employees,
// three branches and a delivery for every product that runs into the stock cap.
void long_store(Game& game) {
    GameState& g = game.state();
    g.new_game(SEED);
    g.data(CORE).day = 40;
    g.data(CORE).xp = Econ::LEVEL_XP[9];
    g.data(CORE).level = 10;
    g.data(CORE).money = 100'000.0;
    g.data(CORE).researched = {"household_shelf", "fresh_zone", "fridge",
                               "flyers",          "loyalty",    "warehouse"};
    const std::vector<ProductData>& products = Catalog::products();
    g.data(CORE).shelves.clear();
    std::size_t next = 0;
    for (int i = 0; i < 20; ++i) {
        const char* tier = i % 4 == 0   ? "premium"
                           : i % 4 == 1 ? "fridge"
                           : i % 4 == 2 ? "promo"
                                        : "basic";
        std::vector<std::string> slots;
        for (int k = 0; k < 2 && next < products.size(); ++k) slots.push_back(products[next++].id);
        g.data(CORE).shelves.push_back(shelf_of(tier, slots));
    }
    g.data(CORE).stock.clear();
    for (const ProductData& p : products) stock_up(g, p.id, Econ::MAX_STOCK_PER_PRODUCT, 9);
    g.data(CORE).staff.clear();
    for (int i = 0; i < Econ::STAFF_MAX; ++i)
        g.data(CORE).staff.push_back(employee(i + 1,
                                              i < 4   ? "seller"
                                              : i < 6 ? "loader"
                                                      : "manager",
                                              3, 45.0, 10.0 * i));
    g.data(CORE).branches = {BranchRecord{1, "Филиал на Садовой", 10},
                             BranchRecord{2, "Филиал у метро", 20},
                             BranchRecord{3, "Филиал в новом доме", 30}};
    g.data(CORE).orders.clear();
    int id = 1;
    for (const ProductData& p : products)
        g.data(CORE).orders.push_back(due_order(id++, "city", g.data(CORE).day, {{p.id, 50}}));
    g.data(CORE).next_order_id = id;
    with_yesterdays_report(game);
}

// The store a real game has in its fourth year, grown by the console's autoplay: every
// product the shelves can take, most technologies, a full team and three branches.
void late_game_store(Game& game) {
    game.state().data(CORE) = bench::autoplayed_game(4 * bench::YEAR_DAYS);
}

using Setup = void (*)(Game&);

void run_day(benchmark::State& state, Setup setup) {
    NullLog log;
    Game game(log, BENCH_CLOCK);
    setup(game);
    const GameData prepared = game.state().data();
    int batches = 0;
    for (const auto& [id, list] : game.state().data(CORE).stock)
        batches += static_cast<int>(list.size());

    for (auto _ : state) {
        state.PauseTiming();
        game.state().data(CORE) = prepared;
        state.ResumeTiming();
        benchmark::DoNotOptimize(game.economy().simulate_day());
    }
    state.counters["shelves"] = static_cast<double>(prepared.shelves.size());
    state.counters["batches"] = batches;
    state.counters["orders"] = static_cast<double>(prepared.orders.size());
    int shelved = 0;
    for (const ShelfState& shelf : prepared.shelves)
        for (const std::string& id : shelf.slots) shelved += id.empty() ? 0 : 1;
    state.counters["products"] = shelved;
    state.counters["techs"] = static_cast<double>(prepared.researched.size());
    state.counters["staff"] = static_cast<double>(prepared.staff.size());
}

void BM_SimulateDay_NewGame(benchmark::State& state) {
    run_day(state, new_game_store);
}
void BM_SimulateDay_Typical(benchmark::State& state) {
    run_day(state, typical_store);
}
void BM_SimulateDay_Long(benchmark::State& state) {
    run_day(state, long_store);
}
void BM_SimulateDay_LateGame(benchmark::State& state) {
    run_day(state, late_game_store);
}

BENCHMARK(BM_SimulateDay_NewGame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimulateDay_Typical)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimulateDay_Long)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimulateDay_LateGame)->Unit(benchmark::kMicrosecond);

// The whole turn as a game plays it, closing and opening days in a row from a typical store,
// with no restore at all; the store slowly empties, so this is a rough companion figure.
void BM_DayAndNextDay_Typical(benchmark::State& state) {
    NullLog log;
    Game game(log, BENCH_CLOCK);
    typical_store(game);
    const GameData prepared = game.state().data();
    int days = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(game.economy().simulate_day());
        game.economy().next_day();
        if (++days == 20) {
            state.PauseTiming();
            game.state().data(CORE) = prepared;
            days = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_DayAndNextDay_Typical)->Unit(benchmark::kMicrosecond);

// The morning's event countdown with as many running events as a tool can add; each one ends,
// so the cost of ending them shows (it must grow in a line, not with the square).
void BM_NextDay_ManyEndingEvents(benchmark::State& state) {
    NullLog log;
    Game game(log, BENCH_CLOCK);
    game.state().new_game(SEED);
    for (int i = 0; i < state.range(0); ++i) {
        EventEntry e = Catalog::event("theft");
        e.id += std::to_string(i);
        game.state().add_event(CORE, e);
    }
    game.economy().simulate_day();
    const GameData prepared = game.state().data();
    for (auto _ : state) {
        benchmark::DoNotOptimize(game.economy().next_day());
        state.PauseTiming();
        game.state().data(CORE) = prepared;
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_NextDay_ManyEndingEvents)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 16)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
}  // namespace dvl
