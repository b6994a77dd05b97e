// Runs the built dvorlavka-sim the way scripts use it: through its standard streams and exit
// status.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// A status of -1 means that no exit code was obtained: the pipe did not open or the command did
// not exit normally. The tests expect 0, 1 or 2, so -1 fails each of their checks.
struct ToolRun {
    int status = -1;
    std::string out;
};

// Runs the tool with a shell command line after it; standard error is dropped.
ToolRun run(const std::string& args) {
    // Quotes guard the binary's path against spaces, but args goes to the shell as it is. That is
    // what lets a test write a redirection such as < /dev/null, and it leaves the quoting of paths
    // inside args to the caller.
    const std::string command = std::string("'") + DVL_SIM_BINARY + "' " + args + " 2>/dev/null";
    ToolRun r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    // Output is read to its end before pclose, so a tool that writes more than the pipe holds is
    // not cut short. Appending by count keeps zero bytes too.
    std::size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.out.append(buffer, n);
    const int raw = pclose(pipe);
    // pclose gives a wait status, not the exit code itself, so the code has to be unpacked and
    // holds only after a normal exit.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

// A final newline adds no empty last element, so the size equals the number of printed lines. A
// blank line in the middle would be kept as an empty string.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Gives each test a directory of its own, made before the test body and removed with all its
// contents after it.
class ToolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id separates test binaries running at the same time, and the test name
        // separates the tests within one process.
        dir = std::filesystem::temp_directory_path() /
              ("dvl_sim_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Each call writes the same script.jsonl, so a second script replaces the first and must be
    // written only after the run that reads the first has ended. The temporary stream closes at
    // the end of its statement, so the file is complete when the path is returned.
    std::string write_script(const std::string& text) {
        const auto path = dir / "script.jsonl";
        std::ofstream(path) << text;
        return path.string();
    }

    std::filesystem::path dir;
};

// Eight lines that give seven answers, because the blank one gets none. The broken line is
// answers[2], and the day read after next_day is answers[5].
const char* const SESSION =
    R"({"cmd":"new_game","seed":77}
{"cmd":"call","service":"SupplierManager","op":"quick_order","args":["milk",50]}
this is not json

{"cmd":"call","service":"EconomyManager","op":"simulate_day","args":[]}
{"cmd":"call","service":"EconomyManager","op":"next_day"}
{"cmd":"get","field":"day"}
{"cmd":"serialize"})";

TEST_F(ToolTest, ScriptFromFileOrStandardInputAnswersEveryLine) {
    const std::string script = write_script(SESSION);
    const ToolRun from_file = run("--script '" + script + "'");
    EXPECT_EQ(from_file.status, 0);
    const std::vector<std::string> answers = lines_of(from_file.out);
    ASSERT_EQ(answers.size(), 7u) << from_file.out;
    EXPECT_EQ(json::parse(answers[2])["ok"], false);
    EXPECT_EQ(json::parse(answers[5]), json({{"ok", true}, {"value", 2}}));

    // Same seed and script: byte-identical output, run after run, from either source.
    EXPECT_EQ(run("--script '" + script + "'").out, from_file.out);
    EXPECT_EQ(run("< '" + script + "'").out, from_file.out);
}

TEST_F(ToolTest, ExitsZeroAtTheEndOfAnyInput) {
    EXPECT_EQ(run("< /dev/null").status, 0);
    // Input that is no command at all: each answer must be an error, yet the exit status stays 0,
    // since a bad line is reported in its answer and not through the status.
    const std::string junk = write_script(std::string("\x01\x02{{{\n[]\n\"\xff\xfe\"\n", 11));
    const ToolRun r = run("--script '" + junk + "'");
    EXPECT_EQ(r.status, 0);
    for (const std::string& line : lines_of(r.out)) EXPECT_EQ(json::parse(line)["ok"], false);
}

