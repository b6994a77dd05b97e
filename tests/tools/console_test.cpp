/*
 * Drives the console in process, one text line at a time, and checks the JSON answers together
 * with the game they leave behind. The fixture's helpers build on each other: ask sends a line and
 * checks the answer's shape, result also demands success, and field reads one saved field through
 * the get command. Around them stand tests for errors, huge values and texts, a played day,
 * autoplay, every operation in the tables, random lines and repeatable results. Commands within a
 * test share one session, so their order matters.
 */
#include "sim/console.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/bounds.h"
#include "core/rng.h"
#include "game/core_access.h"
#include "platform/log.h"
#include "sim/fields.h"
#include "sim/op_table.h"
#include "sim/session.h"

namespace dvl::sim {
namespace {

using nlohmann::json;

// GoogleTest builds a new fixture for each test, so each begins with a fresh session made with 7
// and sees nothing of the games played by the others.
class ConsoleTest : public ::testing::Test {
  protected:
    // The parsed answer to one line; every answer must be one JSON object with a boolean "ok".
    json ask(const std::string& line) {
        const std::optional<std::string> answer = console.handle(line);
        EXPECT_TRUE(answer.has_value()) << line;
        // EXPECT_TRUE records the failure but does not stop the function, so this return keeps the
        // empty optional from being dereferenced below.
        if (!answer) return json();
        // Scripts read the output line by line, so a raw line break inside an answer would split
        // it in two.
        EXPECT_EQ(answer->find('\n'), std::string::npos) << *answer;
        // With exceptions off, unreadable text gives a discarded value that is not an object, and
        // the next check reports it together with the answer.
        json j = json::parse(*answer, nullptr, false);
        EXPECT_TRUE(j.is_object() && j.contains("ok") && j["ok"].is_boolean()) << *answer;
        return j;
    }

    // The ok checked here is the console's: the call was carried out. A service that refuses says
    // so inside the returned result. An answer without "result" comes back as null, just like a
    // result that is null.
    json result(const std::string& line) {
        json j = ask(line);
        EXPECT_EQ(j.value("ok", false), true) << line << " -> " << j.dump();
        return j.value("result", json());
    }

    // Reads by the same command a script would use, so the value has passed through JSON text. The
    // key is pasted in unescaped and must hold no quotes or backslashes. A refused get yields
    // null.
    json field(const std::string& key) {
        return ask(R"({"cmd":"get","field":")" + key + R"("})").value("value", json());
    }

    // Each of the three members is built from the one before it. Members are initialised in the
    // order of declaration and destroyed in reverse, so this order has to stay.
    NullLog log;
    Session session{log, 7};
    Console console{session};
};

// The reason is sought in the answer's dumped text, where quotes are escaped. That is why reasons
// that quote a name are written as raw strings with \" in them.
struct ErrorCase {
    std::string line;
    const char* reason;
};

TEST_F(ConsoleTest, AnErrorRepeatsAHugeNameOnlyByItsBeginning) {
    // Cyrillic, so that a cut in the middle of a character would show as broken text.
    std::string huge;
    // The letter takes two bytes in UTF-8, so the name is 400,000 bytes long.
    for (int i = 0; i < 200'000; ++i) huge += "щ";
    // Each line puts the name in a different place: command, key, service, operation, field, file
    // name and product id. All of these errors have to shorten it.
    const std::string lines[] = {
        R"({"cmd":")" + huge + R"("})",
        R"({"cmd":"new_game",")" + huge + R"(":1})",
        R"({"cmd":"call","service":")" + huge + R"(","op":"x"})",
        R"({"cmd":"call","service":"GameState","op":")" + huge + R"("})",
        R"({"cmd":"get","field":")" + huge + R"("})",
        R"({"cmd":"call","service":"SaveManager","op":"save_game","args":["../)" + huge + R"("]})",
        R"({"cmd":"call","service":"SupplierManager","op":"quote","args":["farm",{")" + huge +
            R"(":"a"}]})",
    };
    for (const std::string& line : lines) {
        // Calls handle directly because ask would print the whole huge line on a failure.
        const std::optional<std::string> answer = console.handle(line);
        ASSERT_TRUE(answer.has_value());
        EXPECT_LT(answer->size(), 1000U) << answer->substr(0, 200);
        // This parse throws on broken UTF-8, so an answer cut inside a letter would fail here. The
        // search below then wants whole letters right before the dots.
        const json j = json::parse(*answer);
        EXPECT_EQ(j["ok"], false);
        EXPECT_NE(j["error"].get<std::string>().find("щщщ..."), std::string::npos)
            << answer->substr(0, 200);
    }
}

