#pragma once
// A game prepared by one of the console scripts the tests and the pictures use, and the save
// of it, to put the game back as prepared after a timed action changed it.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/log.h"
#include "services/game.h"
#include "services/save_manager.h"
#include "sim/console.h"
#include "sim/session.h"

namespace dvl::bench {

struct ScriptedGame {
    NullLog log;
    sim::Session session{log, 1};
    sim::Console console{session};
    std::string snapshot;
    // Why the game could not be prepared as the benchmark needs it; empty when it was.
    std::string error;

    // Without a script, the session's own new game.
    explicit ScriptedGame(const char* script = nullptr) {
        if (script != nullptr) error = console.run_script(script).value_or(std::string());
        const nlohmann::json saved =
            nlohmann::json::parse(*console.handle(R"({"cmd":"serialize"})"));
        snapshot = nlohmann::json{{"cmd", "deserialize"}, {"data", saved["result"]}}.dump();
    }
    Game& game() { return session.game(); }
    // Loads the prepared game again, as loading its save does.
    bool restore() {
        const std::optional<std::string> answer = console.handle(snapshot);
        return answer && nlohmann::json::parse(*answer).value("ok", false);
    }
    // False, with the reason given to the benchmark, when the game is not as it needs.
    bool ready(benchmark::State& state) const {
        if (error.empty()) return true;
        state.SkipWithError(error.c_str());
        return false;
    }
};

// A game whose data directory holds no save, or the save of day 12 that the menu's script
// leaves; one of each for every benchmark of the way in and the settings.
struct Day12Game : ScriptedGame {
    explicit Day12Game(bool saved)
        : ScriptedGame(saved ? DVL_SOURCE_DIR "/tests/app/data/menu_day12.jsonl" : nullptr) {
        if (saved && error.empty() && session.save().get_save_meta().day != 12)
            error = "the script left no save of day 12";
    }
};

inline Day12Game& day12_game(bool saved) {
    static Day12Game fresh(false);
    static Day12Game played(true);
    return saved ? played : fresh;
}

}  // namespace dvl::bench
