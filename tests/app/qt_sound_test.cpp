// The game's cues through Qt Multimedia: without an audio output the game plays on silently
// and says so once; with one the cues reach the stream, which goes to sleep in silence and
// wakes for the next cue.
#include <QCoreApplication>
#include <QDir>
#include <QTest>

#include "app/qt_platform.h"
#include "app/qt_sound.h"
#include "app/qt_sound_output.h"
#include "platform/log.h"

using dvl::MemoryLog;
using dvl::SoundCue;
using dvl::app::QtPlatform;
using dvl::app::QtSound;

class QtSoundTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // Every request returns at once, before the output has even been looked for; the one line
    // comes later, from the event loop, and no number of cues makes a second.
    void without_an_output_the_game_plays_on_silently_and_says_so_once() {
        MemoryLog log;
        QtSound sound(log, QtSound::Output::NONE);
        for (int i = 0; i < 50; ++i) sound.play(SoundCue::TAP);
        QVERIFY(!sound.ready());
        QVERIFY(log.warnings.empty());
        QTRY_VERIFY(sound.silent());
        for (int i = 0; i < 50; ++i) sound.play(SoundCue::TILL);
        QTest::qWait(50);
        QCOMPARE(log.warnings.size(), std::size_t{1});
        QVERIFY2(log.warnings[0].starts_with("[Sound] no audio output"), log.warnings[0].c_str());
        QVERIFY(log.infos.empty());
        QVERIFY(sound.output() == nullptr);
    }

    // On whatever the machine has: the real lookup of the output never hangs, and a machine
    // without one (a build machine) is the silent case above. Where there is an output the
    // cues are played only when asked (DVL_TEST_SOUND_OUTPUT=1), so that a test run makes no
    // noise: those asked for before the output opened and after it all reach the mixer, the
    // stream sleeps once they have played, and a cue wakes it again.
    void the_default_output_plays_every_cue_or_runs_on_silently() {
        MemoryLog log;
        QtSound sound(log);
        const bool audible = qEnvironmentVariableIntValue("DVL_TEST_SOUND_OUTPUT") == 1;
        if (audible) {
            sound.play(SoundCue::DELIVERY);
            sound.play(SoundCue::TAP);
        } else {
            sound.warm_up();
        }
        QTRY_VERIFY_WITH_TIMEOUT(sound.ready() || sound.silent(), 10000);
        if (sound.silent()) {
            QCOMPARE(log.warnings.size(), std::size_t{1});
            QSKIP("no audio output here: only the silent case was run");
        }
        const auto* output = sound.output();
        QVERIFY(output->buffer_ms() > 0.0);
        if (!audible) QSKIP("an output is here: DVL_TEST_SOUND_OUTPUT=1 plays the cues on it");
        QTRY_COMPARE(output->mixer().taken(), std::uint64_t{2});
        QTRY_VERIFY_WITH_TIMEOUT(!output->awake(), 10000);
        sound.play(SoundCue::GOAL);
        QTRY_VERIFY_WITH_TIMEOUT(output->awake(), 5000);
        QTRY_COMPARE(output->mixer().taken(), std::uint64_t{3});
        QVERIFY(log.warnings.empty());
    }

    // The application's platform plays on the device; a platform made for a test or a tool
    // keeps quiet unless it asks, so that a test run makes no noise.
    void only_the_platform_that_asks_for_sounds_plays_them() {
        QtPlatform quiet(QDir::tempPath().toStdString());
        QVERIFY(&quiet.platform().sound == &dvl::silent_sound());
        QtPlatform loud(QDir::tempPath().toStdString(), QtPlatform::Sounds::DEVICE);
        QVERIFY(&loud.platform().sound == static_cast<dvl::Sound*>(&loud.sound()));
        // Nothing opens before a cue is asked for.
        QVERIFY(!loud.sound().ready() && !loud.sound().silent());
    }
};

QTEST_GUILESS_MAIN(QtSoundTest)
#include "qt_sound_test.moc"
