// The static rules: Econ (calendar, level curve, formatting) and the Catalog. Their
// operations take no service; the catalog's random draws use the game's own generator.
#include "content/catalog.h"
#include "core/econ.h"
#include "game/core_access.h"
#include "sim/op_table.h"

namespace dvl::sim {

namespace {

using S = Session;
using Text = std::string;

// Fills a table in which each entry pairs a script-facing name with a lambda around one Econ call.
// OpTable::add reads the lambda's first parameter as the target, so the unnamed S& has to stay
// although Econ needs no object: without it detail::Signature finds no match and the code does not
// compile. The parameters after it must be as many as the listed names, or add throws
// std::logic_error while the table is being built.
OpTable build_econ() {
    OpTable t("Econ");
    // Arguments are matched by position, and the lambda's types decide how each is read: for
    // xp_to_next_level, [3, 120.5] arrives as level 3 and xp 120.5. A trailing opt() lowers the
    // required count. format_money lists two parameters and needs one, so [12.5] reads signed from
    // its fallback, false, while [12.5, true] overrides it.
    t.add("season_index", {"day"}, [](S&, int day) { return Econ::season_index(day); })
        .add("season_for_day", {"day"}, [](S&, int day) { return Econ::season_for_day(day); })
        .add("season_title", {"day"}, [](S&, int day) { return Econ::season_title(day); })
        .add("season_base_mult", {"day"}, [](S&, int day) { return Econ::season_base_mult(day); })
        .add("weekday_index", {"day"}, [](S&, int day) { return Econ::weekday_index(day); })
        .add("weekday_mult", {"day"}, [](S&, int day) { return Econ::weekday_mult(day); })
        .add("weekday_title", {"day"}, [](S&, int day) { return Econ::weekday_title(day); })
        .add("is_weekend", {"day"}, [](S&, int day) { return Econ::is_weekend(day); })
        .add("role_title", {"role"}, [](S&, Text role) { return Econ::role_title(role); })
        .add("role_description", {"role"},
             [](S&, Text role) { return Econ::role_description(role); })
        .add("level_for_xp", {"xp"}, [](S&, double xp) { return Econ::level_for_xp(xp); })
        .add("xp_for_level", {"level"}, [](S&, int level) { return Econ::xp_for_level(level); })
        .add("xp_to_next_level", {"level", "xp"},
             [](S&, int level, double xp) { return Econ::xp_to_next_level(level, xp); })
        .add("level_progress", {"level", "xp"},
             [](S&, int level, double xp) { return Econ::level_progress(level, xp); })
        .add("format_money", {"value", opt("signed", false)},
             [](S&, double v, bool sign) { return Econ::format_money(v, sign); })
        .add("format_compact_money", {"value"},
             [](S&, double v) { return Econ::format_compact_money(v); })
        .add("format_signed", {"value"}, [](S&, double v) { return Econ::format_signed(v); })
        .add("format_percent", {"value", opt("digits", 0)},
             [](S&, double v, int digits) { return Econ::format_percent(v, digits); })
        .add("plural_ru", {"count", "one", "few", "many"},
             [](S&, int64_t n, Text one, Text few, Text many) {
                 // The three word forms share one type, so the compiler accepts them in a wrong
                 // order. They have to follow the parameter list, because the script's array is
                 // read by index.
                 return Econ::plural_ru(n, one, few, many);
             })
        .add("days_text", {"count"}, [](S&, int64_t n) { return Econ::days_text(n); });
    // The table can be returned by value because the stored functions capture only their lambda
    // and receive the Op and the Session at call time; nothing points back into t.
    return t;
}

// Only random_event and random_staff_name use the session, to reach the generator in the game
// state. The other lambdas leave it unnamed and pass their arguments to Catalog unchanged.
OpTable build_catalog() {
    OpTable t("Catalog");
    // The chain works because add returns the table itself. A name added twice raises no error:
    // insert_or_assign keeps the later entry and drops the earlier one.
    t.add("products", {}, [](S&) { return Catalog::products(); })
        .add("product", {"id"}, [](S&, Text id) { return Catalog::product(id); })
        .add("shelves", {}, [](S&) { return Catalog::shelves(); })
        .add("shelf", {"id"}, [](S&, Text id) { return Catalog::shelf(id); })
        .add("suppliers", {}, [](S&) { return Catalog::suppliers(); })
        .add("supplier", {"id"}, [](S&, Text id) { return Catalog::supplier(id); })
        .add("roles", {}, [](S&) { return Catalog::roles(); })
        .add("role", {"role_id"}, [](S&, Text id) { return Catalog::role(id); })
        .add("techs", {}, [](S&) { return Catalog::techs(); })
        .add("tech", {"id"}, [](S&, Text id) { return Catalog::tech(id); })
        .add("effect_text", {"tech_id"},
             [](S&, Text id) {
                 // The lookup returns a pointer that can be null, so it is tested before
                 // effect_text is called through it.
                 const TechData* tech = Catalog::tech(id);
                 // A null pointer becomes an empty text, so the script gets a string in both
                 // cases.
                 return tech ? tech->effect_text() : std::string();
             })
        .add("categories", {}, [](S&) { return Catalog::categories(); })
        .add("category", {"id"}, [](S&, Text id) { return Catalog::category(id); })
        .add("category_title", {"id"}, [](S&, Text id) { return Catalog::category_title(id); })
        .add("category_color", {"id"}, [](S&, Text id) { return Catalog::category_color(id); })
        .add("category_base_demand", {"id"},
             [](S&, Text id) { return Catalog::category_base_demand(id); })
        .add("category_season_mult", {"id", "season"},
             [](S&, Text id, Text season) { return Catalog::category_season_mult(id, season); })
        .add("competitors", {}, [](S&) { return Catalog::competitors(); })
        .add("events", {}, [](S&) { return Catalog::events(); })
        .add("event", {"id"}, [](S&, Text id) { return Catalog::event(id); })
        .add("products_in_category", {"category_id"},
             [](S&, Text id) { return Catalog::products_in_category(id); })
        .add("techs_in_branch", {"branch"},
             [](S&, Text branch) { return Catalog::techs_in_branch(branch); })
        .add("branch_title", {"branch"},
             [](S&, Text branch) { return Catalog::branch_title(branch); })
        .add("branch_icon", {"branch"},
             [](S&, Text branch) { return Catalog::branch_icon(branch); })
        // The draws take the game's generator, as the game's own calls do.
        .add("random_event", {},
             [](S& s) { return Catalog::random_event(s.state().data(CORE).rng); })
        .add("random_staff_name", {},
             [](S& s) { return Catalog::random_staff_name(s.state().data(CORE).rng); })
        .add("tips", {}, [](S&) { return Catalog::tips(); });
    return t;
}

// Nothing refers to this object by name; its constructor is its whole purpose. The object file
// therefore has to be linked in directly, since a linker may leave it out of a static library when
// no symbol in it is needed.
const TableRegistration econ_ops("Econ", build_econ);
const TableRegistration catalog_ops("Catalog", build_catalog);

}  // namespace

}  // namespace dvl::sim
