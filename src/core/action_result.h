#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace dvl {

// The answer of every player action that can be refused. Actions add their own fields
// (an order, a total, a day) to `extra` under the names the callers read.
struct ActionResult {
    bool ok = false;
    std::string message;
    nlohmann::json extra = nlohmann::json::object();

    static ActionResult success(std::string msg,
                                nlohmann::json extra_fields = nlohmann::json::object()) {
        return ActionResult{true, std::move(msg), std::move(extra_fields)};
    }
    static ActionResult failure(std::string msg) {
        return ActionResult{false, std::move(msg), nlohmann::json::object()};
    }
};

// {"ok":…, "message":…} followed by the extra fields.
inline void to_json(nlohmann::json& j, const ActionResult& r) {
    j = nlohmann::json::object();
    for (auto it = r.extra.begin(); r.extra.is_object() && it != r.extra.end(); ++it)
        j[it.key()] = it.value();
    j["ok"] = r.ok;
    j["message"] = r.message;
}

}  // namespace dvl
