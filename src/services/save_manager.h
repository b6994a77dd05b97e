#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "core/econ.h"
#include "core/signal.h"
#include "game/records.h"
#include "platform/file_store.h"
#include "platform/scheduler.h"

namespace dvl {

class GameState;
struct Platform;

// What the menus show of the stored game. An empty record (exists false, written as {}) when
// there is no readable save.
struct SaveMeta {
    bool exists = false;
    int day = 1;
    double money = 0.0;
    int level = 1;
    double reputation = 50.0;
    std::string store_name = "Дворлавка";
    double saved_at = 0.0;
};

void to_json(nlohmann::json& j, const SaveMeta& m);

// Owns the files in the data directory: the save, its backup, the temporary file a save is
// written to first, and the interface settings. Saves once a day when the report is ready, on
// request, loads with a fallback to the backup, summarises and deletes the save.
//
// A save never leaves the main file or the backup missing or half written: each is written
// through the platform's file store, which puts the new text in a temporary file, flushes it
// to the disk and renames it over the old file in one step. The files are the game's own:
// nothing outside the data directory is written, and no link in it is followed.
class SaveManager {
  public:
    static constexpr std::string_view SAVE_FILE = Econ::SAVE_PATH;
    static constexpr std::string_view BACKUP_FILE = "dvorlavka_save.bak.json";
    static constexpr std::string_view SETTINGS_FILE = "dvorlavka_settings.json";
    static constexpr std::string_view TEMP_SUFFIX = FileStore::TEMP_SUFFIX;
    // Far above any real save; a larger file is not read at all, and a game that would need
    // a larger one is not saved.
    static constexpr std::uintmax_t MAX_FILE_BYTES = 64U << 20U;

    // Reads the interface settings into the fresh game and starts listening for the report.
    SaveManager(GameState& state, Platform& platform);
    ~SaveManager();
    SaveManager(const SaveManager&) = delete;
    SaveManager& operator=(const SaveManager&) = delete;

    Signal<> saved_successfully;
    // On a failed load and on a failed save, with the reason.
    Signal<std::string> load_failed;
    Signal<> loaded_successfully;

    // Writes the current game to the main save file, or to the given path inside the data
    // directory (relative to it, or absolute and below it). Any other path fails the save.
    bool save_game();
    bool save_game(const std::filesystem::path& path);
    // Saves once per day, in the REPORT phase only.
    void autosave();
    bool has_save() const;
    // The main save, or the backup when the main one is unreadable.
    bool load_game();
    // Loads a save object already read (from a file, or handed in by a tool) exactly as
    // load_game does after reading; from_backup says the main file could not be read.
    bool load_data(const nlohmann::json& data, bool from_backup = false);
    SaveMeta get_save_meta() const;
    bool save_ui_settings();
    void load_ui_settings();
    // The save, its backup and the temporary file; the interface settings stay.
    void delete_save();

    std::filesystem::path save_path() const;
    std::filesystem::path backup_path() const;
    std::filesystem::path temp_path() const;
    std::filesystem::path settings_path() const;
    // The day the last autosave wrote, -1 before any.
    int autosave_day() const { return autosave_day_; }

    // A file as the save reads it: the JSON object it holds, or an empty object when the file
    // is missing, unreadable, too large, no regular file (a link is not followed) or no JSON
    // object.
    static nlohmann::json read_json_file(const std::filesystem::path& path);

  private:
    // A file of the data directory as read_json_file reads it, through the platform's store.
    nlohmann::json _read_json(std::string_view name) const;
    // The same, and empty unless it is a save object whose game is a record.
    nlohmann::json _read_save(std::string_view name) const;
    // The path as a name inside the data directory; none for a path that leads elsewhere.
    std::optional<std::filesystem::path> _name_in_data_dir(const std::filesystem::path& path) const;
    bool _save(const std::filesystem::path& path);
    bool _fail_save(const std::string& reason);
    void _on_phase_changed(Phase phase);

    GameState& state_;
    Platform& platform_;
    int autosave_day_ = -1;
    bool busy_ = false;
    // The last load found the main save unreadable and took the backup: until the main file
    // is written again, it must not be copied over the one good save.
    bool main_unreadable_ = false;
    // The text of the main file as this service last wrote it: a main file that still holds
    // it is a whole save and need not be parsed again before it becomes the backup.
    std::string last_main_text_;
    Connection phase_connection_;
    // The autosave waiting for the end of the frame; it goes with the service.
    TimerHandle autosave_pending_;
};

}  // namespace dvl
