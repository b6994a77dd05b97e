#include "services/save_manager.h"

#include <fmt/format.h>
#include <optional>
#include <utility>

#include "core/bounds.h"
#include "core/econ.h"
#include "core/json_parse.h"
#include "game/core_access.h"
#include "game/game_fields.h"
#include "game/game_state.h"
#include "game/serialize.h"
#include "game/serialize_records.h"
#include "platform/platform.h"

namespace dvl {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view TAG = "[SaveManager] ";

// Sorted keys come from json's ordered objects; one tab per level. Text that is no valid
// UTF-8 is written with replacement characters instead of failing the save.
std::string encode(const json& data) {
    return data.dump(1, '\t', false, json::error_handler_t::replace);
}

// The JSON object a text holds, or an empty object; a text nested deeper than any file of
// the game is as unreadable as broken text.
json parse_object(const std::optional<std::string>& text) {
    if (!text) return json::object();
    UntrustedJson<json> parsed = parse_untrusted(*text);
    if (!parsed.value || !parsed.value->is_object()) return json::object();
    return std::move(*parsed.value);
}

// A save object is a record whose game is a record too, or a flat game record of the first
// version, which holds the game's own keys at the top. Anything else in a save file (a record
// of other keys, a game that is a number) is as unreadable as broken text.
bool is_save(const json& data) {
    if (!data.is_object()) return false;
    if (const json* game = save_read::member(data, "game")) return game->is_object();
    bool flat_game = false;
    for_each_game_field([&](std::string_view key, auto, FieldReader reader) {
        flat_game = flat_game || (reader && data.contains(key));
    });
    return flat_game;
}

std::string settings_failure(const std::string& reason) {
    return fmt::format("{}Настройки не записаны: {}", TAG, reason);
}

// Writes a small file only when it does not hold the text already: nothing to flush then.
std::optional<std::string> write_if_changed(FileStore& files, const fs::path& dir,
                                            std::string_view name, const std::string& text) {
    if (files.read(dir, name, SaveManager::MAX_FILE_BYTES) == text) return std::nullopt;
    return files.write(dir, name, text);
}

}  // namespace

void to_json(json& j, const SaveMeta& m) {
    if (!m.exists) {
        j = json::object();
        return;
    }
    j = json{{"exists", true},
             {"day", m.day},
             {"money", m.money},
             {"level", m.level},
             {"reputation", m.reputation},
             {"store_name", m.store_name},
             {"saved_at", m.saved_at}};
}

SaveManager::SaveManager(GameState& state, Platform& platform)
    : state_(state),
      platform_(platform),
      background_(platform.save_in_background),
      throttle_(platform.clock, platform.scheduler, [this] { _save_changes(); }) {
    load_ui_settings();
    phase_connection_ =
        state_.phase_changed.connect([this](Phase phase) { _on_phase_changed(phase); });
    new_game_connection_ = state_.new_game_started.connect([this] { ++game_; });
    if (background_) {
        writer_ = std::make_unique<SaveWriter>(
            [this](SaveJob& job) { return _write_files(job); },
            // On the writer's thread: only the scheduler and the flag's own copy are touched
            // there; the service itself is reached on the main thread, while it still exists.
            [this, alive = alive_, &scheduler = platform_.scheduler] {
                scheduler.post_from_any_thread([this, alive] {
                    if (*alive) _deliver_outcomes();
                });
            });
    }
}

SaveManager::~SaveManager() {
    *alive_ = false;
    if (!writer_) return;
    // The waiting saves are written before the service goes. Nobody is left to hear their
    // signals; the log still learns how they went.
    writer_->wait_idle();
    while (std::optional<SaveOutcome> outcome = writer_->take_outcome()) _log_outcome(*outcome);
    writer_.reset();
}

fs::path SaveManager::save_path() const {
    return platform_.data_dir / SAVE_FILE;
}
fs::path SaveManager::backup_path() const {
    return platform_.data_dir / BACKUP_FILE;
}
fs::path SaveManager::settings_path() const {
    return platform_.data_dir / SETTINGS_FILE;
}
fs::path SaveManager::temp_path() const {
    fs::path tmp = save_path();
    tmp += TEMP_SUFFIX;
    return tmp;
}

json SaveManager::read_json_file(const fs::path& path) {
    return parse_object(
        posix_file_store().read(path.parent_path(), path.filename(), MAX_FILE_BYTES));
}

json SaveManager::_read_json(std::string_view name) const {
    return parse_object(platform_.files.read(platform_.data_dir, name, MAX_FILE_BYTES));
}

json SaveManager::_read_save(std::string_view name) const {
    json data = _read_json(name);
    if (!is_save(data)) return json::object();
    return data;
}

