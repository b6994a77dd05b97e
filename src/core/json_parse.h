#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace dvl {

// The deepest nesting of arrays and objects that text from outside the game may hold.
//
// The deepest save the game writes is 21 levels: the save object (1), its game (2), the
// statistics (3), their history (4), one day of it (5) and, below that, a value of a key this
// version does not know, which the reader keeps up to 16 levels deep (6..21). The other records
// that keep such values sit higher (an event in the day's report: 4, a competitor: 4). A
// console line holds a save one level down, under its "data" key; the settings file is one
// flat object. Three times the deepest save leaves room for a newer version's records, and 64
// levels of recursion are nothing to any stack: every walk of a parsed tree (copy, comparison,
// dump) recurses, so a deeper tree must never be built at all.
inline constexpr int MAX_JSON_DEPTH = 64;

// What parse_untrusted made of a text: the value, or none with the reason.
template <class Json>
struct UntrustedJson {
    std::optional<Json> value;
    std::string error;
};

namespace json_parse_detail {

// The library's own tree builder, which refuses the first array or object nested deeper than
// the limit. Refusing ends the parse there and then: nothing below the limit is read or built.
template <class Json>
class DepthLimitedBuilder {
  public:
    using number_integer_t = typename Json::number_integer_t;
    using number_unsigned_t = typename Json::number_unsigned_t;
    using number_float_t = typename Json::number_float_t;
    using string_t = typename Json::string_t;
    using binary_t = typename Json::binary_t;

    DepthLimitedBuilder(Json& root, int max_depth) : dom_(root, false), max_depth_(max_depth) {}

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) { return dom_.number_float(v, s); }
    bool string(string_t& v) { return dom_.string(v); }
    bool binary(binary_t& v) { return dom_.binary(v); }
    bool start_object(std::size_t n) { return deeper() && dom_.start_object(n); }
    bool key(string_t& v) { return dom_.key(v); }
    bool end_object() {
        --depth_;
        return dom_.end_object();
    }
    bool start_array(std::size_t n) { return deeper() && dom_.start_array(n); }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& e) {
        error_ = e.what();
        return false;
    }

    const std::string& error() const { return error_; }

  private:
    bool deeper() {
        if (++depth_ <= max_depth_) return true;
        error_ = "nested deeper than " + std::to_string(max_depth_) + " levels";
        return false;
    }

    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    int max_depth_;
    int depth_ = 0;
    std::string error_;
};

}  // namespace json_parse_detail

// The one way text from outside the game (a save file, the settings file, a console line or a
// script) becomes JSON: the whole text must be one JSON value nested at most max_depth deep.
// The parse itself keeps no stack of its own, so even a text of a million brackets is refused
// at the first level too many, in the time it takes to read that far.
template <class Json = nlohmann::json>
UntrustedJson<Json> parse_untrusted(std::string_view text, int max_depth = MAX_JSON_DEPTH) {
    UntrustedJson<Json> out;
    Json value;
    json_parse_detail::DepthLimitedBuilder<Json> builder(value, max_depth);
    try {
        if (Json::sax_parse(text, &builder)) {
            out.value = std::move(value);
            return out;
        }
        out.error = builder.error();
    } catch (const std::exception& e) {
        // The builder reports through parse_error; anything else (memory) is refused the same.
        out.error = e.what();
    }
    if (out.error.empty()) out.error = "not JSON";
    return out;
}

}  // namespace dvl
