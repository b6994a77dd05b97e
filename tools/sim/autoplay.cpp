#include "sim/autoplay.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "content/catalog.h"
#include "core/round.h"
#include "core/same_id.h"
#include "game/core_access.h"
#include "game/game_state.h"
#include "services/competitor_ai.h"
#include "services/economy_manager.h"
#include "services/game.h"
#include "services/inventory_manager.h"
#include "services/staff_manager.h"
#include "services/supplier_manager.h"

namespace dvl::sim {

namespace {

// Days of demand a product is stocked for, and the level under which it is reordered.
constexpr double STOCK_TARGET_DAYS = 5.0;
constexpr double REORDER_BELOW_DAYS = 2.5;
// Cash kept back for the running costs before any spending but restocking.
constexpr double RESERVE_BASE = 150.0;
constexpr double RESERVE_PAYROLL_DAYS = 3.0;
// Restocking keeps the store selling, so it may spend all but this.
constexpr double ORDER_RESERVE = 30.0;
// Days of results the staffing decisions look back on.
constexpr std::size_t RECENT_DAYS = 7;
// A new hand is hired only while the recent profit pays this many of its salaries, and the
// spare cash this many days of them.
constexpr double HIRE_PROFIT_SALARIES = 1.5;
constexpr double HIRE_SALARY_DAYS = 10.0;
// Shares of the spare cash the bigger decisions may take.
constexpr double RESEARCH_SHARE = 0.5;
constexpr double BRANCH_SHARE = 0.6;
constexpr double SHELF_SHARE = 0.6;
constexpr double TRAIN_SHARE = 0.1;
// An order too small for a supplier's minimum is grown up to this factor.
constexpr int ORDER_GROWTH_MAX = 4;
constexpr double PRICE_TOLERANCE = 0.05;

class Strategy {
  public:
    explicit Strategy(Game& game) : g_(game), s_(game.state()) {}

    void record_day(const DayReport& report) {
        recent_profit_.push_back(report.profit);
        if (recent_profit_.size() > RECENT_DAYS) recent_profit_.erase(recent_profit_.begin());
    }

    void plan_morning() {
        set_prices();
        fill_shelves();
        reorder();
        care_for_staff();
        research();
        expand();
    }

  private:
    double spare_cash() const {
        const double reserve =
            RESERVE_BASE + RESERVE_PAYROLL_DAYS * g_.staff().payroll() + s_.branch_daily_cost();
        return s_.data(CORE).money - reserve;
    }

    // A shelved product as the morning sees it: its slot's id and its catalog record.
    struct Shelved {
        const std::string* id = nullptr;
        const ProductData* product = nullptr;
        std::size_t index = 0;
    };

    // The catalog record behind an id, remembered by the place the id was seen at: shelves and
    // the report's lines keep their products from one morning to the next, so the id is only
    // compared, not looked up again.
    struct Known {
        bool seen = false;
        std::string id;
        const ProductData* product = nullptr;
        // products().size() for an id the catalog lacks.
        std::size_t index = 0;
    };
    static const Known& known(std::vector<Known>& memo, std::size_t place, const std::string& id) {
        if (place < memo.size()) {
            const Known& k = memo[place];
            if (k.seen && k.id.size() == id.size() &&
                std::char_traits<char>::compare(k.id.data(), id.data(), id.size()) == 0) {
                return k;
            }
        }
        return learn(memo, place, id);
    }
    [[gnu::noinline]] static const Known& learn(std::vector<Known>& memo, std::size_t place,
                                                const std::string& id) {
        if (memo.size() <= place) memo.resize(place + 1);
        Known& k = memo[place];
        k.seen = true;
        k.id = id;
        k.product = Catalog::product(id);
        k.index = k.product ? Catalog::product_index(*k.product) : Catalog::products().size();
        return k;
    }

    // The catalog products on the shelves, slot by slot, read in place; slots of ids the
    // catalog lacks are left out.
    const std::vector<Shelved>& shelved_products() {
        shelves_changed_ = false;
        shelved_.clear();
        std::size_t place = 0;
        for (const ShelfState& shelf : s_.data().shelves) {
            for (const std::string& id : shelf.slots) {
                if (id.empty()) continue;
                const Known& k = known(slot_memo_, place++, id);
                if (k.product) shelved_.push_back({&id, k.product, k.index});
            }
        }
        return shelved_;
    }

