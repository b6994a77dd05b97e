/*
 * Spells out the JSON keys of three price and offer records; as plain functions, these overloads
 * are chosen over the general encode template.
 */
#include "sim/encode.h"

namespace dvl::sim {

nlohmann::json encode(const SupplierPrice& p) {
    return nlohmann::json{{"supplier_id", p.supplier_id}, {"unit", p.unit}, {"total", p.total}};
}

nlohmann::json encode(const BranchOffer& o) {
    return nlohmann::json{{"ok", o.ok}, {"cost", o.cost}, {"reason", o.reason}};
}

nlohmann::json encode(const CampaignOffer& o) {
    return nlohmann::json{
        {"ok", o.ok}, {"cost", o.cost}, {"days_left", o.days_left}, {"reason", o.reason}};
}

}  // namespace dvl::sim
