#pragma once

// Cheap checks of a whole game for the soak test, taken after every step: a walk of the
// fields that the step changed, looking for numbers that are not finite.

#include <fmt/format.h>

#include <cmath>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "game/game_fields.h"
#include "support/state_probe.h"

namespace dvl::test {

// Path of the first number in the record that is not finite, or "". The path is only
// spelled out on the way back from a find: the walk runs after every step.
inline std::string non_finite_path(const nlohmann::json& j) {
    if (j.is_number_float()) return std::isfinite(j.get<double>()) ? "" : "=";
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            std::string found = non_finite_path(it.value());
            if (!found.empty()) return "." + it.key() + found;
        }
    } else if (j.is_array()) {
        for (std::size_t i = 0; i < j.size(); ++i) {
            std::string found = non_finite_path(j[i]);
            if (!found.empty()) return fmt::format("[{}]{}", i, found);
        }
    }
    return "";
}

// The path of the first number that is not finite among the fields that differ between the
// two, or "". A field the step left alone was looked at when it last changed.
inline std::string non_finite_change(const GameData& before, const GameData& now) {
    std::string found;
    for_each_game_field([&](std::string_view key, auto member, FieldReader) {
        if (!found.empty() || before.*member == now.*member) return;
        const std::string path = non_finite_path(field_json(now.*member));
        if (!path.empty()) found = std::string(key) + path;
    });
    return found;
}

}  // namespace dvl::test
