/*
 * The tests write a game to JSON and read it back, then feed the reader damaged, oversized or
 * partial records to fix what it repairs, drops or defaults. A load first refuses unusable data,
 * then starts a new game, and then lays the stored values over it, so a field that is missing
 * usually shows its new-game value. Values of the wrong type, ids outside the catalog and counts
 * beyond the rules are handled field by field, and the rest of the save still loads. Unknown keys
 * survive in the extra members of some records, within limits on size and depth.
 */
#include "game/serialize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "content/catalog.h"
#include "game/core_access.h"
#include "game/serialize_records.h"
#include "platform/log.h"
#include "support/state_probe.h"

namespace dvl {
namespace {

using nlohmann::json;
using test::fixed_clock;
using test::SignalLog;
using test::snapshot;

// A game well into play: every field off its new-game value, records with keys this version
// does not know, and a generator state whose high bits a double could not carry.
void play_a_while(GameState& g) {
    // The new game has to come first, since it resets the record that the lines below fill in. It
    // also creates the competitor that is looked up further down.
    g.new_game(987654321);
    g.data(CORE).money = -123.45;
    g.data(CORE).day = 47;
    g.data(CORE).xp = 3000.5;
    // The level has to agree with the experience above it: the reader raises a stored level that
    // is too low for the experience, and the round trip would then not give back the same game.
    g.data(CORE).level = 5;
    g.data(CORE).reputation = 71.25;
    g.data(CORE).phase = Phase::REPORT;
    g.data(CORE).store_name = "Лавка у дома";
    g.data(CORE).inflation = 0.0423;
    g.data(CORE).campaign_days = 2;
    g.data(CORE).campaign_boost = 0.1;
    // A fridge has four slots of its own, and one extra makes the five listed here. A list of any
    // other length would be repaired on loading and would no longer compare equal.
    g.data(CORE).shelves.push_back(ShelfState{"fridge", 1, {"milk", "", "kefir", "", ""}});
    g.data(CORE).stock["kefir"].push_back(StockBatch{12, 50, 31.3});
    g.data(CORE).stock["milk"].push_back(StockBatch{3, 49, 40.1});
    g.data(CORE).prices["milk"] = 77.7;
    g.data(CORE).promos["bread"] = PromoRecord{2, 0.15};
    g.data(CORE).branches.push_back(BranchRecord{1, "Филиал на Садовой", 30});
    g.data(CORE).staff.push_back(
        EmployeeRecord{"emp_7", "Олег Петров", "manager", 3, 61.5, 44.0, 12, 20});
    // One above the number in emp_7, so the reader has no reason to raise it.
    g.data(CORE).next_employee_id = 8;
    g.data(CORE).supplier_contracts["express"] = false;
    SupplierOrder order;
    order.id = 5;
    order.supplier_id = "farm";
    // Milk is put in before bread, against the order of their ids, so the round trip meets a map
    // whose order changes in the file.
    order.items["milk"] = 25;
    order.items["bread"] = 10;
    order.total = 812.5;
    // The day after the current one. An arrival day in the past would be moved up to the current
    // day on loading.
    order.arrives_day = 48;
    order.quality = 1.1;
    g.data(CORE).orders.push_back(order);
    g.data(CORE).next_order_id = 6;
    g.data(CORE).researched = {"fridge", "flyers"};
    g.data(CORE).research_queue.push_back(ResearchProject{"loyalty", 2});
    // The reference points into the game's own competitor map, so the assignments below change the
    // game directly.
    CompetitorRecord& network = *g.data(CORE).competitors.find("network");
    network.share = 0.31;
    network.last_action = "Скидки";
    network.last_action_day = 46;
    network.extra["mood"] = "angry";
    CompetitorRecord stranger;
    // This id is not in the catalog; such a chain has to survive a save as well.
    stranger.id = "stranger";
    stranger.share = 0.05;
    g.data(CORE).competitors.insert_or_assign("stranger", stranger);
    g.data(CORE).player_market_share = 0.17;
    ActiveEvent event;
    // Copies only the catalog part of the event. The members that ActiveEvent adds keep their
    // defaults until they are set below.
    static_cast<EventEntry&>(event) = Catalog::events().front();
    event.days_left = 2;
    event.applied = true;
    event.loss_items.push_back(LossItem{"milk", 4, 160.4});
    event.extra["note"] = json::array({1, 2});
    g.data(CORE).active_events.push_back(event);
    g.data(CORE).event_history.push_back(EventHistoryEntry{40, "theft", "Кража", {{"x", 1}}});
    DayReport report;
    report.day = 46;
    report.revenue = 1234.56;
    report.per_product.push_back(
        ProductLine{"milk", "Молоко", "dairy", 5, 6.5, 77.7, 388.5, 200.5, 3, false, 0});
    report.delivered.push_back(DeliveryEntry{4, "city", {}, 300.0, 0.0});
    report.delivered.back().items["bread"] = 10;
    report.failed.push_back(DeliveryFailure{3, "farm", 5, 60.0, "Задержка"});
    report.expired.push_back(LossItem{"bread", 2, 40.0});
    // The report holds its own full copy of the event, with its losses and its unknown key, so the
    // nested record goes through the round trip too.
    report.event = event;
    report.extra["future_key"] = "kept";
    g.data(CORE).day_report = report;
    g.data(CORE).stats.history.push_back(
        StatsHistoryEntry{46, 1234.56, 300.1, 40, 30, 12.0, 61.5, {{"y", 2}}});
    g.data(CORE).stats.total_revenue = 50000.5;
    g.data(CORE).stats.best_day = 40;
    g.data(CORE).stats.extra["streak"] = 3;
    g.data(CORE).settings = SettingsRecord{"light", false, true, true, true};
    g.data(CORE).last_interstitial_day = 44;
    g.data(CORE).rewarded_usage["double_revenue"] = 46;
    g.data(CORE).ads_watched_total = 9;
    g.data(CORE).market_history.push_back(
        MarketSnapshot{46, 0.17, {{"network", 0.31}}, {{"z", "w"}}});
    g.data(CORE).last_saved_at = 1'700'000'123.5;
    g.data(CORE).rng.set_state(0xFEDCBA9876543211ULL);
}

// One game is written and the other is read into. The second has a clock of its own, so a value
// that was never restored is less likely to match the first game by chance.
class Serialize : public ::testing::Test {
  protected:
    GameState g{fixed_clock()};
    GameState loaded{fixed_clock(42, 0)};
    // Collects what deserialize() warns about. It is passed as a pointer, and some tests leave it
    // out, since the log is optional.
    MemoryLog log;

