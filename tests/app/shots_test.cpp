// dvorlavka-shots as scripts and CI run it: its refusals, its listing, and real pictures.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <algorithm>
#include <cstring>

#include "platform/sound.h"

namespace {

// Runs the tool as a child process and judges it from outside, by its exit code, its two output
// streams and the files it leaves. A test builds an argument list, hands it to shots() with the
// environment from headless(), and checks the Run that comes back. Code 2 is expected for refused
// arguments, 1 for a script or a file that fails, and 0 for success. The tests share one temporary
// directory, so a test that checks that a picture is absent needs a file name that no other test
// writes.
struct Run {
    // Stays -1 unless the process ended normally, so a crash or a timeout cannot match the 0, 1 or
    // 2 that the tests expect.
    int code = -1;
    QString out;
    QString err;
};

// Blocks until the child ends and gathers both streams as text. A crash still brings back what was
// printed, while a run that is given up brings back an empty Run.
Run shots(const QStringList& args, const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(DVL_SHOTS_BINARY, args);
    // The wait also fails when the binary cannot be started, so that case and a run of over 60
    // seconds look alike to the caller: code -1 and an empty err.
    if (!process.waitForFinished(60000)) {
        process.kill();
        return {};
    }
    // The exit code means something only after a normal exit, so the status is asked first and a
    // crash is turned into -1.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Without a display and without a platform named: the tool must find its own way to draw.
QProcessEnvironment headless() {
    // Starts from a copy of the test's own environment, so that what the child may need to run,
    // such as library paths, stays; just the three display settings are taken out, and the test
    // process keeps its own.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    return env;
}

// Weighted luminance from 0.0 for black to 1.0 for white, since the weights add up to 1; pure
// green, for example, gives 0.587. Alpha is ignored.
double brightness(QRgb pixel) {
    return (0.299 * qRed(pixel) + 0.587 * qGreen(pixel) + 0.114 * qBlue(pixel)) / 255.0;
}

}  // namespace

class ShotsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // Builds a path and creates nothing, so tests may also use it to name a file that must be
    // absent or one under a directory that does not exist.
    QString file(const QString& name) const { return dir_.filePath(name); }

