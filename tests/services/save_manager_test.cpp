#include "services/save_manager.h"
#include "support/fixed_clock.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "content/catalog.h"
#include "core/bounds.h"
#include "game/core_access.h"
#include "game/game_state.h"
#include "game/serialize.h"
#include "platform/log.h"
#include "platform/manual.h"
#include "platform/platform.h"

namespace dvl {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

json read_json(const fs::path& p) {
    return json::parse(read_file(p));
}

// A clock that can run code while the save reads the time, i.e. while a save is under way.
class HookClock final : public Clock {
  public:
    double unix_time() const override {
        if (hook) hook();
        return 1'750'000'000.5;
    }
    int64_t ticks_msec() const override { return 0; }
    std::function<void()> hook;
};

// Every case runs twice: with the disk's part on the writer's thread, as the game saves, and
// within the call, as the console saves.
class SaveManagerTest : public ::testing::TestWithParam<bool> {
  protected:
    SaveManagerTest() {
        std::string pattern = (fs::temp_directory_path() / "dvl_save_test_XXXXXX").string();
        dir = fs::path(::mkdtemp(pattern.data()));
    }
    ~SaveManagerTest() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    SaveManager& saves() {
        if (!manager) {
            manager = std::make_unique<SaveManager>(state, platform);
            connections.push_back(manager->saved_successfully.connect([this] { ++saved; }));
            connections.push_back(manager->load_failed.connect(
                [this](const std::string& r) { failures.push_back(r); }));
            connections.push_back(manager->loaded_successfully.connect([this] { ++loaded; }));
        }
        return *manager;
    }

    // A save asked for and waited for: whether it reached the disk, in either way of saving.
    bool save(const fs::path& path = SaveManager::SAVE_FILE) {
        return saves().save_game(path) && saves().flush();
    }
    // The end of a frame, and the writer's work that it started.
    void end_frame() {
        scheduler.run_deferred();
        saves().flush();
    }

    fs::path main_file() const { return dir / "dvorlavka_save.json"; }
    fs::path backup_file() const { return dir / "dvorlavka_save.bak.json"; }
    fs::path temp_file() const { return dir / "dvorlavka_save.json.tmp"; }
    fs::path settings_file() const { return dir / "dvorlavka_settings.json"; }

    // A save of the given day, written by another state, as the file would hold it.
    std::string save_text(int day, Phase phase = Phase::MORNING) {
        GameState other{test::fixed_clock()};
        other.new_game(99);
        other.data(CORE).day = day;
        other.data(CORE).phase = phase;
        return serialize(other, 1'600'000'000.0).dump(1, '\t');
    }

    fs::path dir;
    ManualClock clock{1'750'000'000.5};
    ManualScheduler scheduler{clock};
    MemoryLog log;
    Platform platform{clock, scheduler, log, fs::path()};
    GameState state{test::fixed_clock()};
    std::unique_ptr<SaveManager> manager;
    std::vector<Connection> connections;
    int saved = 0;
    int loaded = 0;
    std::vector<std::string> failures;

    void SetUp() override {
        platform.data_dir = dir;
        platform.save_in_background = GetParam();
    }
};

INSTANTIATE_TEST_SUITE_P(Saving, SaveManagerTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "OnTheWriterThread" : "WithinTheCall";
                         });

// --- Saving ---

TEST_P(SaveManagerTest, ASaveIsSortedTabIndentedJsonOfTheGameAtThatTime) {
    state.data(CORE).day = 5;
    ASSERT_TRUE(save());

    json expected = serialize(state, clock.unix_time());
    expected["game"]["last_saved_at"] = clock.unix_time();
    const std::string text = read_file(main_file());
    EXPECT_EQ(text, expected.dump(1, '\t'));
    EXPECT_EQ(text.substr(0, 4), "{\n\t\"");
    EXPECT_FALSE(fs::exists(temp_file()));
    EXPECT_FALSE(fs::exists(backup_file()));
    EXPECT_EQ(state.data(CORE).last_saved_at, clock.unix_time());
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(read_json(settings_file()), json(state.data(CORE).settings));
    EXPECT_EQ(log.infos,
              std::vector<std::string>{fmt::format("[SaveManager] Сохранено: {} ({} байт, день 5)",
                                                   main_file().string(), text.size())});
}

TEST_P(SaveManagerTest, SavingTwiceKeepsTheFirstSaveAsTheBackup) {
    state.data(CORE).day = 3;
    ASSERT_TRUE(save());
    const std::string first = read_file(main_file());
    state.data(CORE).day = 4;
    ASSERT_TRUE(save());

    EXPECT_EQ(read_file(backup_file()), first);
    EXPECT_EQ(read_json(main_file())["game"]["day"], 4);
    EXPECT_FALSE(fs::exists(temp_file()));
}

TEST_P(SaveManagerTest, AGameTooLargeForTheReaderIsNotSavedAndBothFilesStay) {
    state.data(CORE).day = 3;
    ASSERT_TRUE(save());
    state.data(CORE).day = 4;
    ASSERT_TRUE(save());
    const std::string main_text = read_file(main_file());
    const std::string backup_text = read_file(backup_file());

    ActiveEvent huge;
    huge.id = "storm";
    huge.description.assign(SaveManager::MAX_FILE_BYTES, 'x');
    state.data(CORE).active_events.push_back(std::move(huge));
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(save());
        // Compared as a whole: a report of these texts would be tens of megabytes.
        EXPECT_TRUE(read_file(main_file()) == main_text);
        EXPECT_TRUE(read_file(backup_file()) == backup_text);
        EXPECT_FALSE(fs::exists(temp_file()));
    }
    ASSERT_EQ(failures.size(), 2U);
    EXPECT_EQ(failures[0].rfind("Не удалось подготовить сохранение: ", 0), 0U) << failures[0];
    EXPECT_EQ(saved, 2);