    // Loads a game record given as JSON text.
    bool load(const std::string& game_text) {
        // Puts the record under the game key without any meta part. Malformed text makes
        // json::parse throw, so a slip in a test's own JSON fails that test instead of looking
        // like refused data.
        json data = json::object();
        data["game"] = json::parse(game_text);
        return deserialize(loaded, data, &log);
    }
};

TEST_F(Serialize, ASavedGameLoadsBackWhole) {
    play_a_while(g);
    const json saved = serialize(g, 1'700'000'999.0);
    // Going through dump() and parse() tests the text form, where numbers are printed and read
    // again, and not only the JSON tree in memory.
    ASSERT_TRUE(deserialize(loaded, json::parse(saved.dump()), &log));

    // Both writes get the same time, because it is stored in the meta part and would otherwise
    // make the two saves differ.
    EXPECT_EQ(serialize(loaded, 1'700'000'999.0), saved);
    // Every field, the ones the file does not keep included; sorted keys may reorder a map.
    EXPECT_EQ(game_record(loaded.data()), game_record(g.data()));
    // Written with sorted keys, an order's items come back in the order of their ids.
    EXPECT_EQ(json(loaded.data(CORE).orders), json(g.data(CORE).orders));
    EXPECT_EQ(loaded.data(CORE).day_report.has_value(), true);
    EXPECT_TRUE(log.warnings.empty());
}

TEST_F(Serialize, TheGeneratorContinuesTheSameSequence) {
    play_a_while(g);
    const json saved = json::parse(serialize(g).dump());
    // Exact integers: a double would round the state's low bits away.
    EXPECT_TRUE(saved["game"]["rng_state"].is_number_unsigned());
    EXPECT_EQ(saved["game"]["rng_state"].get<uint64_t>(), 0xFEDCBA9876543211ULL);
    ASSERT_TRUE(deserialize(loaded, saved));

    EXPECT_EQ(loaded.data(CORE).rng_seed, 987654321);
    // Equal states should give equal draws. Each comparison advances both generators by one step,
    // so five steps check that they stay together.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(loaded.data(CORE).rng.next_u32(), g.data(CORE).rng.next_u32());
}

TEST_F(Serialize, TheSaveObjectHasMetaAndOneKeyPerField) {
    const json saved = serialize(g, 1234.5);
    EXPECT_EQ(saved["meta"], (json{{"version", 1},
                                   {"app", "dvorlavka"},
                                   {"saved_at", 1234.5},
                                   {"store_name", "Дворлавка"}}));
    std::vector<std::string> keys;
    for (const auto& item : saved["game"].items()) keys.push_back(item.key());
    // nlohmann's json object iterates its keys in sorted order, so this list is alphabetical. A
    // new saved field needs its key added at its place in that order.
    const std::vector<std::string> expected = {"active_events",
                                               "ads_watched_total",
                                               "branches",
                                               "campaign_boost",
                                               "campaign_days",
                                               "competitors",
                                               "day",
                                               "day_report",
                                               "event_history",
                                               "inflation",
                                               "last_interstitial_day",
                                               "last_saved_at",
                                               "level",
                                               "market_history",
                                               "money",
                                               "next_employee_id",
                                               "next_order_id",
                                               "orders",
                                               "phase",
                                               "player_market_share",
                                               "prices",
                                               "promos",
                                               "reputation",
                                               "research_queue",
                                               "researched",
                                               "rewarded_usage",
                                               "rng_seed",
                                               "rng_state",
                                               "settings",
                                               "shelves",
                                               "staff",
                                               "stats",
                                               "stock",
                                               "store_name",
                                               "supplier_contracts",
                                               "xp"};
    EXPECT_EQ(keys, expected);
    // A game without a report writes the empty record.
    EXPECT_EQ(saved["game"]["day_report"], json::object());
}

TEST_F(Serialize, UnusableDataIsRefusedAndChangesNothing) {
    // The target holds a played game, so even a load that only started a new game before refusing
    // would show as a change.
    play_a_while(loaded);
    const GameData before = snapshot(loaded);
    SignalLog signals(loaded);
    // Covers both ways to fail: the top level is not an object, or it is one whose game key holds
    // something other than an object.
    for (const json& data : {json(nullptr), json(5), json::array({1}), json("game"),
                             json{{"game", json::array()}}, json{{"game", 3}}}) {
        EXPECT_FALSE(deserialize(loaded, data)) << data;
    }
    EXPECT_EQ(snapshot(loaded), before);
    EXPECT_TRUE(signals.lines.empty());
}

TEST_F(Serialize, AFlatRecordIsAVersionOneGameAndANewerVersionOnlyWarns) {
    // Without a game key the object itself is taken as the record, and without a meta part no
    // version is reported as newer.
    ASSERT_TRUE(deserialize(loaded, json{{"day", 9}, {"money", 50.0}}, &log));
    EXPECT_EQ(loaded.data(CORE).day, 9);
    EXPECT_EQ(loaded.data(CORE).money, 50.0);
    EXPECT_TRUE(log.warnings.empty());

    ASSERT_TRUE(
        deserialize(loaded, json{{"meta", {{"version", 3}}}, {"game", {{"day", 4}}}}, &log));
    EXPECT_EQ(loaded.data(CORE).day, 4);
    // The log was empty after the first load, so the whole list is this one warning, and the day
    // checked above shows that the record was read in spite of it.
    EXPECT_EQ(log.warnings, std::vector<std::string>{
                                "[GameState] Сохранение новее игры (v3), загружаем осторожно"});
}

TEST_F(Serialize, LoadingAnnouncesTheNewGameThenTheLoadedState) {
    SignalLog signals(loaded);
    ASSERT_TRUE(load(R"({"money": 10, "day": 3, "level": 2, "reputation": 40, "phase": 1})"));
    // The first eight lines come from the new game and carry its defaults, such as money 1000. The
    // other seven carry the stored values, and game_loaded closes them. Listeners therefore see
    // the default state briefly, and should treat game_loaded as the point where the load is
    // complete.
    const std::vector<std::string> expected = {
        "state", "money 1000", "reputation 58",    "level 1",
        "day 1", "phase 0",    "new_game_started", "notify good Добро пожаловать в «Дворлавка»!",
        "state", "money 10",   "reputation 40",    "level 2",
        "day 3", "phase 1",    "game_loaded"};
    EXPECT_EQ(signals.lines, expected);
}

// --- Scalars: defaults, conversions and clamps ---

struct ScalarCase {
    const char* game;
    // Reads the one field a row is about. Returning double lets whole numbers, reals and the phase
    // share one table.
    std::function<double(const GameState&)> field;
    double expected;
};

TEST_F(Serialize, ScalarsAreConvertedClampedOrDefaulted) {
    const auto day = [](const GameState& s) { return s.data().day; };
    const auto money = [](const GameState& s) { return s.data().money; };
    const auto level = [](const GameState& s) { return s.data().level; };
    const double limit = static_cast<double>(save_read::SAVE_INT_LIMIT);
    // Three outcomes must be kept apart. A usable value is converted, so "12" gives 12 and 3.9
    // gives 3. A usable value out of range is clamped, so -5 gives day 1 and 1e308 gives the real
    // limit. An unusable one, such as true, [1] or "inf", gives the new-game default. The level
    // also follows the experience: 2000 points give level 4 even when 2 is stored. The boost and
    // the last advert day have rows showing that negative values pass unchanged.
    const std::vector<ScalarCase> cases = {
        {R"({})", day, 1},
        {R"({"day": 7})", day, 7},
        {R"({"day": "12"})", day, 12},
        {R"({"day": 3.9})", day, 3},
        {R"({"day": -5})", day, 1},
        {R"({"day": "soon"})", day, 1},
        {R"({"day": true})", day, 1},
        {R"({"day": 1e300})", day, limit},
        {R"({"day": 18446744073709551615})", day, limit},
        {R"({"money": -40.5})", money, -40.5},
        {R"({"money": " 12.5 "})", money, 12.5},
        {R"({"money": [1]})", money, 1000.0},
        {R"({"money": "inf"})", money, 1000.0},
        {R"({"money": 1e308})", money, save_read::SAVE_REAL_LIMIT},
        {R"({"xp": 2000})", level, 4},
        {R"({"xp": 2000, "level": 2})", level, 4},
        {R"({"level": 0})", level, 1},
        {R"({"level": 99})", level, 10},
        {R"({"xp": -10})", [](const GameState& s) { return s.data().xp; }, 0.0},
        {R"({"reputation": 150})", [](const GameState& s) { return s.data().reputation; }, 100.0},
        {R"({"phase": 7})", [](const GameState& s) { return static_cast<int>(s.data().phase); }, 2},
        {R"({"phase": -1})", [](const GameState& s) { return static_cast<int>(s.data().phase); },
         0},
        {R"({"inflation": 5})", [](const GameState& s) { return s.data().inflation; }, 0.3},
        {R"({"player_market_share": 0})",
         [](const GameState& s) { return s.data().player_market_share; }, 0.01},
        {R"({"player_market_share": 1})",
         [](const GameState& s) { return s.data().player_market_share; }, 0.95},
        {R"({"campaign_days": -2})", [](const GameState& s) { return s.data().campaign_days; }, 0},
        {R"({"campaign_boost": -0.5})", [](const GameState& s) { return s.data().campaign_boost; },
         -0.5},
        {R"({"next_order_id": 0})", [](const GameState& s) { return s.data().next_order_id; }, 1},
        {R"({"ads_watched_total": -3})",
         [](const GameState& s) { return s.data().ads_watched_total; }, 0},
        {R"({"last_interstitial_day": -500})",
         [](const GameState& s) { return s.data().last_interstitial_day; }, -500},
        {R"({})", [](const GameState& s) { return s.data().last_interstitial_day; }, -99},
        {R"({"last_saved_at": "1700000000.25"})",
         [](const GameState& s) { return s.data().last_saved_at; }, 1700000000.25},
    };
    for (const ScalarCase& c : cases) {
        // Each load starts from a new game, so a value left by the row before cannot make this one
        // pass.
        ASSERT_TRUE(load(c.game)) << c.game;
        EXPECT_EQ(c.field(loaded), c.expected) << c.game;
    }
}

TEST_F(Serialize, NonFiniteNumbersInMemoryFallBack) {
    // JSON text has no way to write these values, so the tree is built in memory and handed over
    // without load(). Infinite experience falls back to 0 and is not clamped to the largest
    // number, unlike a finite value that is too big.
    json game = {{"money", std::nan("")},
                 {"xp", std::numeric_limits<double>::infinity()},
                 {"day", -std::numeric_limits<double>::infinity()},
                 {"reputation", std::nan("")}};
    ASSERT_TRUE(deserialize(loaded, json{{"game", game}}));
    EXPECT_EQ(loaded.data(CORE).money, 1000.0);
    EXPECT_EQ(loaded.data(CORE).xp, 0.0);
    EXPECT_EQ(loaded.data(CORE).day, 1);
    EXPECT_EQ(loaded.data(CORE).reputation, 58.0);
}

TEST(SaveRead, LenientReadersTakeNumbersAndNumericTextOnly) {
    using namespace save_read;
    EXPECT_EQ(integer(json("  42 ")), 42);
    EXPECT_EQ(integer(json("+7")), 7);
    EXPECT_EQ(integer(json("1e3")), 1000);
    // The fraction is cut towards zero; rounding down would give -3.
    EXPECT_EQ(integer(json("-2.7")), -2);
    // Too large for 64 bits, but still a valid number, so it is held to the limit and not refused.
    EXPECT_EQ(integer(json("99999999999999999999")), SAVE_INT_LIMIT);
    EXPECT_EQ(integer(json(-1e18)), -SAVE_INT_LIMIT);
    // Text must be a number from end to end, and a boolean is not read as 0 or 1. An empty result
    // tells the caller to use its default.
    for (const json& bad : {json("12abc"), json(""), json("nan"), json(true), json(nullptr),
                            json::object(), json(std::nan(""))}) {
        EXPECT_FALSE(integer(bad).has_value()) << bad;
        EXPECT_FALSE(real(bad).has_value()) << bad;
    }
    EXPECT_FALSE(real(json("inf")).has_value());
    EXPECT_EQ(real(json("0.125")), 0.125);
    EXPECT_EQ(flag(json(0)), false);
    EXPECT_EQ(flag(json(2.5)), true);
    // A flag accepts numbers, with anything but zero as true, but not the word in text form.
    EXPECT_FALSE(flag(json("true")).has_value());
    EXPECT_EQ(bits64(json(uint64_t{0xFFFFFFFFFFFFFFFFULL})), 0xFFFFFFFFFFFFFFFFULL);
    // A negative integer is taken by its bit pattern, so -1 becomes all 64 bits set. A value that
    // does not fit, like 1e30 below, is refused and not clamped.
    EXPECT_EQ(bits64(json(int64_t{-1})), 0xFFFFFFFFFFFFFFFFULL);
    EXPECT_EQ(bits64(json("18446744073709551615")), 0xFFFFFFFFFFFFFFFFULL);
    EXPECT_FALSE(bits64(json(1e30)).has_value());
}

// --- Store: shelves, stock, prices, promotions ---

TEST_F(Serialize, ShelvesAreRepairedToTheirTier) {
    // The first shelf has an unknown tier and falls back to basic, with three slots plus one
    // extra. Milk keeps its place, while the number and the product outside the catalog leave
    // empty slots, and the list is filled up to four. The bare 7 is skipped, so the fridge becomes
    // the second shelf.
    ASSERT_TRUE(load(R"({"shelves": [
        {"tier": "golden", "extra_slots": 1, "slots": ["milk", 5, "caviar"]},
        7,
        {"tier": "fridge", "extra_slots": 2000000000, "slots": ["kefir"]},
        {"extra_slots": -3, "slots": "milk"}]})"));
    ASSERT_EQ(loaded.data(CORE).shelves.size(), 3U);
    EXPECT_EQ(loaded.data(CORE).shelves[0], (ShelfState{"basic", 1, {"milk", "", "", ""}}));
    // A count no shelf can have is held to the rules' maximum, not allocated.
    EXPECT_EQ(loaded.data(CORE).shelves[1].extra_slots, Econ::SHELF_EXTRA_SLOT_MAX);
    EXPECT_EQ(loaded.data(CORE).shelves[1].slots.size(), 4U + Econ::SHELF_EXTRA_SLOT_MAX);
    EXPECT_EQ(loaded.data(CORE).shelves[1].slots[0], "kefir");
    // Negative extras count as none, and slots given as text instead of a list leave the three
    // basic slots empty.
    EXPECT_EQ(loaded.data(CORE).shelves[2], (ShelfState{"basic", 0, {"", "", ""}}));

    GameState fresh{fixed_clock()};
    // An empty list counts as unusable here and the starting shelves stay. Staff is treated
    // differently: an empty list there means nobody is employed.
    for (const char* keep : {R"({})", R"({"shelves": []})", R"({"shelves": {"a": 1}})"}) {
        ASSERT_TRUE(load(keep));
        EXPECT_EQ(loaded.data(CORE).shelves, fresh.data(CORE).shelves) << keep;
    }
}

TEST_F(Serialize, StockKeepsOnlyRealBatchesOfCatalogProducts) {
    // A quantity is cut to a whole number before it is tested, so 0.9 becomes 0 and the batch goes
    // the way of 0 and -2. The text "4" is a real quantity, and its missing fields become the
    // current day, 10, and a cost of 0.
    ASSERT_TRUE(load(R"({"day": 10, "stock": {
        "milk": [{"qty": 5, "expires_day": 12, "unit_cost": 30.5}, {"qty": 0}, {"qty": -2},
                 {"qty": 0.9}, "batch", {"qty": "4"}],
        "bread": [{"qty": "none"}],
        "caviar": [{"qty": 3}],
        "water": {"qty": 3}}})"));
    // Bread had only an unusable batch, and a product left without batches gets no entry at all.
    ASSERT_EQ(loaded.data(CORE).stock.size(), 1U);
    EXPECT_EQ(*loaded.data(CORE).stock.find("milk"),
              (std::vector<StockBatch>{{5, 12, 30.5}, {4, 10, 0.0}}));

    // Stock has no starting value to fall back on: without a stored one it is empty.
    ASSERT_TRUE(load(R"({})"));
    EXPECT_TRUE(loaded.data(CORE).stock.empty());
}

TEST_F(Serialize, PricesAndPromotionsOfCatalogProductsOnly) {
    // Stored prices are laid over the starting ones, so a price that cannot be read leaves the
    // product at its starting price. For promotions there is nothing underneath, and an entry
    // without at least one day left is dropped.
    ASSERT_TRUE(load(R"({"prices": {"milk": 12.345, "bread": "40", "apples": "cheap",
                                     "caviar": 900, "water": 100000},
                         "promos": {"milk": {"days": 2}, "bread": {"days": 0},
                                    "chips": {"days": "1", "discount": 0.3},
                                    "caviar": {"days": 2}, "water": 2}})"));
    GameState fresh{fixed_clock()};
    // Prices are rounded to one decimal place, so 12.345 becomes 12.3.
    EXPECT_EQ(loaded.data(CORE).prices.at("milk"), 12.3);
    EXPECT_EQ(loaded.data(CORE).prices.at("bread"), 40.0);
    EXPECT_EQ(loaded.data(CORE).prices.at("apples"), fresh.data(CORE).prices.at("apples"));
    // Far above the price bounds, and still taken: the bounds apply when the player sets one.
    EXPECT_EQ(loaded.data(CORE).prices.at("water"), 100000.0);
    EXPECT_FALSE(loaded.data(CORE).prices.contains("caviar"));
    // An equal size shows that the product outside the catalog was not added and that products
    // missing from the save kept their entries.
    EXPECT_EQ(loaded.data(CORE).prices.size(), fresh.data(CORE).prices.size());

    ASSERT_EQ(loaded.data(CORE).promos.size(), 2U);
    // Only the days were stored, so the discount is the record's own default.
    EXPECT_EQ(loaded.data(CORE).promos.at("milk"), (PromoRecord{2, PromoRecord{}.discount}));
    EXPECT_EQ(loaded.data(CORE).promos.at("chips"), (PromoRecord{1, 0.3}));
}

// --- People and trade: branches, staff, contracts, orders ---

TEST_F(Serialize, BranchesTakeTheirPositionsDefaultsAndStopAtTheLimit) {
    ASSERT_TRUE(load(R"({"day": 20, "branches": [
        {"id": 0, "opened_day": -4}, "x", {"name": "Свой", "id": 9}, {}, {"id": 4}]})"));
    // Defaults follow the position among the branches kept, not the position in the file. The text
    // entry is skipped, so the empty record, fourth in the file, becomes branch 3 with the third
    // name. The id 0 is replaced by 1, the opening day -4 is raised to 1, and a missing day
    // becomes the current 20. The fifth entry would be a fourth branch and is dropped.
    const std::vector<BranchRecord> expected = {
        {1, "Филиал на Садовой", 1}, {9, "Свой", 20}, {3, "Филиал в новом доме", 20}};
    EXPECT_EQ(loaded.data(CORE).branches, expected);
}

TEST_F(Serialize, StaffIsRepairedAndTheNextIdIsAboveEveryNumericId) {
    // Covers a missing id, an unknown role, values outside their ranges, an id without a number
    // and an id that is not text. The expected records below show each one repaired while the
    // employee is kept.
    ASSERT_TRUE(load(R"({"day": 6, "next_employee_id": 3, "staff": [
        {"name": "Без номера"},
        {"id": "emp_41", "role": "boss", "skill": 9, "fatigue": -5, "days_worked": -1,
         "hired_day": 0, "salary": "50.5"},
        {"id": "chief", "skill": 0, "fatigue": 250},
        {"id": 17}]})"));
    ASSERT_EQ(loaded.data(CORE).staff.size(), 4U);
    // No salary or skill was stored, so skill 1 and 36.0 are filled in, and the hiring day becomes
    // the current day, 6.
    EXPECT_EQ(loaded.data(CORE).staff[0],
              (EmployeeRecord{"emp_2", "Без номера", "seller", 1, 36.0, 0.0, 0, 6}));
    EXPECT_EQ(loaded.data(CORE).staff[1],
              (EmployeeRecord{"emp_41", "Сотрудник", "seller", 5, 50.5, 0.0, 0, 1}));
    EXPECT_EQ(loaded.data(CORE).staff[2].id, "chief");
    EXPECT_EQ(loaded.data(CORE).staff[2].skill, 1);
    EXPECT_EQ(loaded.data(CORE).staff[2].fatigue, 100.0);
    // The stored 17 is a number and not an id, so a new one is made, one above emp_41, which was
    // read earlier in the list.
    EXPECT_EQ(loaded.data(CORE).staff[3].id, "emp_42");
    // The stored counter was 3. It is raised past the highest number in use, 42, so that the next
    // hire cannot repeat an id.
    EXPECT_EQ(loaded.data(CORE).next_employee_id, 43);

