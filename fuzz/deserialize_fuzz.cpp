// Any bytes, read as a save object: loading must never crash, hang or break an invariant, and
// the save a loaded game writes must load back to exactly the same save.
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "content/catalog.h"
#include "game/game_state.h"
#include "game/serialize.h"
#include "platform/log.h"
#include "platform/manual.h"

namespace {

using nlohmann::json;

// A clock that never moves: a load never depends on the machine's time.
const dvl::ManualClock FIXED_CLOCK{1'700'000'000.0};

void require(bool condition) {
    if (!condition) std::abort();
}

void check_invariants(const dvl::GameState& state) {
    const dvl::GameData& g = state.data();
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
}

std::string encode(const json& j) {
    return j.dump(1, '\t', false, json::error_handler_t::replace);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const json input = json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
    if (input.is_discarded()) return 0;

    dvl::NullLog log;
    dvl::GameState loaded{FIXED_CLOCK};
    if (!dvl::deserialize(loaded, input, &log)) return 0;
    check_invariants(loaded);

    const std::string first = encode(dvl::serialize(loaded, 1.0));
    const json reread = json::parse(first, nullptr, /*allow_exceptions=*/false);
    require(!reread.is_discarded());
    dvl::GameState again{FIXED_CLOCK};
    require(dvl::deserialize(again, reread, &log));
    require(encode(dvl::serialize(again, 1.0)) == first);
    return 0;
}
