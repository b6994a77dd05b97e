/*
 * Runs a SupplierManager against a real game and a real InventoryManager, from pricing to goods in
 * stock. A quote checks and prices the lines, placing an order pays and stores it with an arrival
 * day, and processing deliveries on that day draws from the game's generator to decide whether it
 * arrives, slips or comes in part. Tests of chance reseed that generator with a seed chosen for
 * its first draws, so they depend on the exact order and number of draws. Recorded events show
 * which signals a call sent, and refusals must leave the whole game as it was.
 */
#include "services/supplier_manager.h"
#include "support/fixed_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/catalog.h"
#include "core/round.h"
#include "game/core_access.h"
#include "game/game_state.h"
#include "platform/log.h"
#include "services/inventory_manager.h"

namespace dvl {
namespace {

using test::fixed_clock;

using json = nlohmann::json;

// A seed whose first draws satisfy the predicate, so a test can ask for "the supplier fails,
// then half arrives" without depending on one magic number.
uint64_t seed_where(const std::function<bool(Rng&)>& pred) {
    // The predicate gets a fresh generator and must draw in the same order as the service will,
    // since the seed is later put into the game and replayed from its first draw. Running out of
    // seeds fails the test without stopping it, because ADD_FAILURE is not fatal.
    for (uint64_t seed = 1; seed < 100000; ++seed) {
        Rng r(seed);
        if (pred(r)) return seed;
    }
    ADD_FAILURE() << "no seed found";
    return 0;
}

// The state, the stock service it delivers into, and the supplier service, joined by a hub.
class SupplierManagerTest : public ::testing::Test {
  protected:
    SupplierManagerTest() {
        // The stock and supplier services were built on the hub before these assignments, because
        // hub and services refer to each other. The pointers must therefore be in place before the
        // first call into either service.
        hub.state = &gs;
        hub.log = &log;
        hub.inventory = &inventory;
        hub.suppliers = &suppliers;
        // Called before the listeners are connected, so the signals of starting a game are not
        // recorded. A test that calls it again and checks events has to clear them itself.
        fresh_game();
        connections.push_back(
            suppliers.orders_changed.connect([this] { events.push_back("orders"); }));
        connections.push_back(gs.state_changed.connect([this] { events.push_back("state"); }));
        connections.push_back(
            gs.notification.connect([this](const std::string& text, const std::string& tone) {
                events.push_back("notify " + tone + " " + text);
            }));
    }

    // A new game without its starting stock, so deliveries are all that is on hand.
    void fresh_game() {
        gs.new_game(42);
        gs.data(CORE).stock.clear();
    }

    // The whole game: a refused order may change nothing at all.
    GameData orders_snapshot() const { return gs.data(); }

    // Puts an order straight into the game with no checks, payment, signal or change to
    // next_order_id, so a test can build states a player would need days to reach. The status and
    // quality keep the record's defaults; a test that needs another status edits the last order
    // right after the call. The returned order is a copy.
    SupplierOrder add_order(int id, const std::string& supplier, OrderedMap<std::string, int> items,
                            double total, int arrives_day, int attempts = 0) {
        SupplierOrder o;
        o.id = id;
        o.supplier_id = supplier;
        o.items = std::move(items);
        o.total = total;
        o.arrives_day = arrives_day;
        o.attempts = attempts;
        gs.data(CORE).orders.push_back(o);
        return o;
    }

    static OrderedMap<std::string, int> items(
        std::initializer_list<std::pair<std::string, int>> l) {
        OrderedMap<std::string, int> m;
        // A repeated key overwrites the earlier quantity. Merging duplicates is the service's work
        // and is not imitated here.
        for (const auto& [k, v] : l) m[k] = v;
        return m;
    }