std::optional<fs::path> SaveManager::_name_in_data_dir(const fs::path& path) const {
    fs::path name = path;
    if (path.is_absolute()) {
        name = path.lexically_normal().lexically_relative(platform_.data_dir.lexically_normal());
    }
    if (!is_plain_relative_path(name)) return std::nullopt;
    return name;
}

bool SaveManager::save_game() {
    return _save(fs::path(SAVE_FILE), false);
}

bool SaveManager::save_game(const fs::path& path) {
    return _save(path, false);
}

bool SaveManager::_refuse_save(const std::string& reason, bool autosave) {
    busy_ = false;
    platform_.log.warn(fmt::format("{}{}", TAG, reason));
    if (autosave) _tell_autosave_failed();
    load_failed.emit(reason);
    return false;
}

void SaveManager::_tell_autosave_failed() {
    // The evening's save happens unasked, so only the game can tell the player it did not
    // happen: once, until a save goes through again.
    if (autosave_failure_shown_) return;
    autosave_failure_shown_ = true;
    state_.notify(CORE, std::string(SAVE_FAILED_TEXT), "bad");
}

bool SaveManager::_save(const fs::path& path, bool autosave) {
    if (busy_) return false;
    busy_ = true;

    // Saves are the game's own files in its data directory and nowhere else.
    const std::optional<fs::path> name = _name_in_data_dir(path);
    if (!name) {
        return _refuse_save(
            fmt::format("Не удалось открыть файл: путь вне папки данных ({})", path.string()),
            autosave);
    }

    SaveJob job;
    job.dir = platform_.data_dir;
    job.name = *name;
    job.day = state_.data(CORE).day;
    job.game = game_;
    // A clock run far ahead (a tool's manual one) must not put an infinity into the game.
    job.saved_at = bounded_amount(platform_.clock.unix_time());
    try {
        // The file carries the time of this very save, so the menus show when it was made.
        job.text = serialize_text(state_, job.saved_at, job.saved_at);
    } catch (const std::exception& e) {
        return _refuse_save(fmt::format("Не удалось подготовить сохранение: {}", e.what()),
                            autosave);
    }
    // A file the reader would refuse is no save: writing it would lose the game on the next
    // load, and the save after that would carry it into the backup as well.
    if (job.text.size() > MAX_FILE_BYTES) {
        return _refuse_save(
            fmt::format("Не удалось подготовить сохранение: {} байт, больше предела в {} байт",
                        job.text.size(), MAX_FILE_BYTES),
            autosave);
    }
    job.settings_text = encode(clean_settings(state_.data(CORE).settings));
    job.settings_serial = ++settings_taken_;
    if (autosave) {
        // Remembered at once, so that the day is not saved twice while its save is on the way.
        job.autosave = SaveJob::Autosave{job.day, autosave_day_};
        autosave_day_ = job.day;
    }
    busy_ = false;
    // Whatever asked for it, a save of the main file holds every change so far.
    if (job.name == SAVE_FILE) throttle_.written();

    if (background_) {
        if (job.name == SAVE_FILE) {
            const GameData& data = state_.data(CORE);
            main_on_its_way_ = SaveMeta{true,        data.day,        data.money,
                                        data.level,  data.reputation, data.store_name,
                                        job.saved_at};
            main_serial_on_its_way_ = job.settings_serial;
        }
        writer_->submit(std::move(job));
        return true;
    }
    SaveOutcome outcome{std::move(job), std::nullopt, 0};
    outcome.bytes = outcome.job.text.size();
    outcome.error = _write_files(outcome.job);
    return _finish(outcome);
}

void SaveManager::_keep_main(SaveJob& job) {
    FileStore& files = platform_.files;
    const std::optional<std::string> main_text = files.read(job.dir, SAVE_FILE, MAX_FILE_BYTES);
    // The text this service wrote last is known to be a save; anything else is read first.
    const bool loads = main_text && ((!last_main_text_.empty() && *main_text == last_main_text_) ||
                                     is_save(parse_object(main_text)));
    if (loads) {
        files.write(job.dir, BACKUP_FILE, *main_text);
        return;
    }
    // A main file that does not load is no backup; but it may be all that is left of a game
    // (one too large for this version, say), so before this save replaces it, it is moved
    // aside, for the player to rescue. An empty file holds nothing to rescue.
    if (job.name != SAVE_FILE || (main_text && main_text->empty())) return;
    if (files.kind(job.dir, SAVE_FILE) != FileStore::Kind::REGULAR) return;
    if (auto error = files.rename(job.dir, SAVE_FILE, UNREADABLE_FILE)) {
        job.notes.push_back(fmt::format("{}Не удалось отложить нечитаемый сейв: {}", TAG, *error));
    } else {
        job.notes.push_back(fmt::format("{}Нечитаемый сейв отложен: {}", TAG,
                                        (job.dir / UNREADABLE_FILE).string()));
    }
}