    state.new_game(1);
    ASSERT_TRUE(saves().load_game());
    EXPECT_EQ(state.data(CORE).day, 4);
}

TEST_P(SaveManagerTest, TheBackupIsOnlyEverReplacedByAMainSaveThatLoads) {
    std::string oversized = save_text(7);
    oversized.insert(1, "\"pad\": \"" + std::string(SaveManager::MAX_FILE_BYTES, ' ') + "\",");
    const std::string deep =
        "{\"game\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    const std::vector<std::pair<const char*, std::string>> mains = {
        {"empty", ""},
        {"empty object", "{}"},
        {"too large to read", oversized},
        {"too deep", deep},
        {"no game", R"({"x": 1})"},
        {"game no record", R"({"game": 5})"},
        {"broken", R"({"game": {"day")"},
    };
    const fs::path aside = dir / SaveManager::UNREADABLE_FILE;
    for (const auto& [name, text] : mains) {
        // A backup that does not load either: even that is better than an empty file.
        for (const std::string& backup : {save_text(12), std::string("nope")}) {
            SCOPED_TRACE(std::string(name) + " beside " + backup.substr(0, 4));
            std::error_code ec;
            fs::remove(aside, ec);
            log.warnings.clear();
            write_file(backup_file(), backup);
            write_file(main_file(), text);
            ASSERT_TRUE(save());
            EXPECT_TRUE(read_file(backup_file()) == backup);
            // What may be left of a game goes aside before the save replaces it; an empty
            // file holds nothing.
            if (text.empty()) {
                EXPECT_FALSE(fs::exists(aside));
                EXPECT_TRUE(log.warnings.empty());
            } else {
                EXPECT_TRUE(read_file(aside) == text);
                EXPECT_EQ(log.warnings,
                          std::vector<std::string>{"[SaveManager] Нечитаемый сейв отложен: " +
                                                   aside.string()});
            }

            // Once the main file is a save again, it is what the next save keeps.
            const std::string saved_main = read_file(main_file());
            ASSERT_TRUE(save());
            EXPECT_EQ(read_file(backup_file()), saved_main);
            EXPECT_EQ(fs::exists(aside), !text.empty());
        }
    }
}