    // An empty list is a valid answer, everyone having left, and the stored counter of 10 stands
    // since no id is above it.
    ASSERT_TRUE(load(R"({"staff": [], "next_employee_id": 10})"));
    EXPECT_TRUE(loaded.data(CORE).staff.empty());
    EXPECT_EQ(loaded.data(CORE).next_employee_id, 10);

    GameState fresh{fixed_clock()};
    // An object in place of the list is unusable, so the starting staff is kept.
    ASSERT_TRUE(load(R"({"staff": {"emp_1": {}}})"));
    EXPECT_EQ(loaded.data(CORE).staff, fresh.data(CORE).staff);
}

TEST_F(Serialize, ContractsOfCatalogSuppliersOrTheStartContracts) {
    ASSERT_TRUE(load(R"({"supplier_contracts": {"express": true, "city": false, "mafia": true}})"));
    // Two stored suppliers are known to the catalog. The starting contract with the farm is not
    // added to them, so one usable entry replaces the starting set as a whole.
    EXPECT_EQ(loaded.data(CORE).supplier_contracts.size(), 2U);
    EXPECT_EQ(*loaded.data(CORE).supplier_contracts.find("express"), true);
    EXPECT_EQ(*loaded.data(CORE).supplier_contracts.find("city"), false);

    // When no stored entry names a supplier from the catalog, the starting contracts with the farm
    // and the city apply.
    for (const char* none : {R"({})", R"({"supplier_contracts": {"mafia": true}})",
                             R"({"supplier_contracts": ["farm"]})"}) {
        ASSERT_TRUE(load(none));
        ASSERT_EQ(loaded.data(CORE).supplier_contracts.size(), 2U) << none;
        EXPECT_TRUE(*loaded.data(CORE).supplier_contracts.find("farm"));
        EXPECT_TRUE(*loaded.data(CORE).supplier_contracts.find("city"));
    }
}