    void set_prices() {
        for (const Shelved& item : shelved_products()) {
            const std::string& id = *item.id;
            const double target =
                round_to(item.product->base_price * (1.0 + s_.data(CORE).inflation), 1);
            if (std::fabs(s_.get_price(id) - target) > PRICE_TOLERANCE) s_.set_price(id, target);
        }
    }

    // Whether the slot holds nothing, as shelf_product_at reads it, without copying the id.
    bool slot_empty(int shelf, int slot) const {
        const std::vector<std::string>& slots =
            s_.data().shelves[static_cast<std::size_t>(shelf)].slots;
        return slot >= static_cast<int>(slots.size()) ||
               slots[static_cast<std::size_t>(slot)].empty();
    }

    void fill_shelves() {
        // Both listed only once a slot is found empty: most mornings every slot is taken.
        std::optional<std::vector<std::string>> placed;
        std::optional<std::vector<const ProductData*>> listed;
        for (int i = 0; i < s_.shelf_count(); ++i) {
            const int slots = s_.shelf_slot_count(i);
            for (int slot = 0; slot < slots; ++slot) {
                if (!slot_empty(i, slot)) continue;
                if (!placed) {
                    placed.emplace();
                    for (const ShelfState& shelf : s_.data().shelves) {
                        for (const std::string& id : shelf.slots) {
                            if (!id.empty()) placed->push_back(id);
                        }
                    }
                }
                if (!listed) listed = s_.unlocked_products();
                const std::vector<const ProductData*>& open = *listed;
                for (const ProductData* p : open) {
                    if (std::find(placed->begin(), placed->end(), p->id) != placed->end()) continue;
                    shelves_changed_ = true;
                    if (s_.assign_product(i, slot, p->id).ok) {
                        placed->push_back(p->id);
                        break;
                    }
                }
            }
        }
    }

    // Units on their way by catalog position, read from the orders in transit in place.
    void count_pending() {
        pending_.assign(Catalog::products().size() + 1, 0);
        std::size_t place = 0;
        for (const SupplierOrder& o : s_.data().orders) {
            if (o.status != SupplierManager::TRANSIT) continue;
            for (const auto& [id, qty] : o.items)
                pending_[known(order_memo_, place++, id).index] += qty;
        }
    }

    // stock_count of the k-th shelved product, with its entry in the stock found from the
    // place it had the morning before.
    int stock_units(std::size_t k, const std::string& id) {
        const auto& stock = s_.data().stock;
        if (stock_place_.size() <= k) stock_place_.resize(k + 1, 0);
        std::size_t& at = stock_place_[k];
        if (at >= stock.size() ||
            !same_id((stock.begin() + static_cast<std::ptrdiff_t>(at))->first, id)) {
            const auto it = std::find_if(stock.begin(), stock.end(), [&](const auto& entry) {
                return same_id(entry.first, id);
            });
            if (it == stock.end()) return 0;
            at = static_cast<std::size_t>(it - stock.begin());
        }
        return GameState::units_in((stock.begin() + static_cast<std::ptrdiff_t>(at))->second);
    }

    // Yesterday's demand from the report when the product sold then; the forecast otherwise.
    // Asking the forecast for every product every morning would cost as much as the day.
    double expected_demand(const Shelved& item) const {
        const int line = first_line_[item.index];
        if (line >= 0) return s_.data(CORE).day_report->per_product[line].demand;
        return g_.economy().daily_demand(item.product->id);
    }

    // The first line of each catalog product in yesterday's report, by catalog position.
    void find_report_lines() {
        first_line_.assign(Catalog::products().size() + 1, -1);
        if (const std::optional<DayReport>& report = s_.data(CORE).day_report) {
            for (std::size_t k = 0; k < report->per_product.size(); ++k) {
                const Known& known_line = known(report_memo_, k, report->per_product[k].product_id);
                if (!known_line.product) continue;
                int& first = first_line_[known_line.index];
                if (first < 0) first = static_cast<int>(k);
            }
        }
    }

    // One supplier's lines of the morning's order.
    struct Group {
        const SupplierData* supplier = nullptr;
        std::vector<CheckedLine> lines;
    };