// The largest game the bounds allow (every list as long as a game can keep it, every text a
// kilobyte, every number as long as it can be written) still saves well under the limit, so
// the limit never refuses a game.
TEST_P(SaveManagerTest, TheLargestGameTheBoundsAllowSavesWellUnderTheLimit) {
    const std::string text(1024, 'x');
    const double amount = -123456789.12345679;
    const int count = static_cast<int>(COUNT_LIMIT);
    const auto& products = Catalog::products();
    // Far more than any game buys or has in transit, which money and days hold to a handful.
    constexpr int SHELVES = 100;
    constexpr int ORDERS = 100;
    GameData& g = state.data(CORE);
    g.store_name = text;
    for (const ProductData& p : products) {
        g.stock[p.id].assign(static_cast<std::size_t>(Econ::MAX_STOCK_PER_PRODUCT),
                             StockBatch{1, count, amount});
        g.prices[p.id] = amount;
        g.promos[p.id] = PromoRecord{count, amount};
    }
    const ShelfData& widest = Catalog::shelves().back();
    g.shelves.assign(
        SHELVES, ShelfState{widest.id, Econ::SHELF_EXTRA_SLOT_MAX,
                            std::vector<std::string>(
                                static_cast<std::size_t>(widest.slots + Econ::SHELF_EXTRA_SLOT_MAX),
                                products.front().id)});
    g.branches.assign(Econ::BRANCH_MAX_EXTRA, BranchRecord{count, text, count});
    g.staff.assign(Econ::STAFF_MAX,
                   EmployeeRecord{text, text, "manager", 5, amount, amount, count, count});
    SupplierOrder order{count, text, {}, amount, count, text, amount, count};
    for (const ProductData& p : products) order.items[p.id] = count;
    g.orders.assign(ORDERS, order);
    for (const TechData& t : Catalog::techs()) {
        g.researched.push_back(t.id);
        g.research_queue.push_back(ResearchProject{t.id, count});
    }
    ActiveEvent event;
    event.id = event.title = event.icon = event.kind = event.color = event.description =
        event.reward_hint = text;
    for (const ProductData& p : products) event.loss_items.push_back(LossItem{p.id, count, amount});
    g.active_events.assign(Econ::EVENT_MAX_ACTIVE, event);
    g.event_history.assign(Econ::EVENT_HISTORY_MAX, EventHistoryEntry{count, text, text, {}});
    for (int i = 0; i < 19; ++i) {
        CompetitorRecord chain;
        chain.id = text + std::to_string(i);
        chain.title = chain.icon = chain.color = chain.strategy = chain.strategy_title =
            chain.description = chain.last_action = text;
        chain.last_action_day = count;
        g.competitors.insert_or_assign(chain.id, chain);
    }
    MarketSnapshot day{count, amount, {}, json::object()};
    for (const auto& [id, chain] : g.competitors) day.shares[id] = amount;
    g.market_history.assign(Econ::MARKET_HISTORY_DAYS, day);
    g.stats.history.assign(Econ::MAX_STATS_HISTORY,
                           StatsHistoryEntry{count, amount, amount, count, count, amount, {}});
    DayReport report;
    for (const ProductData& p : products) {
        report.per_product.push_back(ProductLine{p.id, text, text, count, amount, amount, amount,
                                                 amount, count, true, count});
        report.expired.push_back(LossItem{p.id, count, amount});
    }
    for (int i = 0; i < ORDERS; ++i) {
        report.delivered.push_back(DeliveryEntry{count, text, order.items, amount, amount});
        report.failed.push_back(DeliveryFailure{count, text, count, amount, text});
    }
    report.event = event;
    g.day_report = report;

    ASSERT_TRUE(save());
    const std::uintmax_t size = fs::file_size(main_file());
    EXPECT_LT(size, SaveManager::MAX_FILE_BYTES / 2) << size;
    ASSERT_TRUE(saves().load_game());
}

TEST_P(SaveManagerTest, ASaveThatCannotOpenItsTemporaryFileFailsAndKeepsTheMainSave) {
    write_file(main_file(), save_text(2));
    fs::create_directory(temp_file());
    state.data(CORE).day = 9;

    EXPECT_FALSE(save());
    ASSERT_EQ(failures.size(), 1U);
    EXPECT_EQ(failures[0].rfind("Не удалось открыть файл: ", 0), 0U) << failures[0];
    EXPECT_EQ(log.warnings, std::vector<std::string>{"[SaveManager] " + failures[0]});
    EXPECT_EQ(read_file(main_file()), save_text(2));
    EXPECT_EQ(read_file(backup_file()), save_text(2));
    EXPECT_EQ(state.data(CORE).last_saved_at, 0.0);
    EXPECT_EQ(saved, 0);

    // The busy mark is gone: the next save goes through.
    fs::remove(temp_file());
    EXPECT_TRUE(save());
}

TEST_P(SaveManagerTest, ASaveThatCanWriteNowhereIsReportedAsFailed) {
    // A directory where the save should go: neither the rename nor a direct write can work.
    const fs::path blocked = dir / "blocked.json";
    fs::create_directories(blocked / "inside");
    EXPECT_FALSE(save(blocked));
    EXPECT_EQ(failures.size(), 1U);
    EXPECT_FALSE(fs::exists(dir / "blocked.json.tmp"));
    EXPECT_EQ(saved, 0);
}

// A save asked for while the game is being made into text (by something the save itself
// calls) cannot be made; one asked for while the text is being written waits its turn.
TEST_P(SaveManagerTest, ASaveStartedWhileTheGameBecomesTextIsRefused) {
    HookClock hook_clock;
    Platform busy_platform{hook_clock, scheduler, log, dir};
    busy_platform.save_in_background = GetParam();
    SaveManager busy_saves(state, busy_platform);
    std::vector<bool> inner;
    hook_clock.hook = [&] {
        if (inner.empty()) inner.push_back(busy_saves.save_game());
    };
    EXPECT_TRUE(busy_saves.save_game());
    EXPECT_EQ(inner, std::vector<bool>{false});
    EXPECT_TRUE(busy_saves.flush());
}

TEST_P(SaveManagerTest, ARelativePathIsTakenInsideTheDataDirectory) {
    ASSERT_TRUE(save("slot2.json"));
    EXPECT_TRUE(fs::exists(dir / "slot2.json"));
    EXPECT_FALSE(fs::exists(main_file()));
}