TEST_F(Serialize, OrdersKeepRealItemsAndStartTheirAttemptsAfresh) {
    // Only items that exist in the catalog and have a whole quantity above zero are kept: "2.5"
    // becomes 2, while the 0 of bread is dropped. An order left without items is dropped with
    // them, which removes the last three entries.
    ASSERT_TRUE(load(R"({"day": 8, "orders": [
        {"id": 3, "supplier_id": "farm", "items": {"milk": 10, "caviar": 5, "bread": 0,
         "apples": "2.5"}, "total": 99.5, "arrives_day": 2, "status": "delayed", "quality": 0.9,
         "attempts": 2, "secret": 1},
        {"items": {"milk": 4}},
        {"items": {"caviar": 4}},
        {"items": ["milk"]},
        "order"]})"));
    ASSERT_EQ(loaded.data(CORE).orders.size(), 2U);
    SupplierOrder first;
    first.id = 3;
    first.supplier_id = "farm";
    first.items["milk"] = 10;
    first.items["apples"] = 2;
    first.total = 99.5;
    // The stored day 2 is already past on day 8, so the arrival is moved to the current day.
    first.arrives_day = 8;
    first.status = "delayed";
    first.quality = 0.9;
    // Compared as JSON, which ignores the order in which the items were inserted. The expected
    // order does not set the stored attempts or the unknown key.
    EXPECT_EQ(json(loaded.data(CORE).orders[0]), json(first));
    SupplierOrder second;
    // A missing id is read as 0; no new number is given out for it.
    second.id = 0;
    second.items["milk"] = 4;
    second.arrives_day = 8;
    EXPECT_EQ(json(loaded.data(CORE).orders[1]), json(second));
}