TEST_F(ConsoleTest, ASaveNameHoldingANulIsRefusedAndWritesNothing) {
    using namespace std::string_literals;
    // The s suffix makes a std::string that keeps the zero byte and the text after it. A plain
    // literal would end at "x.json", which is an ordinary name. The braces around the single value
    // make the one-element array that args needs.
    const json line = {{"cmd", "call"},
                       {"service", "SaveManager"},
                       {"op", "save_game"},
                       {"args", {"x.json\0.txt"s}}};
    const json answer = ask(line.dump());
    EXPECT_EQ(answer["ok"], false);
    EXPECT_NE(answer["error"].get<std::string>().find("must name a file inside the data directory"),
              std::string::npos)
        << answer.dump();
    // File functions that take C strings stop at the zero byte, so a name let through could have
    // created x.json.
    EXPECT_FALSE(std::filesystem::exists(session.data_dir() / "x.json"));
}

// Every number of a save must read back as it was: finite, and within the reader's range.
void expect_numbers_in_range(const json& v, const std::string& where) {
    // Walks down to the plain values and builds a path on the way, such as save.game.orders.[], so
    // that a failure tells which field is wrong. Array elements all share the name [].
    if (v.is_object() || v.is_array()) {
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string key = v.is_object() ? it.key() : "[]";
            // The generator's seed and state are 64-bit words, not amounts.
            if (key == "rng_seed" || key == "rng_state") continue;
            expect_numbers_in_range(*it, where + "." + key);
        }
        return;
    }
    // JSON has no infinity or NaN and the library writes them as null, so a null in the parsed
    // save can be an amount that overflowed.
    EXPECT_FALSE(v.is_null()) << where;
    if (v.is_number_float()) {
        EXPECT_LE(std::fabs(v.get<double>()), AMOUNT_LIMIT) << where;
    } else if (v.is_number_integer()) {
        // Whole numbers are held to the limit for counts, and those with a fraction part or
        // exponent to the limit for amounts.
        EXPECT_LE(std::abs(v.get<int64_t>()), COUNT_LIMIT) << where;
    }
}

TEST_F(ConsoleTest, HugeArgumentsLeaveEveryKeptAmountFiniteAndInRange) {
    // Each line is sent two times because a single 1e308 still fits a double, while 2e308 is past
    // its largest value of about 1.8e308 and would become infinity if sums were not limited.
    const std::string twice[] = {
        R"({"cmd":"call","service":"GameState","op":"add_money","args":[1e308]})",
        R"({"cmd":"call","service":"GameState","op":"add_xp","args":[1e308]})",
        R"({"cmd":"advance","seconds":1e308})",
        R"({"cmd":"call","service":"GameState","op":"add_money","args":[-1e308]})",
    };
    for (const std::string& line : twice) {
        // Uses ask and not result: the call may be accepted or refused, as long as it gets a
        // proper answer.
        ask(line);
        ask(line);
    }
    // A batch whose cost is the largest double, expiring on the next day; no shelf sells it.
    result(R"({"cmd":"call","service":"InventoryManager","op":"add_batch",
               "args":["cheese",5,1.797e308,1]})");
    // The first simulation and next_day bring the game to the day the batch expires; only the
    // report of the second simulation is checked for spoilage.
    result(R"({"cmd":"call","service":"EconomyManager","op":"simulate_day"})");
    result(R"({"cmd":"call","service":"EconomyManager","op":"next_day"})");
    const json report = result(R"({"cmd":"call","service":"EconomyManager","op":"simulate_day"})");
    // Shows that the batch was really written off. Without that, the reward and the save below
    // would not meet the huge cost at all.
    EXPECT_GT(report["spoilage"].get<double>(), 0.0);
    const json reward = result(
        R"({"cmd":"call","service":"EconomyManager","op":"apply_reward","args":["clear_spoilage"]})");
    // The message must not show an infinite sum to the player.
    EXPECT_EQ(reward["message"].get<std::string>().find("∞"), std::string::npos) << reward;
    EXPECT_EQ(result(R"({"cmd":"call","service":"SaveManager","op":"save_game"})"), true);

    // Checks the entire save, not just the fields named in this test, so a new saved amount is
    // covered without a change here.
    expect_numbers_in_range(result(R"({"cmd":"serialize"})"), "save");
    EXPECT_GT(field("last_saved_at").get<double>(), 0.0);
    // The huge experience must have counted for something: dropping it would also keep the numbers
    // in range but would leave the level at 1.
    EXPECT_GT(field("level").get<int>(), 1);
}

