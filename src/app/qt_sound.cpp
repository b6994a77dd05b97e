#include "app/qt_sound.h"

#include "app/qt_sound_output.h"

#include <QAudioFormat>
#include <QMediaDevices>
#include <QMetaObject>
#include <algorithm>
#include <chrono>
#include <span>
#include <utility>

namespace dvl::app {

namespace {

// Enough for a cue to start within a frame or two of its request, and for the stream to ride
// out a busy moment of the machine without a gap.
constexpr int BUFFER_MS = 40;
// A burst of requests before the output has opened plays at most this many cues.
constexpr std::size_t MAX_WAITING = SoundMixer::VOICES;

QString why_sink_failed(QAudio::Error error) {
    switch (error) {
        case QAudio::OpenError:
            return "the audio output would not open";
        case QAudio::IOError:
            return "the audio output stopped taking sound";
        case QAudio::UnderrunError:
            return "the audio output ran dry";
        case QAudio::FatalError:
            return "the audio output failed";
        case QAudio::NoError:
            break;
    }
    return {};
}

}  // namespace

SoundOutput::~SoundOutput() {
    feed_.stop();
    if (sink_) sink_->stop();
}

void SoundOutput::open(QtSound::Output which, const Opened& opened) {
    bank_ = std::make_unique<SoundBank>();
    mixer_ = std::make_unique<SoundMixer>(*bank_);
    const QAudioDevice device =
        which == QtSound::Output::DEFAULT ? QMediaDevices::defaultAudioOutput() : QAudioDevice();
    if (device.isNull()) {
        opened("no audio output on this machine");
        return;
    }
    QAudioFormat format;
    format.setSampleRate(SoundBank::sample_rate());
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) {
        opened("the audio output takes no 16-bit mono sound at 44.1 kHz");
        return;
    }
    sink_ = std::make_unique<QAudioSink>(device, format);
    sink_->setBufferSize(format.bytesForDuration(BUFFER_MS * 1000));
    stream_ = sink_->start();
    if (stream_ == nullptr || sink_->error() != QAudio::NoError) {
        const QString why = why_sink_failed(sink_->error());
        sink_.reset();
        stream_ = nullptr;
        opened(why.isEmpty() ? QString("the audio output would not open") : why);
        return;
    }
    QObject::connect(sink_.get(), &QAudioSink::stateChanged, this, [this, opened] {
        if (sink_->state() != QAudio::StoppedState || sink_->error() == QAudio::NoError) return;
        // Gone for good (unplugged, the sound server ended): the game plays on without sound.
        feed_.stop();
        broken_ = true;
        awake_ = false;
        opened(why_sink_failed(sink_->error()));
    });
    buffer_ms_ = static_cast<double>(format.durationForBytes(sink_->bufferSize())) / 1000.0;
    feed_.setTimerType(Qt::PreciseTimer);
    feed_.setInterval(FEED_MS);
    QObject::connect(&feed_, &QTimer::timeout, this, [this] { _feed(); });
    awake_ = true;
    feed_.start();
    _feed();
    opened({});
}

void SoundOutput::wake() {
    if (!sink_ || broken_ || awake_) return;
    silent_samples_ = 0;
    awake_ = true;
    sink_->resume();
    feed_.start();
    _feed();
}

void SoundOutput::_feed() {
    std::uint64_t taken = mixer_->taken();
    const auto samples = static_cast<std::size_t>(std::max<qint64>(0, sink_->bytesFree()) / 2);
    bool heard = false;
    for (std::size_t done = 0; done < samples; done += chunk_.size()) {
        const std::size_t n = std::min(chunk_.size(), samples - done);
        heard = mixer_->mix(std::span(chunk_).first(n)) || heard;
        if (mixer_->taken() != taken) {
            taken = mixer_->taken();
            taken_at_ns_ = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count();
        }
        stream_->write(reinterpret_cast<const char*>(chunk_.data()), static_cast<qint64>(n * 2));
    }
    silent_samples_ = heard ? 0 : silent_samples_ + static_cast<std::int64_t>(samples);
    if (silent_samples_ > std::int64_t{SoundBank::sample_rate()} * SLEEP_AFTER_MS / 1000) {
        _sleep();
    }
}

void SoundOutput::_sleep() {
    // Said asleep before the last look at the mixer: a cue asked for after this look sees the
    // stream asleep and wakes it, and one asked for before it keeps the stream awake.
    awake_ = false;
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (!mixer_->idle()) {
        awake_ = true;
        return;
    }
    feed_.stop();
    sink_->suspend();
}

QtSound::QtSound(Log& log, Output output) : log_(log), which_(output) {
    thread_.setObjectName("sound");
}

QtSound::~QtSound() {
    if (!output_) return;
    thread_.quit();
    thread_.wait();
}

void QtSound::warm_up() {
    if (output_) return;
    output_ = new SoundOutput;
    output_->moveToThread(&thread_);
    QObject::connect(&thread_, &QThread::finished, output_, &QObject::deleteLater);
    // Above the interface, so that a busy frame does not leave the stream to run dry.
    thread_.start(QThread::HighPriority);
    SoundOutput* output = output_;
    QMetaObject::invokeMethod(
        output_,
        [this, output, which = which_] {
            output->open(which, [this](const QString& failure) {
                // Back on the interface's thread, which owns the log and the waiting cues.
                QMetaObject::invokeMethod(
                    &context_, [this, failure] { _opened(failure); }, Qt::QueuedConnection);
            });
        },
        Qt::QueuedConnection);
}

void QtSound::_opened(const QString& failure) {
    if (silent_) return;
    if (!failure.isEmpty()) {
        silent_ = true;
        ready_ = false;
        waiting_.clear();
        log_.warn(("[Sound] " + failure + "; the game plays on without sound").toStdString());
        return;
    }
    ready_ = true;
    for (SoundCue cue : std::exchange(waiting_, {})) _start(cue);
}

void QtSound::play(SoundCue cue) {
    if (silent_) return;
    if (!ready_) {
        warm_up();
        if (waiting_.size() < MAX_WAITING) waiting_.push_back(cue);
        return;
    }
    _start(cue);
}

void QtSound::_start(SoundCue cue) {
    output_->mixer().start(cue);
    // Pairs with the fence in the output's sleep: either it sees this cue, or this sees it
    // asleep.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (!output_->awake()) {
        SoundOutput* output = output_;
        QMetaObject::invokeMethod(
            output_, [output] { output->wake(); }, Qt::QueuedConnection);
    }
}

}  // namespace dvl::app
