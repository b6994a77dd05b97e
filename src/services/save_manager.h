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
#include "services/save_throttle.h"
#include "services/save_writer.h"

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
// request, and (once asked to follow them) after the game's changes, at most once a second;
// loads with a fallback to the backup, summarises and deletes the save.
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
    // A main file that does not load, kept here before a save replaces it.
    static constexpr std::string_view UNREADABLE_FILE = "dvorlavka_save.unreadable.json";
    // What the player sees when an evening's save did not reach the disk.
    static constexpr std::string_view SAVE_FAILED_TEXT = "Не удалось сохранить";
    // The largest file the game reads; a larger one is refused before it is read, and a game
    // that would need a larger one is not saved. Counted from what a game can hold: the stock
    // is the bulk, every catalog product (21) with up to MAX_STOCK_PER_PRODUCT (999) batches of
    // one unit, about 100 bytes each as the save writes them, some 2.1 MB. Every other list is
    // held to a few dozen records (events, their history, the market and statistics days, the
    // staff, the branches, the chains, the research), each a few hundred bytes with its texts
    // at the longest the game makes (under 1 KB); with a hundred shelves and a hundred orders
    // in transit besides, such a game saves 3.4 MB (the save service's tests build it). A long
    // real game saves about 400 KB. Eight megabytes leave more than twice that ceiling for
    // what a newer version adds, and read in a fraction of a second.
    static constexpr std::uintmax_t MAX_FILE_BYTES = 8U << 20U;

    // Reads the interface settings into the fresh game and starts listening for the report.
    SaveManager(GameState& state, Platform& platform);
    ~SaveManager();
    SaveManager(const SaveManager&) = delete;
    SaveManager& operator=(const SaveManager&) = delete;

    Signal<> saved_successfully;
    // On a failed load and on a failed save, with the reason.
    Signal<std::string> load_failed;
    Signal<> loaded_successfully;

    // Saves the current game to the main save file, or to the given path inside the data
    // directory (relative to it, or absolute and below it). Any other path fails the save.
    //
    // The game becomes text here and now, on the calling thread; the disk's part (the backup,
    // the flushed temporary file and its rename, the settings file) is done on the writer's
    // thread, so that no frame waits for the disk. The answer is therefore whether the save was
    // accepted: false when it cannot be made at all (a path elsewhere, a game too large to be
    // read back, a save asked for while this one is being made), with load_failed already
    // emitted. Whether the save reached the disk arrives later, on the main thread at the end
    // of a frame: saved_successfully, or load_failed with the reason. A save asked for while
    // another is being written waits; a later one of the same file replaces it, and its
    // results then stand for both.
    //
    // Without saving in the background (Platform::save_in_background) the answer is whether the
    // save was written, and the signals have come before it returns.
    bool save_game();
    bool save_game(const std::filesystem::path& path);
    // Waits until every save asked for has been written and delivers their results here and
    // now, in order; true when none of them failed. A quit needs no flush: the service finishes
    // its saves when it goes. Loading, deleting, the summary and the settings file wait for the
    // writer by themselves.
    bool flush();
    // Saves once per day, in the REPORT phase only.
    void autosave();
    // From now on every change of the game is saved, at most once a second (SaveThrottle):
    // what the player did is on the disk a second later, whenever the process ends. The
    // evening's save keeps to the same second.
    void follow_changes();
    // Saves the changes not yet written, at once: for the application going away or to the
    // background. True when nothing waited or the save was accepted.
    bool save_now();
    // Neither waits for the writer: while a save of the main file is on its way, that save is
    // the answer; otherwise the files are, as they stand.
    bool has_save() const;
    // The main save, or the backup when the main one is unreadable.
    bool load_game();
    // Loads a save object already read (from a file, or handed in by a tool) exactly as
    // load_game does after reading.
    bool load_data(const nlohmann::json& data);
    SaveMeta get_save_meta() const;
    // Writes the interface settings file: on the writer's thread when saves go there (the
    // answer is then that it was asked for, and a failure reaches the log later), else within
    // the call (the answer is whether it was written). Newer settings always win on the disk.
    bool save_ui_settings();
    void load_ui_settings();
    // The save, its backup and the temporary file; the interface settings stay. The changes of
    // the game are no longer followed: a game that follows again must ask anew.
    void delete_save();

    std::filesystem::path save_path() const;
    std::filesystem::path backup_path() const;
    std::filesystem::path temp_path() const;
    std::filesystem::path settings_path() const;
    // The day of the last autosave that was asked for and has not failed, -1 before any.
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
    bool _save(const std::filesystem::path& path, bool autosave);
    bool _refuse_save(const std::string& reason, bool autosave);
    void _tell_autosave_failed();
    // Before a save of the main file: the main file becomes the backup when it loads, and is
    // kept aside when it does not; what the log should learn goes into the job's notes.
    void _keep_main(SaveJob& job);
    // The disk's part of a save, on the writer's thread (or in the call): the failure reason,
    // none when it was written.
    std::optional<std::string> _write_files(SaveJob& job);
    // The settings file of a job, unless newer settings were written already.
    std::optional<std::string> _write_settings(SaveJob& job);
    // What a written or failed save means for the game, on the main thread; true when written.
    bool _finish(const SaveOutcome& outcome);
    void _log_outcome(const SaveOutcome& outcome);
    // The results the writer has finished, in order; true when none of them failed.
    bool _deliver_outcomes();
    // The files are touched by one thread at a time: the main thread waits here until the
    // writer has nothing left.
    void _wait_for_writer() const;
    void _on_phase_changed(Phase phase);
    // The evening's save is still to be written for the day in play.
    bool _autosave_due() const;
    // The save of the changes: the evening's when that one is due, so the day is written once.
    void _save_changes();

    GameState& state_;
    Platform& platform_;
    const bool background_;
    int autosave_day_ = -1;
    // Only while the text of a save is being made, on the main thread.
    bool busy_ = false;
    // The player has been told that the evening's save failed; a save that goes through
    // clears it, so the next failure is told again.
    bool autosave_failure_shown_ = false;
    // Counts the games of the session, so that a save finished after a new game or a load
    // does not touch the game now running.
    uint64_t game_ = 0;
    // Counts the settings taken for the disk, on the main thread.
    uint64_t settings_taken_ = 0;
    // What the newest save of the main file on its way to the disk holds (its settings_serial
    // names it), until its outcome is in: the menus ask has_save and get_save_meta as they are
    // built, and that save is the answer, without waiting for the disk's flush.
    std::optional<SaveMeta> main_on_its_way_;
    uint64_t main_serial_on_its_way_ = 0;

    // What the writer knows of the files. Its thread alone touches these while it writes; the
    // main thread only after waiting for it.
    //
    // The text of the main file as this service last wrote it: a main file that still holds
    // it is a whole save and need not be parsed again before it becomes the backup.
    std::string last_main_text_;
    // The place of the newest settings written (SaveJob::settings_serial).
    uint64_t settings_written_ = 0;

    // Spaces the saves of the changes once follow_changes() has been called.
    SaveThrottle throttle_;
    bool following_ = false;
    Connection changes_connection_;
    Connection phase_connection_;
    Connection new_game_connection_;
    // The autosave waiting for the end of the frame; it goes with the service.
    TimerHandle autosave_pending_;
    // Read on the main thread by the results posted there, which come to nothing once the
    // service is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // Last, so that it goes first: its thread finishes the waiting saves while everything it
    // touches is still there.
    std::unique_ptr<SaveWriter> writer_;
};

}  // namespace dvl