TEST_P(SaveManagerTest, NoLinkPlantedInTheDataDirectoryLeadsASaveOrALoadElsewhere) {
    const fs::path outside = dir.parent_path() / (dir.filename().string() + "_outside");
    fs::create_directories(outside);
    const fs::path target = outside / "target.json";
    for (const char* planted :
         {"dvorlavka_save.bak.json", "dvorlavka_settings.json", "dvorlavka_save.json.tmp"}) {
        SCOPED_TRACE(planted);
        write_file(main_file(), save_text(2));
        write_file(target, "precious");
        fs::remove(dir / planted);
        fs::create_symlink(target, dir / planted);
        ASSERT_TRUE(save());
        ASSERT_TRUE(save());
        EXPECT_EQ(read_file(target), "precious");
        EXPECT_FALSE(fs::is_symlink(dir / planted));
        fs::remove(dir / planted);
    }

    // A linked main file is not read, so it is neither loaded nor copied into the backup.
    write_file(target, save_text(30));
    fs::remove(main_file());
    fs::create_symlink(target, main_file());
    write_file(backup_file(), save_text(12));
    state.new_game(1);
    ASSERT_TRUE(saves().load_game());
    EXPECT_EQ(state.data(CORE).day, 12);
    ASSERT_TRUE(save());
    EXPECT_EQ(read_file(backup_file()), save_text(12));
    EXPECT_EQ(read_file(target), save_text(30));

    // Nor may a named save leave the data directory, through a link or a path.
    fs::create_directory_symlink(outside, dir / "link");
    using namespace std::string_literals;
    // A NUL would cut the name short for the system: "x.json" would be written instead.
    for (const fs::path& elsewhere : {fs::path("link/x.json"), fs::path("../x.json"),
                                      fs::path("x.json\0.txt"s), outside / "x.json"}) {
        SCOPED_TRACE(elsewhere);
        failures.clear();
        EXPECT_FALSE(save(elsewhere));
        EXPECT_EQ(failures.size(), 1U);
    }
    EXPECT_EQ(fs::directory_iterator(outside)->path(), target);
    EXPECT_FALSE(fs::exists(dir / "x.json"));
    EXPECT_TRUE(save(dir / "slot3.json"));
    EXPECT_TRUE(fs::exists(dir / "slot3.json"));
    fs::remove_all(outside);
}

// --- Automatic saving ---

TEST_P(SaveManagerTest, TheReportIsSavedAtTheEndOfTheFrameOncePerDay) {
    saves();
    state.data(CORE).day = 6;
    state.data(CORE).phase = Phase::REPORT;
    state.phase_changed.emit(Phase::REPORT);
    state.phase_changed.emit(Phase::REPORT);
    EXPECT_FALSE(fs::exists(main_file()));

    end_frame();
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(saves().autosave_day(), 6);
    EXPECT_EQ(read_json(main_file())["game"]["day"], 6);

    state.phase_changed.emit(Phase::REPORT);
    end_frame();
    EXPECT_EQ(saved, 1);

    // Morning again before the frame ended: nothing to save.
    state.data(CORE).day = 7;
    state.phase_changed.emit(Phase::REPORT);
    state.data(CORE).phase = Phase::MORNING;
    state.phase_changed.emit(Phase::MORNING);
    end_frame();
    EXPECT_EQ(saved, 1);
}

// An evening's save that does not reach the disk is told to the player, once for a run of
// failed evenings; a save that goes through makes the next failure worth telling again.
TEST_P(SaveManagerTest, AFailedAutosaveIsToldToThePlayerOncePerRunOfFailures) {
    const fs::path blocked_dir = dir / "data";
    // A file where the data directory should be, and a directory where the save should be.
    const std::vector<std::pair<const char*, std::function<void(bool)>>> blockers = {
        {"file for the directory",
         [&](bool on) {
             std::error_code ec;
             fs::remove_all(blocked_dir, ec);
             if (on) write_file(blocked_dir, "not a directory");
         }},
        {"directory for the save",
         [&](bool on) {
             std::error_code ec;
             fs::remove_all(blocked_dir, ec);
             fs::create_directories(blocked_dir);
             if (on) fs::create_directories(blocked_dir / SaveManager::SAVE_FILE / "inside");
         }},
    };
    platform.data_dir = blocked_dir;
    saves();
    std::vector<std::pair<std::string, std::string>> told;
    const Connection listener = state.notification.connect(
        [&](const std::string& text, const std::string& tone) { told.emplace_back(text, tone); });
    int day = 0;
    const auto evening = [&] {
        state.data(CORE).day = ++day;
        state.data(CORE).phase = Phase::REPORT;
        state.phase_changed.emit(Phase::REPORT);
        end_frame();
    };
    const std::vector<std::pair<std::string, std::string>> once = {{"Не удалось сохранить", "bad"}};
    for (const auto& [name, block] : blockers) {
        SCOPED_TRACE(name);
        told.clear();
        block(true);
        for (int i = 0; i < 3; ++i) evening();
        EXPECT_EQ(told, once);
        EXPECT_EQ(failures.size(), 3U);
        // A save the player asked for answers for itself.
        EXPECT_FALSE(save());
        EXPECT_EQ(told, once);

        block(false);
        evening();
        EXPECT_EQ(told, once);
        EXPECT_EQ(saves().autosave_day(), day);
        block(true);
        evening();
        EXPECT_EQ(told.size(), 2U);
        block(false);
        evening();
        failures.clear();
    }
}

