/*
 * Keeps the tables of callable operations by service name and guards each call to them.
 * Registrations fill one shared map, from which the console looks up a table and then an
 * operation. Op::run checks the shape and number of the arguments before it hands them to the
 * operation's own `invoke`.
 */
#include "sim/op_table.h"

#include <fmt/format.h>

namespace dvl::sim {

namespace {

// Built on first use, so a registration that runs before main finds the map ready.
std::map<std::string, OpTable, std::less<>>& registry() {
    static std::map<std::string, OpTable, std::less<>> tables;
    return tables;
}

std::string count_text(std::size_t lo, std::size_t hi) {
    if (lo == hi) return fmt::format("{} argument{}", lo, lo == 1 ? "" : "s");
    return fmt::format("{} to {} arguments", lo, hi);
}

}  // namespace

nlohmann::json Op::run(Session& s, const nlohmann::ordered_json& args) const {
    if (!args.is_array()) {
        throw CallError(
            fmt::format("{}: \"args\" must be an array, got {}", name, show_value(args)));
    }
    // With 1 required of 3 parameters, 1 to 3 arguments pass. A shorter list goes on to `invoke`
    // as it is, with no defaults filled in here.
    if (args.size() < required || args.size() > params.size()) {
        throw CallError(fmt::format("{} takes {}, got {}; expected {}", name,
                                    count_text(required, params.size()), args.size(), signature()));
    }
    return invoke(*this, s, args);
}

std::string Op::signature() const {
    std::string out = name + "(";
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (i > 0) out += ", ";
        out += fmt::format("{}: {}", params[i].name, types[i]);
        if (params[i].fallback) out += " = " + params[i].fallback->dump();
    }
    return out + ")";
}

TableRegistration::TableRegistration(std::string_view service, OpTable (*build)()) {
    registry().insert_or_assign(std::string(service), build());
}

const OpTable* find_table(std::string_view service) {
    const auto& tables = registry();
    auto it = tables.find(service);
    return it == tables.end() ? nullptr : &it->second;
}

std::vector<std::string> table_names() {
    std::vector<std::string> names;
    for (const auto& [name, table] : registry()) names.push_back(name);
    return names;
}

}  // namespace dvl::sim
