// The console's save files and adverts: serialize and deserialize, the end of the frame that
// runs the autosave, and the timers that end the stub adverts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/log.h"
#include "services/save_manager.h"
#include "sim/console.h"
#include "sim/session.h"

namespace dvl::sim {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// A console on a session whose data directory the test chooses and inspects.
class SaveAdsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("dvl_sim_saves_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        open_session();
    }
    void TearDown() override {
        console.reset();
        session.reset();
        fs::remove_all(dir);
    }

    // A fresh session on the same data directory, as the next run of the tool would be.
    void open_session() {
        console.reset();
        session.reset();
        session = std::make_unique<Session>(log, 7, dir);
        console = std::make_unique<Console>(*session);
    }

    json ask(const std::string& line) {
        const std::optional<std::string> answer = console->handle(line);
        EXPECT_TRUE(answer.has_value()) << line;
        return answer ? json::parse(*answer) : json();
    }
    json ok(const std::string& line) {
        json j = ask(line);
        EXPECT_EQ(j.value("ok", false), true) << line << " -> " << j.dump();
        return j;
    }
    json call(const std::string& service, const std::string& op, json args = json::array()) {
        return ok(json{{"cmd", "call"}, {"service", service}, {"op", op}, {"args", args}}.dump())
            .value("result", json());
    }
    json field(const std::string& key) {
        return ok(R"({"cmd":"get","field":")" + key + R"("})").value("value", json());
    }
    // One morning and its day: an order, the day, the report.
    void play_day() {
        call("SupplierManager", "quick_order", {"milk", 30});
        call("EconomyManager", "simulate_day");
    }

    fs::path save_file() const { return dir / SaveManager::SAVE_FILE; }

    MemoryLog log;
    fs::path dir;
    std::unique_ptr<Session> session;
    std::unique_ptr<Console> console;
};

TEST_F(SaveAdsTest, SerializedGameLoadsBackAndEveryLoadPlaysOnAlike) {
    play_day();
    call("EconomyManager", "next_day");
    call("StaffManager", "hire", {"cand_2"});
    const json saved = ok(R"({"cmd":"serialize"})")["result"];
    ASSERT_TRUE(saved["game"].is_object());
    const std::string load = json{{"cmd", "deserialize"}, {"data", saved}}.dump();

    // Another game in between, then the saved one back: every field as it was saved. The
    // generator alone has moved on, since a load draws new staff candidates from it.
    ok(R"({"cmd":"new_game","seed":999})");
    EXPECT_NE(ok(R"({"cmd":"serialize"})")["result"]["game"]["money"], saved["game"]["money"]);
    EXPECT_EQ(ok(load), json({{"ok", true}}));
    json loaded = ok(R"({"cmd":"serialize"})")["result"];
    EXPECT_EQ(loaded["meta"], saved["meta"]);
    for (const auto& [key, value] : saved["game"].items()) {
        if (key != "rng_state") {
            EXPECT_EQ(loaded["game"][key], value) << key;
        }
    }

    // Whoever loads that save plays the same days from it.
    const std::vector<std::string> days_after = {
        R"({"cmd":"call","service":"StaffManager","op":"get_candidates"})",
        R"({"cmd":"call","service":"SupplierManager","op":"quick_order","args":["bread",40]})",
        R"({"cmd":"call","service":"EconomyManager","op":"simulate_day"})",
        R"({"cmd":"call","service":"EconomyManager","op":"next_day"})",
        R"({"cmd":"serialize"})",
    };
    std::vector<json> first;
    for (const std::string& line : days_after) first.push_back(ok(line));
    ok(load);
    for (std::size_t i = 0; i < days_after.size(); ++i) {
        EXPECT_EQ(ok(days_after[i]), first[i]) << days_after[i];
    }
}

TEST_F(SaveAdsTest, TheDaysAutosaveWaitsForTheEndOfTheFrame) {
    play_day();
    ASSERT_EQ(field("phase"), 1);
    // The report is ready, but the frame has not ended: nothing on disk yet.
    EXPECT_FALSE(fs::exists(save_file()));
    EXPECT_GE(ok(R"({"cmd":"flush"})")["ran"].get<int>(), 1);
    ASSERT_TRUE(fs::exists(save_file()));
    EXPECT_FALSE(fs::exists(fs::path(save_file()).concat(SaveManager::TEMP_SUFFIX)));
    EXPECT_EQ(call("SaveManager", "autosave_day"), 1);
    // The file holds what serialize shows now, the time of the save included.
    const json on_disk = SaveManager::read_json_file(save_file());
    EXPECT_EQ(on_disk, ok(R"({"cmd":"serialize"})")["result"]);
    // Nothing is left for a second end of frame.
    EXPECT_EQ(ok(R"({"cmd":"flush"})")["ran"], 0);

    // The next run on the same directory finds the save and continues from it.
    const json money = field("money");
    open_session();
    EXPECT_EQ(call("SaveManager", "has_save"), true);
    EXPECT_EQ(call("SaveManager", "get_save_meta")["day"], 1);
    EXPECT_EQ(call("SaveManager", "load_game"), true);
    EXPECT_EQ(field("money"), money);
    EXPECT_EQ(field("day_report")["day"], 1);
}