  private Q_SLOTS:
    // Runs once before the tests; when it fails, Qt Test runs none of them, which spares them from
    // working with an unusable directory.
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void refuses_bad_arguments_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("reason");
        // A placeholder, not a path: refuses_bad_arguments() looks for this exact text and puts a
        // path in the temporary directory in its place, so the two must change together.
        const QString out = "refused.png";
        QTest::newRow("unknown scene") << QStringList{"--scene", "scenes/nowhere", "--out", out}
                                       << "unknown scene \"scenes/nowhere\"";
        QTest::newRow("a moment of a still scene")
            << QStringList{"--scene", "scenes/main_menu", "--at", "1", "--out", out}
            << "--at holds the splash still";
        // A moment before the start, one past the end and one that is no number must be refused
        // with the same words.
        for (const char* at : {"-0.5", "3.5", "soon"}) {
            QTest::newRow(qPrintable(QString("at %1").arg(at)))
                << QStringList{"--scene", "scenes/splash", "--at", at, "--out", out}
                << "bad moment";
        }
        QTest::newRow("unknown overlay")
            << QStringList{"--scene", "scenes/store", "--overlay", "popup", "--out", out}
            << "unknown overlay \"popup\"";
        QTest::newRow("unknown theme")
            << QStringList{"--scene", "scenes/store", "--theme", "blue", "--out", out}
            << "unknown theme \"blue\"";
        // Most of these are malformed or have no area. The last two are well formed and test the
        // limits on width instead: 99999 is too wide and 100 too narrow, while 360 and 800 are
        // accepted by the rendering rows below.
        for (const char* size : {"0x0", "412", "412x", "x915", "-412x915", "412x915x2", "abc",
                                 "99999x915", "100x915"}) {
            QTest::newRow(qPrintable(QString("size %1").arg(size)))
                << QStringList{"--scene", "scenes/store", "--size", size, "--out", out}
                << "bad size";
        }
        for (const char* scroll : {"-5", "down", ""}) {
            QTest::newRow(qPrintable(QString("scroll \"%1\"").arg(scroll)))
                << QStringList{"--scene", "scenes/store", "--scroll", scroll, "--out", out}
                << "bad scroll";
        }
        QTest::newRow("no out") << QStringList{"--scene", "scenes/store"} << "--out";
        QTest::newRow("no scene") << QStringList{"--out", out} << "--scene is missing";
        QTest::newRow("unknown option")
            << QStringList{"--scene", "scenes/store", "--frame", "--out", out} << "Unknown option";
        // The option has to stand last here; anywhere earlier the next argument would be taken as
        // its value.
        QTest::newRow("value missing") << QStringList{"--out", out, "--scene"} << "Missing value";
        QTest::newRow("unknown sound")
            << QStringList{"--sound", "fanfare", "--out", out} << "unknown sound \"fanfare\"";
        QTest::newRow("sound with a scene")
            << QStringList{"--sound", "till", "--scene", "scenes/store", "--out", out}
            << "--sound writes a sound and takes no --scene";
        // The expected text includes the file type because a bare "--out" would also match the
        // message of the "no out" row, which belongs to pictures.
        QTest::newRow("sound without out") << QStringList{"--sound", "till"} << "--out FILE.wav";
        // The scene is given correctly as an option too, so the extra positional argument is the
        // one thing left to refuse.
        QTest::newRow("stray argument")
            << QStringList{"scenes/store", "--scene", "scenes/store", "--out", out}
            << "unexpected argument";
    }

    // Runs once for each row above. A refusal must give exit code 2, name its reason, point to the
    // help and write no picture.
    void refuses_bad_arguments() {
        QFETCH(QStringList, args);
        QFETCH(QString, reason);
        for (QString& arg : args) {
            // Just an argument equal to the placeholder is replaced; rows without it, such as
            // those that leave out --out, pass through unchanged.
            if (arg == "refused.png") arg = file(arg);
        }
        const Run run = shots(args, headless());
        QCOMPARE(run.code, 2);
        QVERIFY2(run.err.contains(reason), qPrintable(run.err));
        QVERIFY(run.err.contains("--help"));
        // The rows share this path and nothing deletes the file in between, so a row that wrote it
        // would make the rows after it fail as well.
        QVERIFY(!QFile::exists(file("refused.png")));
    }

    // An overlay that belongs to another screen, or that the prepared game has nothing for, is
    // refused with the reason rather than pictured as the bare screen.
    void refuses_an_overlay_that_does_not_fit_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("reason");
        // These overlays belong to the store, so opening them over the staff screen must fail with
        // a message that names both scenes.
        for (const char* overlay : {"report", "interstitial", "picker", "shelf_shop"}) {
            QTest::newRow(qPrintable(QString("%1 over staff").arg(overlay)))
                << QStringList{"--scene", "scenes/staff", "--overlay", overlay}
                << QString(
                       "the overlay \"%1\" opens over scenes/store only, not over "
                       "scenes/staff")
                       .arg(overlay);
        }
        // The scene is the right one here, and the empty shelves are what stands in the way. The
        // script does not exist yet when this row is made; the test function writes it before it
        // starts the tool.
        QTest::newRow("product card without products")
            << QStringList{"--scene",      "scenes/store", "--overlay",
                           "product_card", "--script",     file("empty_shelves.jsonl")}
            << "the overlay \"product_card\" cannot open here: no product stands on the shelves";
        QTest::newRow("dismissal over the store")
            << QStringList{"--scene", "scenes/store", "--overlay", "dismiss_confirm"}
            << "the overlay \"dismiss_confirm\" opens over scenes/staff only, not over "
               "scenes/store";
        QTest::newRow("dismissal without employees")
            << QStringList{"--scene",         "scenes/staff", "--overlay",
                           "dismiss_confirm", "--script",     file("no_staff.jsonl")}
            << "the overlay \"dismiss_confirm\" cannot open here: the store has no employees";
        // No script is passed, so there is no save for the question to be about. The rendering
        // rows below open the same overlay after a script and expect it to succeed.
        QTest::newRow("new game asked without a save")
            << QStringList{"--scene", "scenes/main_menu", "--overlay", "new_game_confirm"}
            << "the overlay \"new_game_confirm\" cannot open here: there is no save to replace";
    }

    void refuses_an_overlay_that_does_not_fit() {
        QFETCH(QStringList, args);
        QFETCH(QString, reason);
        QFile script(file("empty_shelves.jsonl"));
        // Opening for writing empties the file, so each row starts from the same script although
        // both scripts are written again for every row.
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("{\"cmd\":\"new_game\",\"seed\":3}\n");
        // Nine calls, from slot 0 of shelf 0 to slot 2 of shelf 2. They have to cover each slot
        // that the new game fills, because one product left standing would let the product card
        // open.
        for (int shelf = 0; shelf < 3; ++shelf) {
            for (int slot = 0; slot < 3; ++slot) {
                script.write(QString("{\"cmd\":\"call\",\"service\":\"GameState\",\"op\":"
                                     "\"remove_from_slot\",\"args\":[%1,%2]}\n")
                                 .arg(shelf)
                                 .arg(slot)
                                 .toUtf8());
            }
        }
        // Closing flushes the buffered lines to disk; the child process reads the file by name and
        // could otherwise find it short.
        script.close();
        QFile no_staff(file("no_staff.jsonl"));
        QVERIFY(no_staff.open(QIODevice::WriteOnly));
        // The row expects a store without employees, so dismissing emp_1 must leave nobody. A new
        // game that starts with more staff needs more lines here.
        no_staff.write(
            "{\"cmd\":\"new_game\",\"seed\":3}\n"
            "{\"cmd\":\"call\",\"service\":\"StaffManager\",\"op\":\"fire\","
            "\"args\":[\"emp_1\"]}\n");
        no_staff.close();
        const QString out = file("unfit.png");
        const Run run = shots(args << "--out" << out, headless());
        // An overlay that does not fit counts as a refused argument, code 2, even where a script
        // had to prepare the game first. A script that fails itself gives 1.
        QCOMPARE(run.code, 2);
        QVERIFY2(run.err.contains(reason), qPrintable(run.err));
        QVERIFY(!QFile::exists(out));
    }

    // A script line the console cannot carry out, a script that cannot be read and a file that
    // cannot be written stop the tool with the reason; no picture is left behind.
    void reports_script_and_file_failures() {
        QFile script(file("broken.jsonl"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(
            "{\"cmd\":\"new_game\",\"seed\":3}\n\n{\"cmd\":\"call\",\"service\":"
            "\"GameState\",\"op\":\"no_such_op\"}\n");
        script.close();
        const QString out = file("failed.png");
        Run run = shots({"--scene", "scenes/store", "--script", script.fileName(), "--out", out},
                        headless());
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains("script line 3 failed"), qPrintable(run.err));
        QVERIFY(!QFile::exists(out));

        // Nothing creates absent.jsonl, so reading the script is what fails.
        run = shots({"--scene", "scenes/store", "--script", file("absent.jsonl"), "--out", out},
                    headless());
        QCOMPARE(run.code, 1);
        QVERIFY(run.err.contains("cannot read the script"));

        // The directories are missing and the tool is not expected to make them; the scene itself
        // is good, so the failure comes from writing.
        run = shots({"--scene", "scenes/store", "--out", file("no/such/dir/x.png")}, headless());
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains("cannot write the picture"), qPrintable(run.err));
    }

    void lists_every_scene_and_overlay() {
        const Run list = shots({"--list"}, headless());
        const Run help = shots({"--help"}, headless());
        QCOMPARE(list.code, 0);
        QCOMPARE(help.code, 0);
        QVERIFY(help.out.contains("Usage: dvorlavka-shots --scene"));
        // A sample of the scenes and overlays, each looked for in both --list and --help, so the
        // two texts cannot drift apart on these names.
        for (const char* name : {"scenes/store", "scenes/suppliers", "scenes/staff",
                                 "scenes/research", "scenes/competitors", "scenes/stats",
                                 "scenes/settings", "tutorial", "confirm", "toast"}) {
            QVERIFY2(list.out.contains(name), name);
            QVERIFY2(help.out.contains(name), name);
        }
        // The sounds come last, one a line with its moment.
        const QString sounds = list.out.mid(list.out.indexOf("\nSounds:\n"));
        QVERIFY2(sounds.size() > 1, qPrintable(list.out));
        QVERIFY(help.out.contains("\nSounds:\n"));
        for (const dvl::SoundCueInfo& info : dvl::SOUND_CUES) {
            const QString line =
                QString("\n  %1 ").arg(QString::fromUtf8(info.name.data(), int(info.name.size())));
            QVERIFY2(sounds.contains(line), info.name.data());
            QVERIFY2(
                sounds.contains(QString::fromUtf8(info.moment.data(), int(info.moment.size()))),
                info.moment.data());
        }
    }

    // Every cue comes out as a mono 16-bit WAV of under a second, not silent; a file that
    // cannot be written is a failure with the reason.
    void writes_each_sound_to_a_wav_file() {
        // Goes through the application's own table of cues, so a cue added there is tested here
        // without a change.
        for (const dvl::SoundCueInfo& info : dvl::SOUND_CUES) {
            const QString name = QString::fromUtf8(info.name.data(), int(info.name.size()));
            const QString out = file(name + ".wav");
            const Run run = shots({"--sound", name, "--out", out}, headless());
            QVERIFY2(run.code == 0, qPrintable(run.err));
            QFile wav(out);
            QVERIFY(wav.open(QIODevice::ReadOnly));
            const QByteArray bytes = wav.readAll();
            // The fixed offsets below assume the plain 44-byte WAV header; anything beyond it is
            // sample data, so a file of exactly 44 bytes would hold no sound.
            QVERIFY(bytes.size() > 44);
            QCOMPARE(bytes.left(4), QByteArray("RIFF"));
            QCOMPARE(bytes.mid(8, 8), QByteArray("WAVEfmt "));
            // Copies the bytes out rather than casting the pointer, which avoids misaligned reads,
            // and converts from the little-endian order of WAV so the test gives the same answer
            // on any host.
            auto u32 = [&](int at) {
                quint32 value = 0;
                std::memcpy(&value, bytes.constData() + at, 4);
                return qFromLittleEndian(value);
            };
            auto u16 = [&](int at) {
                quint16 value = 0;
                std::memcpy(&value, bytes.constData() + at, 2);
                return qFromLittleEndian(value);
            };
            // In this header the channel count is at byte 22, the sample rate at 24, the bits per
            // sample at 34 and the size of the data at 40.
            QCOMPARE(u16(22), quint16(1));
            QCOMPARE(u16(34), quint16(16));
            const quint32 rate = u32(24);
            // The declared data size must reach exactly to the end of the file, with no chunk
            // after the samples.
            QCOMPARE(u32(40), quint32(bytes.size() - 44));
            // A mono 16-bit sample takes two bytes: 22050 bytes at a rate of 22050 would be 11025
            // samples, or 0.5 seconds.
            const double seconds = double(u32(40)) / 2.0 / rate;
            QVERIFY2(seconds > 0.03 && seconds < 1.0, qPrintable(QString::number(seconds)));
            // Silence in 16-bit samples is all zero bytes, so a single non-zero byte after the
            // header is enough.
            const bool heard =
                std::any_of(bytes.begin() + 44, bytes.end(), [](char byte) { return byte != 0; });
            QVERIFY(heard);
        }
        const Run run = shots({"--sound", "tap", "--out", file("no/such/dir/tap.wav")}, headless());
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains("cannot write the sound"), qPrintable(run.err));
    }

    void renders_a_picture_of_the_asked_size_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QSize>("size");
        // Without --size the picture is expected at 412 by 915, which the tests with fixed pixel
        // positions below rely on.
        QTest::newRow("store, defaults")
            << QStringList{"--scene", "scenes/store"} << QSize(412, 915);
        QTest::newRow("settings, light, tutorial")
            << QStringList{"--scene", "scenes/settings", "--theme",
                           "light",   "--overlay",       "tutorial"}
            << QSize(412, 915);
        QTest::newRow("stats, confirm, small phone")
            << QStringList{"--scene", "scenes/stats", "--overlay", "confirm", "--size", "360x640"}
            << QSize(360, 640);
        // Scrolling moves the content and must not change the size of the picture.
        QTest::newRow("store, scrolled, small phone")
            << QStringList{"--scene", "scenes/store", "--scroll", "400", "--size", "360x640"}
            << QSize(360, 640);
        QTest::newRow("suppliers, toast, tablet")
            << QStringList{"--scene", "scenes/suppliers", "--overlay",
                           "toast",   "--size",           "800x1280"}
            << QSize(800, 1280);
        // DVL_TEST_DATA is joined to the file name by the compiler, so it has to be defined as a
        // string literal.
        QTest::newRow("research, developed laboratory, light, tall")
            << QStringList{"--scene", "scenes/research", "--theme",
                           "light",   "--script",        DVL_TEST_DATA "/research_developed.jsonl",
                           "--size",  "412x2400"}
            << QSize(412, 2400);
        QTest::newRow("splash, a moment, small phone")
            << QStringList{"--scene", "scenes/splash", "--at", "1.2", "--size", "360x640"}
            << QSize(360, 640);
        // The script supplies the save that this overlay asks about; without one the tool refuses
        // to open it.
        QTest::newRow("menu, a save, new game asked")
            << QStringList{"--scene",   "scenes/main_menu",
                           "--script",  DVL_TEST_DATA "/menu_day12.jsonl",
                           "--overlay", "new_game_confirm"}
            << QSize(412, 915);
    }

    // The splash is pictured at the moment asked for: at the start its title has not come up,
    // two seconds in it has.
    void the_splash_is_pictured_at_its_moment() {
        // The splash test finds the title transparent at 0.2 seconds and opaque at 1.0, so 0 and 2
        // lie well clear of its fade.
        const QString early = file("splash_early.png"), later = file("splash_later.png");
        QCOMPARE(shots({"--scene", "scenes/splash", "--at", "0", "--out", early}, headless()).code,
                 0);
        QCOMPARE(shots({"--scene", "scenes/splash", "--at", "2", "--out", later}, headless()).code,
                 0);
        const QImage before(early), after(later);
        // Across the title's line, under the art square.
        double brightest_before = 0.0, brightest_after = 0.0;
        // Letters cover just part of the row, so the brightest pixel is taken rather than an
        // average. The scan covers x from 100 to 311, the middle of a picture 412 wide.
        for (int x = 100; x < 312; ++x) {
            brightest_before = std::max(brightest_before, brightness(before.pixel(x, 538)));
            brightest_after = std::max(brightest_after, brightness(after.pixel(x, 538)));
        }
        QVERIFY2(brightest_before < 0.3, qPrintable(QString::number(brightest_before)));
        QVERIFY2(brightest_after > 0.8, qPrintable(QString::number(brightest_after)));
    }

    void renders_a_picture_of_the_asked_size() {
        QFETCH(QStringList, args);
        QFETCH(QSize, size);
        // Naming the picture after the row gives each row a file of its own, so a picture left by
        // an earlier row cannot be loaded by mistake.
        const QString out = file(QString("%1.png").arg(QTest::currentDataTag()));
        const Run run = shots(args << "--out" << out, headless());
        // Checked before the picture is loaded, so that a failure shows the tool's own message.
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QImage image;
        QVERIFY(image.load(out, "PNG"));
        QCOMPARE(image.size(), size);
        // Something was drawn: not one flat colour.
        QVERIFY(image.pixel(5, 5) != image.pixel(size.width() / 2, size.height() / 2) ||
                image.pixel(5, 5) != image.pixel(size.width() / 2, size.height() - 40));
    }

    // Each overlay shows over the screen: the modal ones dim what lies beneath, the toast sits
    // at the top and leaves the rest as it was.
    void overlays_show_over_the_screen() {
        const QString plain = file("plain.png");
        QCOMPARE(shots({"--scene", "scenes/store", "--out", plain}, headless()).code, 0);
        const QImage beneath(plain);
        for (const char* overlay : {"tutorial", "confirm", "toast"}) {
            const QString out = file(QString("over_%1.png").arg(overlay));
            QCOMPARE(
                shots({"--scene", "scenes/store", "--overlay", overlay, "--out", out}, headless())
                    .code,
                0);
            const QImage over(out);
            const QPoint low(200, 860);  // the bottom bar
            const bool modal = QString(overlay) != "toast";
            // Needed above all for the toast: the pixel check below expects no dimming from it and
            // would also pass if it were not drawn.
            QVERIFY2(over != beneath, overlay);
            // Compares two truths: the bar must be darker by more than 0.01 under a modal overlay
            // and must not be under the toast. From 0.20 to 0.15 counts as dimmed, from 0.20 to
            // 0.195 does not.
            QCOMPARE(brightness(over.pixel(low)) < brightness(beneath.pixel(low)) - 0.01, modal);
        }
    }

    // The theme and the prepared game show in the picture: the light backdrop is bright and
    // the dark one is not, and a game on its second day does not look like a new one.
    void theme_and_script_change_the_picture() {
        const QString dark = file("dark.png"), light = file("light.png");
        const QString second = file("second.png");
        QCOMPARE(
            shots({"--scene", "scenes/staff", "--theme", "dark", "--out", dark}, headless()).code,
            0);
        QCOMPARE(
            shots({"--scene", "scenes/staff", "--theme", "light", "--out", light}, headless()).code,
            0);
        // Uses the dark theme like the first picture, so that the script is the one difference
        // between the two that are compared at the end.
        QCOMPARE(shots({"--scene", "scenes/staff", "--theme", "dark", "--script",
                        DVL_TEST_DATA "/second_day.jsonl", "--out", second},
                       headless())
                     .code,
                 0);
        const QImage dark_image(dark), light_image(light), second_image(second);
        // Two pixels in from the left edge, where the backdrop is expected to show rather than a
        // card.
        const QPoint edge(2, 450);
        QVERIFY(brightness(dark_image.pixel(edge)) < 0.2);
        QVERIFY(brightness(light_image.pixel(edge)) > 0.8);
        QVERIFY(second_image != dark_image);
    }
};

// Runs without a GUI application: the drawing happens in the child process, and QImage can load
// and compare pictures without one, so the test itself needs no display.
QTEST_GUILESS_MAIN(ShotsTest)
#include "shots_test.moc"