std::optional<std::string> SaveManager::_write_settings(SaveJob& job) {
    // Settings taken before the ones already written are older than what the file holds.
    if (job.settings_serial <= settings_written_) return std::nullopt;
    settings_written_ = job.settings_serial;
    return write_if_changed(platform_.files, job.dir, SETTINGS_FILE, job.settings_text);
}

std::optional<std::string> SaveManager::_write_files(SaveJob& job) {
    if (job.settings_only) return _write_settings(job);
    FileStore& files = platform_.files;
    // The backup holds the main save as it was before this one, and only ever a main save
    // that loads. It is written as the main file is, so a crash leaves either backup whole; a
    // failed refresh only costs the backup a day, never the save.
    _keep_main(job);
    if (auto error = files.write(job.dir, job.name, job.text)) return error;
    if (job.name == SAVE_FILE) last_main_text_ = std::move(job.text);
    // The settings go with every save; a failure there does not undo the save.
    if (auto error = _write_settings(job)) {
        job.notes.push_back(settings_failure(*error));
    }
    return std::nullopt;
}

void SaveManager::_log_outcome(const SaveOutcome& outcome) {
    const SaveJob& job = outcome.job;
    if (job.settings_only) {
        if (outcome.error) platform_.log.warn(settings_failure(*outcome.error));
        return;
    }
    for (const std::string& note : job.notes) platform_.log.warn(note);
    if (outcome.error) {
        platform_.log.warn(fmt::format("{}{}", TAG, *outcome.error));
    } else if (Econ::AUTOSAVE_DEBUG_LOG) {
        platform_.log.info(fmt::format("{}Сохранено: {} ({} байт, день {})", TAG,
                                       (job.dir / job.name).string(), outcome.bytes, job.day));
    }
}

bool SaveManager::_finish(const SaveOutcome& outcome) {
    const SaveJob& job = outcome.job;
    // The settings alone are no save of the game: only the log hears how they went.
    if (job.settings_only) {
        _log_outcome(outcome);
        return !outcome.error;
    }
    // From now on the files answer: they hold this save, or (when it failed) the one before.
    if (job.name == SAVE_FILE && job.settings_serial == main_serial_on_its_way_) {
        main_on_its_way_.reset();
    }
    if (outcome.error) {
        if (job.autosave && autosave_day_ == job.autosave->day) {
            autosave_day_ = job.autosave->before;
        }
        _log_outcome(outcome);
        if (job.autosave) _tell_autosave_failed();
        load_failed.emit(*outcome.error);
        return false;
    }
    autosave_failure_shown_ = false;
    if (job.game == game_) state_.data(CORE).last_saved_at = job.saved_at;
    saved_successfully.emit();
    _log_outcome(outcome);
    return true;
}

bool SaveManager::_deliver_outcomes() {
    bool all_written = true;
    if (!writer_) return all_written;
    // One at a time: a listener that saves or loads again delivers the later ones itself.
    while (std::optional<SaveOutcome> outcome = writer_->take_outcome()) {
        all_written = _finish(*outcome) && all_written;
    }
    return all_written;
}

void SaveManager::_wait_for_writer() const {
    if (writer_) writer_->wait_idle();
}

bool SaveManager::flush() {
    _wait_for_writer();
    return _deliver_outcomes();
}

void SaveManager::_on_phase_changed(Phase phase) {
    if (phase != Phase::REPORT) return;
    // After the frame's work, so that the save holds the finished report and statistics.
    autosave_pending_ = platform_.scheduler.defer([this] { autosave(); });
}

bool SaveManager::_autosave_due() const {
    return autosave_day_ != state_.data(CORE).day && state_.data(CORE).phase == Phase::REPORT;
}

void SaveManager::autosave() {
    if (!_autosave_due()) return;
    // A save of the changes went out less than a second ago: the evening's follows at the end
    // of that second, with the report.
    if (following_ && throttle_.too_soon()) {
        throttle_.changed();
        return;
    }
    _save(fs::path(SAVE_FILE), true);
}

void SaveManager::_save_changes() {
    _save(fs::path(SAVE_FILE), _autosave_due());
}

void SaveManager::follow_changes() {
    if (following_) return;
    following_ = true;
    changes_connection_ = state_.state_changed.connect([this] { throttle_.changed(); });
}

bool SaveManager::save_now() {
    if (!throttle_.pending()) return true;
    throttle_.forget();
    return _save(fs::path(SAVE_FILE), _autosave_due());
}