// --- Research, competitors and events ---

TEST_F(Serialize, ResearchKeepsCatalogTechnologiesOnceAndQueuesOnlyNewOnes) {
    // The queue is checked against the researched list restored with it: flyers is already known
    // and is passed over. Loyalty comes next with 0 days and is raised to 1, so that it can still
    // finish. Warehouse is valid as well, but the single place is taken.
    ASSERT_TRUE(load(R"({"researched": ["flyers", "time_machine", "flyers", 5, "fridge"],
                         "research_queue": [{"id": "flyers", "days_left": 2},
                                            {"id": "loyalty", "days_left": 0},
                                            {"id": "nothing"}, {"id": "warehouse"}, "loyalty"]})"));
    EXPECT_EQ(loaded.data(CORE).researched, (std::vector<std::string>{"flyers", "fridge"}));
    // Research runs one project at a time, so only the first that can still be researched.
    EXPECT_EQ(loaded.data(CORE).research_queue, (std::vector<ResearchProject>{{"loyalty", 1}}));
}

TEST_F(Serialize, CompetitorsMergeTheStoredStateOverTheCatalog) {
    // Stored fields replace those of the catalog one at a time, so the first chain gets a new
    // share and keeps its title. The entry given as text changes nothing, and that chain keeps its
    // catalog share.
    ASSERT_TRUE(load(R"({"competitors": {
        "network": {"share": 0.4, "last_action_day": 5, "mood": {"angry": true}},
        "newcomer": {"title": "Новичок", "share": "0.02"},
        "gorodok": "gone"}})"));
    const auto catalog = Catalog::competitors();
    ASSERT_EQ(loaded.data(CORE).competitors.size(), catalog.size() + 1);
    const CompetitorRecord& network = *loaded.data(CORE).competitors.find("network");
    EXPECT_EQ(network.share, 0.4);
    EXPECT_EQ(network.title, catalog[0].title);
    EXPECT_EQ(network.last_action_day, 5);
    EXPECT_EQ(network.extra, (json{{"mood", {{"angry", true}}}}));
    const CompetitorRecord& newcomer = *loaded.data(CORE).competitors.find("newcomer");
    // The id is a field of the record and is not filled in from the map's key, so a stored chain
    // without one has an empty id.
    EXPECT_EQ(newcomer.id, "");
    EXPECT_EQ(newcomer.title, "Новичок");
    EXPECT_EQ(newcomer.share, 0.02);
    EXPECT_EQ(newcomer.aggression, CompetitorEntry{}.aggression);
    EXPECT_EQ(loaded.data(CORE).competitors.find("gorodok")->share, catalog[1].share);
}