    // Products that run low, grouped by the supplier that serves them best, so each supplier
    // gets one order a morning and small lines together reach its minimum. A product on two
    // shelves is asked for twice, in one line.
    void reorder() {
        SupplierManager& suppliers = g_.suppliers();
        for (Group& group : groups_) group.lines.clear();
        std::size_t used = 0;
        find_report_lines();
        count_pending();
        // The prices' walk of the shelves still holds unless a product was placed since.
        if (shelves_changed_) shelved_products();
        for (std::size_t k = 0; k < shelved_.size(); ++k) {
            const Shelved& item = shelved_[k];
            const ProductData& p = *item.product;
            const double demand = std::max(1.0, expected_demand(item));
            const int have = stock_units(k, *item.id) + pending_[item.index];
            if (have >= demand * REORDER_BELOW_DAYS) continue;
            // Never more than sells before it spoils.
            const double days = std::min(STOCK_TARGET_DAYS, std::max(1.0, p.shelf_life - 1.0));
            const int qty = static_cast<int>(std::ceil(demand * days)) - have;
            if (qty <= 0) continue;
            const SupplierData* supplier = suppliers.best_offer_supplier(p, qty);
            // Without an offer the cheapest contract is tried; one the catalog lacks sells
            // nothing.
            if (!supplier) supplier = Catalog::supplier(s_.best_supplier_id_for(p));
            if (!supplier) continue;
            auto group = std::find_if(groups_.begin(), groups_.begin() + used,
                                      [&](const Group& gr) { return gr.supplier == supplier; });
            if (group == groups_.begin() + used) {
                if (used == groups_.size()) groups_.emplace_back();
                group = groups_.begin() + used++;
                group->supplier = supplier;
            }
            auto line = std::find_if(group->lines.begin(), group->lines.end(),
                                     [&](const CheckedLine& l) { return l.product == &p; });
            if (line == group->lines.end()) {
                group->lines.push_back({&p, qty});
            } else {
                // An order must not wrap around into a negative count.
                line->qty = qty > std::numeric_limits<int>::max() - line->qty
                                ? std::numeric_limits<int>::max()
                                : line->qty + qty;
            }
        }
        for (std::size_t k = 0; k < used; ++k) order_from(*groups_[k].supplier, groups_[k].lines);
    }

    void order_from(const SupplierData& supplier, std::vector<CheckedLine>& lines) {
        SupplierManager& suppliers = g_.suppliers();
        OrderQuote q = suppliers.quote_lines(supplier, lines);
        if (!q.ok && q.total > 0.0 && q.total < q.min_order) {
            const int factor =
                std::min(ORDER_GROWTH_MAX, static_cast<int>(std::ceil(q.min_order / q.total)));
            for (CheckedLine& line : lines) line.qty *= factor;
            q = suppliers.quote_lines(supplier, lines);
        }
        // The lines were checked and priced just now: the order takes them as they are.
        if (q.ok && q.total <= s_.data(CORE).money - ORDER_RESERVE)
            suppliers.place_quoted(supplier, lines, q);
    }

    void care_for_staff() {
        StaffManager& staff = g_.staff();
        // Read in place: a rest changes only the one who rests, and no one joins or leaves.
        const std::vector<EmployeeRecord>& crew = s_.data(CORE).staff;
        for (std::size_t k = 0; k < crew.size(); ++k) {
            if (crew[k].fatigue > Econ::STAFF_FATIGUE_EFFICIENCY &&
                spare_cash() > StaffManager::REST_COST) {
                staff.rest(std::string(crew[k].id));
            }
        }
        if (s_.data(CORE).staff.size() > 1 && recent_profit_.size() == RECENT_DAYS &&
            average_profit() < 0.0) {
            // A losing week: the newest hand goes first, and the next week is watched afresh.
            staff.fire(std::string(s_.data(CORE).staff.back().id));
            recent_profit_.clear();
            return;
        }
        hire();
        if (average_profit() > 0.0) train();
    }

    double average_profit() const {
        if (recent_profit_.empty()) return 0.0;
        double sum = 0.0;
        for (double p : recent_profit_) sum += p;
        return sum / static_cast<double>(recent_profit_.size());
    }

