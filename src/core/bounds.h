#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace dvl {

// The range of every number the game keeps, so that a save can hold it and read it back as it
// was: integers within +-COUNT_LIMIT, so that days and units can still be counted on from them,
// and reals within +-AMOUNT_LIMIT, so that sums and products of them stay finite.
inline constexpr int64_t COUNT_LIMIT = 1'000'000'000;
inline constexpr double AMOUNT_LIMIT = 1e15;

// An amount brought into the range; a result that is no number at all (an infinity minus
// another) counts as nothing.
inline double bounded_amount(double v) {
    if (std::isnan(v)) return 0.0;
    return std::clamp(v, -AMOUNT_LIMIT, AMOUNT_LIMIT);
}

// A count brought into the range, worked out in 64 bits so that the sum that led here
// cannot have overflowed.
inline int bounded_count(int64_t v) {
    return static_cast<int>(std::clamp(v, -COUNT_LIMIT, COUNT_LIMIT));
}

// The longest texts the game makes, with room to spare: ids are a few Latin letters (the
// catalog's longest is 15 bytes, an employee's "emp_" with ten digits 14); names, titles, labels
// and short sentences stay under 80 bytes (a product's or an event's title, a chain's last move,
// a failed delivery's reason, an employee's or a branch's name); descriptions under 300. A text
// that comes from outside (a save, the console) is cut to these, so that no file can plant a
// text that makes every later save too large to read back.
inline constexpr std::size_t ID_TEXT_MAX = 64;
inline constexpr std::size_t NAME_TEXT_MAX = 256;
inline constexpr std::size_t DESCRIPTION_TEXT_MAX = 2048;

// Lists that hold at most one entry per catalog product (the report's lines, the day's spoiled
// goods, an event's losses), and a shelf's slots; the catalog test holds the catalog to them.
inline constexpr std::size_t PRODUCT_LIST_MAX = 64;
inline constexpr std::size_t SHELF_SLOTS_MAX = 32;
// The chains a market day can name: the catalog's and the few a save may add.
inline constexpr std::size_t MARKET_CHAINS_MAX = 32;

// A text cut to at most max_bytes, never inside a UTF-8 sequence.
inline void cut_text(std::string& text, std::size_t max_bytes) {
    if (text.size() <= max_bytes) return;
    std::size_t cut = max_bytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0U) == 0x80U) --cut;
    text.resize(cut);
}

}  // namespace dvl
