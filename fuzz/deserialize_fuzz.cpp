// Any bytes, read as a save object: loading must never crash, hang or break an invariant, and
// the save a loaded game writes must load back to exactly the same save.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "content/catalog.h"
#include "core/bounds.h"
#include "core/json_parse.h"
#include "game/game_state.h"
#include "game/serialize.h"
#include "platform/log.h"
#include "platform/manual.h"

namespace {

using nlohmann::json;

// A clock that never moves, so that nothing depends on the machine's time.
const dvl::ManualClock& fixed_clock() {
    static const dvl::ManualClock clock{1'700'000'000.0};
    return clock;
}

void require(bool condition) {
    if (!condition) std::abort();
}

void check_invariants(const dvl::GameData& g) {
    require(g.day >= 1);
    require(g.level >= 1 && g.level <= dvl::Econ::MAX_LEVEL);
    require(g.level >= dvl::Econ::level_for_xp(g.xp));
    require(g.xp >= 0.0);
    require(g.reputation >= 0.0 && g.reputation <= 100.0);
    require(g.inflation >= 0.0 && g.inflation <= dvl::Econ::INFLATION_MAX);
    require(g.branches.size() <= static_cast<std::size_t>(dvl::Econ::BRANCH_MAX_EXTRA));
    require(!g.supplier_contracts.empty());
    for (const dvl::ShelfState& s : g.shelves) {
        const dvl::ShelfData* tier = dvl::Catalog::shelf(s.tier);
        require(tier != nullptr);
        require(s.slots.size() == static_cast<std::size_t>(tier->slots + s.extra_slots));
        for (const std::string& p : s.slots) require(p.empty() || dvl::Catalog::product(p));
    }
    for (const auto& [product_id, batches] : g.stock) {
        require(dvl::Catalog::product(product_id) != nullptr && !batches.empty());
        for (const dvl::StockBatch& b : batches) require(b.qty > 0);
    }
    for (const dvl::SupplierOrder& o : g.orders) {
        require(!o.items.empty() && o.arrives_day >= g.day);
    }
    for (const dvl::ActiveEvent& e : g.active_events) require(!e.id.empty() && e.days_left >= 1);
    // No list longer than play keeps, and no amount a save could not hold.
    require(g.active_events.size() <= static_cast<std::size_t>(dvl::Econ::EVENT_MAX_ACTIVE));
    require(g.event_history.size() <= static_cast<std::size_t>(dvl::Econ::EVENT_HISTORY_MAX));
    require(g.market_history.size() <= static_cast<std::size_t>(dvl::Econ::MARKET_HISTORY_DAYS));
    require(g.stats.history.size() <= static_cast<std::size_t>(dvl::Econ::MAX_STATS_HISTORY));
    for (const double amount : {g.money, g.xp, g.last_saved_at, g.stats.total_profit}) {
        require(std::fabs(amount) <= dvl::AMOUNT_LIMIT);
    }
}

std::string encode(const json& j) {
    return j.dump(1, '\t', false, json::error_handler_t::replace);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Read as the game reads a file: nothing nested deeper than its own files.
    const dvl::UntrustedJson<json> parsed =
        dvl::parse_untrusted(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed.value) return 0;
    const json& input = *parsed.value;

    dvl::NullLog log;
    dvl::GameState loaded{fixed_clock()};
    if (!dvl::deserialize(loaded, input, &log)) return 0;
    check_invariants(loaded.data());

    const std::string first = encode(dvl::serialize(loaded, 1.0));
    const json reread = json::parse(first, nullptr, /*allow_exceptions=*/false);
    require(!reread.is_discarded());
    dvl::GameState again{fixed_clock()};
    require(dvl::deserialize(again, reread, &log));
    require(encode(dvl::serialize(again, 1.0)) == first);
    return 0;
}
