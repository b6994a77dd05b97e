// Any bytes as the three files of the data directory (main save, backup and interface
// settings, split at NUL bytes; a missing part means a missing file), read through the save
// service the way the menus and a load read them.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "game/game_state.h"
#include "platform/log.h"
#include "platform/manual.h"
#include "platform/platform.h"
#include "services/save_manager.h"

namespace {

namespace fs = std::filesystem;

const fs::path& data_dir() {
    static const fs::path dir = [] {
        const fs::path base =
            fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path d = base / ("dvl_save_fuzz_" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

void put(const fs::path& path, std::string_view bytes, bool present) {
    std::error_code ec;
    fs::remove(path, ec);
    if (!present) return;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::string_view parts[3];
    bool present[3] = {false, false, false};
    for (int i = 0; i < 3 && !rest.empty(); ++i) {
        const auto cut = rest.find('\0');
        parts[i] = rest.substr(0, cut);
        present[i] = true;
        rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
    }

    const fs::path& dir = data_dir();
    put(dir / dvl::SaveManager::SAVE_FILE, parts[0], present[0]);
    put(dir / dvl::SaveManager::BACKUP_FILE, parts[1], present[1]);
    put(dir / dvl::SaveManager::SETTINGS_FILE, parts[2], present[2]);

    dvl::ManualClock clock;
    dvl::ManualScheduler scheduler(clock);
    dvl::NullLog log;
    dvl::Platform platform{clock, scheduler, log, dir};
    dvl::GameState state{clock};
    dvl::SaveManager saves(state, platform);

    const bool has = saves.has_save();
    const dvl::SaveMeta meta = saves.get_save_meta();
    if (meta.exists && !has) std::abort();
    if (saves.load_game()) {
        // A loaded evening saves itself again; that save must load.
        scheduler.run_deferred();
        if (!saves.load_game()) std::abort();
    }
    return 0;
}