bool SaveManager::has_save() const {
    // Only a save of the main file changes the answer (its backup goes with it, in one rename
    // each): with none on its way, the files answer as they are, whatever the writer is doing.
    if (main_on_its_way_) return true;
    const FileStore& files = platform_.files;
    return files.kind(platform_.data_dir, SAVE_FILE) != FileStore::Kind::NONE ||
           files.kind(platform_.data_dir, BACKUP_FILE) != FileStore::Kind::NONE;
}

bool SaveManager::load_game() {
    // The save being written is the one to load; its results belong to the game it holds.
    flush();
    if (!has_save()) {
        load_failed.emit("Сохранение не найдено");
        return false;
    }
    json data = _read_save(SAVE_FILE);
    const bool from_backup = data.empty();
    if (from_backup) {
        platform_.log.warn(fmt::format("{}Основной сейв не читается, пробуем .bak", TAG));
        data = _read_save(BACKUP_FILE);
    }
    if (data.empty()) {
        load_failed.emit("Файл сохранения повреждён");
        return false;
    }
    return load_data(data);
}

bool SaveManager::load_data(const json& data) {
    flush();
    bool restored = false;
    try {
        restored = deserialize(state_, data, &platform_.log);
    } catch (const std::exception&) {
        restored = false;
    }
    if (!restored) {
        load_failed.emit("Не удалось разобрать сохранение");
        return false;
    }
    // The game in play is the one on the disk; the changes the load announced need no save.
    throttle_.forget();
    // A listener of the load may have saved already.
    _wait_for_writer();
    load_ui_settings();
    autosave_day_ = -1;
    loaded_successfully.emit();
    if (Econ::AUTOSAVE_DEBUG_LOG) {
        platform_.log.info(fmt::format("{}Загружено: день {}, деньги {:.0f}", TAG,
                                       state_.data(CORE).day, state_.data(CORE).money));
    }
    return true;
}

SaveMeta SaveManager::get_save_meta() const {
    if (main_on_its_way_) return *main_on_its_way_;
    // The file a load would take, so the menus never offer a game that cannot be continued.
    json data = _read_save(SAVE_FILE);
    if (data.empty()) data = _read_save(BACKUP_FILE);
    if (data.empty()) return {};
    // A flat save of the first version holds the game's keys at the top.
    const json* wrapped = save_read::member(data, "game");
    const json& game = wrapped ? *wrapped : data;

    using namespace save_read;
    SaveMeta meta;
    meta.exists = true;
    meta.day = int_or(game, "day", meta.day);
    meta.money = real_or(game, "money", meta.money);
    meta.level = int_or(game, "level", meta.level);
    meta.reputation = real_or(game, "reputation", meta.reputation);
    static const json no_meta = json::object();
    const json* stored_meta = member(data, "meta");
    const json& meta_record = stored_meta ? *stored_meta : no_meta;
    meta.store_name =
        text_or(game, "store_name", text_or(meta_record, "store_name", meta.store_name));
    // A game never saved before carries 0 here; the meta knows when the file was written.
    const double game_time = real_or(game, "last_saved_at", 0.0);
    meta.saved_at = game_time > 0.0 ? game_time : real_or(meta_record, "saved_at", 0.0);
    return meta;
}

bool SaveManager::save_ui_settings() {
    SaveJob job;
    job.dir = platform_.data_dir;
    job.name = SETTINGS_FILE;
    job.settings_text = encode(clean_settings(state_.data(CORE).settings));
    job.settings_serial = ++settings_taken_;
    job.settings_only = true;
    // A switch or the tutorial's end is a tap: the file and its flush to the disk go on the
    // writer's thread like every save, in turn with them, and no frame waits for the disk.
    if (background_) {
        writer_->submit(std::move(job));
        return true;
    }
    SaveOutcome outcome{std::move(job), std::nullopt, 0};
    outcome.error = _write_files(outcome.job);
    return _finish(outcome);
}

void SaveManager::load_ui_settings() {
    _wait_for_writer();
    const json stored = _read_json(SETTINGS_FILE);
    if (stored.empty()) return;
    // Read over the settings in play, so a key the file lacks keeps what the game has.
    SettingsRecord& s = state_.data(CORE).settings;
    s = clean_settings(save_read::read_record(s, stored));
}

void SaveManager::delete_save() {
    // A save on its way would bring the files back.
    flush();
    for (const std::string_view name : {SAVE_FILE, BACKUP_FILE}) {
        platform_.files.remove(platform_.data_dir, name);
        platform_.files.remove(platform_.data_dir, std::string(name) + std::string(TEMP_SUFFIX));
    }
    last_main_text_.clear();
    main_on_its_way_.reset();
    autosave_day_ = -1;
    throttle_.forget();
    // With the files gone, the game in memory is no longer the one on the disk: it is not
    // saved unasked until a game is loaded or started again (see follow_changes).
    following_ = false;
    changes_connection_.disconnect();
}

}  // namespace dvl