TEST_F(ToolTest, FlushSavesTheDayInTheDataDirectoryForTheNextRun) {
    const std::filesystem::path saves = dir / "saves";
    const std::filesystem::path save_file = saves / "dvorlavka_save.json";
    // The save is asked for before and after the flush: answers[2] must say there is none yet and
    // answers[4] that there is one. answers[5] keeps the money for comparison with the second run.
    const std::string day = write_script(
        R"({"cmd":"call","service":"SupplierManager","op":"quick_order","args":["milk",50]}
{"cmd":"call","service":"EconomyManager","op":"simulate_day"}
{"cmd":"call","service":"SaveManager","op":"has_save"}
{"cmd":"flush"}
{"cmd":"call","service":"SaveManager","op":"has_save"}
{"cmd":"get","field":"money"})");
    const ToolRun first = run("--data-dir '" + saves.string() + "' --script '" + day + "'");
    ASSERT_EQ(first.status, 0);
    const std::vector<std::string> answers = lines_of(first.out);
    ASSERT_EQ(answers.size(), 6u) << first.out;
    EXPECT_EQ(json::parse(answers[2])["result"], false);
    EXPECT_EQ(json::parse(answers[4])["result"], true);
    ASSERT_TRUE(std::filesystem::exists(save_file));
    std::ifstream in(save_file);
    const json on_disk = json::parse(in);
    EXPECT_EQ(on_disk["game"]["day"], 1);
    // The day was simulated but next_day was not called, so the file holds day 1 in phase 1.
    EXPECT_EQ(on_disk["game"]["phase"], 1);

    const std::string load = write_script(
        R"({"cmd":"call","service":"SaveManager","op":"load_game"}
{"cmd":"get","field":"money"})");
    // A new process shares nothing with the first but the data directory, so equal money can only
    // have come through the save file.
    const ToolRun second = run("--data-dir '" + saves.string() + "' < '" + load + "'");
    const std::vector<std::string> loaded = lines_of(second.out);
    ASSERT_EQ(loaded.size(), 2u) << second.out;
    EXPECT_EQ(json::parse(loaded[0])["result"], true);
    EXPECT_EQ(json::parse(loaded[1]), json::parse(answers[5]));

    // A data directory that cannot be made stops the run before any command.
    std::ofstream(dir / "plain") << "x";
    // "plain" is a regular file, so no directory can be made below it.
    EXPECT_EQ(run("--data-dir '" + (dir / "plain" / "below").string() + "' < /dev/null").status, 1);
}

TEST_F(ToolTest, AutoplayPrintsOneLinePerDayAndASummary) {
    const ToolRun r = run("--autoplay 12 --seed 3");
    ASSERT_EQ(r.status, 0);
    const std::vector<std::string> lines = lines_of(r.out);
    // Twelve days and the summary make 13 lines, with day i + 1 at index i.
    ASSERT_EQ(lines.size(), 13u);
    for (int i = 0; i < 12; ++i) {
        const json day = json::parse(lines[i]);
        EXPECT_EQ(day["day"], i + 1);
        for (const char* key :
             {"money", "revenue", "profit", "level", "reputation", "market_share", "spoilage"}) {
            EXPECT_TRUE(day[key].is_number()) << key << " in " << lines[i];
        }
    }
    const json summary = json::parse(lines.back());
    EXPECT_EQ(summary["summary"], true);
    EXPECT_EQ(summary["days"], 12);
    EXPECT_EQ(summary["money"], json::parse(lines[11])["money"]);
    // A steady strategy sells something and keeps the store stocked.
    EXPECT_GT(summary["revenue"].get<double>(), 0.0);
    EXPECT_GT(summary["orders"].get<int>(), 0);

    EXPECT_EQ(run("--autoplay 12 --seed 3").out, r.out);
}

TEST_F(ToolTest, AutoplayCsvHasAHeaderTheDaysAndASummaryRow) {
    const ToolRun csv = run("--autoplay 5 --csv --seed 3");
    ASSERT_EQ(csv.status, 0);
    const std::vector<std::string> rows = lines_of(csv.out);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0], "day,money,revenue,profit,level,reputation,market_share,spoilage");
    // rfind with position 0 looks only at the start of the row, so a result of 0 means that the
    // row begins with this text.
    EXPECT_EQ(rows[1].rfind("1,", 0), 0u);
    EXPECT_EQ(rows[6].rfind("summary,", 0), 0u);
    // Eight columns need seven commas, and the summary row has to fill the same width as the days.
    for (const std::string& row : rows) EXPECT_EQ(std::count(row.begin(), row.end(), ','), 7);

    // The same days as the JSON lines.
    const std::vector<std::string> json_lines = lines_of(run("--autoplay 5 --seed 3").out);
    // The JSON output has no header, so day 5 is at index 4 there and at index 5 among the CSV
    // rows.
    const json day5 = json::parse(json_lines[4]);
    char money[64];
    // The CSV rounds money to two decimals. The comma at the end makes the whole cell match:
    // 1234.5 must appear as "5,1234.50,".
    std::snprintf(money, sizeof money, "5,%.2f,", day5["money"].get<double>());
    EXPECT_EQ(rows[5].rfind(money, 0), 0u) << rows[5];
}

TEST_F(ToolTest, HelpAndBadFlags) {
    const ToolRun help = run("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* topic :
         {"--script", "--autoplay", "--seed", "--csv", "--data-dir", "new_game", "call", "get",
          "serialize", "deserialize", "flush", "advance", "finished"}) {
        EXPECT_NE(help.out.find(topic), std::string::npos) << topic;
    }
    // Status 2 marks a command line that cannot be understood, with nothing on standard output.
    // Status 1, checked last, marks a correct command line whose script file is missing.
    const ToolRun bad = run("--frobnicate");
    EXPECT_EQ(bad.status, 2);
    EXPECT_TRUE(bad.out.empty());
    EXPECT_EQ(run("--autoplay").status, 2);
    EXPECT_EQ(run("--script '" + (dir / "missing.jsonl").string() + "'").status, 1);
}

}  // namespace
