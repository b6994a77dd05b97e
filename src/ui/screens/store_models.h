#pragma once

// What the store screen's variable blocks show, as values worked out from the game alone. A
// block is built again (or a card given a new picture) only when its value differs from the
// one it shows.

#include <string>
#include <vector>

namespace dvl {
class GameState;
}

namespace dvl::ui {

struct HintModel {
    int rule = 0;  // 1 to 6, the first hint rule that holds

    bool operator==(const HintModel&) const = default;
};

struct EventModel {
    std::string id, title, icon, color, kind, description, reward_hint;
    int days_left = 1;
    // For an inspection: the advert that cancels it was already watched today.
    bool reward_used = false;

    bool operator==(const EventModel&) const = default;
};

struct SlotModel {
    std::string product_id;  // empty: a free place
    bool known = false;      // the catalog knows the product
    std::string short_label, title, category;
    int stock = 0;
    int days = -1;  // to the nearest expiry, −1 with nothing in stock
    // With nothing in stock: the day the soonest order of it in transit is due (0 with none),
    // and whether that order has slipped already.
    int arrives_day = 0;
    bool delayed = false;

    bool operator==(const SlotModel&) const = default;
};

struct ShelfModel {
    bool known_tier = false;
    std::string title, icon, color;
    int slot_count = 0;
    bool can_add_slot = false;
    double slot_cost = 0.0;  // what the next place costs, when one can be added
    std::vector<SlotModel> slots;

    bool operator==(const ShelfModel&) const = default;
};

struct NetworkModel {
    bool shown = false;
    int level = 0;
    int branch_count = 0;  // the main store included
    std::vector<std::string> branch_names;
    double revenue = 0.0;
    double cost = 0.0;
    bool offer_ok = false;
    double offer_cost = 0.0;

    bool operator==(const NetworkModel&) const = default;
};

// One row of the product picker for the slot (shelf, slot).
struct PickerRowModel {
    std::string product_id, short_label, title, category;
    double buy = 0.0;
    double price = 0.0;
    long margin = 0;  // percent
    int stock = 0;
    enum class Place { HERE, MOVE, PUT } place = Place::PUT;

    bool operator==(const PickerRowModel&) const = default;
};

// One shelf tier of the shelf shop.
struct TierModel {
    std::string id, title, icon, color, description, bonus_category;
    int slots = 0;
    long bonus = 0;  // percent
    double price = 0.0;
    int unlock_level = 0;
    bool unlocked = false;

    bool operator==(const TierModel&) const = default;
};

std::vector<EventModel> describe_events(const dvl::GameState& state);
ShelfModel describe_shelf(const dvl::GameState& state, int shelf);
std::vector<ShelfModel> describe_shelves(const dvl::GameState& state);
NetworkModel describe_network(const dvl::GameState& state);
PickerRowModel describe_picker_row(const dvl::GameState& state, const std::string& product_id,
                                   int shelf, int slot);
std::vector<TierModel> describe_tiers(const dvl::GameState& state);

}  // namespace dvl::ui
