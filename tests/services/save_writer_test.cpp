// Saves written on the writer's thread: the game becomes text on the main thread, the disk's
// part happens on the writer's, in order, and everything the game learns of it comes back on
// the main thread at the end of a frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "game/core_access.h"
#include "game/game_state.h"
#include "platform/file_store.h"
#include "platform/log.h"
#include "platform/manual.h"
#include "platform/platform.h"
#include "services/save_manager.h"
#include "support/fixed_clock.h"

namespace dvl {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;

// The device's files, except that a write of the main save can be held at its start until the
// test lets it go. Whatever touches the files while a write is held is noted: only the writer
// may touch them, and it is the one held.
class HeldFiles final : public FileStore {
  public:
    Kind kind(const fs::path& dir, const fs::path& name) const override {
        note_if_held("kind " + name.string());
        return posix_file_store().kind(dir, name);
    }
    std::optional<std::string> read(const fs::path& dir, const fs::path& name,
                                    std::uintmax_t max_bytes) const override {
        note_if_held("read " + name.string());
        return posix_file_store().read(dir, name, max_bytes);
    }
    std::optional<std::string> write(const fs::path& dir, const fs::path& name,
                                     std::string_view text) override {
        note_if_held("write " + name.string());
        {
            std::unique_lock lock(mutex_);
            if (hold_next_ && name == SaveManager::SAVE_FILE) {
                hold_next_ = false;
                held_ = true;
                changed_.notify_all();
                changed_.wait(lock, [this] { return !held_; });
            }
        }
        auto error = posix_file_store().write(dir, name, text);
        const std::lock_guard lock(mutex_);
        if (!error) written_.push_back(describe(name, text));
        return error;
    }
    std::optional<std::string> rename(const fs::path& dir, const fs::path& name,
                                      const fs::path& new_name) override {
        note_if_held("rename " + name.string());
        return posix_file_store().rename(dir, name, new_name);
    }
    bool remove(const fs::path& dir, const fs::path& name) override {
        note_if_held("remove " + name.string());
        return posix_file_store().remove(dir, name);
    }

    void hold_next_main_write() {
        const std::lock_guard lock(mutex_);
        hold_next_ = true;
    }
    void wait_until_held() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return held_; });
    }
    void release() {
        {
            const std::lock_guard lock(mutex_);
            held_ = false;
        }
        changed_.notify_all();
    }
    // Lets the held write go after a while, from another thread: long enough for the main
    // thread to reach the call under test, which must then wait for it.
    std::thread release_soon() {
        return std::thread([this] {
            std::this_thread::sleep_for(50ms);
            release();
        });
    }

    // Each file written, in order: its name, and the day of the game for a save.
    std::vector<std::string> written() const {
        const std::lock_guard lock(mutex_);
        return written_;
    }
    // What was touched while a write was held, forgotten once asked for.
    std::vector<std::string> touched_while_held() {
        const std::lock_guard lock(mutex_);
        return std::exchange(touched_while_held_, {});
    }

  private:
    static std::string describe(const fs::path& name, std::string_view text) {
        const json data = json::parse(text, nullptr, false);
        if (data.is_object() && data.contains("game")) {
            return name.string() + " day " + data["game"]["day"].dump();
        }
        return name.string();
    }
    void note_if_held(std::string what) const {
        const std::lock_guard lock(mutex_);
        if (held_) touched_while_held_.push_back(std::move(what));
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool hold_next_ = false;
    bool held_ = false;
    std::vector<std::string> written_;
    mutable std::vector<std::string> touched_while_held_;
};

// Lets the held write go once the call under test has returned, or after 2 s in any case, so
// that a call that waits for the disk still ends the test.
class ReleaseAfterReturn {
  public:
    explicit ReleaseAfterReturn(HeldFiles& files)
        : releaser_([this, &files] {
              for (int i = 0; i < 200 && !returned_; ++i) std::this_thread::sleep_for(10ms);
              returned_while_held_ = returned_.load();
              files.release();
          }) {}
    ~ReleaseAfterReturn() {
        if (releaser_.joinable()) releaser_.join();
    }
    void returned() { returned_ = true; }
    // Whether the call returned while the write was still held, once the write was let go.
    bool returned_while_held() {
        releaser_.join();
        return returned_while_held_;
    }

  private:
    std::atomic<bool> returned_{false};
    std::atomic<bool> returned_while_held_{false};
    std::thread releaser_;
};

fs::path make_temp_dir() {
    std::string pattern = (fs::temp_directory_path() / "dvl_save_writer_XXXXXX").string();
    return fs::path(::mkdtemp(pattern.data()));
}

