#include "services/save_manager.h"

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <utility>

#include "core/econ.h"
#include "game/core_access.h"
#include "game/game_state.h"
#include "game/serialize.h"
#include "platform/platform.h"

namespace dvl {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view TAG = "[SaveManager] ";

std::string system_error_text(int error) {
    return std::strerror(error);
}

// Sorted keys come from json's ordered objects; one tab per level. Text that is no valid
// UTF-8 is written with replacement characters instead of failing the save.
std::string encode(const json& data) {
    return data.dump(1, '\t', false, json::error_handler_t::replace);
}

// Why writing a file failed; the open failure has its own text for the player's log.
struct WriteError {
    bool at_open = false;
    std::string reason;
};

// Writes the whole text and flushes it to the disk before closing, so that a rename that
// follows can only ever publish a complete file.
std::optional<WriteError> write_synced(const fs::path& path, std::string_view text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return WriteError{true,
                          fmt::format("Не удалось открыть файл: {}", system_error_text(errno))};
    }
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            ::close(fd);
            return WriteError{
                false, fmt::format("Не удалось записать файл: {}", system_error_text(error))};
        }
        written += static_cast<std::size_t>(n);
    }
    int error = ::fsync(fd) != 0 ? errno : 0;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        return WriteError{false,
                          fmt::format("Не удалось записать файл: {}", system_error_text(error))};
    }
    return std::nullopt;
}

// Makes a rename in the directory durable; where the directory cannot be opened the rename
// has still happened, it may only be lost with the power.
void sync_directory(const fs::path& dir) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool file_present(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

void remove_if_present(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

const json& game_record(const json& data) {
    const json* game = save_read::member(data, "game");
    return game ? *game : data;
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
    : state_(state), platform_(platform) {
    load_ui_settings();
    phase_connection_ =
        state_.phase_changed.connect([this](Phase phase) { _on_phase_changed(phase); });
}

SaveManager::~SaveManager() = default;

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
    try {
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) return json::object();
        const std::uintmax_t size = fs::file_size(path, ec);
        if (ec || size > MAX_FILE_BYTES) return json::object();
        std::ifstream in(path, std::ios::binary);
        if (!in) return json::object();
        const std::string text{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
        json data = json::parse(text, nullptr, /*allow_exceptions=*/false);
        if (data.is_discarded() || !data.is_object()) return json::object();
        return data;
    } catch (const std::exception&) {
        return json::object();
    }
}

bool SaveManager::save_game() {
    return _save(save_path());
}

bool SaveManager::save_game(const fs::path& path) {
    return _save(path.is_relative() ? platform_.data_dir / path : path);
}

bool SaveManager::_fail_save(const std::string& reason) {
    busy_ = false;
    platform_.log.warn(fmt::format("{}{}", TAG, reason));
    load_failed.emit(reason);
    return false;
}

bool SaveManager::_save(const fs::path& path) {
    if (busy_) return false;
    busy_ = true;

    std::string text;
    const double now = platform_.clock.unix_time();
    try {
        json data = serialize(state_, now);
        // The file carries the time of this very save, so the menus show when it was made.
        data["game"]["last_saved_at"] = now;
        text = encode(data);
    } catch (const std::exception& e) {
        return _fail_save(fmt::format("Не удалось подготовить сохранение: {}", e.what()));
    }

    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    // The backup always holds the main save as it was before this one; a failed copy only
    // costs the backup, never the save.
    if (file_present(save_path()) && !main_unreadable_) {
        fs::copy_file(save_path(), backup_path(), fs::copy_options::overwrite_existing, ec);
    }

    fs::path tmp = path;
    tmp += TEMP_SUFFIX;
    if (const auto error = write_synced(tmp, text)) {
        if (!error->at_open) remove_if_present(tmp);
        return _fail_save(error->reason);
    }
    // One atomic step: whoever reads the main file sees the old save or the new one whole.
    fs::rename(tmp, path, ec);
    if (ec) {
        const auto direct = write_synced(path, text);
        remove_if_present(tmp);
        if (direct) return _fail_save(direct->reason);
    }
    sync_directory(path.parent_path());
    if (path == save_path()) main_unreadable_ = false;

    state_.data(CORE).last_saved_at = now;
    busy_ = false;
    _save_settings_if_changed();
    saved_successfully.emit();
    if (Econ::AUTOSAVE_DEBUG_LOG) {
        platform_.log.info(fmt::format("{}Сохранено: {} ({} байт, день {})", TAG, path.string(),
                                       text.size(), state_.data(CORE).day));
    }
    return true;
}

void SaveManager::_on_phase_changed(Phase phase) {
    if (phase != Phase::REPORT) return;
    // After the frame's work, so that the save holds the finished report and statistics.
    autosave_pending_ = platform_.scheduler.defer([this] { autosave(); });
}

void SaveManager::autosave() {
    if (autosave_day_ == state_.data(CORE).day || state_.data(CORE).phase != Phase::REPORT) return;
    if (save_game()) autosave_day_ = state_.data(CORE).day;
}

bool SaveManager::has_save() const {
    return file_present(save_path()) || file_present(backup_path());
}

bool SaveManager::load_game() {
    if (!has_save()) {
        load_failed.emit("Сохранение не найдено");
        return false;
    }
    json data = read_json_file(save_path());
    const bool from_backup = data.empty();
    if (from_backup) {
        platform_.log.warn(fmt::format("{}Основной сейв не читается, пробуем .bak", TAG));
        data = read_json_file(backup_path());
    }
    if (data.empty()) {
        load_failed.emit("Файл сохранения повреждён");
        return false;
    }
    return load_data(data, from_backup);
}

bool SaveManager::load_data(const json& data, bool from_backup) {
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
    main_unreadable_ = from_backup;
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
    json data = read_json_file(save_path());
    if (data.empty()) data = read_json_file(backup_path());
    const json& game = game_record(data);
    if (data.empty() || !game.is_object()) return {};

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
    const std::string text = encode(json(clean_settings(state_.data(CORE).settings)));
    if (write_synced(settings_path(), text)) return false;
    settings_written_ = text;
    return true;
}

void SaveManager::_save_settings_if_changed() {
    // Each save would otherwise flush the settings to the disk as well, unchanged nearly always.
    const std::string text = encode(json(clean_settings(state_.data(CORE).settings)));
    if (settings_written_ == text && file_present(settings_path())) return;
    if (!write_synced(settings_path(), text)) settings_written_ = text;
}

void SaveManager::load_ui_settings() {
    const json stored = read_json_file(settings_path());
    if (stored.empty()) return;
    SettingsRecord& s = state_.data(CORE).settings;
    if (const json* theme = save_read::member(stored, "theme")) {
        s.theme = theme->is_string() && theme->get_ref<const std::string&>() == "light" ? "light"
                                                                                        : "dark";
    }
    const auto copy_flag = [&](const char* key, bool& field) {
        if (const json* v = save_read::member(stored, key))
            field = save_read::flag(*v).value_or(field);
    };
    copy_flag("sound", s.sound);
    copy_flag("haptics", s.haptics);
    copy_flag("reduced_motion", s.reduced_motion);
    copy_flag("tutorial_seen", s.tutorial_seen);
}

void SaveManager::delete_save() {
    remove_if_present(save_path());
    remove_if_present(backup_path());
    remove_if_present(temp_path());
    autosave_day_ = -1;
}

}  // namespace dvl
