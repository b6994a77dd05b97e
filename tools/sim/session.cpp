/*
 * Sets up a data directory, builds a game on a manually driven platform around it, and collects
 * advert outcomes. The directory comes first, so one that cannot be used throws before any game
 * exists. Interstitial ends arrive by signal and wait as JSON records until take_finished()
 * collects them.
 */
#include "sim/session.h"

#include <fmt/format.h>
#include <stdlib.h>

#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include "game/core_access.h"
#include "game/game_state.h"
#include "services/save_manager.h"

namespace dvl::sim {

namespace fs = std::filesystem;

DataDir::DataDir(const fs::path& wanted) {
    std::error_code ec;
    if (!wanted.empty()) {
        fs::create_directories(wanted, ec);
        // This test decides, not the error from the creation above, so a directory that already
        // exists is accepted.
        if (!fs::is_directory(wanted, ec)) {
            throw std::runtime_error(
                fmt::format("cannot use \"{}\" as the data directory", wanted.string()));
        }
        path_ = wanted;
        return;
    }
    const fs::path base = fs::temp_directory_path(ec);
    std::string pattern = ((ec ? fs::path("/tmp") : base) / "dvorlavka-sim-XXXXXX").string();
    // mkdtemp() replaces the X characters in place, so on success pattern holds the real directory
    // name.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error(
            fmt::format("cannot make a temporary data directory from \"{}\"", pattern));
    }
    path_ = pattern;
    temporary_ = true;
}

DataDir::~DataDir() {
    if (!temporary_) return;
    std::error_code ec;
    // Passing ec keeps a failed removal from throwing out of the destructor.
    fs::remove_all(path_, ec);
}

Session::Session(Log& log, int64_t seed, const fs::path& data_dir)
    : dir_(data_dir),
      platform_{clock_,
                scheduler_,
                log,
                dir_.path(),
                /*debug_build=*/false,
                /*ad_sdk=*/nullptr,
                posix_file_store(),
                /*save_in_background=*/false},
      game_(platform_) {
    // An interstitial has no callback; its end is noted from the service's signal. The stub
    // always shows it, and a shown one records today as the last interstitial day.
    interstitial_done_connection_ = game_.ads()->interstitial_finished.connect([this] {
        // The request number is read when the signal fires, so it must be stored before then.
        record_finished(
            {{"op", "show_interstitial"},
             {"request", interstitial_request_},
             {"shown", state().data(CORE).last_interstitial_day == state().data(CORE).day}});
    });
    new_game(seed);
}

Session::~Session() = default;

void Session::new_game(int64_t seed) {
    game_.state().new_game(seed);
}

std::vector<nlohmann::json> Session::take_finished() {
    // Leaves the queue empty, so each outcome is handed out once.
    return std::exchange(finished_, {});
}

}  // namespace dvl::sim
