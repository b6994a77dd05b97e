#pragma once

#include <QAudioSink>
#include <QIODevice>
#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "app/qt_sound.h"
#include "platform/sound_mixer.h"
#include "platform/sound_synth.h"

namespace dvl::app {

// The audio side: the bank, the mixer and the stream that pulls from it. Made on the sound's
// own thread and used there only, but for the mixer's start(), which the interface calls.
class SoundOutput final : public QIODevice {
  public:
    // Called on the output's thread once it has opened (or failed to): a failure says why.
    using Opened = std::function<void(const QString& failure)>;
    // How much silence the stream plays before it goes to sleep.
    static constexpr int SLEEP_AFTER_MS = 1500;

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

  protected:
    qint64 readData(char* data, qint64 max_size) override;
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    void _sleep();

    std::unique_ptr<SoundBank> bank_;
    std::unique_ptr<SoundMixer> mixer_;
    std::unique_ptr<QAudioSink> sink_;
    std::array<std::int16_t, 1024> chunk_{};
    std::atomic<bool> awake_{false};
    std::atomic<double> buffer_ms_{0.0};
    std::int64_t silent_samples_ = 0;
    bool sleep_posted_ = false;
};

}  // namespace dvl::app