TEST_F(ConsoleTest, TextsAnEventOrARewardBringsAreCutAsALoadWouldCutThem) {
    std::string huge;
    // Two bytes a letter make 600,000 bytes, and the lengths compared below are in bytes.
    for (int i = 0; i < 300'000; ++i) huge += "я";
    const json event = {{"id", "storm" + huge}, {"kind", "festival"}, {"description", huge}};
    result(json{{"cmd", "call"}, {"service", "GameState"}, {"op", "add_event"}, {"args", {event}}}
               .dump());
    result(json{
        {"cmd", "call"}, {"service", "GameState"}, {"op", "mark_reward_used"}, {"args", {huge}}}
               .dump());
    const json events = field("active_events");
    ASSERT_EQ(events.size(), 1U);
    EXPECT_EQ(events[0]["description"].get<std::string>().size(), DESCRIPTION_TEXT_MAX);
    // "storm" takes 5 bytes and each letter after it 2, so a cut between letters gives an odd
    // length, one short of the even limit. If the limit were 64, 29 letters would fit: 5 + 58 =
    // 63.
    EXPECT_EQ(events[0]["id"].get<std::string>().size(), ID_TEXT_MAX - 1);
    const json usage = field("rewarded_usage");
    ASSERT_EQ(usage.size(), 1U);
    // This key has no prefix, so its two-byte letters fill the limit exactly.
    EXPECT_EQ(usage.begin().key().size(), ID_TEXT_MAX);
    // The game saves and reads itself back.
    EXPECT_EQ(result(R"({"cmd":"call","service":"SaveManager","op":"save_game"})"), true);
    EXPECT_EQ(result(R"({"cmd":"call","service":"SaveManager","op":"load_game"})"), true);
    // The events read back equal the ones in memory before the save, so loading found nothing left
    // to shorten.
    EXPECT_EQ(field("active_events"), events);
}

TEST_F(ConsoleTest, MalformedLinesAnswerAnErrorNamingTheFaultAndTheSessionGoesOn) {
    // The cases go from text that does not parse, through lines of the wrong shape and missing,
    // unknown or mistyped keys, to wrong arguments of a call. Very deep nesting is also a plain
    // error. A case can be added anywhere in the list, provided that its line leaves the game
    // unchanged.
    const ErrorCase cases[] = {
        {"not json", "bad JSON"},
        {R"({"cmd":"get")", "bad JSON"},
        {R"({"cmd":"call","service":"GameState","op":"set_price","args":["milk",1e400]})",
         "bad JSON: number overflow"},
        {std::string(100000, '[') + std::string(100000, ']'), "nested deeper than 64 levels"},
        {"[1,2]", "must be a JSON object, got array"},
        {"42", "must be a JSON object, got number"},
        {"{}", R"(missing \"cmd\")"},
        {R"({"cmd":5})", R"(\"cmd\" must be a text)"},
        {R"({"cmd":"dance"})", R"(unknown command \"dance\")"},
        {R"({"cmd":"new_game","sed":1})", R"(unknown key \"sed\")"},
        {R"({"cmd":"new_game","seed":"x"})", R"(\"seed\" must be an integer)"},
        {R"({"cmd":"call","op":"get_price"})", R"(missing \"service\")"},
        {R"({"cmd":"call","service":1,"op":"x"})", R"(\"service\" must be a text)"},
        {R"({"cmd":"call","service":"Nope","op":"x"})", R"(unknown service \"Nope\")"},
        {R"({"cmd":"call","service":"SaveManager","op":"save_game","args":["../x.json"]})",
         "must name a file inside the data directory"},
        {R"({"cmd":"call","service":"SaveManager","op":"save_game","args":["/tmp/x.json"]})",
         "must name a file inside the data directory"},
        {R"({"cmd":"call","service":"SaveManager","op":"save_game","args":["a/./b"]})",
         "must name a file inside the data directory"},
        {R"({"cmd":"call","service":"AdManager","op":"show_rewarded"})", "takes 1 argument, got 0"},
        {R"({"cmd":"deserialize"})", R"(missing \"data\")"},
        {R"({"cmd":"deserialize","data":5})", "deserialize: Не удалось разобрать сохранение"},
        {R"({"cmd":"deserialize","data":{"meta":{},"game":[1]}})",
         "deserialize: Не удалось разобрать сохранение"},
        {R"({"cmd":"deserialize","data":{},"game":{}})", R"(unknown key \"game\")"},
        {R"({"cmd":"flush","frames":2})", R"(unknown key \"frames\")"},
        {R"({"cmd":"advance"})", R"(missing \"seconds\")"},
        {R"({"cmd":"advance","seconds":-0.5})", "must be a number of seconds, 0 or more"},
        {R"({"cmd":"advance","seconds":"NaN"})", "must be a number of seconds, 0 or more"},
        {R"({"cmd":"advance","seconds":true})", "must be a number of seconds, 0 or more"},
        {R"({"cmd":"advance","seconds":[1]})", "must be a number of seconds, 0 or more"},
        {R"({"cmd":"autoplay"})", R"(missing \"days\")"},
        {R"({"cmd":"autoplay","days":-1})", "must be a whole number from 0 to 15000"},
        {R"({"cmd":"autoplay","days":2.5})", "must be a whole number from 0 to 15000"},
        {R"({"cmd":"autoplay","days":15001})", "must be a whole number from 0 to 15000"},
        {R"({"cmd":"advance","seconds":NaN})", "bad JSON"},
        {R"({"cmd":"call","service":"GameState"})", R"(missing \"op\")"},
        {R"({"cmd":"call","service":"GameState","op":"fly"})", R"(no operation \"fly\")"},
        {R"({"cmd":"call","service":"GameState","op":"get_price","args":"milk"})",
         R"(\"args\" must be an array)"},
        {R"({"cmd":"call","service":"GameState","op":"get_price","args":[]})",
         "takes 1 argument, got 0"},
        {R"({"cmd":"call","service":"GameState","op":"get_price","args":["milk","x"]})",
         "takes 1 argument, got 2"},
        {R"({"cmd":"call","service":"GameState","op":"get_buy_price","args":[]})",
         "takes 1 to 2 arguments, got 0"},
        {R"({"cmd":"call","service":"GameState","op":"get_price","args":[1]})",
         "argument 1 (product_id: text) must be a text, got number"},
        {R"({"cmd":"call","service":"GameState","op":"set_price","args":["milk","9"]})",
         "argument 2 (value: real) must be a real number, got string"},
        {R"({"cmd":"call","service":"GameState","op":"get_shelf","args":[0.5]})",
         "must be an integer"},
        {R"({"cmd":"call","service":"GameState","op":"get_shelf","args":[1e12]})", "out of range"},
        {R"({"cmd":"call","service":"Econ","op":"format_money","args":[1,"yes"]})",
         "must be true or false"},
        {R"({"cmd":"call","service":"SupplierManager","op":"quote","args":["farm",5]})",
         "must be an object of product ids to quantities"},
        {R"({"cmd":"call","service":"SupplierManager","op":"quote","args":["farm",{"milk":"a"}]})",
         "quantity for 'milk'"},
        {R"({"cmd":"call","service":"GameState","op":"add_event","args":["nope"]})",
         "names no event"},
        {R"({"cmd":"call","service":"GameState","op":"add_event","args":[{"id":7}]})",
         "key 'id' that is not a text"},
        {R"({"cmd":"get"})", R"(missing \"field\")"},
        {R"({"cmd":"get","field":"return_scene"})", R"(no saved field \"return_scene\")"},
        {R"({"cmd":"serialize","pretty":true})", R"(unknown key \"pretty\")"},
        {R"({"cmd":"autoplay","days":"3"})", "must be a whole number from 0 to 15000"},
    };
    // All cases run in the same session, so each answer also shows that the lines before it did no
    // harm.
    for (const ErrorCase& c : cases) {
        const json answer = ask(c.line);
        EXPECT_EQ(answer.value("ok", true), false) << c.line;
        // An error answer has exactly two keys, "ok" and the error text.
        EXPECT_EQ(answer.size(), 2u) << answer.dump();
        EXPECT_NE(answer.dump().find(c.reason), std::string::npos)
            << c.line << " -> " << answer.dump();
    }
    // Day 1 and 1000 in money are the values of an untouched new game: a refused line must not be
    // carried out in part.
    EXPECT_EQ(field("day"), 1);
    EXPECT_EQ(field("money"), 1000.0);
}

TEST_F(ConsoleTest, BlankLinesGetNoAnswer) {
    // No answer means an empty optional, not an empty text. The carriage return in the second line
    // covers blank lines of files with Windows line ends.
    EXPECT_FALSE(console.handle("").has_value());
    EXPECT_FALSE(console.handle("  \t\r").has_value());
}

TEST_F(ConsoleTest, ScriptPlaysADayAndShowsTheState) {
    // Compares the whole object, so an additional key in the answer would fail as well.
    EXPECT_EQ(ask(R"({"cmd":"new_game","seed":42})"), json({{"ok", true}}));
    EXPECT_EQ(field("rng_seed"), 42);

    // A service's refusal is an answered call whose result says so.
    const json refused =
        result(R"({"cmd":"call","service":"GameState","op":"buy_shelf","args":["nope"]})");
    // Two values named ok are in play: result has already required the outer one to be true, and
    // this inner one is the service's refusal.
    EXPECT_EQ(refused["ok"], false);
    EXPECT_TRUE(refused["message"].is_string());

    const json order = result(
        R"({"cmd":"call","service":"SupplierManager","op":"quick_order","args":["milk",50]})");
    EXPECT_EQ(order["ok"], true);
    EXPECT_EQ(order["order"]["items"]["milk"], 50);
    // The total is given twice, beside the order and within it, and both must agree.
    EXPECT_EQ(order["total"], order["order"]["total"]);
    EXPECT_EQ(field("orders").size(), 1u);

    const json report =
        result(R"({"cmd":"call","service":"EconomyManager","op":"simulate_day","args":[]})");
    EXPECT_EQ(report["day"], 1);
    EXPECT_TRUE(report["per_product"].is_array());
    // Simulating moves the phase to 1 but not the day; the day changes only with next_day below.
    EXPECT_EQ(field("phase"), 1);
    // A second simulation of the same day is refused: nothing comes back.
    EXPECT_EQ(result(R"({"cmd":"call","service":"EconomyManager","op":"simulate_day"})"),
              json(nullptr));

    const json next = result(R"({"cmd":"call","service":"EconomyManager","op":"next_day"})");
    EXPECT_EQ(next["ok"], true);
    EXPECT_EQ(next["day"], 2);
    EXPECT_EQ(field("day"), 2);
    // The report outlives the change of day: on day 2 it still describes day 1.
    EXPECT_EQ(field("day_report")["day"], 1);

    // Pairs come as two-element arrays, missing records as null or an empty record.
    const json bounds =
        result(R"({"cmd":"call","service":"GameState","op":"price_bounds","args":["milk"]})");
    // Stops the test here if the answer is no array, since the lines below index into it.
    ASSERT_TRUE(bounds.is_array());
    ASSERT_EQ(bounds.size(), 2u);
    EXPECT_LT(bounds[0].get<double>(), bounds[1].get<double>());
    EXPECT_EQ(result(R"({"cmd":"call","service":"Catalog","op":"product","args":["zzz"]})"),
              json(nullptr));
    EXPECT_EQ(
        result(R"({"cmd":"call","service":"GameState","op":"get_event_by_kind","args":["none"]})"),
        json::object());
    // Trailing defaults may be left out.
    EXPECT_EQ(
        result(R"({"cmd":"call","service":"Econ","op":"format_money","args":[-1500]})"),
        result(R"({"cmd":"call","service":"Econ","op":"format_money","args":[-1500,false]})"));

    // serialize gives the save object; get reads the same game record.
    const json save = result(R"({"cmd":"serialize"})");
    EXPECT_EQ(save["meta"]["version"], 1);
    EXPECT_EQ(save["meta"]["app"], "dvorlavka");
    const json& record = save["game"];
    // The key list comes from the state itself, so a field added to the game is checked without
    // touching this test. Equal counts, along with a match for each key, show that the save and
    // get cover the same fields.
    const std::vector<std::string> keys = field_keys(session.state());
    EXPECT_EQ(keys.size(), record.size());
    for (const std::string& key : keys) EXPECT_EQ(record[key], field(key)) << key;
}

// Autoplay goes on from the game as the script left it, and the script goes on after it.
TEST_F(ConsoleTest, AutoplayPlaysOnFromTheGameAsItStands) {
    ask(R"({"cmd":"new_game","seed":5})");
    ask(R"({"cmd":"call","service":"GameState","op":"add_money","args":[5000,"grant"]})");
    const json played = ask(R"({"cmd":"autoplay","days":3})");
    // The default of -1 makes an answer without "played" fail with a clear value instead of
    // throwing.
    EXPECT_EQ(played.value("played", -1), 3) << played.dump();
    // Three days played from day 1 end on day 4, with three days in the statistics but four
    // entries in the market history.
    EXPECT_EQ(field("day"), 4);
    EXPECT_EQ(field("market_history").size(), 4u);
    EXPECT_EQ(field("stats")["history"].size(), 3u);
    // Zero days is a valid request that plays nothing, so the day stays at 4.
    EXPECT_EQ(ask(R"({"cmd":"autoplay","days":0})").value("played", -1), 0);
    EXPECT_EQ(field("day"), 4);
}

TEST_F(ConsoleTest, OrderItemsKeepTheScriptsOrder) {
    // Water is named before bread on purpose. A plain nlohmann::json object sorts its keys and
    // would put bread first, so sorted input could not show whether the order was kept.
    const json order = result(
        R"({"cmd":"call","service":"SupplierManager","op":"place_order","args":["city",{"water":40,"bread":40}]})");
    ASSERT_EQ(order["ok"], true) << order.dump();
    // The same order written as an array of pairs, the other accepted form. The reference is bound
    // to a returned temporary, which C++ keeps alive as long as the reference.
    const json& again = result(
        R"({"cmd":"call","service":"SupplierManager","op":"place_order","args":["city",[["water",40],["bread",40]]]})");
    EXPECT_EQ(again["total"], order["total"]);
    ASSERT_EQ(session.state().data(CORE).orders.size(), 2u);
    // orders[0] is the order sent as an object, the form where the written order could be lost.
    EXPECT_EQ(session.state().data(CORE).orders[0].items.begin()->first, "water");
}

// Every operation of every table answers when called with plausible arguments of the right
// types: the tables reach their services and every result converts to JSON.
TEST_F(ConsoleTest, EveryOperationAnswersWithPlausibleArguments) {
    // Picks a value by the parameter's type first and, for texts, by a part of its name. The first
    // match wins, and a text with no match gets "milk", so a new kind of id needs a line of its
    // own above that last return.
    auto sample = [](std::string_view type, const std::string& param) -> json {
        if (type == "integer") return param == "seed" ? 5 : 1;
        if (type == "real") return 1.5;
        if (type == "boolean") return false;
        if (type == "items") return {{"milk", 40}};
        if (type == "event") return "inspection";
        if (type == "competitor") return "gorodok";
        if (param.find("supplier") != std::string::npos) return "farm";
        if (param.find("tech") != std::string::npos) return "fridge";
        if (param.find("category") != std::string::npos) return "dairy";
        if (param == "role" || param == "role_id") return "seller";
        if (param.find("tier") != std::string::npos) return "basic";
        if (param.find("candidate") != std::string::npos) return "cand_1";
        if (param.find("employee") != std::string::npos) return "emp_1";
        return "milk";
    };
    int calls = 0;
    // Walks the tables themselves, so a new operation is tested as soon as it is registered. All
    // calls share one game, and each meets the state that the earlier ones left.
    for (const std::string& service : table_names()) {
        for (const auto& [name, op] : find_table(service)->ops()) {
            json args = json::array();
            // types and params are parallel lists: index i describes the same argument in both.
            // Parameters with defaults are filled in too.
            for (std::size_t i = 0; i < op.params.size(); ++i) {
                args.push_back(sample(op.types[i], op.params[i].name));
            }
            const json cmd = {{"cmd", "call"}, {"service", service}, {"op", name}, {"args", args}};
            const json answer = ask(cmd.dump());
            // The service may still refuse inside its result; what matters is that the console
            // accepted the arguments and could turn the result into JSON.
            EXPECT_EQ(answer.value("ok", false), true) << cmd.dump() << " -> " << answer.dump();
            EXPECT_TRUE(answer.contains("result")) << cmd.dump();
            ++calls;
        }
    }
    // Without this, empty tables would let the test pass with nothing called.
    EXPECT_GT(calls, 0);
}

// The same seed and script give the same answers, byte for byte.
TEST(ConsoleDeterminism, SameSeedAndScriptGiveIdenticalAnswers) {
    const std::vector<std::string> script = {
        R"({"cmd":"new_game","seed":1234})",
        R"({"cmd":"call","service":"StaffManager","op":"get_candidates"})",
        R"({"cmd":"call","service":"Catalog","op":"random_staff_name"})",
        R"({"cmd":"call","service":"SupplierManager","op":"quick_order","args":["bread",40]})",
        R"({"cmd":"call","service":"EconomyManager","op":"simulate_day"})",
        R"({"cmd":"call","service":"EconomyManager","op":"next_day"})",
        R"({"cmd":"call","service":"EconomyManager","op":"simulate_day"})",
        R"({"cmd":"call","service":"EconomyManager","op":"next_day"})",
        R"({"cmd":"call","service":"EconomyManager","op":"simulate_day"})",
        R"({"cmd":"call","service":"CompetitorAI","op":"competitor_list"})",
        R"({"cmd":"serialize"})",
    };
    // Builds a separate log, session and console for each run, so nothing can carry over, and
    // joins all answers into one text for comparison.
    auto play = [&](int64_t start_seed) {
        NullLog log;
        Session session(log, start_seed);
        Console console(session);
        std::string out;
        for (const std::string& line : script) out += console.handle(line).value_or("") + "\n";
        return out;
    };
    const std::string first = play(1);
    // The sessions start with different seeds, 1 and 99, but the script begins with new_game and
    // seed 1234. Equal output shows that nothing of the starting seed remains after it.
    EXPECT_EQ(first, play(99));
    // The seed matters: another one plays another game.
    std::vector<std::string> other = script;
    // Only the first line changes, so a difference in the output can come from the seed alone.
    other[0] = R"({"cmd":"new_game","seed":4321})";
    NullLog log;
    Session session(log, 1);
    Console console(session);
    std::string out;
    for (const std::string& line : other) out += console.handle(line).value_or("") + "\n";
    EXPECT_NE(first, out);
}

// Random lines, from byte noise to well-formed calls with arguments of random types, never
// break the session: each gets one JSON answer.
TEST_F(ConsoleTest, RandomLinesAlwaysGetAnAnswer) {
    // A fixed seed makes the same lines on every run, so a failure can be repeated.
    Rng rng(2024);
    const std::vector<std::string> services = table_names();
    const std::vector<json> values = {0,
                                      -1,
                                      3,
                                      1000,
                                      2.5,
                                      -7.25,
                                      1e300,
                                      true,
                                      false,
                                      nullptr,
                                      "",
                                      "milk",
                                      "farm",
                                      "seller",
                                      "fridge",
                                      "emp_1",
                                      "cand_2",
                                      "dairy",
                                      "basic",
                                      "inspection",
                                      "\xd0\x9c",
                                      json::array(),
                                      json::object(),
                                      json{{"milk", 10}},
                                      json{{"id", "x"}, {"kind", "theft"}}};
    const std::string noise_chars = "{}[]\":,0123456789abc \\tnul";
    // Picks an index for a list of n elements. n must be at least 1: it is unsigned, so for 0 the
    // upper end n - 1 would wrap to a huge number.
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng.randi_range(0, n - 1)); };

    for (int i = 0; i < 1500; ++i) {
        std::string line;
        // 0 gives noise, 1 a line cut short, and the remaining draws a well-formed call.
        switch (rng.randi_range(0, 3)) {
            case 0: {
                const int len = static_cast<int>(rng.randi_range(1, 40));
                for (int k = 0; k < len; ++k) line += noise_chars[pick(noise_chars.size())];
                break;
            }
            case 1: {
                const std::string good =
                    R"({"cmd":"call","service":"GameState","op":"get_price","args":["milk"]})";
                // The prefix is always shorter than the full line, so at least the closing brace
                // is missing and the JSON is never complete. It can also be empty.
                line = good.substr(0, pick(good.size()));
                break;
            }
            default: {
                const OpTable* table = find_table(services[pick(services.size())]);
                auto it = table->ops().begin();
                // The operations are reached through an iterator, so the chosen one is found by
                // stepping from the first.
                std::advance(it, static_cast<long>(pick(table->ops().size())));
                json args = json::array();
                // The number of arguments ignores what the operation takes, so wrong counts are
                // tried as well as wrong types.
                const int n = static_cast<int>(rng.randi_range(0, 4));
                for (int k = 0; k < n; ++k) args.push_back(values[pick(values.size())]);
                // An indent of -1 keeps the call on one line. By default dump throws on broken
                // UTF-8; the replace handler writes a substitute character instead.
                line = json{
                    {"cmd", "call"},
                    {"service", table->service()},
                    {"op", it->first},
                    {"args",
                     args}}.dump(-1, ' ', false, json::error_handler_t::replace);
                break;
            }
        }
        // Blank lines rightly get no answer, which ask would report as a failure, so they are
        // skipped.
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        ask(line);
    }
    // After all the random lines the session must still carry out an ordinary command.
    EXPECT_EQ(ask(R"({"cmd":"get","field":"level"})").value("ok", false), true);
}

