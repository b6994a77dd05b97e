/*
 * Gathers the numbers and fixed texts of the game's balance as compile-time constants, next to the
 * functions that turn a day, a role, an experience total or an amount into a value or a text.
 * Tables about the same thing are parallel arrays joined only by position, so one index picks the
 * identifier, the title and the multiplier together. Nothing is kept between calls: whatever a
 * function needs comes in through its arguments or from these constants, so no set-up or call
 * order is required.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace dvl {

// The rules of the economy: every tuning constant, the calendar, the level curve and the
// formatting of money, percentages and Russian plurals. Static and stateless.
struct Econ {
    // No object can be made; everything is reached as Econ::NAME.
    Econ() = delete;

    // Start of a new game
    static constexpr double START_MONEY = 1000.0;
    // Days count from 1, the same floor the calendar functions below give to zero and negative
    // days.
    static constexpr int START_DAY = 1;
    static constexpr int START_LEVEL = 1;
    static constexpr double START_XP = 0.0;
    static constexpr double START_REPUTATION = 58.0;
    static constexpr double START_MARKET_SHARE = 0.12;
    static constexpr int START_SHELVES = 3;
    // The size is part of the type: a third supplier needs the 2 changed as well, while a size
    // larger than the list would compile and leave empty views at the end.
    static constexpr std::array<std::string_view, 2> START_SUPPLIERS = {"farm", "city"};

    // Purchase prices
    static constexpr double PURCHASE_PRICE_MULT = 0.87;
    // A fraction per day, not a percentage. Summed without compounding, 333 days give 0.2997, so
    // INFLATION_MAX is reached on the 334th.
    static constexpr double INFLATION_DAILY = 0.0009;
    static constexpr double INFLATION_MAX = 0.3;
    static constexpr double EVENT_PRICE_SPIKE_BUY_MULT = 0.2;

    // Levels and experience
    static constexpr int MAX_LEVEL = 10;
    // One threshold per level, level 1 at index 0, where START_XP already meets it. The values
    // must stay strictly ascending. The size is written out and not taken from MAX_LEVEL, so a
    // higher level cap means changing both and adding a threshold.
    static constexpr std::array<double, 10> LEVEL_XP = {0,    400,  950,  1750,  2900,
                                                        4400, 6400, 9000, 12000, 16000};
    static constexpr double XP_PER_REVENUE = 0.35;
    static constexpr double XP_PER_PROFIT = 0.15;
    static constexpr double XP_PER_REWARDED_AD = 25.0;
    static constexpr double LEVELUP_MONEY_BASE = 120.0;
    static constexpr double LEVELUP_MONEY_PER_LEVEL = 60.0;
    static constexpr double LEVELUP_REPUTATION = 1.0;

    // Shelves
    static constexpr int SHELF_SLOT_COUNT = 3;
    static constexpr double SHELF_EXTRA_SLOT_COST = 700.0;
    static constexpr int SHELF_EXTRA_SLOT_MAX = 5;
    // Above 1, so it reads as a whole factor, whereas SALARY_GROWTH_PER_SKILL (0.12) is a share
    // added on top. Confusing the two forms turns a rise of 65% into one of 165%.
    static constexpr double SHELF_UPGRADE_COST_GROWTH = 1.65;

    // Running costs and tax
    static constexpr double RENT_BASE = 28.0;
    static constexpr double RENT_PER_EXTRA_SHELF = 9.0;
    static constexpr double RENT_PER_LEVEL = 6.0;
    static constexpr double ELECTRICITY_BASE = 8.0;
    static constexpr double ELECTRICITY_PER_SHELF = 3.0;
    static constexpr double ELECTRICITY_PER_FRIDGE = 9.0;
    static constexpr double TAX_RATE = 0.06;
    static constexpr double TAX_MIN_FREE = 120.0;

    // Spoilage and event losses
    static constexpr double SPOILAGE_WRITE_OFF_MULT = 1.0;
    static constexpr double SPOILAGE_REP_PER_UNIT = 0.18;
    // At 0.18 per unit, 27 spoiled units come to 4.86 and 28 to 5.04, so this cap takes over from
    // the 28th unit.
    static constexpr double SPOILAGE_REP_MAX_PER_DAY = 5.0;
    static constexpr double INSPECTION_BASE_FINE = 80.0;
    static constexpr double INSPECTION_FINE_PER_EXPIRED = 6.0;
    static constexpr double INSPECTION_REP_PENALTY = 4.0;
    static constexpr double FRIDGE_REPAIR_COST = 140.0;
    static constexpr double THEFT_BASE_LOSS = 55.0;
    static constexpr double MANAGER_LOSS_REDUCTION = 0.04;

    // Calendar
    static constexpr int SEASON_LENGTH_DAYS = 14;
    // SEASONS, SEASON_TITLES and SEASON_BASE_MULT share one order: index 1 is "summer", "Лето" and
    // 1.07. Reordering one alone would pair a season with another's title or multiplier. Four
    // seasons of 14 days make 56 days, exactly eight weeks, so weekdays and seasons stay in step;
    // a length that is no multiple of 7 would end that.
    static constexpr std::array<std::string_view, 4> SEASONS = {"spring", "summer", "autumn",
                                                                "winter"};
    static constexpr std::array<std::string_view, 4> SEASON_TITLES = {"Весна", "Лето", "Осень",
                                                                      "Зима"};
    static constexpr std::array<double, 4> SEASON_BASE_MULT = {1.0, 1.07, 1.02, 0.93};
    // Monday first, in the order of both weekday title tables. The seven values add up to 7.02, an
    // average of about 1.003, so they move trade within the week and barely change its total.
    // Raising one day without lowering another lifts the whole week.
    static constexpr std::array<double, 7> WEEKDAY_MULT = {0.85, 0.82, 0.88, 0.92,
                                                           1.12, 1.28, 1.15};
    static constexpr std::array<std::string_view, 7> WEEKDAY_TITLES = {
        "Понедельник", "Вторник", "Среда", "Четверг", "Пятница", "Суббота", "Воскресенье"};
    // The usual two-letter forms, where a whole title takes too much room; the first two
    // letters of a title are not one ("По", "Че", "Пя").
    static constexpr std::array<std::string_view, 7> WEEKDAY_SHORT_TITLES = {"Пн", "Вт", "Ср", "Чт",
                                                                             "Пт", "Сб", "Вс"};
    // Shares of one day that add up to 1 (0.34 + 0.38 + 0.28). A change to one part has to be
    // balanced in the others, or the parts no longer make up the day.
    static constexpr std::array<double, 3> DAY_PART_FACTORS = {0.34, 0.38, 0.28};
    static constexpr std::array<std::string_view, 3> DAY_PART_TITLES = {"Утро", "День", "Вечер"};
    static constexpr std::array<std::string_view, 3> DAY_PART_HOURS = {"08:00–12:00", "12:00–18:00",
                                                                       "18:00–22:00"};

    // Demand and market
    static constexpr double ASSORTMENT_BONUS_PER_SLOT = 0.02;
    // Eleven times ASSORTMENT_BONUS_PER_SLOT: a plain count of slots reaches the cap at eleven.
    static constexpr double ASSORTMENT_BONUS_MAX = 0.22;
    static constexpr double UNITS_PER_CUSTOMER = 2.2;
    static constexpr double COMPETITION_BASE = 0.06;
    static constexpr int MARKET_HISTORY_DAYS = 14;

    // Advertising
    static constexpr int INTERSTITIAL_COOLDOWN_DAYS = 3;
    static constexpr double INTERSTITIAL_CONTINUE_DELAY = 2.0;
    static constexpr double INTERSTITIAL_STUB_DELAY = 2.0;
    // Rewards are told apart by text and not by an enum, so the compiler can't catch a misspelt
    // literal; using these constants instead keeps the spelling in one place.
    static constexpr std::string_view REWARD_DOUBLE_REVENUE = "double_revenue";
    static constexpr std::string_view REWARD_FAST_DELIVERY = "fast_delivery";
    static constexpr std::string_view REWARD_CLEAR_SPOILAGE = "clear_spoilage";
    static constexpr std::string_view REWARD_CANCEL_INSPECTION = "cancel_inspection";
    static constexpr std::string_view REWARD_EXTRA_DAY_BOOST = "extra_day_boost";

    // Promotions and campaign
    static constexpr double PROMO_COST = 45.0;
    static constexpr int PROMO_DAYS = 2;
    static constexpr double PROMO_PRICE_MULT = 0.85;
    static constexpr double PROMO_DEMAND_BOOST = 0.35;
    static constexpr double CAMPAIGN_COST = 150.0;
    static constexpr int CAMPAIGN_DAYS = 2;
    static constexpr double CAMPAIGN_DEMAND_BOOST = 0.1;

    // Orders, events, research
    static constexpr int ORDER_MIN_DEFAULT = 30;
    static constexpr double EVENT_CHANCE = 0.32;
    static constexpr int EVENT_MAX_ACTIVE = 1;
    static constexpr int EVENT_HISTORY_MAX = 12;
    static constexpr int RESEARCH_MAX_QUEUE = 1;

    // Branches
    static constexpr int BRANCH_UNLOCK_LEVEL = 4;
    static constexpr int BRANCH_MAX_EXTRA = 3;
    static constexpr double BRANCH_BASE_COST = 3500.0;
    // Compounded from BRANCH_BASE_COST, this gives 3500, 5600 and 8960 for three branches.
    static constexpr double BRANCH_COST_GROWTH = 1.6;
    static constexpr double BRANCH_BASE_REVENUE = 160.0;
    static constexpr double BRANCH_REVENUE_PER_LEVEL = 12.0;
    static constexpr double BRANCH_DAILY_COST = 55.0;
    static constexpr double BRANCH_MARKET_SHARE_BONUS = 0.02;
    // As many names as BRANCH_MAX_EXTRA allows branches; raising that limit calls for another name
    // here, since index 3 would lie past the end.
    static constexpr std::array<std::string_view, 3> BRANCH_NAMES = {
        "Филиал на Садовой", "Филиал у метро", "Филиал в новом доме"};

    // Staff
    static constexpr std::string_view ROLE_SELLER = "seller";
    static constexpr std::string_view ROLE_LOADER = "loader";
    static constexpr std::string_view ROLE_MANAGER = "manager";
    // Built from the constants above, so each identifier is spelt once. The titles and
    // descriptions below follow the same order, and a new role needs an entry at the same position
    // in all three.
    static constexpr std::array<std::string_view, 3> ROLES = {ROLE_SELLER, ROLE_LOADER,
                                                              ROLE_MANAGER};
    static constexpr std::array<std::string_view, 3> ROLE_TITLES = {"Продавец", "Грузчик",
                                                                    "Менеджер"};
    static constexpr std::array<std::string_view, 3> ROLE_DESCRIPTIONS = {
        "Быстрее обслуживает покупателей и сокращает очереди у кассы.",
        "Быстрее разгружает поставки и пополняет полки.",
        "Следит за сроками годности и сокращает потери от порчи."};
    static constexpr int STAFF_MAX = 8;
    // A role's salary at skill 1, where the catalog gives none; each skill level above adds
    // SALARY_GROWTH_PER_SKILL of it, and so does each training.
    static constexpr double BASE_SALARY = 36.0;
    // The rise is linear, always a share of the skill 1 salary: 36 at skill 1, 44.64 at skill 3
    // (36 + 2 × 4.32) and 53.28 at skill 5. One training on top of skill 3 makes it 48.96.
    static constexpr double SALARY_GROWTH_PER_SKILL = 0.12;
    static constexpr double STAFF_FATIGUE_PER_DAY = 11.0;
    static constexpr double STAFF_FATIGUE_EFFICIENCY = 70.0;
    static constexpr double STAFF_TRAIN_COST_BASE = 90.0;
    static constexpr double STAFF_TRAIN_COST_PER_SKILL = 55.0;
    static constexpr int STAFF_MAX_SKILL = 5;

    // Limits and interface
    static constexpr int SAVE_VERSION = 1;
    static constexpr bool AUTOSAVE_DEBUG_LOG = true;
    static constexpr int MAX_STOCK_PER_PRODUCT = 999;
    static constexpr int MAX_STATS_HISTORY = 30;
    static constexpr double UI_TOAST_SECONDS = 2.0;

    // Declared for completeness; no rule of the game reads these.
    static constexpr std::string_view SAVE_PATH = "dvorlavka_save.json";
    static constexpr int START_SLOTS_PER_SHELF = 3;
    static constexpr int START_STAFF_COUNT = 1;
    static constexpr double BASE_CUSTOMERS = 118.0;
    static constexpr double COMPETITION_MAX = 0.35;
    static constexpr double MARKET_SHARE_PLAYER_BASE = 0.12;
    static constexpr double REWARDED_STUB_DELAY = 1.4;
    static constexpr bool AD_BANNER_ONLY_MENU = true;
    static constexpr std::array<int, 3> ORDER_QUANTITIES = {10, 25, 50};
    static constexpr int DELIVERY_FAST_DAYS = 1;
    static constexpr double STAFF_FATIGUE_REST = 55.0;
    static constexpr double RESEARCH_SPEEDUP_COST = 65.0;
    static constexpr int SHELF_CARD_LIMIT = 6;

    // Calendar; day 0 and negative days count as day 1.
    static int season_index(int day);
    static std::string_view season_for_day(int day);
    static std::string_view season_title(int day);
    static double season_base_mult(int day);
    static int weekday_index(int day);
    static double weekday_mult(int day);
    static std::string_view weekday_title(int day);
    static std::string_view weekday_short_title(int day);
    static bool is_weekend(int day);

    // Role title and description by identifier; "" for an unknown role.
    static std::string_view role_title(std::string_view role);
    static std::string_view role_description(std::string_view role);

    // Level curve
    static int level_for_xp(double xp);
    static double xp_for_level(int level);
    // Level and experience are passed separately and must belong together; level_for_xp supplies
    // the level when only the experience is known. By LEVEL_XP, 1200 points lie in level 3 (950 to
    // 1750), 550 short of level 4.
    static double xp_to_next_level(int level, double xp);
    static double level_progress(int level, double xp);

    // Formatting
    static std::string format_money(double value, bool signed_ = false);
    static std::string format_compact_money(double value);
    static std::string format_signed(double value);
    static std::string format_percent(double value, int digits = 0);
    // Russian chooses the form by the last two digits: "one" for 1, 21 or 101, "few" for 2 to 4 or
    // 22, "many" for 0, 5 to 20 or 111. The numbers 11 to 14 take "many" despite their last digit.
    static std::string plural_ru(int64_t count, std::string_view one, std::string_view few,
                                 std::string_view many);
    // "%d %s" with the right form of "день".
    static std::string days_text(int64_t count);
};

}  // namespace dvl
