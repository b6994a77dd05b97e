#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/record_fields.h"
#include "game/ordered_map.h"

namespace dvl {

// Writes JSON text straight from the game's data, exactly as dumping the same values as a json
// tree with one tab per level would (dump(1, '\t') with text that is no valid UTF-8 written
// with replacement characters): ": " after a key, objects' keys in ascending byte order,
// "{}" and "[]" for empty ones, reals in the same shortest form. A save is written this way
// because building the tree first costs several times what the text itself does.
class JsonText {
  public:
    explicit JsonText(std::string& out) : out_(out) {}
    JsonText(const JsonText&) = delete;
    JsonText& operator=(const JsonText&) = delete;

    void null();
    void boolean(bool v);
    void integer(int64_t v);
    void unsigned_integer(uint64_t v);
    // A number that is not finite is written as null.
    void real(double v);
    void text(std::string_view v);
    // Any stored value, as it is.
    void value(const nlohmann::json& v);

    void begin_array();
    void end_array();
    void begin_object();
    void end_object();
    // The key of the next member of the open object. An object's keys must come in ascending
    // order and once each; Members puts them so.
    void key(std::string_view k);

  private:
    friend class Members;
    struct Entry {
        std::string_view key;
        uint32_t order;
        void (*emit)(JsonText&, const void*);
        const void* value;
    };
    // A list to gather the members of an object at the current depth in; the lists are kept,
    // so that a whole save is written with a handful of allocations.
    std::vector<Entry>& _entries_here();
    void _before_value();
    void _close(char bracket);

    std::string& out_;
    // For each open object or array, how many values it has so far.
    std::vector<uint32_t> open_;
    bool after_key_ = false;
    std::deque<std::vector<Entry>> entries_;
};

void write_json(JsonText& out, const char* v) = delete;
inline void write_json(JsonText& out, bool v) {
    out.boolean(v);
}
template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) void write_json(JsonText& out, T v) {
    if constexpr (std::is_signed_v<T>) {
        out.integer(static_cast<int64_t>(v));
    } else {
        out.unsigned_integer(static_cast<uint64_t>(v));
    }
}
inline void write_json(JsonText& out, double v) {
    out.real(v);
}
inline void write_json(JsonText& out, std::string_view v) {
    out.text(v);
}
inline void write_json(JsonText& out, const std::string& v) {
    out.text(v);
}
inline void write_json(JsonText& out, const nlohmann::json& v) {
    out.value(v);
}

// The members of one object, gathered in any order and written sorted by key; of equal keys the
// one added last wins, as assigning them one by one into a json object would have it. Values
// are written when the object is, so they must outlive write(): members of the data, not
// temporaries.
class Members {
  public:
    explicit Members(JsonText& out) : out_(out), entries_(out._entries_here()) { entries_.clear(); }
    Members(const Members&) = delete;
    Members& operator=(const Members&) = delete;

    template <class T>
    Members& add(std::string_view key, const T& value) {
        entries_.push_back({key, static_cast<uint32_t>(entries_.size()), &emit<T>, &value});
        return *this;
    }
    template <class T>
    Members& add(std::string_view key, const T&& value) = delete;
    // Every member of a record; nothing for any other value.
    Members& add_all(const nlohmann::json& record);
    void write();

  private:
    template <class T>
    static void emit(JsonText& out, const void* value) {
        write_json(out, *static_cast<const T*>(value));
    }

    JsonText& out_;
    std::vector<JsonText::Entry>& entries_;
};

template <class T>
void write_json(JsonText& out, const std::vector<T>& list) {
    out.begin_array();
    for (const T& item : list) write_json(out, item);
    out.end_array();
}

// Maps are objects, so their keys are written sorted whatever order the map keeps.
template <class V>
void write_json(JsonText& out, const OrderedMap<std::string, V>& map) {
    Members members(out);
    for (const auto& [key, value] : map) members.add(key, value);
    members.write();
}
template <class V, class Less>
void write_json(JsonText& out, const std::map<std::string, V, Less>& map) {
    Members members(out);
    for (const auto& [key, value] : map) members.add(key, value);
    members.write();
}

// --- The game's records, by their lists of fields ---

template <class T, class Rule>
void add_field(Members& m, std::string_view key, const T& value, Rule) {
    m.add(key, value);
}
template <class T>
void add_field(Members& m, std::string_view key, const std::optional<T>& value, Maybe) {
    if (value) m.add(key, *value);
}
template <class Less>
void add_field(Members& m, std::string_view, const std::map<std::string, double, Less>& map,
               Shares) {
    for (const auto& [id, share] : map) m.add(id, share);
}

template <Described R>
void write_json(JsonText& out, const R& r) {
    Members members(out);
    if constexpr (KeepsUnknownKeys<R>) members.add_all(r.extra);
    for_each_field<R>([&](const auto& f) { add_field(members, f.key, r.*f.member, f.rule); });
    members.write();
}

// A record that may be missing is written as {} then.
template <Described R>
void write_json(JsonText& out, const std::optional<R>& r) {
    if (r) {
        write_json(out, *r);
    } else {
        Members(out).write();
    }
}

}  // namespace dvl