TEST_P(SaveManagerTest, AFailedSettingsWriteIsLogged) {
    fs::create_directories(settings_file() / "inside");
    state.data(CORE).settings.theme = "light";
    // On the writer's thread the call only asks; the failure comes once the writer is done.
    EXPECT_EQ(saves().save_ui_settings(), GetParam());
    saves().flush();
    ASSERT_EQ(log.warnings.size(), 1U);
    EXPECT_EQ(log.warnings[0].rfind("[SaveManager] Настройки не записаны: ", 0), 0U)
        << log.warnings[0];

    // A save goes through without them, and says so in the log.
    log.warnings.clear();
    EXPECT_TRUE(save());
    ASSERT_EQ(log.warnings.size(), 1U);
    EXPECT_EQ(log.warnings[0].rfind("[SaveManager] Настройки не записаны: ", 0), 0U);
}

TEST_P(SaveManagerTest, AnAutosaveDueAfterTheServiceIsGoneDoesNothing) {
    saves();
    state.data(CORE).phase = Phase::REPORT;
    state.phase_changed.emit(Phase::REPORT);
    manager.reset();
    EXPECT_EQ(scheduler.run_deferred(), 1);
    EXPECT_FALSE(fs::exists(main_file()));
}

// --- Saving after the player's changes ---

double saved_price(const json& save) {
    return save["game"]["prices"]["milk"].get<double>();
}

// Three prices the milk may have, low to high.
double price(int i) {
    GameState probe{test::fixed_clock()};
    const auto [low, high] = probe.price_bounds("milk");
    return std::round((low + (high - low) * i / 4.0) * 10.0) / 10.0;
}

TEST_P(SaveManagerTest, FollowedChangesReachTheDiskOnceASecondWithTheLastOneWritten) {
    saves().follow_changes();
    state.set_price("milk", price(1));
    EXPECT_FALSE(fs::exists(main_file()));
    end_frame();
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(saved_price(read_json(main_file())), price(1));

    // Within the second: nothing more is written until it has passed.
    scheduler.advance(0.4);
    state.set_price("milk", price(2));
    state.set_price("milk", price(3));
    end_frame();
    EXPECT_EQ(saved, 1);
    scheduler.advance(0.5);
    saves().flush();
    EXPECT_EQ(saved, 1);
    scheduler.advance(0.1);
    saves().flush();
    EXPECT_EQ(saved, 2);
    EXPECT_EQ(saved_price(read_json(main_file())), price(3));
    // The backup is the main save as it was before, a whole one.
    EXPECT_EQ(saved_price(read_json(backup_file())), price(1));

    // Nothing changed since: no save rewrites the same game over its backup.
    scheduler.advance(10.0);
    saves().flush();
    EXPECT_EQ(saved, 2);
}

TEST_P(SaveManagerTest, TheEveningsSaveKeepsToTheSameSecondAndIsWrittenOnce) {
    saves().follow_changes();
    state.set_price("milk", price(1));
    end_frame();
    ASSERT_EQ(saved, 1);

    // The day ends half a second after that save: its changes and its report go out together,
    // once, at the end of the second, as the evening's save.
    scheduler.advance(0.5);
    state.data(CORE).day = 3;
    state.data(CORE).phase = Phase::REPORT;
    state.state_changed.emit();
    state.phase_changed.emit(Phase::REPORT);
    end_frame();
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(saves().autosave_day(), -1);
    scheduler.advance(0.5);
    saves().flush();
    EXPECT_EQ(saved, 2);
    EXPECT_EQ(saves().autosave_day(), 3);
    EXPECT_EQ(read_json(main_file())["game"]["phase"], 1);
    scheduler.advance(5.0);
    saves().flush();
    EXPECT_EQ(saved, 2);

    // A day ended after a quiet second is saved at the end of its frame, once.
    scheduler.advance(1.0);
    state.data(CORE).day = 4;
    state.state_changed.emit();
    state.phase_changed.emit(Phase::REPORT);
    end_frame();
    EXPECT_EQ(saved, 3);
    EXPECT_EQ(saves().autosave_day(), 4);
    scheduler.advance(5.0);
    saves().flush();
    EXPECT_EQ(saved, 3);
}