TEST_F(Serialize, ChainsOutsideTheCatalogAreKeptUpToALimit) {
    json chains = json::object();
    // The padded numbers make the sorted order of the keys match the counting order, so chain00000
    // is the first one read.
    for (int i = 0; i < 5000; ++i) chains[fmt::format("chain{:05}", i)] = {{"share", 0.001}};
    // This key sorts after all the padded ones. Its share is still restored, which shows that
    // catalog chains do not use up the 16 places for others.
    chains["network"] = {{"share", 0.5}};
    json data = json::object();
    data["game"]["competitors"] = chains;
    ASSERT_TRUE(deserialize(loaded, data));
    EXPECT_EQ(loaded.data(CORE).competitors.size(), Catalog::competitors().size() + 16);
    EXPECT_EQ(loaded.data(CORE).competitors.find("network")->share, 0.5);
    EXPECT_TRUE(loaded.data(CORE).competitors.contains("chain00000"));
}

TEST_F(Serialize, EventsAndHistoryAreRestoredWhole) {
    // Days left of 0 are raised to 1, and the number 1 counts as a true flag. An event whose id is
    // empty or missing is dropped, as is an entry that is not an object. Unknown keys are kept for
    // events and for history entries.
    ASSERT_TRUE(load(R"({
        "active_events": [{"id": "fridge_break", "kind": "fridge_break", "days_left": 0,
                           "loss_items": [{"product_id": "milk", "qty": 3, "value": 9.5}, 1],
                           "repaired": 1, "why": "old"},
                          {"id": ""}, {"title": "Без id"}, "festival"],
        "event_history": [{"day": 3, "id": "theft", "title": "Кража", "seen": true}, 4]})"));
    ASSERT_EQ(loaded.data(CORE).active_events.size(), 1U);
    const ActiveEvent& e = loaded.data(CORE).active_events[0];
    EXPECT_EQ(e.days_left, 1);
    EXPECT_TRUE(e.repaired);
    EXPECT_EQ(e.loss_items, (std::vector<LossItem>{{"milk", 3, 9.5}}));
    EXPECT_EQ(e.extra, (json{{"why", "old"}}));
    ASSERT_EQ(loaded.data(CORE).event_history.size(), 1U);
    EXPECT_EQ(json(loaded.data(CORE).event_history[0]),
              (json{{"day", 3}, {"id", "theft"}, {"title", "Кража"}, {"seen", true}}));
}

TEST_F(Serialize, ListsAreRestoredOnlyAsLongAsPlayCanMakeThem) {
    // Play runs EVENT_MAX_ACTIVE events at once and keeps the most recent EVENT_HISTORY_MAX
    // ended ones, MARKET_HISTORY_DAYS market days and MAX_STATS_HISTORY statistics days.
    json game = {{"active_events", json::array()},
                 {"event_history", json::array()},
                 {"market_history", json::array()},
                 {"stats", {{"history", json::array()}}}};
    for (int i = 1; i <= 500; ++i) {
        // Both ends can be recognised: the ids and days run from 1 to 500, far beyond any of the
        // limits.
        game["active_events"].push_back({{"id", "e" + std::to_string(i)}, {"days_left", 2}});
        game["event_history"].push_back({{"day", i}, {"id", "theft"}, {"title", "Кража"}});
        game["market_history"].push_back({{"day", i}, {"player", 0.2}});
        game["stats"]["history"].push_back({{"day", i}});
    }
    ASSERT_TRUE(load(game.dump()));
    const GameData& d = loaded.data();
    ASSERT_EQ(d.active_events.size(), static_cast<std::size_t>(Econ::EVENT_MAX_ACTIVE));
    // Active events keep the beginning of the list, while the three histories below keep the end.
    EXPECT_EQ(d.active_events.front().id, "e1");
    struct Kept {
        const char* list;
        std::size_t size;
        int first_day;
    };
    for (const Kept& k : {Kept{"event_history", d.event_history.size(), d.event_history[0].day},
                          Kept{"market_history", d.market_history.size(), d.market_history[0].day},
                          Kept{"stats.history", d.stats.history.size(), d.stats.history[0].day}}) {
        SCOPED_TRACE(k.list);
        // The last n of the days 1 to 500 begin at 501 - n, so size and first day add up to 501
        // whatever the limit is. With twelve kept, the first day is 489.
        EXPECT_EQ(static_cast<int>(k.size) + k.first_day, 501) << "the most recent, in order";
    }
    EXPECT_EQ(d.event_history.size(), static_cast<std::size_t>(Econ::EVENT_HISTORY_MAX));
    EXPECT_EQ(d.market_history.size(), static_cast<std::size_t>(Econ::MARKET_HISTORY_DAYS));
    EXPECT_EQ(d.stats.history.size(), static_cast<std::size_t>(Econ::MAX_STATS_HISTORY));
}

