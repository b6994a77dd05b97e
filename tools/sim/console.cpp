/*
 * Drives a game session from lines of text. Each line is parsed as JSON, matched to a row of the
 * command table, checked for keys that row does not list and passed to the member function it
 * names, whose result becomes the one-line answer. Handlers refuse by throwing CallError, and
 * `handle` turns that into the "ok": false answer. The session is the state the commands share, so
 * each one acts on what earlier lines left behind. `run` carries on after a refusal, while
 * `run_script` stops at the first.
 */
#include "sim/console.h"
#include "core/bounds.h"
#include "core/json_parse.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <fstream>
#include <istream>
#include <ostream>

#include "game/serialize.h"
#include "services/save_manager.h"
#include "sim/autoplay.h"
#include "sim/cli.h"
#include "sim/fields.h"
#include "sim/op_table.h"

namespace dvl::sim {

using nlohmann::json;
using ojson = nlohmann::ordered_json;

namespace {

// What a load that cannot use the data tells the save service's listeners.
constexpr std::string_view UNUSABLE_SAVE = "Не удалось разобрать сохранение";
std::string join(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// Rejects keys a command does not take, so a typo ("sed" for "seed") is not silently ignored.
void check_keys(const ojson& command, std::string_view cmd,
                const std::vector<std::string_view>& allowed) {
    for (auto it = command.begin(); it != command.end(); ++it) {
        if (it.key() == "cmd") continue;
        bool known = false;
        for (std::string_view a : allowed) known = known || it.key() == a;
        if (!known)
            throw CallError(fmt::format("{}: unknown key \"{}\"", cmd, shown_name(it.key())));
    }
}

// The reference points into `command`, so it is good only while that object lives. A missing key
// and a value of the wrong type are refused with different messages.
const std::string& text_key(const ojson& command, std::string_view cmd, const char* key) {
    auto it = command.find(key);
    if (it == command.end()) throw CallError(fmt::format("{}: missing \"{}\"", cmd, key));
    if (!it->is_string()) {
        throw CallError(
            fmt::format("{}: \"{}\" must be a text, got {}", cmd, key, show_value(*it)));
    }
    return it->get_ref<const std::string&>();
}

const OpTable& table_for(std::string_view service) {
    if (const OpTable* table = find_table(service)) return *table;
    throw CallError(
        fmt::format("unknown service \"{}\"; known: {}", shown_name(service), join(table_names())));
}

// Seconds for "advance": a number, 0 or more.
double seconds_key(const ojson& command) {
    auto it = command.find("seconds");
    if (it == command.end()) throw CallError("advance: missing \"seconds\"");
    // Anything that is not a number becomes -1, so the one test below refuses it along with real
    // negatives: 1.4 passes, the text "1.4" does not. The negated comparison also catches NaN,
    // which an ordinary `seconds < 0` would let by.
    const double seconds = it->is_number() ? it->get<double>() : -1.0;
    if (!(seconds >= 0.0) || !std::isfinite(seconds)) {
        throw CallError(
            fmt::format("advance: \"seconds\" must be a number of seconds, 0 or more, got {}",
                        show_value(*it)));
    }
    return seconds;
}

json ops_listing(const OpTable& table) {
    json list = json::array();
    for (const auto& [name, op] : table.ops()) list.push_back(op.signature());
    return list;
}

}  // namespace

// Each way through the try block leaves one object in `answer`: the handler's, a refusal or an
// internal error. Nothing here undoes what a command had already changed before it threw.
std::optional<std::string> Console::handle(std::string_view line) {
    if (line.find_first_not_of(" \t\r\n") == std::string_view::npos) return std::nullopt;
    json answer;
    try {
        // A line may carry a whole save; it is held to the depth of the game's own files.
        UntrustedJson<ojson> parsed = parse_untrusted<ojson>(line);
        if (!parsed.value) {
            // A syntax error, a number too large for a double, or nesting too deep. Keep the
            // parser's position and reason, without its internal error number.
            std::string what = parsed.error;
            // Cuts a prefix such as "[json.exception.parse_error.101] " and keeps what follows; a
            // message without "] " is kept whole.
            if (auto pos = what.find("] "); pos != std::string::npos) what = what.substr(pos + 2);
            throw CallError("bad JSON: " + what);
        }
        const ojson command = std::move(*parsed.value);
        if (!command.is_object()) {
            throw CallError(
                fmt::format("a command must be a JSON object, got {}", show_value(command)));
        }
        const std::string cmd = text_key(command, "command", "cmd");
        const Command* entry = find_command(cmd);
        if (!entry) {
            throw CallError(
                fmt::format("unknown command \"{}\"; known: {}", shown_name(cmd), command_names()));
        }
        // Runs before the handler, so a command with a mistyped key is refused before it has
        // changed the game.
        check_keys(command, cmd, entry->keys);
        answer = (this->*(entry->run))(command);
    } catch (const CallError& e) {
        answer = {{"ok", false}, {"error", e.what()}};
    } catch (const std::exception& e) {
        // A fault inside a service; the session goes on, the script learns what happened.
        answer = {{"ok", false}, {"error", fmt::format("internal error: {}", e.what())}};
    }
    // Adverts that ended while this command ran, whatever the command was.
    if (std::vector<json> done = session_.take_finished(); !done.empty()) {
        // Reached after refusals too; `answer` is an object on each path, so the key can be added
        // to it.
        answer["finished"] = std::move(done);
    }
    // An indent of -1 prints without line breaks, and breaks inside texts are escaped, which keeps
    // the answer to one line. Bytes that are not valid UTF-8 are replaced; the default handler
    // would throw, and this call stands outside the try block.
    return answer.dump(-1, ' ', false, json::error_handler_t::replace);
}

// --- The commands ---

const std::vector<Console::Command>& Console::commands() {
    // In the order the error message lists them.
    static const std::vector<Command> table = {
        {"advance", {"seconds"}, &Console::_advance},
        {"autoplay", {"days"}, &Console::_autoplay},
        {"call", {"service", "op", "args"}, &Console::_call},
        {"deserialize", {"data"}, &Console::_deserialize},
        {"flush", {}, &Console::_flush},
        {"get", {"field"}, &Console::_get},
        {"new_game", {"seed"}, &Console::_new_game},
        {"ops", {"service"}, &Console::_ops},
        {"serialize", {}, &Console::_serialize},
    };
    return table;
}

// Null means an unknown name. Otherwise the pointer leads into the static table and stays valid
// for the whole run.
const Console::Command* Console::find_command(std::string_view name) {
    for (const Command& c : commands())
        if (c.name == name) return &c;
    return nullptr;
}

std::string Console::command_names() {
    std::string out;
    for (const Command& c : commands()) out += (out.empty() ? "" : ", ") + std::string(c.name);
    return out;
}

// An absent "seed" and an explicit 0 reach the session as the same value.
json Console::_new_game(const ojson& command) {
    int64_t seed = 0;
    if (auto it = command.find("seed"); it != command.end()) {
        try {
            seed = ArgReader<int64_t>::read(*it);
        } catch (const ArgError& e) {
            throw CallError(
                fmt::format("new_game: \"seed\" {}, got {}", e.what(), show_value(*it)));
        }
    }
    session_.new_game(seed);
    return {{"ok", true}};
}

json Console::_call(const ojson& command) {
    const OpTable& table = table_for(text_key(command, "call", "service"));
    const std::string& name = text_key(command, "call", "op");
    const Op* op = table.find(name);
    if (!op) {
        throw CallError(
            fmt::format("{} has no operation \"{}\"", table.service(), shown_name(name)));
    }
    auto it = command.find("args");
    // Missing "args" count as an empty list, so an operation whose parameters all have defaults
    // can be called without them. Op::run checks the type and the count.
    const ojson args = it == command.end() ? ojson::array() : *it;
    return {{"ok", true}, {"result", op->run(session_, args)}};
}

json Console::_get(const ojson& command) {
    const std::string& field = text_key(command, "get", "field");
    std::optional<json> value = field_value(session_.state(), field);
    if (!value) {
        throw CallError(fmt::format("get: GameState has no saved field \"{}\"; known: {}",
                                    shown_name(field), join(field_keys(session_.state()))));
    }
    return {{"ok", true}, {"value", std::move(*value)}};
}

// What a save made now would write, before it becomes text.
json Console::_serialize(const ojson&) {
    return {{"ok", true},
            {"result", serialize(session_.state(), bounded_amount(session_.clock().unix_time()))}};
}

json Console::_deserialize(const ojson& command) {
    auto it = command.find("data");
    if (it == command.end()) throw CallError("deserialize: missing \"data\"");
    load(json(*it));
    return {{"ok", true}};
}

json Console::_flush(const ojson&) {
    return {{"ok", true}, {"ran", session_.scheduler().run_deferred()}};
}

// The seconds are checked before the scheduler is called, so a refused value leaves the clock
// where it was.
json Console::_advance(const ojson& command) {
    return {{"ok", true}, {"fired", session_.scheduler().advance(seconds_key(command))}};
}

json Console::_autoplay(const ojson& command) {
    auto it = command.find("days");
    if (it == command.end()) throw CallError("autoplay: missing \"days\"");
    // A fraction, even 3.0, is not an integer to the parser and becomes -1, which the range test
    // refuses. An unsigned value too large for int64_t turns negative in the conversion and is
    // refused there as well. What passes is at most 15000, so the later cast to int loses nothing.
    const int64_t days = it->is_number_integer() ? it->get<int64_t>() : -1;
    if (days < 0 || days > AUTOPLAY_MAX_DAYS) {
        throw CallError(
            fmt::format("autoplay: \"days\" must be a whole number from 0 to {}, got {}",
                        AUTOPLAY_MAX_DAYS, show_value(*it)));
    }
    return {{"ok", true}, {"played", play_days(session_.game(), static_cast<int>(days))}};
}

json Console::_ops(const ojson& command) {
    json listing = json::object();
    if (command.contains("service")) {
        const OpTable& table = table_for(text_key(command, "ops", "service"));
        listing[table.service()] = ops_listing(table);
    } else {
        for (const std::string& name : table_names()) {
            // The names come from the same registry that find_table searches, so the pointer is
            // not null here.
            listing[name] = ops_listing(*find_table(name));
        }
    }
    return {{"ok", true}, {"result", std::move(listing)}};
}

void Console::load(const json& data) {
    // Exactly as the save service loads a file once it has read it.
    if (!session_.save().load_data(data)) {
        throw CallError(fmt::format("deserialize: {}", UNUSABLE_SAVE));
    }
}

std::optional<std::string> Console::run_script(const std::string& path) {
    std::ifstream in(path);
    if (!in) return fmt::format("cannot read the script \"{}\"", path);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Blank lines are counted although they get no answer, so the number in the message
        // matches the line in the file.
        ++number;
        const std::optional<std::string> answer = handle(line);
        if (!answer) continue;
        // With exceptions turned off, text that does not parse gives a discarded value, which is
        // not an object and so counts as a failure.
        const nlohmann::json reply = nlohmann::json::parse(*answer, nullptr, false);
        if (!reply.is_object() || !reply.value("ok", false))
            return fmt::format("script line {} failed ({}): {}", number, path, *answer);
    }
    // Reached only when every line was accepted; after a refusal the deferred work is still
    // waiting in the session.
    session_.scheduler().run_deferred();
    return std::nullopt;
}

void Console::run(std::istream& in, std::ostream& out) {
    std::string line;
    while (std::getline(in, line)) {
        if (std::optional<std::string> answer = handle(line)) {
            out << *answer << '\n';
            // Lets a program at the other end of a pipe read this answer before it sends its next
            // line.
            out.flush();
        }
    }
}

}  // namespace dvl::sim
