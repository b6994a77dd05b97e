/*
 * Checks parse_untrusted, which returns either a parsed value or an error text, and which limits
 * how deeply the input may nest. The tests pin the exact depth limit, the passing on of the
 * library's own errors, and the choice of JSON type by template argument.
 */
#include "core/json_parse.h"

#include <gtest/gtest.h>

#include <string>

namespace dvl {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Wraps the number 1 in depth containers: nested(2, false) gives [[1]]. It loops instead of
// recursing, so a million levels cost only memory.
std::string nested(int depth, bool objects) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += objects ? R"({"k":)" : "[";
    text += "1";
    text.append(static_cast<std::size_t>(depth), objects ? '}' : ']');
    return text;
}

TEST(ParseUntrusted, TakesTextUpToTheDepthLimitAndRefusesOneLevelMore) {
    for (const bool objects : {false, true}) {
        SCOPED_TRACE(objects ? "objects" : "arrays");
        const UntrustedJson<json> at_limit = parse_untrusted(nested(MAX_JSON_DEPTH, objects));
        ASSERT_TRUE(at_limit.value);
        EXPECT_EQ(*at_limit.value, json::parse(nested(MAX_JSON_DEPTH, objects)));

        // One level too many pins the boundary; a million must end in the same refusal, not in an
        // exhausted stack.
        for (const int depth : {MAX_JSON_DEPTH + 1, 1'000'000}) {
            const UntrustedJson<json> refused = parse_untrusted(nested(depth, objects));
            EXPECT_FALSE(refused.value) << depth;
            // The text names the limit, so changing MAX_JSON_DEPTH means changing it here too.
            EXPECT_EQ(refused.error, "nested deeper than 64 levels");
        }
    }
    // Siblings do not add up: depth is nesting, not count.
    EXPECT_TRUE(parse_untrusted(R"([[1], [2], {"a": 3}, []])", 2).value);
    // The inner array sits in an object in an array, level 3 against a limit of 2.
    EXPECT_FALSE(parse_untrusted(R"([[1], [2], {"a": [3]}])", 2).value);
}

TEST(ParseUntrusted, RefusesWhatTheLibraryRefusesWithItsReason) {
    // Covers cut-off input, text after a complete value, and a number too large for a double.
    for (const char* text : {"", "nope", R"({"game": )", "{} {}", "[1e999]", "[1] x"}) {
        const UntrustedJson<json> parsed = parse_untrusted(text);
        EXPECT_FALSE(parsed.value) << text;
        EXPECT_NE(parsed.error.find("[json.exception."), std::string::npos) << parsed.error;
    }
    // Brackets inside texts are no nesting.
    EXPECT_TRUE(parse_untrusted(R"(["[[[[", "{{{{"])", 1).value);
}

TEST(ParseUntrusted, KeepsTheOrderOfAnOrderedObject) {
    const UntrustedJson<ordered_json> parsed =
        parse_untrusted<ordered_json>(R"({"z": 1, "a": {"y": [2], "b": 3}})");
    // Plain json sorts its keys and would put "a" before "z".
    ASSERT_TRUE(parsed.value);
    EXPECT_EQ(parsed.value->dump(), R"({"z":1,"a":{"y":[2],"b":3}})");
}

}  // namespace
}  // namespace dvl