TEST_F(SaveAdsTest, DeserializeAnnouncesTheLoadedGameAsALoadDoes) {
    play_day();
    const json saved = ok(R"({"cmd":"serialize"})")["result"];
    ok(R"({"cmd":"new_game","seed":3})");
    ok(R"({"cmd":"flush"})");
    ASSERT_FALSE(fs::exists(save_file()));

    // The interface settings file wins over the settings in the save, as on a load.
    std::ofstream(dir / SaveManager::SETTINGS_FILE) << R"({"theme":"light"})";
    ok(json{{"cmd", "deserialize"}, {"data", saved}}.dump());
    EXPECT_EQ(field("settings")["theme"], "light");
    // The loaded game is in its REPORT phase, so the end of the frame saves it.
    ok(R"({"cmd":"flush"})");
    EXPECT_TRUE(fs::exists(save_file()));

    // A refused load leaves the game as it was.
    const json before = ok(R"({"cmd":"serialize"})")["result"];
    EXPECT_EQ(ask(R"({"cmd":"deserialize","data":{"game":"broken"}})")["ok"], false);
    EXPECT_EQ(ok(R"({"cmd":"serialize"})")["result"], before);
}

TEST_F(SaveAdsTest, StubRewardedVideoEndsOnlyWhenItsTimeHasPassed) {
    const double xp = field("xp").get<double>();
    EXPECT_EQ(call("AdManager", "uses_real_ads"), false);
    EXPECT_EQ(call("AdManager", "show_rewarded", {"double_revenue"}),
              json({{"started", true}, {"request", 1}}));
    // One advert at a time: a second request is refused and never ends.
    EXPECT_EQ(call("AdManager", "show_rewarded", {"fast_delivery"}),
              json({{"started", false}, {"request", 2}}));
    EXPECT_EQ(call("AdManager", "show_interstitial", {true})["started"], false);

    EXPECT_EQ(ok(R"({"cmd":"advance","seconds":1.0})"), json({{"ok", true}, {"fired", 0}}));
    EXPECT_EQ(call("AdManager", "is_rewarded_busy"), true);
    EXPECT_EQ(ok(R"({"cmd":"flush"})"), json({{"ok", true}, {"ran", 0}}));
    EXPECT_EQ(field("xp"), xp);

    const json done = ok(R"({"cmd":"advance","seconds":0.4})");
    EXPECT_EQ(done["fired"], 1);
    EXPECT_EQ(done["finished"], json::parse(R"([{"op":"show_rewarded","request":1,
                                               "reason":"double_revenue","success":true}])"));
    EXPECT_EQ(call("AdManager", "is_rewarded_busy"), false);
    EXPECT_EQ(field("xp").get<double>(), xp + 25.0);
    EXPECT_EQ(field("ads_watched_total"), 1);
    // The outcome is told once.
    EXPECT_FALSE(ok(R"({"cmd":"advance","seconds":10})").contains("finished"));
}

TEST_F(SaveAdsTest, StubInterstitialEndsAfterTwoSecondsAndStartsTheCooldown) {
    for (int day = 1; day < 5; ++day) {
        play_day();
        call("EconomyManager", "next_day");
    }
    ASSERT_EQ(field("day"), 5);
    EXPECT_EQ(call("AdManager", "can_show_interstitial"), true);
    EXPECT_EQ(call("AdManager", "show_interstitial")["started"], true);
    EXPECT_FALSE(ok(R"({"cmd":"advance","seconds":1.9})").contains("finished"));
    EXPECT_EQ(ok(R"({"cmd":"advance","seconds":0.1})")["finished"],
              json::parse(R"([{"op":"show_interstitial","request":1,"shown":true}])"));
    EXPECT_EQ(field("last_interstitial_day"), 5);
    EXPECT_EQ(call("AdManager", "can_show_interstitial"), false);
    EXPECT_EQ(call("AdManager", "show_interstitial")["started"], false);
}

TEST(SessionDataDir, ATemporaryDirectoryGoesAwayWithTheSessionANamedOneStays) {
    NullLog log;
    fs::path temporary;
    {
        Session session(log, 1);
        temporary = session.data_dir();
        EXPECT_TRUE(fs::is_directory(temporary));
        EXPECT_TRUE(session.save().save_game());
    }
    EXPECT_FALSE(fs::exists(temporary));

    const fs::path named =
        fs::temp_directory_path() / ("dvl_sim_named_" + std::to_string(::getpid())) / "nested";
    {
        Session session(log, 1, named);
        EXPECT_TRUE(session.save().save_game());
    }
    EXPECT_TRUE(fs::exists(named / SaveManager::SAVE_FILE));
    fs::remove_all(named.parent_path());

    // A data directory that cannot be made is refused before any game starts.
    const fs::path file =
        fs::temp_directory_path() / ("dvl_sim_file_" + std::to_string(::getpid()));
    std::ofstream(file) << "x";
    EXPECT_THROW(Session(log, 1, file / "below"), std::runtime_error);
    fs::remove(file);
}

}  // namespace
}  // namespace dvl::sim
