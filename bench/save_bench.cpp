// Saving and loading a long game in a large store: a year of daily history, every shelf full,
// every product in stock in many batches; and the save of a real ten-year game, as the
// console's autoplay leaves it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/autoplayed.h"
#include "content/catalog.h"
#include "game/core_access.h"
#include "game/game_state.h"
#include "game/serialize.h"
#include "platform/log.h"
#include "platform/manual.h"
#include "platform/platform.h"
#include "services/save_manager.h"

namespace dvl {
namespace {

namespace fs = std::filesystem;

const ManualClock BENCH_CLOCK;
using nlohmann::json;

constexpr int DAYS = 365;
constexpr int SHELVES = 24;
constexpr int BATCHES_PER_PRODUCT = 30;

void grow_long_game(GameState& g) {
    g.new_game(365);
    g.data(CORE).day = DAYS;
    g.data(CORE).xp = 20000.0;
    g.data(CORE).level = Econ::MAX_LEVEL;
    const auto& products = Catalog::products();
    g.data(CORE).shelves.clear();
    std::size_t next = 0;
    for (int s = 0; s < SHELVES; ++s) {
        ShelfState shelf{"premium", 0, {}};
        for (int slot = 0; slot < Catalog::shelf("premium")->slots; ++slot) {
            shelf.slots.push_back(next < products.size() ? products[next++].id : "");
        }
        g.data(CORE).shelves.push_back(shelf);
    }
    g.data(CORE).stock.clear();
    for (const ProductData& p : products) {
        for (int b = 0; b < BATCHES_PER_PRODUCT; ++b) {
            g.data(CORE).stock[p.id].push_back(
                StockBatch{10 + b, DAYS + b % 9, p.base_cost * 0.87});
        }
    }
    for (int e = 0; e < Econ::STAFF_MAX; ++e) {
        g.data(CORE).staff.push_back(EmployeeRecord{"emp_" + std::to_string(e + 2), "Анна Смирнова",
                                                    std::string(Econ::ROLES[e % 3]), 3, 48.5, 33.0,
                                                    20, 10});
    }
    for (int b = 0; b < Econ::BRANCH_MAX_EXTRA; ++b) {
        g.data(CORE).branches.push_back(
            BranchRecord{b + 1, std::string(Econ::BRANCH_NAMES[static_cast<std::size_t>(b)]), 100});
    }
    for (int o = 0; o < 20; ++o) {
        SupplierOrder order;
        order.id = o + 1;
        for (int i = 0; i < 6; ++i) order.items[products[(o * 6 + i) % products.size()].id] = 25;
        order.arrives_day = DAYS + 1;
        g.data(CORE).orders.push_back(order);
    }
    for (const TechData& t : Catalog::techs()) g.data(CORE).researched.push_back(t.id);
    DayReport report;
    report.day = DAYS;
    for (const ProductData& p : products) {
        report.per_product.push_back(ProductLine{p.id, p.title, p.category, 7, 8.5, p.base_price,
                                                 70.0, 40.0, 100, false, 1});
    }
    g.data(CORE).day_report = report;
    for (int d = 1; d <= DAYS; ++d) {
        g.data(CORE).stats.history.push_back(
            StatsHistoryEntry{d, 1500.0 + d, 300.5, 120, 80, 12.25, 58.0 + d % 5, json::object()});
        g.data(CORE).market_history.push_back(MarketSnapshot{
            d, 0.2, {{"network", 0.3}, {"gorodok", 0.25}, {"discount24", 0.25}}, json::object()});
    }
    for (int e = 0; e < Econ::EVENT_HISTORY_MAX; ++e) {
        g.data(CORE).event_history.push_back(
            EventHistoryEntry{DAYS - e, "theft", "Недостача", json::object()});
    }
}

void ten_year_game(GameState& g) {
    g.data(CORE) = bench::autoplayed_game(10 * bench::YEAR_DAYS);
}

using Grow = void (*)(GameState&);

std::string encode(const json& j) {
    return j.dump(1, '\t');
}

// The json tree and its dump.
void serialize_game(benchmark::State& st, Grow grow) {
    GameState g{BENCH_CLOCK};
    grow(g);
    std::size_t bytes = 0;
    for (auto _ : st) {
        const std::string text = encode(serialize(g, 1.0));
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    st.counters["save_bytes"] = static_cast<double>(bytes);
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * bytes));
}
void BM_SerializeLongGame(benchmark::State& st) {
    serialize_game(st, grow_long_game);
}
void BM_SerializeTenYearGame(benchmark::State& st) {
    serialize_game(st, ten_year_game);
}
BENCHMARK(BM_SerializeLongGame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SerializeTenYearGame)->Unit(benchmark::kMillisecond);

// The same text written straight from the game, as a save makes it.
void save_text(benchmark::State& st, Grow grow) {
    GameState g{BENCH_CLOCK};
    grow(g);
    std::size_t bytes = 0;
    for (auto _ : st) {
        const std::string text = serialize_text(g, 1.0);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    st.counters["save_bytes"] = static_cast<double>(bytes);
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * bytes));
}
void BM_SaveTextLongGame(benchmark::State& st) {
    save_text(st, grow_long_game);
}
void BM_SaveTextTenYearGame(benchmark::State& st) {
    save_text(st, ten_year_game);
}
BENCHMARK(BM_SaveTextLongGame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveTextTenYearGame)->Unit(benchmark::kMillisecond);