    // The role the crew lacks most: half sellers, the rest loaders and managers alike.
    std::string wanted_role() const {
        const StaffManager& staff = g_.staff();
        const int sellers = staff.role_count(Econ::ROLE_SELLER);
        const int loaders = staff.role_count(Econ::ROLE_LOADER);
        const int managers = staff.role_count(Econ::ROLE_MANAGER);
        if (sellers <= loaders + managers) return std::string(Econ::ROLE_SELLER);
        return std::string(loaders <= managers ? Econ::ROLE_LOADER : Econ::ROLE_MANAGER);
    }

    void hire() {
        StaffManager& staff = g_.staff();
        const int crew =
            std::min(Econ::STAFF_MAX, 1 + s_.data(CORE).level / 2 + s_.branch_count() - 1);
        if (static_cast<int>(s_.data(CORE).staff.size()) >= crew) return;
        const std::string role = wanted_role();
        const std::vector<CandidateRecord> candidates = staff.get_candidates();
        const CandidateRecord* pick = nullptr;
        for (const CandidateRecord& c : candidates) {
            const bool better = !pick || (c.role == role && pick->role != role) ||
                                (c.role == pick->role && c.skill > pick->skill);
            if (better) pick = &c;
        }
        if (!pick || average_profit() < pick->salary * HIRE_PROFIT_SALARIES) return;
        if (spare_cash() > pick->salary * HIRE_SALARY_DAYS) staff.hire(pick->id);
    }

    void train() {
        const EmployeeRecord* pick = nullptr;
        for (const EmployeeRecord& e : s_.data(CORE).staff) {
            if (e.skill < Econ::STAFF_MAX_SKILL && (!pick || e.skill < pick->skill)) pick = &e;
        }
        if (!pick) return;
        const double cost = StaffManager::train_cost(pick->skill);
        if (cost <= spare_cash() * TRAIN_SHARE) g_.staff().train(std::string(pick->id));
    }

    void research() {
        if (g_.economy().research_progress().active) return;
        // The cash is counted once, and the cheap test comes first: most mornings nothing is
        // affordable. A research that does not start spends nothing.
        const double budget = spare_cash() * RESEARCH_SHARE;
        for (const TechData& tech : Catalog::techs()) {
            if (tech.cost > budget) continue;
            if (!s_.is_tech_available(tech.id)) continue;
            if (g_.economy().start_research(tech.id).ok) return;
        }
    }

    void expand() {
        const BranchOffer offer = s_.branch_offer();
        if (offer.ok && offer.cost <= spare_cash() * BRANCH_SHARE) s_.open_branch();
        if (!shelves_full() || !more_products_than_slots()) return;
        const ShelfData* cheapest = nullptr;
        for (const ShelfData& tier : Catalog::shelves()) {
            if (tier.unlock_level > s_.data(CORE).level) continue;
            if (!cheapest || tier.price < cheapest->price) cheapest = &tier;
        }
        if (cheapest && cheapest->price <= spare_cash() * SHELF_SHARE) s_.buy_shelf(cheapest->id);
    }

    bool shelves_full() const { return s_.shelf_capacity_score() >= 1.0; }

    bool more_products_than_slots() const {
        int slots = 0;
        for (int i = 0; i < s_.shelf_count(); ++i) slots += s_.shelf_slot_count(i);
        // Only the count matters: no list to sort.
        const std::vector<ProductData>& all = Catalog::products();
        const auto open = std::count_if(all.begin(), all.end(), [&](const ProductData& p) {
            return s_.is_product_unlocked(p);
        });
        return static_cast<int>(open) > slots;
    }

