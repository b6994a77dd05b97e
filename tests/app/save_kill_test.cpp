// The game played through its widgets in a process of its own, killed at random moments and
// started again: whatever the moment, the game it comes back with is no older than the last
// second before the kill. Closed normally, it comes back exactly as it was left.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <random>
#include <vector>

namespace {

// What the disk may still lack at the kill besides the last second: the writer's own time to
// put the save on the disk and flush it, and the game's timer running late on a machine busy
// with other builds and tests (the sanitizer build runs this too).
constexpr qint64 DISK_MSEC = 600;
constexpr qint64 SECOND_MSEC = 1000;

struct Line {
    int step = 0;  // 0: the game as it was loaded
    QByteArray fingerprint;
    qint64 at = 0;  // when the test read it
};

class Session {
  public:
    Session(const QString& data_home, int seed, int close_after, QElapsedTimer& clock)
        : clock_(clock) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", data_home);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("DVL_PLAY_SEED", QString::number(seed));
        if (close_after > 0) env.insert("DVL_PLAY_CLOSE_AFTER", QString::number(close_after));
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.setStandardErrorFile(QProcess::nullDevice());
        process_.start(DVL_KEEP_PLAYING, {});
    }
    ~Session() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    // Reads what the game said until `until` milliseconds of the clock, or until it ends.
    void read_until(qint64 until) {
        while (clock_.elapsed() < until && process_.state() != QProcess::NotRunning) {
            process_.waitForReadyRead(5);
            take_lines(clock_.elapsed());
        }
        take_lines(clock_.elapsed());
    }
    bool wait_loaded(qint64 timeout) {
        const qint64 until = clock_.elapsed() + timeout;
        while (lines_.empty() && clock_.elapsed() < until &&
               process_.state() != QProcess::NotRunning) {
            process_.waitForReadyRead(5);
            take_lines(clock_.elapsed());
        }
        return !lines_.empty() && lines_.front().step == 0;
    }
    // SIGKILL: nothing of the game runs after it. Answers the moment of the kill.
    qint64 kill() {
        process_.kill();
        const qint64 at = clock_.elapsed();
        process_.waitForFinished(5000);
        // What it wrote before it died, read only now.
        take_lines(at);
        return at;
    }
    bool wait_finished(int timeout) {
        const bool ended = process_.waitForFinished(timeout);
        take_lines(clock_.elapsed());
        return ended && process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
    }

    const std::vector<Line>& lines() const { return lines_; }

  private:
    void take_lines(qint64 at) {
        buffer_ += process_.readAllStandardOutput();
        for (int end = buffer_.indexOf('\n'); end >= 0; end = buffer_.indexOf('\n')) {
            const QList<QByteArray> words = buffer_.left(end).trimmed().split(' ');
            buffer_.remove(0, end + 1);
            if (words.size() == 2 && words[0] == "loaded") lines_.push_back({0, words[1], at});
            if (words.size() == 3 && words[0] == "step")
                lines_.push_back({words[1].toInt(), words[2], at});
        }
    }

    QElapsedTimer& clock_;
    QProcess process_;
    QByteArray buffer_;
    std::vector<Line> lines_;
};

// Whether the loaded game is one of the lines from `oldest` on.
bool loaded_from(const std::vector<Line>& lines, std::size_t oldest, const QByteArray& loaded) {
    for (std::size_t i = oldest; i < lines.size(); ++i) {
        if (lines[i].fingerprint == loaded) return true;
    }
    return false;
}

QString describe(const std::vector<Line>& lines, qint64 kill_at) {
    QString out;
    for (const Line& l : lines) out += QString("%1@%2 ").arg(l.step).arg(l.at - kill_at);
    return out;
}

}  // namespace

class SaveKillTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void a_kill_loses_nothing_older_than_the_last_second_and_a_close_loses_nothing() {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        // A player past the tutorial, so the store opens without it.
        const QString data = home.path() + "/Dvorlavka/dvorlavka";
        QVERIFY(QDir().mkpath(data));
        QFile settings(data + "/dvorlavka_settings.json");
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write(R"({"tutorial_seen": true})");
        settings.close();

        QElapsedTimer clock;
        clock.start();
        std::mt19937 pick(20261230);
        std::vector<Line> previous;
        qint64 kill_at = 0;
        int steps_seen = 0;
        for (int round = 0; round < 3; ++round) {
            Session game(home.path(), round + 1, -1, clock);
            QVERIFY2(game.wait_loaded(10000), "the game did not start");
            if (round > 0) {
                // The last line read a second (and the disk's time) before the kill is on the
                // disk, or a later one.
                std::size_t oldest = 0;
                for (std::size_t i = 0; i < previous.size(); ++i) {
                    if (previous[i].at <= kill_at - SECOND_MSEC - DISK_MSEC) oldest = i;
                }
                QVERIFY2(loaded_from(previous, oldest, game.lines().front().fingerprint),
                         qPrintable(QString("round %1, at least line %2 of %3")
                                        .arg(round)
                                        .arg(oldest)
                                        .arg(describe(previous, kill_at))));
            }
            const qint64 play = std::uniform_int_distribution<int>(1300, 1800)(pick);
            game.read_until(clock.elapsed() + play);
            kill_at = game.kill();
            previous = game.lines();
            steps_seen += static_cast<int>(previous.size()) - 1;
        }
        // Enough taps to show anything: dozens a second.
        QVERIFY2(steps_seen >= 30, qPrintable(QString::number(steps_seen)));

        // Closed right after a tap, within its second: the game comes back as it was left.
        {
            Session game(home.path(), 7, 12, clock);
            QVERIFY(game.wait_loaded(10000));
            QVERIFY2(game.wait_finished(10000), "the game did not close by itself");
            previous = game.lines();
            QCOMPARE(previous.back().step, 12);
        }
        Session again(home.path(), 8, -1, clock);
        QVERIFY(again.wait_loaded(10000));
        QCOMPARE(again.lines().front().fingerprint, previous.back().fingerprint);
    }
};

QTEST_GUILESS_MAIN(SaveKillTest)
#include "save_kill_test.moc"