void BM_DeserializeLongGame(benchmark::State& st) {
    GameState g{BENCH_CLOCK};
    grow_long_game(g);
    const std::string text = encode(serialize(g, 1.0));
    GameState loaded{BENCH_CLOCK};
    for (auto _ : st) {
        const json data = json::parse(text);
        benchmark::DoNotOptimize(deserialize(loaded, data));
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * text.size()));
}
BENCHMARK(BM_DeserializeLongGame)->Unit(benchmark::kMillisecond);

// The files of the whole service: backup copy, temporary file flushed to the disk, rename;
// written within the call, or on the writer's thread as the game does.
class SaveFiles {
  public:
    SaveFiles(Grow grow, bool background) {
        std::string pattern = (fs::temp_directory_path() / "dvl_save_bench_XXXXXX").string();
        platform.data_dir = fs::path(::mkdtemp(pattern.data()));
        platform.save_in_background = background;
        grow(state);
        saves = std::make_unique<SaveManager>(state, platform);
    }
    ~SaveFiles() {
        saves.reset();
        std::error_code ec;
        fs::remove_all(platform.data_dir, ec);
    }
    ManualClock clock;
    ManualScheduler scheduler{clock};
    NullLog log;
    Platform platform{clock, scheduler, log, fs::path()};
    GameState state{BENCH_CLOCK};
    std::unique_ptr<SaveManager> saves;
};

void BM_SaveGameToDisk(benchmark::State& st) {
    SaveFiles files(grow_long_game, false);
    for (auto _ : st) benchmark::DoNotOptimize(files.saves->save_game());
}
BENCHMARK(BM_SaveGameToDisk)->Unit(benchmark::kMillisecond);

// The whole save of a real ten-year game within the call, flushes included: what a tap would
// wait for without the writer's thread.
void BM_SaveTenYearGameToDisk(benchmark::State& st) {
    SaveFiles files(ten_year_game, false);
    for (auto _ : st) benchmark::DoNotOptimize(files.saves->save_game());
    st.counters["save_bytes"] = static_cast<double>(fs::file_size(files.saves->save_path()));
}
// Wall time: the flushes to the disk are what a tap waits for.
BENCHMARK(BM_SaveTenYearGameToDisk)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the interface thread spends on a save of the real ten-year game as the game saves:
// making the text and handing it to the writer. The writer finishes between the rounds,
// outside the measured time, as it has long finished by the next evening.
void BM_SaveTenYearGameOnInterfaceThread(benchmark::State& st) {
    SaveFiles files(ten_year_game, true);
    for (auto _ : st) {
        benchmark::DoNotOptimize(files.saves->save_game());
        st.PauseTiming();
        files.saves->flush();
        st.ResumeTiming();
    }
}
BENCHMARK(BM_SaveTenYearGameOnInterfaceThread)->Unit(benchmark::kMillisecond)->UseRealTime();

// The writer's part of the same save, as waited for: the backup, the main file and their
// flushes to the disk.
void BM_SaveTenYearGameWriterThread(benchmark::State& st) {
    SaveFiles files(ten_year_game, true);
    for (auto _ : st) {
        st.PauseTiming();
        files.saves->save_game();
        st.ResumeTiming();
        benchmark::DoNotOptimize(files.saves->flush());
    }
}
BENCHMARK(BM_SaveTenYearGameWriterThread)->Unit(benchmark::kMillisecond)->UseRealTime();

void load_from_disk(benchmark::State& st, Grow grow) {
    SaveFiles files(grow, false);
    files.saves->save_game();
    for (auto _ : st) benchmark::DoNotOptimize(files.saves->load_game());
    st.counters["save_bytes"] = static_cast<double>(fs::file_size(files.saves->save_path()));
}
void BM_LoadGameFromDisk(benchmark::State& st) {
    load_from_disk(st, grow_long_game);
}
BENCHMARK(BM_LoadGameFromDisk)->Unit(benchmark::kMillisecond);
// What the main menu's continue waits for on the save of a real ten-year game: reading the
// file, parsing it and putting the game in place.
void BM_LoadTenYearGameFromDisk(benchmark::State& st) {
    load_from_disk(st, ten_year_game);
}
BENCHMARK(BM_LoadTenYearGameFromDisk)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dvl