TEST_P(SaveManagerTest, SavingNowWritesWhatWaitsAndALoadedGameWaitsForNothing) {
    saves().follow_changes();
    // Nothing changed: nothing to write.
    EXPECT_TRUE(saves().save_now());
    saves().flush();
    EXPECT_FALSE(fs::exists(main_file()));

    state.set_price("milk", price(1));
    end_frame();
    state.set_price("milk", price(3));
    // Going away before the second is over: the last change goes out now.
    EXPECT_TRUE(saves().save_now());
    saves().flush();
    EXPECT_EQ(saved, 2);
    EXPECT_EQ(saved_price(read_json(main_file())), price(3));
    scheduler.advance(5.0);
    saves().flush();
    EXPECT_EQ(saved, 2);

    // A load announces the whole game as changed, but the disk holds it already.
    scheduler.advance(1.0);
    ASSERT_TRUE(saves().load_game());
    end_frame();
    scheduler.advance(5.0);
    saves().flush();
    EXPECT_EQ(saved, 2);
    EXPECT_TRUE(saves().save_now());
    saves().flush();
    EXPECT_EQ(saved, 2);
}

// Without follow_changes only the evening and explicit requests save.
TEST_P(SaveManagerTest, UnfollowedChangesAreNotSaved) {
    saves();
    state.set_price("milk", price(1));
    end_frame();
    scheduler.advance(5.0);
    EXPECT_TRUE(saves().save_now());
    saves().flush();
    EXPECT_FALSE(fs::exists(main_file()));
}

// --- Loading ---

struct LoadCase {
    const char* name;
    const char* main;    // nullptr: no file
    const char* backup;  // nullptr: no file
    bool ok;
    const char* reason;
    int day;
    // The main save did not read and the backup was tried.
    bool fell_back;
};

TEST_P(SaveManagerTest, LoadingFallsBackToTheBackupAndReportsWhyItFailed) {
    const std::string good = save_text(12);
    const std::vector<LoadCase> cases = {
        {"main", good.c_str(), nullptr, true, "", 12, false},
        {"corrupt main", "{\"game\": {\"day\"", good.c_str(), true, "", 12, true},
        {"empty main", "{}", good.c_str(), true, "", 12, true},
        {"list main", "[1, 2]", good.c_str(), true, "", 12, true},
        {"backup only", nullptr, good.c_str(), true, "", 12, true},
        {"nothing", nullptr, nullptr, false, "Сохранение не найдено", 1, false},
        {"both corrupt", "nope", "", false, "Файл сохранения повреждён", 1, true},
        // A record that is no game reads as broken text does.
        {"game no record", R"({"meta": {}, "game": [1]})", good.c_str(), true, "", 12, true},
        {"game a number", R"({"game": 5})", good.c_str(), true, "", 12, true},
        {"no game", R"({"x": 1})", good.c_str(), true, "", 12, true},
        {"no game, no backup", R"({"x": 1})", nullptr, false, "Файл сохранения повреждён", 1, true},
        {"backup no game", "nope", R"({"x": 5})", false, "Файл сохранения повреждён", 1, true},
        // A flat game record of the first version is a game.
        {"flat main", R"({"day": 9, "money": 50.0})", good.c_str(), true, "", 9, false},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove(main_file(), ec);
        fs::remove(backup_file(), ec);
        if (c.main) write_file(main_file(), c.main);
        if (c.backup) write_file(backup_file(), c.backup);
        state.new_game(1);
        failures.clear();
        log.warnings.clear();

        EXPECT_EQ(saves().load_game(), c.ok);
        EXPECT_EQ(state.data(CORE).day, c.day);
        EXPECT_EQ(failures, c.ok ? std::vector<std::string>{} : std::vector<std::string>{c.reason});
        EXPECT_EQ(log.warnings,
                  c.fell_back ? std::vector<std::string>{"[SaveManager] Основной сейв не читается, "
                                                         "пробуем .bak"}
                              : std::vector<std::string>{});
        // A load never writes: the files stay as they were.
        if (c.main) {
            EXPECT_EQ(read_file(main_file()), c.main);
        }
        if (c.backup) {
            EXPECT_EQ(read_file(backup_file()), c.backup);
        }
    }
}

// A value nested a million levels deep, of arrays or of objects.
std::string deep_value(bool objects) {
    constexpr std::size_t DEPTH = 1'000'000;
    std::string text;
    text.reserve(DEPTH * 6 + 1);
    for (std::size_t i = 0; i < DEPTH; ++i) text += objects ? R"({"k":)" : "[";
    text += "0";
    text.append(DEPTH, objects ? '}' : ']');
    return text;
}