// A text cut by the reader: within max bytes, the beginning of what was stored, ending on a whole
// character.
void expect_cut(const std::string& kept, const std::string& stored, std::size_t max) {
    EXPECT_LE(kept.size(), max);
    // A UTF-8 character has at most four bytes, so ending on a whole one gives up three bytes at
    // most. A shorter result means that the reader cut too much.
    EXPECT_GT(kept.size(), max - 4);
    EXPECT_EQ(stored.compare(0, kept.size(), kept), 0);
    // Bytes inside a UTF-8 character have 10 as their top two bits. The first byte left out must
    // not be one of these, or the cut went through a character.
    EXPECT_NE(static_cast<unsigned char>(stored[kept.size()]) & 0xC0U, 0x80U);
}

TEST_F(Serialize, TextsAndListsAreHeldToWhatPlayCanMake) {
    // Two-byte letters after an odd prefix, so that a cut by bytes alone would split one.
    const std::string huge = "x" + [] {
        std::string s;
        // The letters start at odd offsets, so a cut at an even length falls inside one. With a
        // limit of 64, for example, 63 bytes could be kept.
        for (int i = 0; i < 1'000'000; ++i) s += "я";
        return s;
    }();
    // Each entry aims at a different limit: text length, list length, number of keys, or size of
    // an unknown value. The loop below fills the lists and maps far past what the reader should
    // keep.
    json game = {{"store_name", huge},
                 {"staff", json::array()},
                 {"active_events", {{{"id", "festival"}, {"description", huge}, {"title", huge}}}},
                 {"shelves", {{{"tier", "basic"}, {"slots", json::array()}}}},
                 {"rewarded_usage", json::object()},
                 {"market_history", {{{"day", 1}, {"player", 0.2}}}},
                 {"day_report", {{"day", 3}, {"per_product", json::array()}}},
                 {"stats", {{"note", huge}}}};
    for (int i = 0; i < 1000; ++i) {
        const std::string n = std::to_string(i);
        game["staff"].push_back({{"name", "Сотрудник " + n}});
        game["shelves"][0]["slots"].push_back("milk");
        game["rewarded_usage"]["reason" + n] = 1;
        game["market_history"][0]["chain" + n] = 0.001;
        game["day_report"]["per_product"].push_back({{"product_id", "milk"}});
        game["day_report"]["key" + n] = n;
    }
    // Here the oversized text is a key, since keys from a save take memory just as values do.
    game["rewarded_usage"][huge] = 1;
    ASSERT_TRUE(load(game.dump()));
    const GameData& d = loaded.data();

    expect_cut(d.store_name, huge, NAME_TEXT_MAX);
    ASSERT_EQ(d.active_events.size(), 1U);
    expect_cut(d.active_events[0].description, huge, DESCRIPTION_TEXT_MAX);
    expect_cut(d.active_events[0].title, huge, NAME_TEXT_MAX);
    EXPECT_EQ(d.staff.size(), static_cast<std::size_t>(Econ::STAFF_MAX));
    // The names count from 0, so the last one being 7 means that the first eight employees were
    // kept.
    EXPECT_EQ(d.staff.back().name, "Сотрудник 7");
    // A basic shelf with no extras has three slots, whatever the length of the stored list.
    EXPECT_EQ(d.shelves[0].slots.size(), 3U);
    EXPECT_LE(d.rewarded_usage.size(), 32U);
    for (const auto& [reason, day] : d.rewarded_usage) EXPECT_LE(reason.size(), ID_TEXT_MAX);
    EXPECT_EQ(d.market_history[0].shares.size(), MARKET_CHAINS_MAX);
    ASSERT_TRUE(d.day_report.has_value());
    EXPECT_EQ(d.day_report->per_product.size(), PRODUCT_LIST_MAX);
    EXPECT_EQ(d.day_report->extra.size(), save_read::KEPT_KEYS_MAX);
    // A kept value larger than any later version's key would be is not kept.
    EXPECT_FALSE(d.stats.extra.contains("note"));
    // What is kept saves as a small file.
    EXPECT_LT(serialize_text(loaded, 1.0).size(), 64U << 10);
}

TEST_F(Serialize, TheCatalogFitsTheBoundsOfTheReader) {
    // A catalog entry read back from its own record is itself: no text of the catalog is cut.
    for (const EventEntry& e : Catalog::events()) {
        // Reading starts from an empty entry, so a field that the reader cuts or misses makes the
        // result differ. A catalog text longer than its limit fails here first, before it is cut
        // in a player's save.
        EXPECT_EQ(save_read::read_record(EventEntry{}, json(e)), e) << e.id;
    }
    for (const CompetitorEntry& c : Catalog::competitors()) {
        EXPECT_EQ(save_read::read_record(CompetitorEntry{}, json(c)), c) << c.id;
    }
    EXPECT_LE(Catalog::products().size(), PRODUCT_LIST_MAX);
    for (const ProductData& p : Catalog::products()) EXPECT_LE(p.id.size(), ID_TEXT_MAX);
    for (const ShelfData& s : Catalog::shelves()) {
        // The largest shelf possible has its own slots plus the maximum of extras, and the
        // reader's limit has to hold that sum.
        EXPECT_LE(static_cast<std::size_t>(s.slots + Econ::SHELF_EXTRA_SLOT_MAX), SHELF_SLOTS_MAX);
    }
    // The 16 is the number of chains outside the catalog that a load may keep. A market day has to
    // have room for these and the catalog's own together.
    EXPECT_LE(Catalog::competitors().size() + 16, MARKET_CHAINS_MAX);
}

// --- Report, statistics, settings, adverts, generator ---

TEST_F(Serialize, TheReportIsRestoredAsAReportOrNotAtAll) {
    // The empty event object stands for no event, and the entry that is not an object is left out
    // of the product lines. The unknown key is kept with its value.
    ASSERT_TRUE(load(R"({"day_report": {"day": 4, "revenue": "100.5", "event": {},
                                        "per_product": [{"product_id": "milk", "units": 3}, 2],
                                        "mystery": [1, 2]}})"));
    ASSERT_TRUE(loaded.data(CORE).day_report.has_value());
    EXPECT_EQ(loaded.data(CORE).day_report->day, 4);
    EXPECT_EQ(loaded.data(CORE).day_report->revenue, 100.5);
    EXPECT_FALSE(loaded.data(CORE).day_report->event.has_value());
    ASSERT_EQ(loaded.data(CORE).day_report->per_product.size(), 1U);
    EXPECT_EQ(loaded.data(CORE).day_report->per_product[0].units, 3);
    EXPECT_EQ(loaded.data(CORE).day_report->extra, (json{{"mystery", {1, 2}}}));

    // The first text is what serialize() writes for a game without a report, so it has to load
    // back as no report and not as one full of zeros.
    for (const char* none : {R"({"day_report": {}})", R"({"day_report": [1]})", R"({})"}) {
        ASSERT_TRUE(load(none));
        EXPECT_FALSE(loaded.data(CORE).day_report.has_value()) << none;
    }
}