    Game& g_;
    GameState& s_;
    std::vector<double> recent_profit_;
    // Kept from morning to morning, with their capacity.
    std::vector<Known> slot_memo_;
    std::vector<Known> report_memo_;
    std::vector<Known> order_memo_;
    std::vector<Shelved> shelved_;
    // Whether a slot may have changed since shelved_ was read.
    bool shelves_changed_ = true;
    std::vector<int> first_line_;
    std::vector<int> pending_;
    // Each shelved product's place in the stock, by its place in shelved_.
    std::vector<std::size_t> stock_place_;
    std::vector<Group> groups_;
};

struct DayLine {
    int day = 0;
    double money = 0.0;
    double revenue = 0.0;
    double profit = 0.0;
    int level = 1;
    double reputation = 0.0;
    double market_share = 0.0;
    double spoilage = 0.0;
};

constexpr const char* CSV_HEADER =
    "day,money,revenue,profit,level,reputation,market_share,spoilage";

void print_day(std::ostream& out, AutoplayFormat format, const DayLine& d) {
    if (format == AutoplayFormat::CSV) {
        out << fmt::format("{},{:.2f},{:.2f},{:.2f},{},{:.2f},{:.4f},{:.2f}\n", d.day, d.money,
                           d.revenue, d.profit, d.level, d.reputation, d.market_share, d.spoilage);
        return;
    }
    // The line as an object of these fields dumps it (keys sorted, numbers as the library
    // writes them: its own shortest form of a double, null for one that is not finite),
    // without building the object.
    std::array<char, 512> line;
    char* at = line.data();
    const auto key = [&at](std::string_view name) {
        *at++ = '"';
        at = std::copy(name.begin(), name.end(), at);
        *at++ = '"';
        *at++ = ':';
    };
    const auto whole = [&at](int value) {
        const fmt::format_int text(value);
        at = std::copy(text.data(), text.data() + text.size(), at);
    };
    const auto number = [&at](double value) {
        if (!std::isfinite(value)) {
            at = std::copy_n("null", 4, at);
            return;
        }
        // Room enough: the library's own buffer for one number is 64 characters.
        at = nlohmann::detail::to_chars(at, at + 64, value);
    };
    *at++ = '{';
    key("day");
    whole(d.day);
    *at++ = ',';
    key("level");
    whole(d.level);
    *at++ = ',';
    key("market_share");
    number(round_to(d.market_share, 4));
    *at++ = ',';
    key("money");
    number(round_to(d.money, 2));
    *at++ = ',';
    key("profit");
    number(round_to(d.profit, 2));
    *at++ = ',';
    key("reputation");
    number(round_to(d.reputation, 2));
    *at++ = ',';
    key("revenue");
    number(round_to(d.revenue, 2));
    *at++ = ',';
    key("spoilage");
    number(round_to(d.spoilage, 2));
    *at++ = '}';
    *at++ = '\n';
    out.write(line.data(), at - line.data());
}

}  // namespace

int play_days(Game& game, int days, const std::function<void(const DayReport&)>& on_day) {
    Strategy strategy(game);
    int played = 0;
    for (int i = 0; i < days; ++i) {
        strategy.plan_morning();
        const std::optional<DayReport> report = game.economy().simulate_day();
        if (!report) break;
        ++played;
        strategy.record_day(*report);
        if (on_day) on_day(*report);
        game.economy().next_day();
    }
    return played;
}

void autoplay(int days, int64_t seed, AutoplayFormat format, std::ostream& out, Log& log) {
    Game game(log);
    GameState& state = game.state();
    state.new_game(seed);
    if (format == AutoplayFormat::CSV) out << CSV_HEADER << '\n';

    const int played = play_days(game, days, [&](const DayReport& report) {
        print_day(out, format,
                  DayLine{report.day, state.data(CORE).money, report.revenue, report.profit,
                          state.data(CORE).level, state.data(CORE).reputation,
                          state.data(CORE).player_market_share, report.spoilage});
    });

    const StatsTotals& stats = state.data(CORE).stats;
    if (format == AutoplayFormat::CSV) {
        out << fmt::format("summary,{:.2f},{:.2f},{:.2f},{},{:.2f},{:.4f},{:.2f}\n",
                           state.data(CORE).money, stats.total_revenue, stats.total_profit,
                           state.data(CORE).level, state.data(CORE).reputation,
                           state.data(CORE).player_market_share, stats.total_spoilage);
    } else {
        const nlohmann::json summary = {
            {"summary", true},
            {"seed", seed},
            {"days", played},
            {"money", round_to(state.data(CORE).money, 2)},
            {"revenue", round_to(stats.total_revenue, 2)},
            {"profit", round_to(stats.total_profit, 2)},
            {"level", state.data(CORE).level},
            {"reputation", round_to(state.data(CORE).reputation, 2)},
            {"market_share", round_to(state.data(CORE).player_market_share, 4)},
            {"spoilage", round_to(stats.total_spoilage, 2)},
            {"branches", static_cast<int>(state.data(CORE).branches.size())},
            {"staff", static_cast<int>(state.data(CORE).staff.size())},
            {"researched", static_cast<int>(state.data(CORE).researched.size())},
            {"orders", stats.total_orders}};
        out << summary.dump() << '\n';
    }
    out.flush();
}

}  // namespace dvl::sim
