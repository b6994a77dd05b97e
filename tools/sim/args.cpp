/*
 * Converts the JSON arguments of an operation into C++ values and words the errors for those that
 * do not fit. Each ArgReader reads one type and throws ArgError with a short phrase such as "must
 * be a text"; fmt_arg_error() sets such a phrase between the argument's place and the value given.
 * Integers share read_integer(), and records go through RecordReader, which uses ArgReader again
 * for its number fields.
 */
#include "sim/args.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "content/catalog.h"

namespace dvl::sim {

using ojson = nlohmann::ordered_json;

namespace {

constexpr std::size_t SHOWN_VALUE_MAX = 60;

int64_t read_integer(const ojson& v, int64_t lo, int64_t hi) {
    // Comes first because the library counts unsigned numbers as integers too, and one above the
    // int64 maximum would turn negative there. lo needs no test here, as both callers pass a
    // negative one.
    if (v.is_number_unsigned()) {
        if (v.get<uint64_t>() > static_cast<uint64_t>(hi)) throw ArgError("is out of range");
        return static_cast<int64_t>(v.get<uint64_t>());
    }
    if (v.is_number_integer()) {
        const int64_t n = v.get<int64_t>();
        if (n < lo || n > hi) throw ArgError("is out of range");
        return n;
    }
    if (v.is_number_float()) {
        // JSON has one kind of number; 3.0 is as good an integer as 3.
        const double d = v.get<double>();
        if (!std::isfinite(d) || d != std::trunc(d)) throw ArgError("must be an integer");
        // Tested as a double, since casting one outside int64 is undefined. -lo stands for hi + 1:
        // it is an exact power of two, while the int64 maximum would round up to 2^63. For int,
        // 2147483647.0 passes and 2147483648.0 is refused.
        if (d < static_cast<double>(lo) || d >= -static_cast<double>(lo)) {
            throw ArgError("is out of range");
        }
        const auto n = static_cast<int64_t>(d);
        if (n < lo || n > hi) throw ArgError("is out of range");
        return n;
    }
    throw ArgError("must be an integer");
}

// Reads the keys of a record object that a parameter of record type accepts, by the record's
// own list of fields and within their bounds; keys it does not know are left alone, as the
// game's own records keep them.
class RecordReader {
  public:
    explicit RecordReader(const ojson& record) : record_(record) {}

    // The type of a member and of its rule pick the _read() overload, so a new kind of field needs
    // one of its own. A field whose key is absent keeps the value it had in out.
    template <Described R>
    void read(R& out) const {
        for_each_field<R>([&](const auto& f) { _read(f.key, out.*f.member, f.rule); });
    }

