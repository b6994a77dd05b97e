#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

#include "content/records.h"
#include "game/records.h"
#include "services/supplier_manager.h"

namespace dvl::sim {

// A script's request that cannot be carried out; the message is the answer's "error".
struct CallError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A value that does not fit a parameter; the message says how, e.g. "must be an integer".
struct ArgError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// "GameState.set_price: argument 2 (value) must be a real number, got string \"abc\""
std::string fmt_arg_error(std::string_view op, std::size_t index, std::string_view name,
                          std::string_view type, const nlohmann::ordered_json& value,
                          std::string_view reason);

// A short, printable picture of a script value for error messages.
std::string show_value(const nlohmann::ordered_json& value);
// A name from a script as an error message repeats it: whole when short, else its first
// SHOWN_NAME_MAX bytes (never half a character) and "...", so a huge name gives a short error.
inline constexpr std::size_t SHOWN_NAME_MAX = 60;
std::string shown_name(std::string_view name);

// Turns one script argument into a parameter of type T, or throws ArgError. Script values
// are checked strictly: a text never stands for a number, nor a number for a flag.
template <class T>
struct ArgReader;

template <>
struct ArgReader<int> {
    static constexpr std::string_view type_name = "integer";
    static int read(const nlohmann::ordered_json& v);
};

template <>
struct ArgReader<int64_t> {
    static constexpr std::string_view type_name = "integer";
    static int64_t read(const nlohmann::ordered_json& v);
};

template <>
struct ArgReader<double> {
    static constexpr std::string_view type_name = "real";
    static double read(const nlohmann::ordered_json& v);
};

template <>
struct ArgReader<bool> {
    static constexpr std::string_view type_name = "boolean";
    static bool read(const nlohmann::ordered_json& v);
};

template <>
struct ArgReader<std::string> {
    static constexpr std::string_view type_name = "text";
    static std::string read(const nlohmann::ordered_json& v);
};

// Order items: {"milk": 10, "bread": 5} in the order written, or [["milk", 10], ...].
template <>
struct ArgReader<OrderLines> {
    static constexpr std::string_view type_name = "items";
    static OrderLines read(const nlohmann::ordered_json& v);
};

// An event: a catalog event id, or a record with the event entry's keys.
template <>
struct ArgReader<EventEntry> {
    static constexpr std::string_view type_name = "event";
    static EventEntry read(const nlohmann::ordered_json& v);
};

// A competitor: a catalog competitor id, or a record with the competitor entry's keys.
template <>
struct ArgReader<CompetitorRecord> {
    static constexpr std::string_view type_name = "competitor";
    static CompetitorRecord read(const nlohmann::ordered_json& v);
};

}  // namespace dvl::sim