TEST_F(Serialize, StoredStatisticsOverwriteFreshTotals) {
    // Totals are read one by one: the text "3" is used, "x" leaves 0, and the profit that was not
    // stored stays 0.
    ASSERT_TRUE(load(R"({"stats": {"total_revenue": 500, "best_day": "3", "total_units": "x",
                                   "history": [{"day": 1, "profit": 5, "reputation": "61.5"},
                                               "junk", {"day": 2, "reputation": "high"}],
                                   "achievements": ["first"]}})"));
    EXPECT_EQ(loaded.data(CORE).stats.total_revenue, 500.0);
    EXPECT_EQ(loaded.data(CORE).stats.best_day, 3);
    EXPECT_EQ(loaded.data(CORE).stats.total_units, 0);
    EXPECT_EQ(loaded.data(CORE).stats.total_profit, 0.0);
    ASSERT_EQ(loaded.data(CORE).stats.history.size(), 2U);
    EXPECT_EQ(loaded.data(CORE).stats.history[0].profit, 5.0);
    EXPECT_EQ(loaded.data(CORE).stats.history[0].reputation, 61.5);
    // An unreadable reputation is left empty, which differs from a reputation of 0, and the day
    // itself is still kept.
    EXPECT_EQ(loaded.data(CORE).stats.history[1].reputation, std::nullopt);
    EXPECT_EQ(loaded.data(CORE).stats.extra, (json{{"achievements", {"first"}}}));
}

TEST_F(Serialize, SettingsAreCleanedOrKeptFromTheCurrentGame) {
    // Set before the load, because with no stored settings the result depends on the game that is
    // already running.
    loaded.data(CORE).settings = SettingsRecord{"light", false, false, true, true};
    ASSERT_TRUE(load(R"({})"));
    // The new game behind the load keeps the player's look but shows the tutorial again.
    EXPECT_EQ(loaded.data(CORE).settings, (SettingsRecord{"light", false, false, true, false}));

    ASSERT_TRUE(load(R"({"settings": {"theme": "neon", "sound": 0, "tutorial_seen": true}})"));
    // Once a settings record is stored, its gaps are filled from the defaults and not from the
    // current game: the third and fourth values differ from those in the check above. The unknown
    // theme becomes dark, and 0 turns the sound off.
    EXPECT_EQ(loaded.data(CORE).settings, (SettingsRecord{"dark", false, true, false, true}));
}

TEST_F(Serialize, RewardedUsageBecomesDaysByReason) {
    // Values are read as whole days, so 3.5 becomes 3. A reason whose day cannot be read is
    // dropped, as if that advert had not been used.
    ASSERT_TRUE(load(R"({"rewarded_usage": {"double_revenue": "7", "fast_delivery": 3.5,
                                            "clear_spoilage": "yesterday"}})"));
    const decltype(GameData::rewarded_usage) expected = {{"double_revenue", 7},
                                                         {"fast_delivery", 3}};
    EXPECT_EQ(loaded.data(CORE).rewarded_usage, expected);
}

TEST_F(Serialize, WithoutAStoredGeneratorTheNewGamesOneStays) {
    // The staff service draws its candidates when a new game starts, also the one behind a load.
    const Connection drawer =
        loaded.new_game_started.connect([this] { loaded.data(CORE).rng.next_u32(); });
    // Builds the expected state: a generator fresh from the seed that has been drawn from once, as
    // the listener does.
    const auto after_one_draw = [](uint64_t seed) {
        Rng rng(seed);
        rng.next_u32();
        return rng.state();
    };
    for (const char* game : {R"({})", R"({"rng_state": "none"})"}) {
        ASSERT_TRUE(load(game));
        EXPECT_EQ(loaded.data(CORE).rng_seed, 42 ^ 0) << game;
        EXPECT_EQ(loaded.data(CORE).rng.state(), after_one_draw(42)) << game;
    }

    ASSERT_TRUE(load(R"({"rng_seed": 5})"));
    EXPECT_EQ(loaded.data(CORE).rng_seed, 5);
    // The state is one draw past seed 5, so the stored seed was already in use when the new game
    // was announced. Seeding again afterwards would have lost that draw.
    EXPECT_EQ(loaded.data(CORE).rng.state(), after_one_draw(5));

    // A stored state wins over whatever the new game's listeners drew.
    ASSERT_TRUE(load(R"({"rng_seed": 5, "rng_state": 77})"));
    EXPECT_EQ(loaded.data(CORE).rng.state(), 77U);
}

TEST_F(Serialize, DeeplyNestedUnknownValuesAreDroppedNotFollowed) {
    // Following a value this deep by recursion could exhaust the stack, so the reader has to give
    // up on it at a limited depth.
    const int depth = 200000;
    const std::string deep = std::string(depth, '[') + std::string(depth, ']');
    const std::string shallow = R"({"a": [1, {"b": 2}]})";
    // The deep value appears in two records that keep unknown keys, an event and the statistics.
    // Beside it in the event is a shallow one, which must be kept, so dropping one key does not
    // lose its neighbours.
    ASSERT_TRUE(load(R"({"active_events": [{"id": "festival", "deep": )" + deep +
                     R"(, "fine_print": )" + shallow + R"(}], "stats": {"deep": )" + deep + "}}"));
    ASSERT_EQ(loaded.data(CORE).active_events.size(), 1U);
    EXPECT_EQ(loaded.data(CORE).active_events[0].extra,
              (json{{"fine_print", json::parse(shallow)}}));
    EXPECT_FALSE(loaded.data(CORE).stats.extra.contains("deep"));
    // Writing JSON recurses into nested values, so a deep value still held somewhere in the game
    // would cause trouble here.
    EXPECT_FALSE(serialize(loaded).dump().empty());
}

}  // namespace
}  // namespace dvl