    GameState gs{fixed_clock()};
    MemoryLog log;
    Services hub;
    // Members are built in the order they are declared, so the hub has to stand above both
    // services that take it.
    InventoryManager inventory{hub};
    SupplierManager suppliers{hub};
    std::vector<std::string> events;
    // Last in the class, so it is destroyed before the event list and the objects its lambdas are
    // connected to.
    std::vector<Connection> connections;
};

TEST_F(SupplierManagerTest, CatalogOrderAndSupplyRule) {
    std::vector<std::string> ids;
    for (const SupplierData* s : suppliers.get_all()) ids.push_back(s->id);
    EXPECT_EQ(ids, (std::vector<std::string>{"city", "farm", "network", "express"}));

    EXPECT_TRUE(suppliers.can_supply("farm", "milk"));
    EXPECT_FALSE(suppliers.can_supply("farm", "chips"));  // farm sells no snacks
    EXPECT_TRUE(suppliers.can_supply("city", "chips"));
    // An unknown supplier or product answers false and is not an error.
    EXPECT_FALSE(suppliers.can_supply("nobody", "milk"));
    EXPECT_FALSE(suppliers.can_supply("city", "nothing"));

    EXPECT_DOUBLE_EQ(suppliers.unit_price("farm", "milk"), 3.4);
    EXPECT_DOUBLE_EQ(suppliers.unit_price("city", "milk"), 3.7);
    // A product the supplier does not carry is priced at 0, so a caller must ask can_supply and
    // not take 0 for a real price.
    EXPECT_DOUBLE_EQ(suppliers.unit_price("farm", "chips"), 0.0);
}

TEST_F(SupplierManagerTest, QuotesWithBulkDiscountAndBestOffer) {
    // 50 × 3.4 = 170 stays below farm's bulk threshold, so the full price is due.
    const OrderQuote farm50 = suppliers.quote("farm", {{"milk", 50}});
    EXPECT_TRUE(farm50.ok) << farm50.reason;
    EXPECT_DOUBLE_EQ(farm50.total, 170.0);
    EXPECT_DOUBLE_EQ(farm50.discount, 0.0);
    EXPECT_EQ(farm50.delivery_days, 2);
    EXPECT_DOUBLE_EQ(farm50.min_order, 70.0);

    EXPECT_DOUBLE_EQ(suppliers.quote("city", {{"milk", 50}}).total, 185.0);

    // 272 reaches farm's threshold of 250: 4% off.
    const OrderQuote farm80 = suppliers.quote("farm", {{"milk", 80}});
    EXPECT_TRUE(farm80.ok);
    EXPECT_DOUBLE_EQ(farm80.subtotal, 272.0);
    EXPECT_DOUBLE_EQ(farm80.discount, 10.88);
    EXPECT_DOUBLE_EQ(farm80.total, 261.12);

    // farm scores 170 × 1.1 + 4 = 191, city 185 × 1.03 + 2 = 192.55.
    const BestOffer best = suppliers.best_offer("milk", 50);
    EXPECT_TRUE(best.ok);
    EXPECT_EQ(best.supplier_id, "farm");
    EXPECT_EQ(best.title, "Фермерский двор");
    EXPECT_DOUBLE_EQ(best.unit, 3.4);
    EXPECT_DOUBLE_EQ(best.total, 170.0);
    EXPECT_EQ(best.delivery_days, 2);

    // Farm does not carry chips; city is the only contracted source.
    EXPECT_EQ(suppliers.best_offer("chips", 30).supplier_id, "city");
}

TEST_F(SupplierManagerTest, BestOfferSkipsWhatCannotServe) {
    EXPECT_EQ(suppliers.best_offer("nothing", 10).reason, "Товар не найден");
    // Express is cheaper in score than nothing, but the player is below its level even with
    // a contract in the save.
    gs.data(CORE).supplier_contracts.erase("farm");
    gs.data(CORE).supplier_contracts.erase("city");
    gs.data(CORE).supplier_contracts["express"] = true;
    EXPECT_FALSE(suppliers.best_offer("milk", 50).ok);
    gs.data(CORE).level = 3;
    EXPECT_EQ(suppliers.best_offer("milk", 50).supplier_id, "express");
}

// One refused offer, starting from a new game. A null setup leaves that game as it is.
struct OfferRefusal {
    const char* name;
    std::function<void(GameState&)> setup;
    std::string product;
    int qty;
    std::string reason;
    // The supplier the reason is about, "" when it is about none, and its total for the order.
    std::string supplier;
    // Kept unrounded, while the texts show whole rubles: 25 × 1.9 = 47.5 appears as 48.
    double total;
};

TEST_F(SupplierManagerTest, ARefusedOfferNamesTheOneThingInTheWay) {
    const auto level2 = [](GameState& g) { g.data(CORE).level = 2; };
    // A reason is given when a single thing stands in the way of some supplier; with two at once,
    // that supplier is passed over. For 25 milk and 60 in cash, farm asks 85 and lacks only 25, so
    // it is named. With 20 in cash, city fails on both its minimum and the money, and the answer
    // is the general one with no supplier and a total of 0.
    const std::vector<OfferRefusal> cases = {
        // Farm and city would both sell it, once the player reaches the product's level.
        {"locked by level", nullptr, "cheese", 50, "Товар доступен с 2 уровня", "farm", 331.2},
        // Of two minimums out of reach, the one nearer: farm wants 70, city 120.
        {"below every minimum", nullptr, "bread", 25,
         "Минимальный заказ «Фермерский двор» — 70 ₽, сейчас 48 "
         "₽",
         "farm", 47.5},
        {"one unit", nullptr, "milk", 1,
         "Минимальный заказ «Фермерский двор» — 70 ₽, сейчас 3 "
         "₽",
         "farm", 3.4},
        // Farm's 85 ₽ meets its minimum but not the cash; city's minimum alone is past it.
        {"money short", [](GameState& g) { g.data(CORE).money = 60.0; }, "milk", 25,
         "Не хватает 25 ₽", "farm", 85.0},
        {"contract to sign",
         [level2](GameState& g) {
             level2(g);
             g.data(CORE).supplier_contracts.erase("city");
         },
         "water", 40, "Сначала подпишите договор с «СетьДистрибуция»", "network", 60.0},
        // Network would take the bread with a contract, but more units at the farm is the
        // nearer way.
        {"minimum before contract", level2, "bread", 25,
         "Минимальный заказ «Фермерский двор» — 70 ₽, сейчас 48 "
         "₽",
         "farm", 47.5},
        // City's minimum of 120 ₽ is past the 20 ₽ in the till as well.
        {"two things in the way", [](GameState& g) { g.data(CORE).money = 20.0; }, "water", 25,
         "Нет подходящего поставщика", "", 0.0},
        // Network and express are above the level; city has neither contract nor minimum.
        {"nobody near", [](GameState& g) { g.data(CORE).supplier_contracts.erase("city"); },
         "chips", 10, "Нет подходящего поставщика", "", 0.0},
    };
    for (const OfferRefusal& c : cases) {
        SCOPED_TRACE(c.name);
        // Setups edit level, money and contracts, so each case needs its own new game.
        fresh_game();
        if (c.setup) c.setup(gs);
        const BestOffer offer = suppliers.best_offer(c.product, c.qty);
        EXPECT_FALSE(offer.ok);
        EXPECT_EQ(offer.reason, c.reason);
        EXPECT_EQ(offer.supplier_id, c.supplier);
        EXPECT_DOUBLE_EQ(offer.total, c.total);

        // The quick order refuses with the same words and changes nothing.
        const GameData before = orders_snapshot();
        // Cleared so that an empty list afterwards speaks for quick_order alone.
        events.clear();
        const ActionResult r = suppliers.quick_order(c.product, c.qty);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.reason);
        EXPECT_EQ(orders_snapshot(), before);
        EXPECT_TRUE(events.empty());
    }
}

// The lines are a list and not a map, so a case can hold empty ids, zero or negative quantities
// and the same product twice.
struct QuoteRefusal {
    const char* name;
    std::function<void(GameState&)> setup;
    std::string supplier;
    OrderLines items;
    std::string reason;
};

TEST_F(SupplierManagerTest, RefusalsInCheckOrderChangeNothing) {
    // The rows follow the order of the checks: supplier, lines, contract, minimum, cash. Empty
    // ids, unknown products and quantities of zero or less are dropped quietly, and the order is
    // refused for them only if nothing is left. One product the supplier does not carry refuses
    // the whole order, even beside valid milk. For 25 milk at 3.7, city's total is 92.5, shown as
    // 93, and with no money at all the minimum is still what gets reported.
    const std::vector<QuoteRefusal> cases = {
        {"unknown supplier", nullptr, "nobody", {{"milk", 50}}, "Поставщик не найден"},
        {"nothing valid",
         nullptr,
         "farm",
         {{"", 5}, {"milk", 0}, {"milk", -3}, {"nothing", 9}},
         "Добавьте товары в заказ"},
        {"not carried",
         nullptr,
         "farm",
         {{"milk", 50}, {"chips", 5}},
         "«Фермерский двор» не возит «Чипсы»"},
        // Items are checked one by one: the locked cheese comes before the chips.
        {"locked first",
         nullptr,
         "farm",
         {{"cheese", 5}, {"chips", 5}},
         "«Сыр Российский» ещё не открыт"},
        {"no contract before minimum",
         nullptr,
         "network",
         {{"milk", 1}},
         "Сначала подпишите договор с «СетьДистрибуция»"},
        {"below minimum",
         nullptr,
         "city",
         {{"milk", 25}},
         "Минимальный заказ «Городской опт» — 120 ₽, "
         "сейчас "
         "93 "
         "₽"},
        {"minimum before cash",
         [](GameState& g) { g.data(CORE).money = 0.0; },
         "city",
         {{"milk", 25}},
         "Минимальный заказ «Городской опт» — 120 ₽, "
         "сейчас "
         "93 "
         "₽"},
        {"cash",
         [](GameState& g) { g.data(CORE).money = 100.0; },
         "farm",
         {{"milk", 50}},
         "Не хватает 70 ₽"},
    };
    for (const QuoteRefusal& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_game();
        if (c.setup) c.setup(gs);
        const GameData before = orders_snapshot();
        // The quote and the order attempt share one snapshot and one event list, so a quote that
        // changed or announced anything would fail here as well.
        events.clear();

        const OrderQuote q = suppliers.quote(c.supplier, c.items);
        EXPECT_FALSE(q.ok);
        EXPECT_EQ(q.reason, c.reason);

        const ActionResult r = suppliers.place_order(c.supplier, c.items);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.reason);
        EXPECT_FALSE(r.order);
        // The total is present and zero, whereas the order is absent; comparing an empty optional
        // with 0.0 would fail.
        EXPECT_EQ(r.total, 0.0);
        EXPECT_EQ(orders_snapshot(), before);
        EXPECT_TRUE(events.empty());
    }
}

