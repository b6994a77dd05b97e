#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace dvl {

// One save on its way to the disk: the text, made on the main thread, and what the main thread
// needs to know again once it has been written.
struct SaveJob {
    std::filesystem::path dir;
    // The file inside dir.
    std::filesystem::path name;
    std::string text;
    // The interface settings as they were when the save was asked for, and their place in the
    // order the main thread took them in: the disk never gets older settings after newer ones.
    std::string settings_text;
    uint64_t settings_serial = 0;
    // Only the settings file (name), with settings_text: the interface settings saved alone.
    bool settings_only = false;
    double saved_at = 0.0;
    int day = 0;
    // Which game of the session the text holds; a new game or a load starts another.
    uint64_t game = 0;
    // An autosave remembers its day as soon as the save is asked for; should the save fail,
    // the service goes back to the day it remembered before.
    struct Autosave {
        int day = 0;
        int before = -1;
    };
    std::optional<Autosave> autosave;
    // Lines for the log from writing it (a file kept aside, the settings not written), which
    // the main thread writes with the outcome.
    std::vector<std::string> notes;
};

struct SaveOutcome {
    SaveJob job;
    // The player's reason when the save was not written.
    std::optional<std::string> error;
    std::size_t bytes = 0;
};

// Writes whole saves one after another on a thread of its own. A save asked for while another
// is being written waits; a newer save of the same file replaces the waiting one, so the disk
// never gets an older game after a newer one and never writes a game nobody will read. The
// outcomes are collected for the main thread, which is told through `ready` (called on the
// writer's thread) and takes them with take_outcome.
//
// Destroying the writer finishes every save still waiting before it returns.
class SaveWriter {
  public:
    // Writes one save to the disk on the writer's thread; the failure reason, none when the
    // save is written.
    using Write = std::function<std::optional<std::string>(SaveJob& job)>;

    SaveWriter(Write write, std::function<void()> ready);
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    void submit(SaveJob job);
    // Returns once nothing is being written and nothing waits. Whatever the writer's thread did
    // before is then seen by the caller, and what the caller does next is seen by the writer.
    void wait_idle() const;
    // The oldest outcome not yet taken.
    std::optional<SaveOutcome> take_outcome();

  private:
    void _run();

    Write write_;
    std::function<void()> ready_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    // At most one per file, in the order they were first asked for.
    std::vector<SaveJob> waiting_;
    bool writing_ = false;
    bool stopping_ = false;
    std::deque<SaveOutcome> outcomes_;
    // Started with the first save, so that a service that never saves runs no thread.
    std::thread thread_;
};

}  // namespace dvl
