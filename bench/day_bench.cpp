// What one simulated day costs, from a new game to a store with every product on the shelves
// and full stocks, so that the growth with the store's size shows. The state is restored from
// a prepared copy before each day, outside the timing, so every iteration runs the same day.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "content/catalog.h"
#include "core/econ.h"
#include "core/rng.h"
#include "game/game_state.h"
#include "platform/log.h"
#include "services/economy_manager.h"
#include "services/game.h"

namespace dvl {
namespace {

constexpr int64_t SEED = 20240611;
// Fixed clock: the seed is always given, but nothing should depend on the machine's time.
TimeSource fixed_time() {
    return TimeSource{[] { return int64_t{1'700'000'000'000}; }, [] { return int64_t{1}; }};
}

// Everything simulate_day reads or writes, copied out of a prepared state and back in.
struct DaySnapshot {
    double money = 0.0;
    int day = 1;
    int level = 1;
    double xp = 0.0;
    double reputation = 0.0;
    Phase phase = Phase::MORNING;
    std::vector<ShelfState> shelves;
    OrderedMap<std::string, std::vector<StockBatch>> stock;
    std::map<std::string, double, std::less<>> prices;
    std::map<std::string, PromoRecord, std::less<>> promos;
    int campaign_days = 0;
    double campaign_boost = 0.0;
    std::vector<BranchRecord> branches;
    std::vector<EmployeeRecord> staff;
    OrderedMap<std::string, bool> supplier_contracts;
    std::vector<SupplierOrder> orders;
    std::vector<std::string> researched;
    std::vector<ResearchProject> research_queue;
    OrderedMap<std::string, CompetitorRecord> competitors;
    double player_market_share = 0.0;
    std::vector<ActiveEvent> active_events;
    std::vector<EventHistoryEntry> event_history;
    std::optional<DayReport> day_report;
    StatsTotals stats;
    double inflation = 0.0;
    std::vector<MarketSnapshot> market_history;
    Rng rng;
    int64_t rng_seed = 0;

    explicit DaySnapshot(const GameState& g)
        : money(g.money),
          day(g.day),
          level(g.level),
          xp(g.xp),
          reputation(g.reputation),
          phase(g.phase),
          shelves(g.shelves),
          stock(g.stock),
          prices(g.prices),
          promos(g.promos),
          campaign_days(g.campaign_days),
          campaign_boost(g.campaign_boost),
          branches(g.branches),
          staff(g.staff),
          supplier_contracts(g.supplier_contracts),
          orders(g.orders),
          researched(g.researched),
          research_queue(g.research_queue),
          competitors(g.competitors),
          player_market_share(g.player_market_share),
          active_events(g.active_events),
          event_history(g.event_history),
          day_report(g.day_report),
          stats(g.stats),
          inflation(g.inflation),
          market_history(g.market_history),
          rng(g.rng),
          rng_seed(g.rng_seed) {}