TEST_F(SupplierManagerTest, QuoteFillsAmountsOnlyOnceItemsAreAccepted) {
    // With no supplier found, the quote keeps its defaults of one day and a minimum of 30.
    const OrderQuote unknown = suppliers.quote("nobody", {{"milk", 5}});
    EXPECT_EQ(unknown.delivery_days, 1);
    EXPECT_DOUBLE_EQ(unknown.min_order, 30.0);

    // The lines were accepted before the minimum refused them, so the figures stay filled and can
    // be shown beside the reason.
    const OrderQuote small = suppliers.quote("city", {{"milk", 25}});
    EXPECT_DOUBLE_EQ(small.total, 92.5);
    EXPECT_DOUBLE_EQ(small.min_order, 120.0);

    // Here the lines themselves are refused: the supplier's terms are filled in, but no amount is.
    const OrderQuote locked = suppliers.quote("farm", {{"cheese", 50}});
    EXPECT_DOUBLE_EQ(locked.total, 0.0);
    EXPECT_EQ(locked.delivery_days, 2);
}

TEST_F(SupplierManagerTest, PlaceOrderPaysMergesAndAnnounces) {
    const double money = gs.data(CORE).money;
    // Milk is listed twice and must merge into one entry of 50, while the kefir line with quantity
    // 0 must vanish.
    const ActionResult r =
        suppliers.place_order("farm", {{"milk", 30}, {"bread", 20}, {"milk", 20}, {"kefir", 0}});
    ASSERT_TRUE(r.ok) << r.message;
    // 50 × 3.4 + 20 × 1.9 = 208, below the bulk threshold.
    EXPECT_EQ(r.message, "Заказ оформлен, приедет 3-го дня");
    EXPECT_DOUBLE_EQ(*r.total, 208.0);
    EXPECT_DOUBLE_EQ(gs.data(CORE).money, money - 208.0);

    ASSERT_EQ(gs.data(CORE).orders.size(), 1u);
    // This reference must not be used after the next place_order, which appends to the same vector
    // and may move its elements.
    const SupplierOrder& o = gs.data(CORE).orders[0];
    EXPECT_EQ(o.id, 1);
    EXPECT_EQ(o.items, items({{"milk", 50}, {"bread", 20}}));
    // Ordered on day 1 with farm's two days of delivery.
    EXPECT_EQ(o.arrives_day, 3);
    EXPECT_EQ(o.status, "transit");
    // The supplier's quality is stored with the order, and on arrival it lengthens the shelf life
    // of the goods.
    EXPECT_DOUBLE_EQ(o.quality, 1.1);
    EXPECT_EQ(o.attempts, 0);
    EXPECT_EQ(r.order, o);
    EXPECT_EQ(gs.data(CORE).next_order_id, 2);
    EXPECT_EQ(gs.data(CORE).stats.total_orders, 1);

    // Payment, then the order signal with its state change, then the toast.
    ASSERT_GE(events.size(), 3u);
    // Just the last three events are compared, so the signals sent by the payment itself stay
    // open.
    EXPECT_EQ(std::vector<std::string>(events.end() - 3, events.end()),
              (std::vector<std::string>{
                  "orders", "state",
                  "notify info Заказ у «Фермерский двор»: 208 ₽"}));

    ASSERT_TRUE(suppliers.place_order("city", {{"chips", 30}}).ok);
    EXPECT_EQ(gs.data(CORE).orders.back().id, 2);
    EXPECT_EQ(gs.data(CORE).orders.back().arrives_day, 2);
    EXPECT_EQ(gs.data(CORE).next_order_id, 3);
}

