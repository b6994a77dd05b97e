#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dvl::sim {

// What the command line asked for.
struct Options {
    enum class Mode { SCRIPT, AUTOPLAY, HELP };
    Mode mode = Mode::SCRIPT;
    // Empty reads the commands from standard input.
    std::string script;
    int days = 0;
    // The autoplay game's seed, and the script's game before its first new_game.
    int64_t seed = 1;
    bool csv = false;
    // Service log lines go to standard error; otherwise nowhere.
    bool log = false;
    // Where the script's save files go; empty makes a temporary directory for the run.
    std::string data_dir;
};

// The options, or the reason the command line is wrong in `error`.
struct ParsedOptions {
    std::optional<Options> options;
    std::string error;
};

ParsedOptions parse_options(const std::vector<std::string>& args);

// The --help text.
const char* usage();

// The largest autoplay a command line may ask for: some forty game years.
inline constexpr int AUTOPLAY_MAX_DAYS = 15000;

}  // namespace dvl::sim
