/*
 * Builds indented JSON text by appending to one string, with no tree in between. Every value first
 * goes through _before_value, which uses the count on top of open_ to choose the separator and the
 * stack's depth to choose the indent. Opening a container pushes a fresh count and closing it pops
 * that count, so begin and end calls must pair up. Members sits on top: it collects pointers to an
 * object's values, sorts them by key, then emits them through the same calls.
 */
#include "game/json_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace dvl {

using nlohmann::json;

namespace {

// Whether a text goes into the file as it is: valid UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF) with nothing to escape. Anything else is rare enough to be left to
// the json library's own escaping.
bool plain_text(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            if (c < 0x20 || c == '"' || c == '\\') return false;
            ++i;
            continue;
        }
        std::size_t length = 0;
        // The second byte's range rules out bad code points without decoding them: ED A0 80 would
        // be the surrogate U+D800, and A0 is above the 9F allowed after ED.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        // The length test comes first, so a sequence cut off at the end of the text is never read
        // past it.
        if (n - i < length || p[i + 1] < low || p[i + 1] > high) return false;
        for (std::size_t k = 2; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

}  // namespace

// A value after a key stays on the key's line and is not counted again. The second member at depth
// two gets a comma, a newline and two tabs.
void JsonText::_before_value() {
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (open_.empty()) return;
    out_ += open_.back()++ == 0 ? "\n" : ",\n";
    out_.append(open_.size(), '\t');
}

// Needs an open container. The count is popped before indenting, so the bracket lines up with the
// line that opened it; a zero count leaves the brackets together.
void JsonText::_close(char bracket) {
    const uint32_t count = open_.back();
    open_.pop_back();
    if (count > 0) {
        out_ += '\n';
        out_.append(open_.size(), '\t');
    }
    out_ += bracket;
}

// Members keeps a reference to its list while deeper ones are added, which growing a deque at its
// end leaves valid. Objects at one depth share a list, so one must be written before the next is
// gathered.
std::vector<JsonText::Entry>& JsonText::_entries_here() {
    while (entries_.size() <= open_.size()) entries_.emplace_back();
    return entries_[open_.size()];
}

void JsonText::null() {
    _before_value();
    out_ += "null";
}

void JsonText::boolean(bool v) {
    _before_value();
    out_ += v ? "true" : "false";
}

void JsonText::integer(int64_t v) {
    _before_value();
    // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run
    // out of room.
    char buffer[24];
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    out_.append(buffer, static_cast<std::size_t>(end - buffer));
}

void JsonText::unsigned_integer(uint64_t v) {
    _before_value();
    char buffer[24];
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    out_.append(buffer, static_cast<std::size_t>(end - buffer));
}

void JsonText::real(double v) {
    _before_value();
    if (!std::isfinite(v)) {
        out_ += "null";
        return;
    }
    // The library's own shortest form, so that every real reads as it always has.
    char buffer[64];
    const char* end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, v);
    out_.append(buffer, static_cast<std::size_t>(end - buffer));
}

void JsonText::text(std::string_view v) {
    _before_value();
    if (plain_text(v)) {
        out_ += '"';
        out_ += v;
        out_ += '"';
        return;
    }
    out_ += json(std::string(v)).dump(-1, ' ', false, json::error_handler_t::replace);
}

void JsonText::key(std::string_view k) {
    text(k);
    out_ += ": ";
    // Set only after text() has run, or the key itself would lose its separator and indent.
    after_key_ = true;
}

void JsonText::value(const json& v) {
    switch (v.type()) {
        case json::value_t::null:
            null();
            return;
        case json::value_t::boolean:
            boolean(v.get<bool>());
            return;
        case json::value_t::number_integer:
            integer(v.get<int64_t>());
            return;
        case json::value_t::number_unsigned:
            unsigned_integer(v.get<uint64_t>());
            return;
        case json::value_t::number_float:
            real(v.get<double>());
            return;
        case json::value_t::string:
            text(v.get_ref<const std::string&>());
            return;
        case json::value_t::array:
            begin_array();
            for (const json& item : v) value(item);
            end_array();
            return;
        case json::value_t::object:
            // A json object keeps its keys sorted already.
            begin_object();
            for (auto it = v.begin(); it != v.end(); ++it) {
                key(it.key());
                value(it.value());
            }
            end_object();
            return;
        case json::value_t::binary:
        case json::value_t::discarded:
            break;
    }
    // Nothing a file can hold: the library's text for it, indented to this depth.
    _before_value();
    const std::string dumped = v.dump(1, '\t', false, json::error_handler_t::replace);
    // Line breaks inside strings are escaped in the dump, so each one found here is layout.
    for (const char c : dumped) {
        out_ += c;
        if (c == '\n') out_.append(open_.size(), '\t');
    }
}

void JsonText::begin_array() {
    _before_value();
    out_ += '[';
    // Pushed after _before_value, so the array counts as a value of its parent.
    open_.push_back(0);
}

void JsonText::end_array() {
    _close(']');
}

void JsonText::begin_object() {
    _before_value();
    out_ += '{';
    open_.push_back(0);
}

void JsonText::end_object() {
    _close('}');
}

// Entries point into the record, which must stay unchanged until write().
Members& Members::add_all(const json& record) {
    if (!record.is_object()) return *this;
    for (auto it = record.begin(); it != record.end(); ++it) add(it.key(), it.value());
    return *this;
}

void Members::write() {
    // std::sort is not stable, so the order number settles equal keys.
    std::sort(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
        const int by_key = a.key.compare(b.key);
        return by_key != 0 ? by_key < 0 : a.order < b.order;
    });
    // Emitting may gather the members of nested objects, one level deeper, in other lists.
    out_.begin_object();
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const JsonText::Entry& entry = entries_[i];
        // With "day" added as entries 0 and 5, entry 0 is skipped and 5 is written.
        if (i + 1 < count && entries_[i + 1].key == entry.key) continue;
        out_.key(entry.key);
        entry.emit(out_, entry.value);
    }
    out_.end_object();
}

}  // namespace dvl