// Such a file is refused while it is read, before any tree of it is built, copied or compared:
// wherever the depth sits, the main file is unreadable, the backup is loaded, and neither file
// changes.
TEST_P(SaveManagerTest, ADeeplyNestedFileIsUnreadableWhereverTheDepthSits) {
    const std::string chain = Catalog::competitors().front().id;
    const std::vector<std::string> places = {
        "",
        "/meta",
        "/game/day_report",
        "/game/day_report/per_product/0",
        "/game/day_report/event/fine_print",
        "/game/competitors/" + chain + "/plans",
        "/game/stats/history/0",
        "/game/stats/history/0/note",
        "/game/active_events/0",
        "/game/active_events/0/fine_print",
        "/game/event_history/0",
        "/game/market_history/0/" + chain,
        "/game/orders/0/items",
        "/game/staff/0",
        "/game/shelves/0/slots",
        "/game/stock/bread",
        "/game/settings",
        "/game/rewarded_usage",
    };
    const std::string backup = save_text(12);
    for (const bool objects : {false, true}) {
        const std::string deep = deep_value(objects);
        for (const std::string& place : places) {
            SCOPED_TRACE((objects ? "objects at " : "arrays at ") + place);
            std::string text = deep;
            if (!place.empty()) {
                json stored = json::parse(save_text(3));
                stored[json::json_pointer(place)] = "@deep@";
                text = stored.dump(1, '\t');
                text.replace(text.find("\"@deep@\""), 8, deep);
            }
            write_file(main_file(), text);
            write_file(backup_file(), backup);
            state.new_game(1);
            log.warnings.clear();

            EXPECT_EQ(saves().get_save_meta().day, 12);
            ASSERT_TRUE(saves().load_game());
            EXPECT_EQ(state.data(CORE).day, 12);
            EXPECT_EQ(log.warnings, std::vector<std::string>{"[SaveManager] Основной сейв не "
                                                             "читается, пробуем .bak"});
            EXPECT_TRUE(read_file(main_file()) == text);
            EXPECT_EQ(read_file(backup_file()), backup);

            // With no good backup beside it, the load fails and still writes nothing.
            write_file(backup_file(), text);
            failures.clear();
            EXPECT_FALSE(saves().load_game());
            EXPECT_EQ(failures, std::vector<std::string>{"Файл сохранения повреждён"});
            EXPECT_TRUE(read_file(backup_file()) == text);
        }

        SCOPED_TRACE(objects ? "settings of objects" : "settings of arrays");
        const SettingsRecord before = state.data(CORE).settings;
        for (const std::string& settings : {deep, R"({"theme": "light", "sound": )" + deep + "}"}) {
            write_file(settings_file(), settings);
            saves().load_ui_settings();
            EXPECT_EQ(state.data(CORE).settings, before);
            EXPECT_TRUE(read_file(settings_file()) == settings);
        }
    }
}

// The deepest a save of this game nests, a value kept under a day of the statistics, goes
// through the file and back.
TEST_P(SaveManagerTest, TheDeepestValueASaveKeepsIsReadBack) {
    json kept = 1;
    for (int level = 0; level < 16; ++level) kept = json::array({kept});
    json stored = json::parse(save_text(3));
    stored["game"]["stats"]["history"] = json::array({{{"day", 2}, {"note", kept}}});
    write_file(main_file(), stored.dump(1, '\t'));
    ASSERT_TRUE(saves().load_game());
    ASSERT_EQ(state.data(CORE).stats.history.size(), 1U);
    EXPECT_EQ(state.data(CORE).stats.history[0].extra, (json{{"note", kept}}));
    ASSERT_TRUE(save());
    EXPECT_EQ(read_json(main_file())["game"]["stats"]["history"][0]["note"], kept);
}

TEST_P(SaveManagerTest, AfterLoadingTheBackupTheNextSaveKeepsItAsTheBackup) {
    for (const char* unreadable : {"{\"game\": ", R"({"x": 1})"}) {
        SCOPED_TRACE(unreadable);
        write_file(main_file(), unreadable);
        write_file(backup_file(), save_text(12));
        ASSERT_TRUE(saves().load_game());
        ASSERT_TRUE(save());
        // The unreadable main file is not copied over the one good save.
        EXPECT_EQ(read_file(backup_file()), save_text(12));
        EXPECT_EQ(read_json(main_file())["game"]["day"], 12);

        ASSERT_TRUE(save());
        EXPECT_EQ(read_json(backup_file())["game"]["last_saved_at"], clock.unix_time());
    }
}

TEST_P(SaveManagerTest, ALoadTakesTheInterfaceSettingsFileOverTheSave) {
    GameState other{test::fixed_clock()};
    other.data(CORE).day = 5;
    other.data(CORE).money = 1234.4;
    other.data(CORE).settings = SettingsRecord{"dark", true, true, false, false};
    write_file(main_file(), serialize(other).dump(1, '\t'));
    saves();
    write_file(settings_file(), R"({"theme": "light", "tutorial_seen": true})");

    ASSERT_TRUE(saves().load_game());
    EXPECT_EQ(state.data(CORE).settings, (SettingsRecord{"light", true, true, false, true}));
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(log.infos.back(), "[SaveManager] Загружено: день 5, деньги 1234");
}

TEST_P(SaveManagerTest, AGameLoadedInItsReportIsSavedAgainAtTheEndOfTheFrame) {
    saves();
    state.data(CORE).day = 8;
    state.data(CORE).phase = Phase::REPORT;
    state.phase_changed.emit(Phase::REPORT);
    end_frame();
    ASSERT_EQ(saves().autosave_day(), 8);
    const std::string stored = read_file(main_file());

    ASSERT_TRUE(saves().load_game());
    EXPECT_EQ(saves().autosave_day(), -1);
    EXPECT_EQ(saved, 1);
    end_frame();
    EXPECT_EQ(saved, 2);
    EXPECT_EQ(read_file(backup_file()), stored);
    EXPECT_EQ(saves().autosave_day(), 8);
}

