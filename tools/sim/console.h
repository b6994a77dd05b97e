#pragma once

#include <iosfwd>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/session.h"

namespace dvl::sim {

// The script console: one JSON command per line in, one JSON answer per line out.
//
//   {"cmd":"new_game","seed":42}                              -> {"ok":true}
//   {"cmd":"call","service":"GameState","op":"get_price","args":["milk"]}
//                                                             -> {"ok":true,"result":...}
//   {"cmd":"get","field":"money"}                             -> {"ok":true,"value":...}
//   {"cmd":"serialize"}                                       -> {"ok":true,"result":{meta,game}}
//   {"cmd":"deserialize","data":{...}}                        -> {"ok":true}
//   {"cmd":"flush"}                                           -> {"ok":true,"ran":N}
//   {"cmd":"advance","seconds":1.4}                           -> {"ok":true,"fired":N}
//   {"cmd":"autoplay","days":365}                             -> {"ok":true,"played":N}
//   {"cmd":"ops"} or {"cmd":"ops","service":"Econ"}           -> {"ok":true,"result":{...}}
//
// Whatever a line holds, the answer is one line; a line that cannot be carried out answers
// {"ok":false,"error":"..."} and the session goes on. An answer during whose command an
// advert ended also carries "finished": [{"op", "request", ...}, ...].
//
// The interface ends a frame after every event it handles; this console does not, so that a
// script sees the work that waits for the end of the frame (the day's autosave, above all)
// and chooses when it runs: "flush" runs it, and "advance" runs it after each timer it fires.
class Console {
  public:
    explicit Console(Session& session) : session_(session) {}

    // The answer to one line, or nothing for a blank line.
    std::optional<std::string> handle(std::string_view line);
    // Answers every line until the input ends, flushing after each answer.
    void run(std::istream& in, std::ostream& out);
    // Plays a script file of console lines, as a tool or a test prepares a game with it, then
    // runs the work left for the end of the frame. The first line refused stops it: answers
    // why ("script line 3 failed (prep.jsonl): {...}"), or nothing when every line was accepted.
    std::optional<std::string> run_script(const std::string& path);

  private:
    using ojson = nlohmann::ordered_json;
    // A top-level command: its name, the keys it takes besides "cmd", and what runs it.
    struct Command {
        std::string_view name;
        std::vector<std::string_view> keys;
        nlohmann::json (Console::*run)(const ojson& command);
    };
    static const std::vector<Command>& commands();
    static const Command* find_command(std::string_view name);
    static std::string command_names();

    nlohmann::json _new_game(const ojson& command);
    nlohmann::json _call(const ojson& command);
    nlohmann::json _get(const ojson& command);
    nlohmann::json _serialize(const ojson& command);
    nlohmann::json _deserialize(const ojson& command);
    nlohmann::json _flush(const ojson& command);
    nlohmann::json _advance(const ojson& command);
    nlohmann::json _autoplay(const ojson& command);
    nlohmann::json _ops(const ojson& command);

    // Loads a save object into the game as loading the save file does; throws CallError with
    // the reason when the data is unusable.
    void load(const nlohmann::json& data);

    Session& session_;
};

}  // namespace dvl::sim
