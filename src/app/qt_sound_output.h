#pragma once

#include <QAudioSink>
#include <QIODevice>
#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "app/qt_sound.h"
#include "platform/sound_mixer.h"
#include "platform/sound_synth.h"

namespace dvl::app {

// The audio side: the bank, the mixer and the stream it feeds. Made on the sound's own thread
// and used there only, but for the mixer's start(), which the interface calls.
//
// The stream is fed rather than left to pull: every few milliseconds the feed tops it up with
// as much as it has room for. Left to pull with a short buffer, the sound server waits for a
// fuller buffer than the stream ever hands it, and nothing plays.
class SoundOutput final : public QObject {
  public:
    // Called on the output's thread once it has opened (or failed to): a failure says why.
    using Opened = std::function<void(const QString& failure)>;
    // How much silence the stream plays before it goes to sleep.
    static constexpr int SLEEP_AFTER_MS = 1500;
    // How often the feed tops the stream up, while it is awake.
    static constexpr int FEED_MS = 10;

    SoundOutput() = default;
    ~SoundOutput() override;

    // On the output's thread: makes the bank, finds the output and starts the stream.
    void open(QtSound::Output which, const Opened& opened);
    // On the output's thread: wakes the stream if it sleeps.
    void wake();

    SoundMixer& mixer() { return *mixer_; }
    const SoundMixer& mixer() const { return *mixer_; }
    // Whether the stream is open and pulling; safe from any thread.
    bool awake() const { return awake_.load(); }
    // The stream's buffer, in milliseconds of sound, once open.
    double buffer_ms() const { return buffer_ms_.load(); }
    // When the feed last took up a cue into the stream (steady clock, nanoseconds), for
    // measuring how long a request waits.
    std::int64_t taken_at_ns() const { return taken_at_ns_.load(); }

  private:
    void _feed();
    void _sleep();

    std::unique_ptr<SoundBank> bank_;
    std::unique_ptr<SoundMixer> mixer_;
    std::unique_ptr<QAudioSink> sink_;
    QIODevice* stream_ = nullptr;  // the sink's
    QTimer feed_{this};            // a child, so that it moves to the output's thread with it
    std::array<std::int16_t, 1024> chunk_{};
    std::atomic<bool> awake_{false};
    std::atomic<double> buffer_ms_{0.0};
    std::atomic<std::int64_t> taken_at_ns_{0};
    std::int64_t silent_samples_ = 0;
    bool broken_ = false;
};

}  // namespace dvl::app
