#pragma once

#include <QObject>
#include <QString>
#include <QThread>
#include <vector>

#include "platform/log.h"
#include "platform/sound.h"

namespace dvl::app {

class SoundOutput;

// The game's cues through Qt Multimedia. Nothing is made until the first cue is asked for (or
// warm_up() is called): the bank, the audio thread and the device's stream all wait, so that
// neither the first frame nor a program that never plays pays for them.
//
// play() hands the cue to the mixer and, when the stream sleeps, wakes it: it never waits for
// the device. The stream lives on a thread of its own, so a long frame of the interface does
// not starve it, and goes to sleep after a little silence, so an idle game feeds no stream
// with silence. A machine without an audio output, or whose output refuses the stream,
// runs on silently, and the log says so once.
//
// Used from the thread that made it (the interface's), which is also where its log lines go.
class QtSound final : public Sound {
  public:
    // Which output to play on: the system's default, or none at all (as on a machine without
    // one), for tests.
    enum class Output { DEFAULT, NONE };

    explicit QtSound(Log& log, Output output = Output::DEFAULT);
    ~QtSound() override;
    QtSound(const QtSound&) = delete;
    QtSound& operator=(const QtSound&) = delete;

    void play(SoundCue cue) override;
    // Makes the bank and opens the stream now, off the interface thread, so that the first
    // cue does not wait for them.
    void warm_up();

    // For tests and measurements.
    bool ready() const { return ready_; }
    bool silent() const { return silent_; }
    const SoundOutput* output() const { return ready_ ? output_ : nullptr; }

  private:
    void _opened(const QString& failure);
    // Hands the cue to the mixer and wakes the stream if it sleeps.
    void _start(SoundCue cue);

    Log& log_;
    Output which_;
    // Where the output's answers come back to: this thread's event loop.
    QObject context_;
    QThread thread_;
    SoundOutput* output_ = nullptr;  // lives on thread_ and is deleted there
    bool ready_ = false;
    bool silent_ = false;
    // Cues asked for before the output opened; they play as soon as it has.
    std::vector<SoundCue> waiting_;
};

}  // namespace dvl::app