// The console's device clock reaches the game: a new game without a seed takes it from that
// clock, so the same script gives the same game on every run and every machine.
TEST_F(ConsoleTest, ANewGameWithoutASeedTakesItFromTheConsoleClock) {
    // Moves the console's clock before the new game, so the seed depends on a time the script has
    // set.
    ask(R"({"cmd":"advance","seconds":2.5})");
    ASSERT_EQ(ask(R"({"cmd":"new_game"})").value("ok", false), true);
    // Repeats the seed's formula: unix time in whole milliseconds, combined by exclusive or with
    // the clock's ticks. It can be worked out after new_game because no command has moved the
    // clock since.
    const int64_t unix_ms = static_cast<int64_t>(session.clock().unix_time() * 1000.0);
    EXPECT_EQ(field("rng_seed"), unix_ms ^ session.clock().ticks_msec());

    NullLog other_log;
    // A second session with its own clock gets the same two commands. They go to handle directly
    // because ask talks only to the fixture's console.
    Session other{other_log, 7};
    Console other_console{other};
    other_console.handle(R"({"cmd":"advance","seconds":2.5})");
    other_console.handle(R"({"cmd":"new_game"})");
    EXPECT_EQ(other.state().data().rng_seed, session.state().data().rng_seed);
    // Equal seeds are not enough: the whole game must match, so nothing else in a new game may
    // come from the real time or the machine.
    EXPECT_EQ(other.state().data(), session.state().data());
}

}  // namespace
}  // namespace dvl::sim
