// A process that saves day after day is killed at random moments; whatever the moment, the
// next start must find a whole save no older than the last one that had completed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "game/core_access.h"
#include "game/game_state.h"
#include "platform/log.h"
#include "platform/manual.h"
#include "platform/platform.h"
#include "services/save_manager.h"
#include "support/fixed_clock.h"

namespace dvl {
namespace {

namespace fs = std::filesystem;

// Runs in the child until it is killed: loads what is there, then saves day after day on the
// writer's thread and reports each day whose save the writer has finished.
[[noreturn]] void save_forever(const fs::path& dir, int report_fd) {
    ManualClock clock;
    ManualScheduler scheduler(clock);
    NullLog log;
    Platform platform{clock, scheduler, log, dir};
    GameState state{test::fixed_clock(1'700'000'000'000, 1)};
    SaveManager saves(state, platform);
    saves.load_game();
    // A full statistics history, as a long game has it.
    state.data(CORE).stats.history.resize(static_cast<std::size_t>(Econ::MAX_STATS_HISTORY));
    // Day 0: ready, so that the parent's random moment falls among the saves, not the start.
    const int ready = 0;
    if (::write(report_fd, &ready, sizeof ready) != static_cast<ssize_t>(sizeof ready)) _exit(4);
    for (int i = 0; i < 100000; ++i) {
        ++state.data(CORE).day;
        if (!saves.save_game() || !saves.flush()) _exit(3);
        const int day = state.data(CORE).day;
        if (::write(report_fd, &day, sizeof day) != static_cast<ssize_t>(sizeof day)) _exit(4);
    }
    _exit(0);
}

// The last day the child reported before it died; 0 when it reported none.
int last_reported_day(int read_fd) {
    int last = 0;
    int day = 0;
    while (::read(read_fd, &day, sizeof day) == static_cast<ssize_t>(sizeof day)) last = day;
    return last;
}

TEST(SaveCrash, AKillAtAnyMomentLeavesTheLastCompletedSaveOrANewerOne) {
    std::string pattern = (fs::temp_directory_path() / "dvl_save_crash_XXXXXX").string();
    const fs::path dir(::mkdtemp(pattern.data()));
    ASSERT_FALSE(dir.empty());

    std::mt19937 pick(20240601);
    // The kill falls at a random moment within this many microseconds of the child's start.
    int max_delay_us = 30000;
    int rounds_without_saves = 0;
    int completed = 0;
    int rounds = 0;
    int rounds_with_saves = 0;
    // Counted in rounds that saw saves, not in seconds: on a busy machine a save with its
    // flushes to disk can outlast the kill delay, and such rounds prove nothing.
    while (rounds < 400 && rounds_with_saves < 60) {
        ++rounds;
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            save_forever(dir, fds[1]);
        }
        ::close(fds[1]);
        int ready = -1;
        ASSERT_EQ(::read(fds[0], &ready, sizeof ready), static_cast<ssize_t>(sizeof ready));
        ::usleep(
            static_cast<useconds_t>(std::uniform_int_distribution<int>(0, max_delay_us)(pick)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << status;
        const int reported = last_reported_day(fds[0]);
        ::close(fds[0]);
        if (reported > 0) {
            ASSERT_GT(reported, completed);
            completed = reported;
            ++rounds_with_saves;
            rounds_without_saves = 0;
        } else if (++rounds_without_saves == 5 && max_delay_us < 1'000'000) {
            // A disk this slow to flush outlasts the whole window: give the saves more time.
            max_delay_us *= 2;
            rounds_without_saves = 0;
        }
        if (completed == 0) continue;

        // The main file alone must be whole: the backup is only for a damaged disk.
        const nlohmann::json main_save = SaveManager::read_json_file(dir / SaveManager::SAVE_FILE);
        ASSERT_FALSE(main_save.empty()) << "round " << rounds;
        // So must the backup, from the second save on: the main save as it was one save
        // before, or the main file itself when the kill fell between refreshing the backup and
        // writing the new main file.
        const int main_day = main_save["game"]["day"].get<int>();
        const nlohmann::json backup = SaveManager::read_json_file(dir / SaveManager::BACKUP_FILE);
        if (main_day >= 3) {
            ASSERT_FALSE(backup.empty()) << "round " << rounds;
            const int backup_day = backup["game"]["day"].get<int>();
            EXPECT_LE(backup_day, main_day) << "round " << rounds;
            EXPECT_GE(backup_day, main_day - 1) << "round " << rounds;
        }
        ManualClock clock;
        ManualScheduler scheduler(clock);
        NullLog log;
        Platform platform{clock, scheduler, log, dir};
        GameState state{test::fixed_clock(1'700'000'000'000, 1)};
        SaveManager saves(state, platform);
        ASSERT_TRUE(saves.load_game()) << "round " << rounds;
        // Killed after a save returned but before it was reported: one day newer.
        EXPECT_GE(state.data(CORE).day, completed) << "round " << rounds;
        EXPECT_LE(state.data(CORE).day, completed + 1) << "round " << rounds;
        completed = state.data(CORE).day;
    }
    RecordProperty("rounds", rounds);
    RecordProperty("last_day", completed);
    EXPECT_GT(rounds_with_saves, 10) << "too few saves completed to prove anything";
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace dvl