// The autoplay's path for lines it merged and checked itself must price and store an order
// exactly as a player's order of the same lines: same figures, same refusals without their
// texts, same payment, record, signals and toast.
TEST_F(SupplierManagerTest, CheckedLinesQuoteAndOrderAsPlaceOrderDoes) {
    struct Case {
        const char* name;
        std::function<void(GameState&)> setup;
        std::string supplier;
        OrderLines items;
    };
    // Accepted and refused lines are both covered, but no expected figures are written down: the
    // player's path is run first and serves as the measure for the other.
    const std::vector<Case> cases = {
        {"accepted", nullptr, "farm", {{"milk", 50}, {"bread", 20}}},
        {"bulk discount", nullptr, "farm", {{"milk", 400}}},
        {"below minimum keeps figures", nullptr, "city", {{"milk", 25}}},
        {"not carried", nullptr, "farm", {{"milk", 50}, {"chips", 5}}},
        {"locked", nullptr, "farm", {{"cheese", 5}}},
        {"no contract", nullptr, "network", {{"milk", 1}}},
        {"cash", [](GameState& g) { g.data(CORE).money = 100.0; }, "farm", {{"milk", 50}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SupplierData* supplier = Catalog::supplier(c.supplier);
        ASSERT_NE(supplier, nullptr);
        std::vector<CheckedLine> lines;
        // The checked path takes catalog products instead of ids, and its lines must already be
        // merged, so no case repeats a product or uses an unknown one.
        for (const auto& [id, qty] : c.items) lines.push_back({Catalog::product(id), qty});

        fresh_game();
        if (c.setup) c.setup(gs);
        events.clear();
        // The last argument turns the reason texts off, since quote_lines gives none and the two
        // quotes are compared as a whole. The quote is taken before the order is placed, because
        // paying would change what the cash check sees.
        const OrderQuote expected = suppliers.quote(c.supplier, c.items, false);
        const ActionResult placed = suppliers.place_order(c.supplier, c.items);
        // Copied, because the second run starts the same game over with the same seed and setup.
        const GameData after_player = gs.data();
        const std::vector<std::string> player_events = events;

        fresh_game();
        if (c.setup) c.setup(gs);
        events.clear();
        const OrderQuote q = suppliers.quote_lines(*supplier, lines);
        // Comparing the JSON forms covers each field the record writes in one step.
        EXPECT_EQ(json(q), json(expected));
        // Only an accepted quote may be placed, and it is placed at once, while the game is still
        // the one it was made for. For a refused quote nothing is called, and the comparisons
        // below then require that the player's attempt changed nothing either.
        if (q.ok) {
            EXPECT_TRUE(suppliers.place_quoted(*supplier, lines, q));
        }
        EXPECT_EQ(q.ok, placed.ok);
        EXPECT_EQ(gs.data(), after_player);
        EXPECT_EQ(events, player_events);
    }
}

TEST_F(SupplierManagerTest, QuickOrder) {
    const ActionResult best = suppliers.quick_order("milk", 50);
    ASSERT_TRUE(best.ok) << best.message;
    EXPECT_EQ(gs.data(CORE).orders.back().supplier_id, "farm");

    // A named supplier is used as given, although farm would have the better score for the same
    // milk.
    const ActionResult chosen = suppliers.quick_order("milk", 50, "city");
    ASSERT_TRUE(chosen.ok);
    EXPECT_EQ(gs.data(CORE).orders.back().supplier_id, "city");
    EXPECT_EQ(gs.data(CORE).orders.back().items, items({{"milk", 50}}));

    EXPECT_EQ(suppliers.quick_order("nothing", 5).message, "Товар не найден");
    // A quantity of 0 orders one unit, which no minimum accepts.
    EXPECT_EQ(suppliers.quick_order("milk", 0).message,
              "Минимальный заказ «Фермерский двор» — 70 ₽, сейчас 3 "
              "₽");
    // One unit at city costs 3.7, shown as 4.
    EXPECT_EQ(
        suppliers.quick_order("milk", 0, "city").message,
        "Минимальный заказ «Городской опт» — 120 ₽, сейчас "
        "4 "
        "₽");
    // The refusals above have added nothing to the two accepted orders.
    EXPECT_EQ(gs.data(CORE).orders.size(), 2u);
}

TEST_F(SupplierManagerTest, Contracts) {
    EXPECT_TRUE(suppliers.is_contracted("farm"));
    EXPECT_FALSE(suppliers.is_contracted("network"));
    // An entry that exists but is false is no contract, so looking for the key alone would not be
    // enough.
    gs.data(CORE).supplier_contracts["network"] = false;
    EXPECT_FALSE(suppliers.is_contracted("network"));

    struct Case {
        std::string id;
        int level;
        double money;
        bool ok;
        double cost;
        std::string reason;
    };
    // The checks run in this order: known supplier, not yet signed, level, money. The cost stays 0
    // until the first two have passed, so a refusal for level or money can still show the price.
    // Having exactly 250 is enough.
    const std::vector<Case> cases = {
        {"nobody", 5, 1000, false, 0.0, "Поставщик не найден"},
        {"farm", 5, 1000, false, 0.0, "Договор уже подписан"},
        {"network", 1, 1000, false, 250.0, "Договор доступен с 2 уровня"},
        {"network", 2, 100, false, 250.0, "Не хватает 150 ₽"},
        {"network", 2, 250, true, 250.0, "Можно подписать"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id + " " + c.reason);
        // Level and money stay set after the loop. The last row leaves level 2 and 250 in cash,
        // which the signing below relies on.
        gs.data(CORE).level = c.level;
        gs.data(CORE).money = c.money;
        const ContractOffer offer = suppliers.contract_offer(c.id);
        EXPECT_EQ(offer.ok, c.ok);
        EXPECT_DOUBLE_EQ(offer.cost, c.cost);
        EXPECT_EQ(offer.reason, c.reason);
        // Asking for an offer signs nothing, so the accepted row is left unsigned here.
        if (!c.ok) {
            const GameData before = orders_snapshot();
            events.clear();
            const ActionResult r = suppliers.sign_contract(c.id);
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.message, c.reason);
            EXPECT_EQ(orders_snapshot(), before);
            EXPECT_TRUE(events.empty());
        }
    }

    // The refused "network: false" entry keeps its place and becomes true.
    events.clear();
    const ActionResult r = suppliers.sign_contract("network");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.message, "Договор подписан");
    EXPECT_DOUBLE_EQ(gs.data(CORE).money, 0.0);
    EXPECT_TRUE(suppliers.is_contracted("network"));
    // Farm, city and network: signing must change the existing entry and not add a second one.
    EXPECT_EQ(gs.data(CORE).supplier_contracts.size(), 3u);
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(events.end() - 3, events.end()),
              (std::vector<std::string>{"orders", "state",
                                        "notify good Договор с «СетьДистрибуция» подписан"}));
}

