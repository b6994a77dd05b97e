/*
 * Checks that cut_text shortens a UTF-8 string in place to a byte limit without splitting a
 * character.
 */
#include "core/bounds.h"

#include <gtest/gtest.h>

#include <string>

namespace dvl {
namespace {

// max counts bytes: "яя" takes four, so a limit of 3 keeps one letter. Stray continuation bytes
// have no character start to fall back to, so nothing remains.
struct CutCase {
    std::string text;
    std::size_t max;
    std::string kept;
};

TEST(CutText, KeepsWholeCharactersOnly) {
    // "я" is two bytes, "€" three, "𝄞" four.
    const CutCase cases[] = {
        {"abc", 5, "abc"},       {"abc", 3, "abc"}, {"abcd", 3, "abc"}, {"яя", 3, "я"},
        {"яя", 4, "яя"},         {"a€", 3, "a"},    {"a€b", 4, "a€"},   {"𝄞x", 3, ""},
        {"x𝄞", 4, "x"},          {"x𝄞y", 5, "x𝄞"},  {"я", 0, ""},       {"", 0, ""},
        {"\x80\x80\x80", 2, ""},
    };
    for (const CutCase& c : cases) {
        std::string text = c.text;
        cut_text(text, c.max);
        EXPECT_EQ(text, c.kept) << c.text << " to " << c.max;
    }
}

}  // namespace
}  // namespace dvl