    void restore(GameState& g) const {
        g.money = money;
        g.day = day;
        g.level = level;
        g.xp = xp;
        g.reputation = reputation;
        g.phase = phase;
        g.shelves = shelves;
        g.stock = stock;
        g.prices = prices;
        g.promos = promos;
        g.campaign_days = campaign_days;
        g.campaign_boost = campaign_boost;
        g.branches = branches;
        g.staff = staff;
        g.supplier_contracts = supplier_contracts;
        g.orders = orders;
        g.researched = researched;
        g.research_queue = research_queue;
        g.competitors = competitors;
        g.player_market_share = player_market_share;
        g.active_events = active_events;
        g.event_history = event_history;
        g.day_report = day_report;
        g.stats = stats;
        g.inflation = inflation;
        g.market_history = market_history;
        g.rng = rng;
        g.rng_seed = rng_seed;
    }
};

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

// Spreads `units` of a product over `batches` batches that expire on consecutive days from
// tomorrow, the first one already past its day so that expiry has work too.
void stock_up(GameState& g, const std::string& product, int units, int batches) {
    std::vector<StockBatch> list;
    const int per = units / batches;
    for (int i = 0; i < batches; ++i) {
        const int qty = i == 0 ? units - per * (batches - 1) : per;
        list.push_back(StockBatch{qty, g.day + i, 3.0 + 0.1 * i});
    }
    g.stock[product] = std::move(list);
}

// The state as a new game leaves it: three basic shelves, seven products, one seller.
void new_game_store(Game& game) {
    game.state().new_game(SEED);
}

// Five shelves of three tiers with seventeen products, two or three batches each, four
// employees, two deliveries due, research running and a promotion on.
void typical_store(Game& game) {
    GameState& g = game.state();
    g.new_game(SEED);
    g.day = 12;
    g.xp = Econ::LEVEL_XP[4];
    g.level = 5;
    g.money = 20'000.0;
    g.researched = {"household_shelf", "flyers"};
    g.research_queue = {ResearchProject{"fridge", 3}};
    g.shelves = {shelf_of("basic", {"bread", "buns", "lavash"}),
                 shelf_of("basic", {"apples", "potatoes", "tomatoes"}),
                 shelf_of("basic", {"cola", "water", "juice"}),
                 shelf_of("fridge", {"milk", "kefir", "cheese", "yogurt"}),
                 shelf_of("promo", {"chips", "chocolate", "cookies", "soap"})};
    g.stock.clear();
    int n = 0;
    for (const ShelfState& shelf : g.shelves)
        for (const std::string& id : shelf.slots)
            if (!id.empty()) {
                stock_up(g, id, 30 + 5 * (n % 4), 2 + n % 2);
                ++n;
            }
    g.staff = {employee(1, "seller", 2, 30.0, 20.0), employee(2, "seller", 3, 40.0, 75.0),
               employee(3, "loader", 2, 33.0, 10.0), employee(4, "manager", 2, 61.0, 30.0)};
    g.orders = {due_order(1, "farm", g.day, {{"milk", 20}, {"bread", 24}}),
                due_order(2, "city", g.day, {{"chips", 30}, {"cola", 30}, {"water", 20}})};
    g.next_order_id = 3;
    g.promos["chips"] = PromoRecord{2, 0.15};
}

// Twenty shelves and every product, each with 999 units in nine batches, eight employees,
// three branches and a delivery for every product that runs into the stock cap.
void long_store(Game& game) {
    GameState& g = game.state();
    g.new_game(SEED);
    g.day = 40;
    g.xp = Econ::LEVEL_XP[9];
    g.level = 10;
    g.money = 100'000.0;
    g.researched = {"household_shelf", "fresh_zone", "fridge", "flyers", "loyalty", "warehouse"};
    const std::vector<ProductData>& products = Catalog::products();
    g.shelves.clear();
    std::size_t next = 0;
    for (int i = 0; i < 20; ++i) {
        const char* tier = i % 4 == 0   ? "premium"
                           : i % 4 == 1 ? "fridge"
                           : i % 4 == 2 ? "promo"
                                        : "basic";
        std::vector<std::string> slots;
        for (int k = 0; k < 2 && next < products.size(); ++k) slots.push_back(products[next++].id);
        g.shelves.push_back(shelf_of(tier, slots));
    }
    g.stock.clear();
    for (const ProductData& p : products) stock_up(g, p.id, Econ::MAX_STOCK_PER_PRODUCT, 9);
    g.staff.clear();
    for (int i = 0; i < Econ::STAFF_MAX; ++i)
        g.staff.push_back(employee(i + 1,
                                   i < 4   ? "seller"
                                   : i < 6 ? "loader"
                                           : "manager",
                                   3, 45.0, 10.0 * i));
    g.branches = {BranchRecord{1, "Филиал на Садовой", 10}, BranchRecord{2, "Филиал у метро", 20},
                  BranchRecord{3, "Филиал в новом доме", 30}};
    g.orders.clear();
    int id = 1;
    for (const ProductData& p : products)
        g.orders.push_back(due_order(id++, "city", g.day, {{p.id, 50}}));
    g.next_order_id = id;
}

using Setup = void (*)(Game&);

void run_day(benchmark::State& state, Setup setup) {
    NullLog log;
    Game game(log, fixed_time());
    setup(game);
    const DaySnapshot prepared(game.state());
    int batches = 0;
    for (const auto& [id, list] : game.state().stock) batches += static_cast<int>(list.size());

    for (auto _ : state) {
        state.PauseTiming();
        prepared.restore(game.state());
        state.ResumeTiming();
        benchmark::DoNotOptimize(game.economy().simulate_day());
    }
    state.counters["shelves"] = static_cast<double>(prepared.shelves.size());
    state.counters["batches"] = batches;
    state.counters["orders"] = static_cast<double>(prepared.orders.size());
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

BENCHMARK(BM_SimulateDay_NewGame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimulateDay_Typical)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimulateDay_Long)->Unit(benchmark::kMicrosecond);

// The whole turn as a game plays it, closing and opening days in a row from a typical store,
// with no restore at all; the store slowly empties, so this is a rough companion figure.
void BM_DayAndNextDay_Typical(benchmark::State& state) {
    NullLog log;
    Game game(log, fixed_time());
    typical_store(game);
    const DaySnapshot prepared(game.state());
    int days = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(game.economy().simulate_day());
        game.economy().next_day();
        if (++days == 20) {
            state.PauseTiming();
            prepared.restore(game.state());
            days = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_DayAndNextDay_Typical)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dvl