TEST_F(SupplierManagerTest, PendingOrdersSoonestFirstInTransitOnly) {
    add_order(1, "farm", items({{"milk", 5}}), 17.0, 4);
    add_order(2, "city", items({{"milk", 5}}), 18.5, 2);
    add_order(3, "city", items({{"milk", 5}}), 18.5, 1);
    // Marks the order just added, so this line has to come before the next add_order. It is due
    // soonest and must still be left out.
    gs.data(CORE).orders.back().status = "done";
    add_order(4, "farm", items({{"milk", 5}}), 17.0, 2);
    std::vector<int> ids;
    for (const SupplierOrder& o : suppliers.pending_orders()) ids.push_back(o.id);
    // Orders 2 and 4 are due on the same day and keep the order in which they were placed.
    EXPECT_EQ(ids, (std::vector<int>{2, 4, 1}));
}

TEST_F(SupplierManagerTest, DeliveryArrivesOnItsDayAtThePaidUnitCost) {
    ASSERT_TRUE(suppliers.place_order("farm", {{"milk", 80}}).ok);
    ASSERT_EQ(gs.data(CORE).orders[0].arrives_day, 3);

    // Not due yet: no draw, no change, no signal.
    gs.data(CORE).day = 2;
    // The generator must not move for an order that is not yet due, or checking on an empty day
    // would change later chances.
    const uint64_t rng_before = gs.data(CORE).rng.state();
    events.clear();
    const DeliveryResult early = suppliers.process_deliveries(CORE);
    EXPECT_TRUE(early.delivered.empty());
    EXPECT_EQ(gs.data(CORE).rng.state(), rng_before);
    EXPECT_EQ(gs.data(CORE).orders.size(), 1u);
    EXPECT_TRUE(events.empty());

    gs.data(CORE).day = 3;
    // Farm delivers when the first draw is at most 0.9. The seed is set right before the call so
    // that this draw is the one used.
    gs.data(CORE).rng.seed(seed_where([](Rng& r) { return r.randf() <= 0.9; }));
    events.clear();
    const DeliveryResult due = suppliers.process_deliveries(CORE);
    ASSERT_EQ(due.delivered.size(), 1u);
    const DeliveryEntry& e = due.delivered[0];
    EXPECT_EQ(e.id, 1);
    EXPECT_EQ(e.supplier_id, "farm");
    EXPECT_EQ(e.items, items({{"milk", 80}}));
    EXPECT_DOUBLE_EQ(e.value, 261.12);
    EXPECT_DOUBLE_EQ(e.lost_value, 0.0);
    // The value is what was paid after the 4% discount, not the list price of 272.
    EXPECT_DOUBLE_EQ(due.value, 261.12);
    EXPECT_TRUE(due.failed.empty());
    EXPECT_TRUE(due.delayed.empty());
    EXPECT_TRUE(gs.data(CORE).orders.empty());

    // The discount is spread over the units: 3.4 × 261.12 / 272. Farm goods keep 10% longer.
    const std::vector<StockBatch> batches = inventory.get_batches("milk");
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].qty, 80);
    EXPECT_NEAR(batches[0].unit_cost, 3.264, 1e-9);
    // Shelf life counts from the day of arrival, not from the day of the order.
    EXPECT_EQ(batches[0].expires_day, 3 + 8);
    // The stock service may send signals of its own, so this asks only that the order signal is
    // among them.
    EXPECT_NE(std::find(events.begin(), events.end(), "orders"), events.end());
}

