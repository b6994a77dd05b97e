// The save's text written straight from the game must be the json tree's text, byte for byte:
// over real games of every length, and over a game holding every kind of kept key and text
// that needs escaping or repair.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "game/core_access.h"
#include "game/game_state.h"
#include "game/serialize.h"
#include "platform/log.h"
#include "platform/manual.h"
#include "services/game.h"
#include "sim/autoplay.h"
#include "support/random_player.h"

namespace dvl {
namespace {

using nlohmann::json;

constexpr double SAVED_AT = 1'750'000'123.25;

std::string tree_text(const GameState& g, double saved_at) {
    return serialize(g, saved_at).dump(1, '\t', false, json::error_handler_t::replace);
}

// Compared whole, and on failure the first place where they part, which a diff of two long
// texts would bury.
void expect_same_text(const GameState& g, const std::string& what) {
    const std::string expected = tree_text(g, SAVED_AT);
    const std::string written = serialize_text(g, SAVED_AT);
    if (written == expected) return;
    std::size_t at = 0;
    while (at < written.size() && at < expected.size() && written[at] == expected[at]) ++at;
    const std::size_t from = at < 80 ? 0 : at - 80;
    ADD_FAILURE() << what << ": the texts part at byte " << at << "\nexpected …"
                  << expected.substr(from, 160) << "\nwritten …" << written.substr(from, 160);
}

struct Autoplay {
    const char* name;
    int64_t seed;
    int days;
};

TEST(SaveText, IsTheTreesTextForAutoplayedGamesOfEveryLength) {
    const ManualClock clock;
    for (const Autoplay& c : {Autoplay{"new game", 7, 0}, Autoplay{"first weeks", 7, 30},
                              Autoplay{"a year", 99, 365}, Autoplay{"ten years", 20240611, 3650}}) {
        SCOPED_TRACE(c.name);
        NullLog log;
        Game game(log, clock);
        game.state().new_game(c.seed);
        sim::play_days(game, c.days);
        expect_same_text(game.state(), c.name);
        // In the evening too: the day's report is then the one just made.
        if (game.economy().simulate_day()) expect_same_text(game.state(), "its evening");
    }
}

TEST(SaveText, IsTheTreesTextThroughoutARandomPlayersGame) {
    const ManualClock clock;
    NullLog log;
    Game game(log, clock);
    game.state().new_game(4242);
    test::RandomPlayer player(game, 17);
    int steps = 0;
    player.play(160, [&](const test::Step& s) {
        // Every few steps, mornings and evenings alike, refusals and all.
        if (++steps % 7 == 0) expect_same_text(game.state(), "step " + s.label);
        return !::testing::Test::HasFailure();
    });
}

TEST(SaveText, KeepsKeysTextsAndNumbersExactlyAsTheTreeWritesThem) {
    const ManualClock clock;
    GameState g{clock};
    g.new_game(3);
    // Keys this version does not know, in every record that keeps them, some of them named
    // like a field (the field wins) and some sorting between the fields.
    const json kept = {{"zz_later", {{"b", 1}, {"a", json::array({1.5, "x", nullptr})}}},
                       {"aa_first", json::object()},
                       {"day", "shadowed"},
                       {"deep", {{"list", json::array({json::array(), json::object()})}}},
                       {"big", std::numeric_limits<uint64_t>::max()},
                       {"neg", -9'007'199'254'740'993LL}};
    json save = serialize(g, 1.0);
    json& game = save["game"];
    game["active_events"] = json::array({json{{"id", "storm"}, {"days_left", 2}}});
    game["event_history"] = json::array({json{{"id", "theft"}, {"day", 3}}});
    game["market_history"] = json::array({json{{"day", 2}, {"player", 0.2}, {"gorodok", 0.3}}});
    game["day_report"] = json{{"day", 2}, {"event", {{"id", "storm"}}}};
    for (const char* key : {"active_events", "event_history", "market_history"}) {
        game[key][0].update(kept);
        game[key][0]["day"] = 2;
    }
    game["day_report"].update(kept);
    game["day_report"]["day"] = 2;
    game["stats"].update(kept);
    game["competitors"]["gorodok"].update(kept);
    game["competitors"]["unknown_chain"] = kept;
    ASSERT_TRUE(deserialize(g, save));

    GameData& d = g.data(CORE);
    ASSERT_FALSE(d.active_events.empty());
    ASSERT_TRUE(d.day_report.has_value());
    // Texts to escape, and texts that are no valid UTF-8 and are written repaired.
    d.store_name = "Лавка \"У дома\"\\\t\n\x01\x1f конец";
    d.active_events[0].title = std::string("обрыв \xD0");
    d.active_events[0].description = std::string("\xC0\xAF overlong, \xED\xA0\x80 surrogate");
    d.day_report->per_product.push_back(ProductLine{"milk", "\xF4\x90\x80\x80 too high", "dairy", 1,
                                                    1.0, 2.0, 3.0, 4.0, 5, true, 0});
    d.active_events[0].loss_items.push_back(LossItem{"milk", 2, 3.5});
    d.day_report->failed.push_back(DeliveryFailure{5, "farm", 3, 12.5, "задержка в пути"});
    d.day_report->delivered.push_back(DeliveryEntry{6, "city", {}, 10.0, 0.5});
    d.day_report->delivered.back().items["milk"] = 4;
    d.day_report->delivered.back().items["bread"] = 2;
    d.staff.push_back(
        EmployeeRecord{"emp_9", std::string("\xE2\x82") + "cut", "seller", 2, 40.0, 0.0, 1, 1});
    // Reals in every form the library writes, and the ones it cannot.
    d.money = -0.0;
    d.xp = 1e-7;
    d.inflation = 123456789012345678.0;
    d.campaign_boost = std::numeric_limits<double>::quiet_NaN();
    d.reputation = std::numeric_limits<double>::infinity();
    d.player_market_share = 0.1 + 0.2;
    d.rng_seed = std::numeric_limits<int64_t>::min();

    expect_same_text(g, "kept keys and odd texts");
    // The time of the save, written for the game's own field.
    json with_time = serialize(g, SAVED_AT);
    with_time["game"]["last_saved_at"] = 42.5;
    EXPECT_EQ(serialize_text(g, SAVED_AT, 42.5),
              with_time.dump(1, '\t', false, json::error_handler_t::replace));
}

}  // namespace
}  // namespace dvl