  private:
    void _read(std::string_view key, std::string& out, Text rule) const {
        if (const ojson* v = _find(key)) {
            if (!v->is_string())
                throw ArgError(fmt::format("has key '{}' that is not a text", key));
            const std::string& text = v->get_ref<const std::string&>();
            // One byte more than the limit is copied, so cut_text() still gets a text that is too
            // long, but not a huge one: with a limit of 10, 25 bytes become 11 before the cut.
            out.assign(text, 0, std::min(text.size(), rule.max_bytes + 1));
            cut_text(out, rule.max_bytes);
        }
    }
    void _read(std::string_view key, double& out, Real rule) const {
        if (const ojson* v = _find(key)) {
            try {
                out = std::clamp(ArgReader<double>::read(*v), rule.min, rule.max);
            } catch (const ArgError&) {
                throw ArgError(fmt::format("has key '{}' that is not a real number", key));
            }
        }
    }
    void _read(std::string_view key, int& out, Int rule) const {
        if (const ojson* v = _find(key)) {
            try {
                // A value outside the field's bounds is clamped, one outside int is refused: with
                // bounds 0 to 100, 250 becomes 100 but 3000000000 throws.
                out = static_cast<int>(
                    std::clamp<int64_t>(ArgReader<int>::read(*v), rule.min, rule.max));
            } catch (const ArgError&) {
                throw ArgError(fmt::format("has key '{}' that is not an integer", key));
            }
        }
    }
    void _read(std::string_view key, std::optional<int>& out, Maybe) const {
        // An absent key leaves the optional as it was; a null is refused, because it goes to the
        // integer reader like other values.
        if (_find(key)) {
            int day = 0;
            _read(key, day, Int{});
            out = day;
        }
    }
    void _read(std::string_view key, std::optional<double>& out, Maybe) const {
        if (_find(key)) {
            double value = 0.0;
            _read(key, value, Real{});
            out = value;
        }
    }
    void _read(std::string_view key, bool& out, Flag) const {
        if (const ojson* v = _find(key)) {
            if (!v->is_boolean()) {
                throw ArgError(fmt::format("has key '{}' that is not a boolean", key));
            }
            out = v->get<bool>();
        }
    }
    const ojson* _find(std::string_view key) const {
        auto it = record_.find(key);
        return it == record_.end() ? nullptr : &*it;
    }
    const ojson& record_;
};

}  // namespace

std::string shown_name(std::string_view name) {
    if (name.size() <= SHOWN_NAME_MAX) return std::string(name);
    // The limit counts bytes. name[cut] is the first byte dropped; if it continues a character,
    // the cut moves back to that character's start, so a two-byte letter split in the middle goes
    // entirely.
    std::size_t cut = SHOWN_NAME_MAX;
    // Back to the first byte of a UTF-8 sequence, so the cut text stays valid.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0U) == 0x80U) --cut;
    return std::string(name.substr(0, cut)) + "...";
}

std::string show_value(const ojson& value) {
    // Indent -1 keeps the dump on one line, and the replace handler substitutes invalid UTF-8
    // where the default would throw while an error is being worded.
    std::string text = value.dump(-1, ' ', false, ojson::error_handler_t::replace);
    if (text.size() > SHOWN_VALUE_MAX) text = text.substr(0, SHOWN_VALUE_MAX) + "...";
    return fmt::format("{} {}", value.type_name(), text);
}

// The index counts from 0 and is printed from 1: index 1 gives a line such as "buy: argument 2
// (count: int) must be an integer, got string "x"".
std::string fmt_arg_error(std::string_view op, std::size_t index, std::string_view name,
                          std::string_view type, const ojson& value, std::string_view reason) {
    return fmt::format("{}: argument {} ({}: {}) {}, got {}", op, index + 1, name, type, reason,
                       show_value(value));
}

int ArgReader<int>::read(const ojson& v) {
    return static_cast<int>(
        read_integer(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int64_t ArgReader<int64_t>::read(const ojson& v) {
    return read_integer(v, std::numeric_limits<int64_t>::min(),
                        std::numeric_limits<int64_t>::max());
}

double ArgReader<double>::read(const ojson& v) {
    if (!v.is_number()) throw ArgError("must be a real number");
    const double d = v.get<double>();
    if (!std::isfinite(d)) throw ArgError("must be a finite number");
    return d;
}

bool ArgReader<bool>::read(const ojson& v) {
    if (!v.is_boolean()) throw ArgError("must be true or false");
    return v.get<bool>();
}

std::string ArgReader<std::string>::read(const ojson& v) {
    if (!v.is_string()) throw ArgError("must be a text");
    return v.get<std::string>();
}

// Two forms give the same lines: {"milk": 3} and [["milk", 3]]. Order is kept, pairs that repeat a
// product stay separate, and an empty object or array gives no lines.
OrderLines ArgReader<OrderLines>::read(const ojson& v) {
    OrderLines lines;
    if (v.is_object()) {
        for (auto it = v.begin(); it != v.end(); ++it) {
            try {
                lines.emplace_back(it.key(), ArgReader<int>::read(it.value()));
            } catch (const ArgError&) {
                throw ArgError(fmt::format("has quantity for '{}' that is not an integer",
                                           shown_name(it.key())));
            }
        }
        return lines;
    }
    if (v.is_array()) {
        for (const ojson& line : v) {
            if (!line.is_array() || line.size() != 2 || !line[0].is_string()) {
                throw ArgError("must list [product_id, quantity] pairs");
            }
            try {
                lines.emplace_back(line[0].get<std::string>(), ArgReader<int>::read(line[1]));
            } catch (const ArgError&) {
                throw ArgError("must list [product_id, quantity] pairs");
            }
        }
        return lines;
    }
    throw ArgError("must be an object of product ids to quantities");
}

EventEntry ArgReader<EventEntry>::read(const ojson& v) {
    if (v.is_string()) {
        EventEntry e = Catalog::event(v.get<std::string>());
        // An empty id is how the lookup shows that the event is unknown.
        if (e.id.empty()) throw ArgError("names no event of the catalog");
        return e;
    }
    if (!v.is_object()) throw ArgError("must be an event id or an event record");
    EventEntry e;
    RecordReader(v).read(e);
    return e;
}

CompetitorRecord ArgReader<CompetitorRecord>::read(const ojson& v) {
    CompetitorRecord c;
    if (v.is_string()) {
        for (const CompetitorEntry& entry : Catalog::competitors()) {
            if (entry.id == v.get<std::string>()) {
                // Assigning through the base type fills just the catalogue part; whatever
                // CompetitorRecord adds to it keeps its defaults.
                static_cast<CompetitorEntry&>(c) = entry;
                return c;
            }
        }
        throw ArgError("names no competitor of the catalog");
    }
    if (!v.is_object()) throw ArgError("must be a competitor id or a competitor record");
    RecordReader(v).read(c);
    return c;
}

}  // namespace dvl::sim