TEST_P(SaveManagerTest, ALoadedGameDrawsTheNumbersTheSavedOneWouldHave) {
    state.new_game(2024);
    for (int i = 0; i < 3; ++i) state.data(CORE).rng.next_u32();
    ASSERT_TRUE(save());
    std::vector<uint32_t> expected;
    for (int i = 0; i < 4; ++i) expected.push_back(state.data(CORE).rng.next_u32());

    state.new_game(1);
    ASSERT_TRUE(saves().load_game());
    std::vector<uint32_t> drawn;
    for (int i = 0; i < 4; ++i) drawn.push_back(state.data(CORE).rng.next_u32());
    EXPECT_EQ(drawn, expected);
}

// --- Summary, settings, deleting ---

TEST_P(SaveManagerTest, TheSummaryReadsTheMainSaveOrTheBackup) {
    EXPECT_EQ(json(saves().get_save_meta()), json::object());

    write_file(backup_file(),
               R"({"meta": {"saved_at": 77.5}, "game": {"day": 4, "money": "9.5"}})");
    EXPECT_EQ(json(saves().get_save_meta()), (json{{"exists", true},
                                                   {"day", 4},
                                                   {"money", 9.5},
                                                   {"level", 1},
                                                   {"reputation", 50.0},
                                                   {"store_name", "Дворлавка"},
                                                   {"saved_at", 77.5}}));

    // A main file that is no game is passed over, as a load passes over it; a flat game of the
    // first version is one.
    write_file(main_file(), R"({"x": 6, "level_x": 3})");
    EXPECT_EQ(saves().get_save_meta().day, 4);
    write_file(main_file(), R"({"day": 6, "level": 3, "reputation": 61, "store_name": "Угол"})");
    EXPECT_EQ(saves().get_save_meta().day, 6);
    EXPECT_EQ(saves().get_save_meta().store_name, "Угол");

    write_file(main_file(), R"({"game": {"day": 6, "level": 3, "reputation": 61,
                                "store_name": "Угол", "last_saved_at": 1000.0}})");
    const SaveMeta meta = saves().get_save_meta();
    EXPECT_EQ(meta.day, 6);
    EXPECT_EQ(meta.level, 3);
    EXPECT_EQ(meta.reputation, 61.0);
    EXPECT_EQ(meta.store_name, "Угол");
    EXPECT_EQ(meta.saved_at, 1000.0);

    write_file(main_file(), R"({"game": "broken"})");
    EXPECT_EQ(saves().get_save_meta().day, 4);
    fs::remove(backup_file());
    EXPECT_FALSE(saves().get_save_meta().exists);
}

TEST_P(SaveManagerTest, TheSummaryOfAFreshSaveCarriesItsOwnTime) {
    ASSERT_TRUE(save());
    EXPECT_EQ(saves().get_save_meta().saved_at, clock.unix_time());
}

TEST_P(SaveManagerTest, InterfaceSettingsAreReadAtStartAndCopiedKeyByKey) {
    state.data(CORE).settings = SettingsRecord{"light", false, false, true, false};
    write_file(settings_file(),
               R"({"theme": "sepia", "sound": true, "haptics": "no", "extra": 1})");
    saves();
    EXPECT_EQ(state.data(CORE).settings, (SettingsRecord{"dark", true, false, true, false}));

    for (const char* nothing : {"", "garbage", "[]", "{}"}) {
        write_file(settings_file(), nothing);
        saves().load_ui_settings();
        EXPECT_EQ(state.data(CORE).settings, (SettingsRecord{"dark", true, false, true, false}))
            << nothing;
    }

    state.data(CORE).settings = SettingsRecord{"light", false, true, false, true};
    ASSERT_TRUE(saves().save_ui_settings());
    saves().flush();
    EXPECT_EQ(read_json(settings_file()), (json{{"theme", "light"},
                                                {"sound", false},
                                                {"haptics", true},
                                                {"reduced_motion", false},
                                                {"tutorial_seen", true}}));
}

TEST_P(SaveManagerTest, DeletingRemovesTheSaveFilesButNotTheSettings) {
    saves();
    state.data(CORE).phase = Phase::REPORT;
    state.phase_changed.emit(Phase::REPORT);
    end_frame();
    ASSERT_TRUE(save());
    write_file(temp_file(), "partial");
    ASSERT_TRUE(saves().has_save());

    saves().delete_save();
    EXPECT_FALSE(saves().has_save());
    EXPECT_FALSE(fs::exists(temp_file()));
    EXPECT_TRUE(fs::exists(settings_file()));
    EXPECT_EQ(saves().autosave_day(), -1);
}

}  // namespace
}  // namespace dvl
