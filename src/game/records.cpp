/*
 * Stored settings are read over the defaults before their theme is checked, and a phase turns into
 * a plain json number.
 */
#include "game/records.h"

#include "game/serialize_records.h"

namespace dvl {

using nlohmann::json;

SettingsRecord clean_settings(SettingsRecord settings) {
    // An empty theme becomes dark too.
    if (settings.theme != "light") settings.theme = "dark";
    return settings;
}

SettingsRecord clean_settings(const json& record) {
    if (!record.is_object()) return SettingsRecord{};
    return clean_settings(save_read::read_record(SettingsRecord{}, record));
}

void to_json(json& j, Phase phase) {
    j = static_cast<int>(phase);
}

}  // namespace dvl