TEST_F(SupplierManagerTest, FailedDueOrderSlipsADayTwiceWithoutSignal) {
    add_order(7, "farm", items({{"milk", 30}}), 102.0, 1);
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        // Reseeded in each round, because the previous call has already used up the failing draw.
        gs.data(CORE).rng.seed(seed_where([](Rng& r) { return r.randf() > 0.9; }));
        events.clear();
        const DeliveryResult r = suppliers.process_deliveries(CORE);
        EXPECT_TRUE(r.delivered.empty());
        // The entry carries the new arrival day and the failures so far; the order in the game
        // must agree with both.
        EXPECT_EQ(r.delayed,
                  (std::vector<DelayedOrder>{{7, "farm", gs.data(CORE).day + 1, attempt}}));
        ASSERT_EQ(gs.data(CORE).orders.size(), 1u);
        EXPECT_EQ(gs.data(CORE).orders[0].attempts, attempt);
        EXPECT_EQ(gs.data(CORE).orders[0].arrives_day, gs.data(CORE).day + 1);
        EXPECT_EQ(gs.stock_count("milk"), 0);
        // A slip changes the order but sends no signal, so the returned result is the one place to
        // learn of it.
        EXPECT_TRUE(events.empty());
        // The order has moved to the next day and would not be due again without this step.
        gs.data(CORE).day += 1;
    }
}