int day_in(const fs::path& file) {
    return SaveManager::read_json_file(file)["game"]["day"].get<int>();
}

class SaveWriterTest : public ::testing::Test {
  protected:
    SaveWriterTest() {
        connections.push_back(saves->saved_successfully.connect([this] {
            ++saved;
            heard_on.push_back(std::this_thread::get_id());
        }));
        connections.push_back(saves->load_failed.connect([this](const std::string& reason) {
            failures.push_back(reason);
            heard_on.push_back(std::this_thread::get_id());
        }));
    }
    ~SaveWriterTest() override {
        saves.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Asks for a save of the given day while the one before it is still on its way.
    void save_day(int day) {
        state.data(CORE).day = day;
        ASSERT_TRUE(saves->save_game());
    }
    fs::path main_file() const { return dir / SaveManager::SAVE_FILE; }
    fs::path backup_file() const { return dir / SaveManager::BACKUP_FILE; }

    fs::path dir = make_temp_dir();
    ManualClock clock{1'750'000'000.5};
    ManualScheduler scheduler{clock};
    MemoryLog log;
    HeldFiles files;
    Platform platform{clock, scheduler, log, dir, false, nullptr, files};
    GameState state{test::fixed_clock()};
    std::unique_ptr<SaveManager> saves = std::make_unique<SaveManager>(state, platform);
    std::vector<Connection> connections;
    int saved = 0;
    std::vector<std::string> failures;
    std::vector<std::thread::id> heard_on;
};

TEST_F(SaveWriterTest, ASaveAskedForDuringAWriteReplacesTheOneWaitingAndTheNewestGameIsKept) {
    files.hold_next_main_write();
    save_day(1);
    files.wait_until_held();
    save_day(2);
    save_day(3);
    files.release();

    EXPECT_TRUE(saves->flush());
    // Day 2 was never written: day 3 took its place, and the backup is the day before it.
    EXPECT_EQ(files.written(), (std::vector<std::string>{
                                   "dvorlavka_save.json day 1", "dvorlavka_settings.json",
                                   "dvorlavka_save.bak.json day 1", "dvorlavka_save.json day 3"}));
    EXPECT_EQ(day_in(main_file()), 3);
    EXPECT_EQ(day_in(backup_file()), 1);
    EXPECT_EQ(saved, 2);
    EXPECT_TRUE(files.touched_while_held().empty());

    // The writer's memory of its last text holds through the replacement: a later save takes
    // day 3 as the backup.
    save_day(4);
    EXPECT_TRUE(saves->flush());
    EXPECT_EQ(day_in(backup_file()), 3);
}

TEST_F(SaveWriterTest, ResultsReachTheMainThreadAtTheEndOfAFrame) {
    const std::thread::id main_thread = std::this_thread::get_id();
    state.data(CORE).day = 4;
    state.data(CORE).phase = Phase::REPORT;
    saves->autosave();
    // The day is taken at once, so that it is not saved twice while its save is on the way.
    EXPECT_EQ(saves->autosave_day(), 4);
    ASSERT_TRUE(scheduler.wait_for_posted(10s));
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(state.data(CORE).last_saved_at, 0.0);
    EXPECT_TRUE(log.infos.empty());

    scheduler.run_deferred();
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(state.data(CORE).last_saved_at, clock.unix_time());
    EXPECT_EQ(log.infos.size(), 1U);

    // A save that cannot be written reports the failure, not a success, and the autosave day
    // goes back so that the day is saved again.
    fs::create_directory(fs::path(main_file()).concat(SaveManager::TEMP_SUFFIX));
    state.data(CORE).day = 5;
    saves->autosave();
    ASSERT_TRUE(scheduler.wait_for_posted(10s));
    scheduler.run_deferred();
    EXPECT_EQ(saved, 1);
    ASSERT_EQ(failures.size(), 1U);
    EXPECT_EQ(failures[0].rfind("Не удалось открыть файл: ", 0), 0U) << failures[0];
    EXPECT_EQ(saves->autosave_day(), 4);
    EXPECT_EQ(day_in(main_file()), 4);
    EXPECT_EQ(heard_on, (std::vector<std::thread::id>{main_thread, main_thread}));
}

// Every operation that touches the files waits for the write on its way and then sees it.
TEST_F(SaveWriterTest, WhatReadsOrChangesTheFilesWaitsForTheWriteOnItsWay) {
    struct Case {
        const char* name;
        std::function<void(SaveManager&, GameState&)> check;
    };
    const std::vector<Case> cases = {
        {"load_game",
         [](SaveManager& s, GameState& g) {
             g.new_game(1);
             EXPECT_TRUE(s.load_game());
             EXPECT_EQ(g.data(CORE).day, 9);
         }},
        {"delete_save",
         [](SaveManager& s, GameState&) {
             s.delete_save();
             EXPECT_FALSE(s.has_save());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove(main_file(), ec);
        fs::remove(backup_file(), ec);
        saved = 0;
        files.hold_next_main_write();
        save_day(9);
        files.wait_until_held();
        std::thread releaser = files.release_soon();
        c.check(*saves, state);
        releaser.join();
        EXPECT_EQ(files.touched_while_held(), std::vector<std::string>{});
        saves->flush();
        EXPECT_EQ(saved, 1);
    }
}

// A switch in the settings, a theme or the tutorial's end is a tap: the settings file waits its
// turn on the writer's thread behind the save being written, instead of the tap waiting for it.
// Whatever order the jobs reach the disk in, the newest settings are the ones left there.
TEST_F(SaveWriterTest, TheSettingsWaitTheirTurnOnTheWriterAndTheNewestWin) {
    const fs::path settings_file = dir / SaveManager::SETTINGS_FILE;
    files.hold_next_main_write();
    save_day(9);
    files.wait_until_held();
    ReleaseAfterReturn releaser(files);
    // The save of day 10 waits; the settings come after it.
    save_day(10);
    state.data(CORE).settings.theme = "light";
    EXPECT_TRUE(saves->save_ui_settings());
    releaser.returned();
    // Day 11 takes the place of day 10, ahead of the light settings, with newer ones.
    state.data(CORE).settings.theme = "dark";
    state.data(CORE).settings.sound = false;
    save_day(11);
    EXPECT_TRUE(releaser.returned_while_held());
    EXPECT_EQ(files.touched_while_held(), std::vector<std::string>{});

    EXPECT_TRUE(saves->flush());
    EXPECT_EQ(day_in(main_file()), 11);
    const json stored = SaveManager::read_json_file(settings_file);
    EXPECT_EQ(stored["theme"], "dark");
    EXPECT_EQ(stored["sound"], false);
    EXPECT_EQ(saved, 2);

    // Alone, they reach the disk once the writer is done.
    state.data(CORE).settings.theme = "light";
    EXPECT_TRUE(saves->save_ui_settings());
    saves->flush();
    EXPECT_EQ(SaveManager::read_json_file(settings_file)["theme"], "light");
    EXPECT_EQ(saved, 2);
}

// The menus ask whether there is a save and what it holds as they are built: while a save of the
// main file is on its way they hear about that save at once, and once it failed, about the disk.
TEST_F(SaveWriterTest, TheSaveOnItsWayAnswersTheMenusWithoutWaitingForTheDisk) {
    save_day(4);
    ASSERT_TRUE(saves->flush());
    files.hold_next_main_write();
    state.data(CORE).money = 1234.5;
    save_day(9);
    files.wait_until_held();
    ReleaseAfterReturn releaser(files);
    const bool there = saves->has_save();
    const SaveMeta meta = saves->get_save_meta();
    releaser.returned();
    EXPECT_TRUE(releaser.returned_while_held());
    EXPECT_TRUE(there);
    EXPECT_EQ(meta.day, 9);
    EXPECT_EQ(meta.money, 1234.5);
    EXPECT_EQ(meta.saved_at, clock.unix_time());
    ASSERT_TRUE(saves->flush());
    EXPECT_EQ(saves->get_save_meta().day, 9);

    // A save that cannot be written leaves the one before it as the answer.
    fs::create_directory(fs::path(main_file()).concat(SaveManager::TEMP_SUFFIX));
    save_day(10);
    EXPECT_EQ(saves->get_save_meta().day, 10);
    saves->flush();
    EXPECT_EQ(saves->get_save_meta().day, 9);
    EXPECT_EQ(failures.size(), 1U);
}

TEST_F(SaveWriterTest, GoingAwayFinishesTheSavesOnTheirWay) {
    files.hold_next_main_write();
    save_day(7);
    files.wait_until_held();
    save_day(8);
    std::thread releaser = files.release_soon();
    saves.reset();
    releaser.join();

    EXPECT_EQ(day_in(main_file()), 8);
    EXPECT_EQ(day_in(backup_file()), 7);
    EXPECT_FALSE(fs::exists(fs::path(main_file()).concat(SaveManager::TEMP_SUFFIX)));
    // Nobody hears the signals of a service that is gone, but the log learns of both saves.
    EXPECT_EQ(log.infos.size(), 2U);
    scheduler.run_deferred();
    EXPECT_EQ(saved, 0);
}

}  // namespace
}  // namespace dvl
