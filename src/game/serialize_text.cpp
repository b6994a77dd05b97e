// The save object written straight as text. Each record is written by its list of fields with
// the precedence of the json tree (kept keys first, the record's own fields over them), so that
// the text is the very text of the tree dumped; the tests hold the two together.
#include <string>

#include "core/econ.h"
#include "game/core_access.h"
#include "game/game_fields.h"
#include "game/json_text.h"
#include "game/serialize.h"

namespace dvl {

void write_json(JsonText& out, Phase phase) {
    out.integer(static_cast<int>(phase));
}

// Exact json integers: a double would lose the low bits of the 64-bit state.
void write_json(JsonText& out, const Rng& rng) {
    out.unsigned_integer(rng.state());
}

namespace {

constexpr std::string_view APP_ID = "dvorlavka";

// The two parts of the save object.
struct MetaRecord {
    const GameData& d;
    double saved_at;
};
struct GameRecord {
    const GameData& d;
    double last_saved_at;
};

void write_json(JsonText& out, const MetaRecord& m) {
    Members(out)
        .add("version", Econ::SAVE_VERSION)
        .add("app", APP_ID)
        .add("saved_at", m.saved_at)
        .add("store_name", m.d.store_name)
        .write();
}

void write_json(JsonText& out, const GameRecord& g) {
    Members members(out);
    for_each_game_field([&](std::string_view key, auto member, FieldReader reader) {
        if (reader) members.add(key, g.d.*member);
    });
    members.add("last_saved_at", g.last_saved_at);
    members.write();
}

}  // namespace

std::string serialize_text(const GameState& g, double saved_at,
                           std::optional<double> last_saved_at) {
    const GameData& d = g.data();
    const MetaRecord meta{d, saved_at};
    const GameRecord game{d, last_saved_at.value_or(d.last_saved_at)};
    std::string text;
    // About the size of a long game's save, so that the text is rarely moved while it grows.
    text.reserve(32 << 10);
    JsonText out(text);
    Members(out).add("meta", meta).add("game", game).write();
    return text;
}

}  // namespace dvl
