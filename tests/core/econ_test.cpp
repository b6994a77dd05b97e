/*
 * Checks the stateless helpers of Econ: the game calendar, the experience curve, and the Russian
 * texts for money, percentages and counts. Each test feeds a value straight into a function and
 * compares the result, so the tests share nothing and may run in any order. Most of the rows are
 * limits, halves, negatives and non-finite numbers, because those are where clamping and rounding
 * decide the answer.
 */
#include "core/econ.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace dvl {
namespace {

// One day with its expected answers; weekday counts from 0 for Monday to 6 for Sunday.
struct CalendarCase {
    int day;
    std::string_view season;
    int weekday;
    bool weekend;
};

TEST(EconCalendar, SeasonsAndWeekdays) {
    // Seasons last 14 days and the year 56, so day 57 is spring again. Days below 1 answer like
    // day 1. For the largest int, (2147483647 - 1) % 56 = 14, the first day of summer and a
    // Monday.
    const CalendarCase cases[] = {
        {1, "spring", 0, false},
        {6, "spring", 5, true},
        {7, "spring", 6, true},
        {8, "spring", 0, false},
        {14, "spring", 6, true},
        {15, "summer", 0, false},
        {28, "summer", 6, true},
        {29, "autumn", 0, false},
        {43, "winter", 0, false},
        {56, "winter", 6, true},
        {57, "spring", 0, false},
        {0, "spring", 0, false},
        {-5, "spring", 0, false},
        {std::numeric_limits<int>::min(), "spring", 0, false},
        {std::numeric_limits<int>::max(), "summer", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        EXPECT_EQ(Econ::season_for_day(c.day), c.season);
        EXPECT_EQ(Econ::weekday_index(c.day), c.weekday);
        EXPECT_EQ(Econ::is_weekend(c.day), c.weekend);
    }
    EXPECT_EQ(Econ::season_title(15), "Лето");
    // Day 50 is a winter day: (50 - 1) / 14 = 3, the fourth season.
    EXPECT_DOUBLE_EQ(Econ::season_base_mult(50), 0.93);
    EXPECT_EQ(Econ::weekday_title(6), "Суббота");
    EXPECT_DOUBLE_EQ(Econ::weekday_mult(6), 1.28);
}

TEST(EconCalendar, ShortWeekdayTitles) {
    const std::string_view week[] = {"Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"};
    for (int day = 1; day <= 14; ++day) {
        EXPECT_EQ(Econ::weekday_short_title(day), week[(day - 1) % 7]) << day;
    }
    EXPECT_EQ(Econ::weekday_short_title(0), "Пн");
}

TEST(EconLevels, ThresholdsGiveTheHigherLevel) {
    for (int i = 0; i < Econ::MAX_LEVEL; ++i) {
        const double threshold = Econ::LEVEL_XP[static_cast<std::size_t>(i)];
        // The table is indexed from zero while levels start at 1, so entry i opens level i + 1,
        // and reaching it exactly is enough.
        EXPECT_EQ(Econ::level_for_xp(threshold), i + 1) << threshold;
        // The first entry is left out: its row would ask for level 0, but the lowest answer is 1,
        // even for negative experience.
        if (i > 0) {
            EXPECT_EQ(Econ::level_for_xp(std::nextafter(threshold, 0.0)), i);
        }
    }
    EXPECT_EQ(Econ::level_for_xp(399.99), 1);
    EXPECT_EQ(Econ::level_for_xp(-50), 1);
    EXPECT_EQ(Econ::level_for_xp(1e12), 10);
    // NaN compares false with every threshold, so its answer of level 1 has to be pinned
    // explicitly.
    EXPECT_EQ(Econ::level_for_xp(std::nan("")), 1);
}

TEST(EconLevels, CurveQueries) {
    EXPECT_DOUBLE_EQ(Econ::xp_for_level(0), 0);
    EXPECT_DOUBLE_EQ(Econ::xp_for_level(std::numeric_limits<int>::min()), 0);
    EXPECT_DOUBLE_EQ(Econ::xp_for_level(2), 400);
    EXPECT_DOUBLE_EQ(Econ::xp_for_level(11), 16000);
    // Level 2 opens at 400, so 100 leaves 300 to earn. Experience past the threshold gives 0
    // rather than a negative number, and level 10 has no next level.
    EXPECT_DOUBLE_EQ(Econ::xp_to_next_level(1, 100), 300);
    EXPECT_DOUBLE_EQ(Econ::xp_to_next_level(1, 500), 0);
    EXPECT_DOUBLE_EQ(Econ::xp_to_next_level(10, 0), 0);
    // Level 2 runs from 400 to 950, so 675 is (675 - 400) / 550 = 0.5. Values outside that span
    // are held to 0 and 1.
    EXPECT_DOUBLE_EQ(Econ::level_progress(2, 675), 0.5);
    EXPECT_DOUBLE_EQ(Econ::level_progress(2, 0), 0.0);
    EXPECT_DOUBLE_EQ(Econ::level_progress(2, 5000), 1.0);
    EXPECT_DOUBLE_EQ(Econ::level_progress(10, 0), 1.0);
    EXPECT_DOUBLE_EQ(Econ::level_progress(2, std::nan("")), 0.0);
}

TEST(EconFormat, Money) {
    // The sign is chosen after rounding: -0.4 becomes a plain 0, while -0.5 rounds away from zero
    // to 1 with a minus. That minus is U+2212, not the ASCII hyphen.
    const struct {
        double value;
        bool signed_;
        const char* text;
    } cases[] = {
        {0, false, "0 ₽"},
        {0, true, "+0 ₽"},
        {-0.0, false, "0 ₽"},
        {-0.4, false, "0 ₽"},
        {-0.4, true, "+0 ₽"},
        {-0.5, false, "\u22121 ₽"},
        {999, false, "999 ₽"},
        {999.5, false, "1 000 ₽"},
        {1234.5, false, "1 235 ₽"},
        {-1234, false, "\u22121 234 ₽"},
        {1000000, false, "1 000 000 ₽"},
        {1234567, true, "+1 234 567 ₽"},
        {1e20, false, "100 000 000 000 000 000 000 ₽"},
        {std::nan(""), false, "— ₽"},
        {std::numeric_limits<double>::infinity(), false, "∞ ₽"},
        {-std::numeric_limits<double>::infinity(), false, "\u2212∞ ₽"},
        {5e-324, false, "0 ₽"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Econ::format_money(c.value, c.signed_), c.text) << c.value;
    }
    EXPECT_EQ(Econ::format_signed(-3), "\u22123 ₽");
    const std::string huge = Econ::format_money(std::numeric_limits<double>::max());
    // The largest double has 309 digits before grouping, so a fixed-size buffer or a cut text
    // would show here.
    EXPECT_GT(huge.size(), 300U);
    // The last four bytes are one space and the three UTF-8 bytes of the ruble sign.
    EXPECT_EQ(huge.substr(huge.size() - 4), " ₽");
}

TEST(EconFormat, CompactMoney) {
    // The form is picked from the value before rounding: 9999.99 stays in the plain form although
    // it prints as 10 000, and 999999 stays in thousands and prints 1000. The short forms use an
    // ASCII hyphen for negatives, the plain form U+2212.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {9999, "9 999 ₽"},         {9999.99, "10 000 ₽"},      {10000, "10 тыс. ₽"},
        {15400, "15 тыс. ₽"},   {999999, "1000 тыс. ₽"}, {1000000, "1.0 млн ₽"},
        {2345678, "2.3 млн ₽"}, {-15400, "-15 тыс. ₽"},  {-2345678, "-2.3 млн ₽"},
        {-500, "\u2212500 ₽"},     {std::nan(""), "— ₽"},
    };
    for (const auto& c : cases) EXPECT_EQ(Econ::format_compact_money(c.value), c.text) << c.value;
}

TEST(EconFormat, Percent) {
    // 12.5 rounds away from zero to 13; formatting the raw value with fmt would round the half to
    // even and give 12.
    EXPECT_EQ(Econ::format_percent(0.125), "13%");
    EXPECT_EQ(Econ::format_percent(-0.125), "-13%");
    EXPECT_EQ(Econ::format_percent(-0.001), "0%");
    EXPECT_EQ(Econ::format_percent(0.12345, 1), "12.3%");
    EXPECT_EQ(Econ::format_percent(0.5, 2), "50.00%");
    EXPECT_EQ(Econ::format_percent(1e300), fmt::format("{:.0f}%", 1e302));
    EXPECT_EQ(Econ::format_percent(std::nan("")), "—%");
    // A request for 1000 decimals is held to 20: three characters for "50.", twenty digits and the
    // percent sign.
    EXPECT_EQ(Econ::format_percent(0.5, 1000).size(), std::string("50.").size() + 20 + 1);
}

TEST(EconFormat, RussianPlurals) {
    // The last two digits decide: 11 to 14 take the third form, otherwise a final 1 takes the
    // first and 2 to 4 the second. Negative counts go by magnitude, and the smallest int64 has
    // none that fits the type; it ends in 08, hence the third form.
    const struct {
        int64_t count;
        const char* word;
    } cases[] = {
        {0, "дней"},  {5, "дней"},   {11, "дней"},  {12, "дней"},
        {14, "дней"}, {111, "дней"}, {112, "дней"}, {1, "день"},
        {21, "день"}, {101, "день"}, {2, "дня"},    {22, "дня"},
        {104, "дня"}, {-1, "день"},  {-3, "дня"},   {std::numeric_limits<int64_t>::min(), "дней"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Econ::plural_ru(c.count, "день", "дня", "дней"), c.word) << c.count;
    }
    EXPECT_EQ(Econ::days_text(3), "3 дня");
}

}  // namespace
}  // namespace dvl
