/*
 * Checks how parse_options turns a list of arguments into either filled options or an error text.
 * One test reads the fields for each mode, defaults included; the other feeds bad command lines
 * and looks for the reason in the error. No game is started and no file is opened, so file names
 * here need not exist.
 */
#include "sim/cli.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dvl::sim {
namespace {

using Args = std::vector<std::string>;

TEST(CommandLine, ReadsEachMode) {
    // With no arguments the mode is SCRIPT with an empty script name and seed 1.
    const ParsedOptions script = parse_options({});
    ASSERT_TRUE(script.options);
    EXPECT_EQ(script.options->mode, Options::Mode::SCRIPT);
    EXPECT_TRUE(script.options->script.empty());
    EXPECT_EQ(script.options->seed, 1);

    // The word after --seed is taken as its value, so "-5" is a number here and not an unknown
    // option.
    const ParsedOptions file = parse_options({"--script", "day.jsonl", "--seed", "-5", "--log"});
    ASSERT_TRUE(file.options);
    EXPECT_EQ(file.options->script, "day.jsonl");
    EXPECT_EQ(file.options->seed, -5);
    EXPECT_TRUE(file.options->log);
    EXPECT_TRUE(file.options->data_dir.empty());

    const ParsedOptions saves = parse_options({"--data-dir", "saves/run 1"});
    ASSERT_TRUE(saves.options);
    EXPECT_EQ(saves.options->data_dir, "saves/run 1");

    const ParsedOptions play = parse_options({"--csv", "--autoplay", "3650", "--seed", "9"});
    ASSERT_TRUE(play.options);
    EXPECT_EQ(play.options->mode, Options::Mode::AUTOPLAY);
    EXPECT_EQ(play.options->days, 3650);
    EXPECT_EQ(play.options->seed, 9);
    EXPECT_TRUE(play.options->csv);

    // Help wins over the unknown option that follows it, so the result is options and not an
    // error.
    const ParsedOptions help = parse_options({"--seed", "3", "-h", "--bogus"});
    ASSERT_TRUE(help.options);
    EXPECT_EQ(help.options->mode, Options::Mode::HELP);
}

TEST(CommandLine, BadFlagsAreNamed) {
    struct Case {
        Args args;
        const char* reason;
    };
    // Each reason is only a part of the expected error. Numbers must be whole and use up the
    // entire word: "5x" and "1.5" are refused. An empty directory name counts as a missing one.
    const Case cases[] = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"extra.jsonl"}, "unknown option \"extra.jsonl\""},
        {{"--script"}, "--script needs a file name"},
        {{"--autoplay"}, "--autoplay needs a number of days"},
        {{"--autoplay", "ten"}, "got \"ten\""},
        {{"--autoplay", "-1"}, "from 0 to"},
        {{"--autoplay", "99999999"}, "from 0 to"},
        {{"--autoplay", "5x"}, "got \"5x\""},
        {{"--seed"}, "--seed needs a number"},
        {{"--seed", "1.5"}, "whole number"},
        {{"--csv"}, "--csv only applies to --autoplay"},
        {{"--autoplay", "3", "--script", "a"}, "cannot be used together"},
        {{"--data-dir"}, "--data-dir needs a directory"},
        {{"--data-dir", ""}, "--data-dir needs a directory"},
        {{"--autoplay", "3", "--data-dir", "d"}, "does not apply to --autoplay"},
    };
    for (const Case& c : cases) {
        const ParsedOptions parsed = parse_options(c.args);
        EXPECT_FALSE(parsed.options) << c.reason;
        EXPECT_NE(parsed.error.find(c.reason), std::string::npos) << parsed.error;
    }
}

}  // namespace
}  // namespace dvl::sim