TEST_F(SupplierManagerTest, ThirdFailureDeliversPart) {
    // Starting with two failed attempts, one more failure must end the order with a partial
    // delivery instead of another delay.
    struct Case {
        bool half;  // the ratio draw falls below 0.5
        int milk;
        int bread;
        int lost;
    };
    // 5 milk, 1 bread: half gives 2 and 1 (at least one unit), three quarters 3 and 1.
    for (const Case& c : {Case{true, 2, 1, 3}, Case{false, 3, 1, 2}}) {
        SCOPED_TRACE(c.milk);
        fresh_game();
        gs.data(CORE).orders.clear();
        // 18.9 is the list price, 5 × 3.4 + 1.9, so no discount enters the unit costs.
        add_order(9, "farm", items({{"milk", 5}, {"bread", 1}}), 18.9, 1, 2);
        // Two draws are made, first the supplier's failure and then the size of the part. A second
        // draw below 0.5 brings half, otherwise three quarters arrive.
        gs.data(CORE).rng.seed(seed_where([&](Rng& r) {
            const bool failed = r.randf() > 0.9;
            const double roll = r.randf();
            return failed && (roll < 0.5) == c.half;
        }));
        const DeliveryResult r = suppliers.process_deliveries(CORE);
        ASSERT_EQ(r.delivered.size(), 1u);
        EXPECT_EQ(r.delivered[0].items, items({{"milk", c.milk}, {"bread", c.bread}}));
        // Total equals the list price, so units cost 3.4 and 1.9.
        EXPECT_DOUBLE_EQ(r.delivered[0].value, round_to(c.milk * 3.4 + c.bread * 1.9, 2));
        // The single bread always arrives, so the lost units are milk alone: 5 − 2 = 3 lose 10.2,
        // and 5 − 3 = 2 lose 6.8.
        EXPECT_DOUBLE_EQ(r.delivered[0].lost_value, round_to(c.lost * 3.4, 2));
        // A partial delivery is listed both as delivered, with what came, and as failed, with what
        // was lost.
        ASSERT_EQ(r.failed.size(), 1u);
        EXPECT_EQ(r.failed[0], (DeliveryFailure{9, "farm", c.lost, round_to(c.lost * 3.4, 2),
                                                "Срыв поставки: товар пришёл частично"}));
        EXPECT_EQ(gs.stock_count("milk"), c.milk);
        EXPECT_EQ(gs.stock_count("bread"), c.bread);
        // The order is closed; the lost units are not sent later.
        EXPECT_TRUE(gs.data(CORE).orders.empty());
    }
}

// A save may hold orders as large as an int; losing half of two of them must not wrap the
// count of lost units.
TEST_F(SupplierManagerTest, PartialDeliveryOfHugeOrderCapsLostUnits) {
    constexpr int kMax = std::numeric_limits<int>::max();
    // Halving rounds down, so each line loses one unit more than it delivers. With a 32-bit int
    // the two losses add up to kMax + 1, just enough to overflow a plain sum.
    add_order(5, "farm", items({{"milk", kMax}, {"bread", kMax}}), 1e9, 1, 2);
    gs.data(CORE).rng.seed(seed_where([](Rng& r) {
        const bool failed = r.randf() > 0.9;
        return failed && r.randf() < 0.5;
    }));
    const DeliveryResult r = suppliers.process_deliveries(CORE);
    ASSERT_EQ(r.failed.size(), 1u);
    EXPECT_EQ(r.failed[0].lost_units, kMax);
    EXPECT_GT(r.failed[0].lost_value, 0.0);
    ASSERT_EQ(r.delivered.size(), 1u);
    EXPECT_EQ(r.delivered[0].items, items({{"milk", kMax / 2}, {"bread", kMax / 2}}));
    // The delivery record keeps the full quantity, while the stock count comes to 999.
    EXPECT_EQ(gs.stock_count("milk"), 999);
}

