#pragma once

// One run of the monkey inside this process: the application started as its main starts it (the
// device on a fresh data directory, the game with its saves and stubbed adverts, the window on
// the splash, the save keeper), the events played one by one, and after each one the checks.
// The first fault ends the run with its description.

#include <QApplication>
#include <optional>
#include <string>
#include <vector>

#include "monkey_events.h"

namespace dvl::monkey {

struct Fault {
    // "warning", "frame" or "invariant"; a crash or a sanitizer report ends the process instead.
    std::string kind;
    std::string detail;
    int event = -1;
};

// The application object of a run: it times every event it dispatches from the event loop, so
// that a slow frame inside a wait (an animation step, a timer's refresh) is caught as well.
class TimedApplication final : public QApplication {
  public:
    TimedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // The longest single dispatch since the last reset, in milliseconds, and what it was.
    double longest_ms() const { return longest_ms_; }
    const std::string& longest_what() const { return longest_what_; }
    void reset_longest();

  private:
    int depth_ = 0;
    double longest_ms_ = 0.0;
    std::string longest_what_;
};

struct RunOptions {
    uint64_t seed = 1;
    // The events of the seed's list to play, by index, in order.
    std::vector<int> keep;
    // A frame longer than this fails the run.
    double frame_limit_ms = 50.0;
    // Events whose slow frame is not a fault (it did not come again when the list was replayed).
    std::vector<int> forgiven;
    // Prints each event as it is played.
    bool verbose = false;
    // Prints what the run reached and its slowest frame at the end.
    bool summary = false;
};

// Plays the events; the first fault, or nothing when the run was clean.
std::optional<Fault> run_monkey(TimedApplication& app, const std::vector<Event>& events,
                                const RunOptions& options);

}  // namespace dvl::monkey
