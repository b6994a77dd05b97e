#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/action_result.h"
#include "game/game_state.h"

namespace dvl::sim {

// Results as the console prints them: records with their save-file keys (their own to_json),
// an ActionResult as {"ok", "message", extra fields...}, pairs as two-element arrays and
// "none" (an absent optional, a null pointer) as null.
//
// Every overload is declared before any template uses it, because the templates look the
// names up where they are defined.

inline nlohmann::json encode(const std::string& v) {
    return v;
}
inline nlohmann::json encode(std::string_view v) {
    return std::string(v);
}
inline nlohmann::json encode(const char* v) {
    return std::string(v);
}
inline nlohmann::json encode(const ActionResult& r) {
    return r;
}
nlohmann::json encode(const SupplierPrice& p);
nlohmann::json encode(const BranchOffer& o);
nlohmann::json encode(const CampaignOffer& o);

template <class T>
nlohmann::json encode(const T& value);
template <class A, class B>
nlohmann::json encode(const std::pair<A, B>& p);
template <class T>
nlohmann::json encode(const std::optional<T>& v);
template <class T>
nlohmann::json encode(const T* p);
template <class T>
nlohmann::json encode(const std::vector<T>& list);
template <class T>
nlohmann::json encode(std::span<const T> list);

template <class T>
nlohmann::json encode(const T& value) {
    return nlohmann::json(value);
}

template <class A, class B>
nlohmann::json encode(const std::pair<A, B>& p) {
    return nlohmann::json::array({encode(p.first), encode(p.second)});
}

template <class T>
nlohmann::json encode(const std::optional<T>& v) {
    return v ? encode(*v) : nlohmann::json(nullptr);
}

template <class T>
nlohmann::json encode(const T* p) {
    return p ? encode(*p) : nlohmann::json(nullptr);
}

template <class T>
nlohmann::json encode(const std::vector<T>& list) {
    nlohmann::json out = nlohmann::json::array();
    for (const T& item : list) out.push_back(encode(item));
    return out;
}

template <class T>
nlohmann::json encode(std::span<const T> list) {
    nlohmann::json out = nlohmann::json::array();
    for (const T& item : list) out.push_back(encode(item));
    return out;
}

}  // namespace dvl::sim
