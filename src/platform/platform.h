#pragma once

#include <filesystem>

#include "platform/clock.h"
#include "platform/file_store.h"
#include "platform/log.h"
#include "platform/scheduler.h"
#include "platform/sound.h"

namespace dvl {

class AdSdk;

// What the core needs from the device, handed in by the application or a tool.
struct Platform {
    Clock& clock;
    Scheduler& scheduler;
    Log& log;
    // The application's private data directory, where the saves live.
    std::filesystem::path data_dir;
    // Debug builds may fall back to the advertising network's demo units.
    bool debug_build = false;
    // The advertising SDK when the device has one; without it adverts run on timed stubs.
    AdSdk* ad_sdk = nullptr;
    // Where the saves are read and written; the device's own files unless a tool or a test
    // hands in another store.
    FileStore& files = posix_file_store();
    // Whether saves go to the disk on a thread of their own, so that no frame waits for the
    // disk's flushes. A tool that answers one command at a time writes them within the call,
    // so that its answers, signals and log lines keep the order of its commands.
    bool save_in_background = true;
    // The device's sounds; silent unless the application names others.
    Sound& sound = silent_sound();
};

}  // namespace dvl
