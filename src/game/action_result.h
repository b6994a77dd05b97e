#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

#include "content/records.h"
#include "game/records.h"

namespace dvl {

// The answer of every player action that can be refused: whether it was carried out and a
// Russian message for the player. The few actions that answer more fill their own fields.
struct ActionResult {
    bool ok = false;
    std::string message;
    // next_day: the day the game is on, whether it moved or not.
    std::optional<int> day;
    // next_day: the event that began with the new morning, if one did.
    std::optional<EventEntry> event;
    // place_order and quick_order: what the order cost (0 when refused) and, when placed, the
    // order in transit.
    std::optional<double> total;
    std::optional<SupplierOrder> order;

    static ActionResult success(std::string msg) {
        ActionResult r;
        r.ok = true;
        r.message = std::move(msg);
        return r;
    }
    static ActionResult failure(std::string msg) {
        ActionResult r;
        r.message = std::move(msg);
        return r;
    }
};

// {"ok":…, "message":…} and the fields the action filled. A new day always names its event,
// null when none began; an order always names its order, {} when refused.
inline void to_json(nlohmann::json& j, const ActionResult& r) {
    j = nlohmann::json::object();
    if (r.day) {
        j["day"] = *r.day;
        if (r.ok) j["event"] = r.event ? nlohmann::json(*r.event) : nlohmann::json(nullptr);
    }
    if (r.total) {
        j["order"] = r.order ? nlohmann::json(*r.order) : nlohmann::json::object();
        j["total"] = *r.total;
    }
    j["ok"] = r.ok;
    j["message"] = r.message;
}

}  // namespace dvl