TEST_F(SupplierManagerTest, DelayEventDrawsFirstAndSkipsReliabilityWhenItFails) {
    gs.add_event(CORE, Catalog::event("supplier_delay"));
    ASSERT_TRUE(gs.has_event_kind("delivery_delay"));

    // The event draw alone fails the delivery: exactly one draw is spent.
    add_order(1, "city", items({{"milk", 40}}), 148.0, 1);
    gs.data(CORE).rng.seed(seed_where([](Rng& r) { return r.randf() < 0.25; }));
    // A copy of the generator, moved on by hand, gives the state the service must leave behind.
    // Comparing states counts the draws exactly, which the outcome alone could not do.
    Rng expected = gs.data(CORE).rng;
    expected.randf();
    DeliveryResult r = suppliers.process_deliveries(CORE);
    EXPECT_EQ(r.delayed.size(), 1u);
    EXPECT_EQ(gs.data(CORE).rng.state(), expected.state());

    // The event spares it, the supplier's own draw then decides: two draws.
    gs.data(CORE).day = 2;
    gs.data(CORE).rng.seed(
        seed_where([](Rng& r) { return r.randf() >= 0.25 && r.randf() <= 0.97; }));
    expected = gs.data(CORE).rng;
    expected.randf();
    expected.randf();
    r = suppliers.process_deliveries(CORE);
    EXPECT_EQ(r.delivered.size(), 1u);
    EXPECT_EQ(gs.data(CORE).rng.state(), expected.state());
}

TEST_F(SupplierManagerTest, DueOrdersDrawInListOrder) {
    // Unknown suppliers count as 95% reliable; the first order's draw is the first one made.
    add_order(1, "gone", items({{"milk", 10}}), 37.0, 1);
    // Both due orders are alike except for the id, so the draws alone decide which one slips.
    add_order(2, "gone", items({{"milk", 10}}), 37.0, 1);
    // Not due until day 5, so it must use no draw and stay in the list.
    add_order(3, "city", items({{"milk", 10}}), 37.0, 5);
    gs.data(CORE).rng.seed(seed_where([](Rng& r) {
        const double a = r.randf();
        const double b = r.randf();
        // The first draw fails and the second passes. If the orders were handled in reverse, order
        // 2 would be the one delayed.
        return a > 0.95 && b <= 0.95;
    }));
    const DeliveryResult r = suppliers.process_deliveries(CORE);
    ASSERT_EQ(r.delayed.size(), 1u);
    EXPECT_EQ(r.delayed[0].id, 1);
    ASSERT_EQ(r.delivered.size(), 1u);
    EXPECT_EQ(r.delivered[0].id, 2);
    // A supplier the catalog no longer knows is priced without a markup.
    EXPECT_DOUBLE_EQ(r.delivered[0].value, 37.0);
    std::vector<int> left;
    for (const SupplierOrder& o : gs.data(CORE).orders) left.push_back(o.id);
    // The delayed order stays in its place before the one not yet due, which keeps later draws in
    // the same order.
    EXPECT_EQ(left, (std::vector<int>{1, 3}));
}

TEST_F(SupplierManagerTest, SpeedUpAll) {
    events.clear();
    // With nothing on the way the call returns 0 and stays silent, without a toast about zero
    // orders.
    EXPECT_EQ(suppliers.speed_up_all(CORE), 0);
    EXPECT_TRUE(events.empty());

    add_order(1, "farm", items({{"milk", 5}}), 17.0, 4);
    add_order(2, "city", items({{"milk", 5}}), 18.5, 2);
    add_order(3, "city", items({{"milk", 5}}), 18.5, 6);
    gs.data(CORE).orders.back().status = "done";
    // The game is on day 1, so tomorrow is day 2. The order already due then is counted too, while
    // the finished one keeps its day and is not.
    EXPECT_EQ(suppliers.speed_up_all(CORE), 2);
    EXPECT_EQ(gs.data(CORE).orders[0].arrives_day, 2);
    EXPECT_EQ(gs.data(CORE).orders[1].arrives_day, 2);
    EXPECT_EQ(gs.data(CORE).orders[2].arrives_day, 6);
    EXPECT_EQ(events,
              (std::vector<std::string>{
                  "orders", "state", "notify good Доставка ускорена: 2 заказ(ов) приедут завтра"}));
}

TEST(SupplierRecords, WriteTheirKeys) {
    DeliveryResult r;
    r.delayed.push_back({3, "farm", 5, 1});
    r.value = 12.5;
    // Empty lists are written as empty arrays and not left out. The extra braces around the
    // delayed entry make it a list with one object, since the library would read a plain list of
    // pairs as an object.
    EXPECT_EQ(json(r),
              (json{{"delivered", json::array()},
                    {"delayed",
                     {{{"id", 3}, {"supplier_id", "farm"}, {"arrives_day", 5}, {"attempts", 1}}}},
                    {"failed", json::array()},
                    {"value", 12.5}}));
    // A default quote is a refusal without a reason, with the same one day and minimum of 30 that
    // an unknown supplier gives.
    EXPECT_EQ(json(OrderQuote{}), (json{{"ok", false},
                                        {"reason", ""},
                                        {"subtotal", 0.0},
                                        {"discount", 0.0},
                                        {"total", 0.0},
                                        {"delivery_days", 1},
                                        {"min_order", 30.0}}));
}

}  // namespace
}  // namespace dvl
