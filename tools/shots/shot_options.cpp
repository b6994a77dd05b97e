/*
 * Turns the command line into a ShotOptions or a one-line reason for refusal, and builds the texts
 * of --help and --list. parse_shot_options() takes malformed arguments first, then help and list,
 * then the sound mode with its own return, then the options of a picture. The first problem found
 * ends the parsing, so later checks may rely on earlier ones. Names are checked against the lists
 * the caller passes, the same lists the texts are printed from.
 */
#include "shots/shot_options.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <algorithm>

namespace dvl::shots {

namespace {

bool known(const std::vector<Named>& names, const QString& name) {
    return std::any_of(names.begin(), names.end(),
                       [&](const Named& entry) { return entry.name == name; });
}

QString names_of(const std::vector<Named>& names) {
    QStringList list;
    for (const Named& entry : names) list << entry.name;
    return list.join(", ");
}

// The first pass finds the longest name, the second pads the names to it plus two spaces. With
// names of 5 and 13 characters, both descriptions start after 17 characters: two leading spaces
// and 15 of padded name. An empty list gives an empty text.
QString table(const std::vector<Named>& names) {
    int width = 0;
    for (const Named& entry : names) width = std::max(width, int(entry.name.size()));
    QString text;
    for (const Named& entry : names) {
        text += "  " + entry.name.leftJustified(width + 2) + entry.about + "\n";
    }
    return text;
}

// The empty options are how the caller tells a refusal; the error text counts only then.
ParsedShotOptions refuse(QString why) {
    return {std::nullopt, std::move(why)};
}

}  // namespace

std::optional<QSize> parse_size(const QString& text) {
    // The limit of five digits keeps both numbers well inside an int, so toInt() cannot fail
    // below. The anchors refuse text around the size, as in "412x915px"; outer spaces are trimmed
    // first.
    static const QRegularExpression form(QStringLiteral("^(\\d{1,5})[xX×](\\d{1,5})$"));
    const QRegularExpressionMatch match = form.match(text.trimmed());
    if (!match.hasMatch()) return std::nullopt;
    const int width = match.captured(1).toInt();
    const int height = match.captured(2).toInt();
    // Both bounds count as fitting: 160x4096 passes, 100x915 is refused for its width, and
    // 99999x400 has the right form but is too wide.
    auto fits = [](int side) { return side >= MIN_SIDE && side <= MAX_SIDE; };
    if (!fits(width) || !fits(height)) return std::nullopt;
    return QSize(width, height);
}

ParsedShotOptions parse_shot_options(const QStringList& args, const std::vector<Named>& scenes,
                                     const std::vector<Named>& overlays,
                                     const std::vector<Named>& sounds) {
    QCommandLineParser parser;
    // Makes "-scene" mean "--scene"; by default Qt would read it as a row of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // The third argument, a value name, makes an option take a value; list and help have none and
    // are plain switches. The descriptions stay empty because the help text comes from usage().
    const QCommandLineOption scene("scene", "", "path");
    const QCommandLineOption theme("theme", "", "mode");
    const QCommandLineOption script("script", "", "file");
    const QCommandLineOption overlay("overlay", "", "name");
    const QCommandLineOption size("size", "", "WxH");
    const QCommandLineOption out("out", "", "file");
    const QCommandLineOption scroll("scroll", "", "pixels");
    const QCommandLineOption at("at", "", "seconds");
    const QCommandLineOption sound("sound", "", "name");
    const QCommandLineOption list("list");
    const QCommandLineOption help(QStringList{"help", "h"});
    parser.addOptions({scene, theme, script, overlay, size, out, scroll, at, sound, list, help});
    // QCommandLineParser wants the program's name first.
    if (!parser.parse(QStringList{"dvorlavka-shots"} + args)) return refuse(parser.errorText());
    if (!parser.positionalArguments().isEmpty()) {
        return refuse(QString("unexpected argument \"%1\"").arg(parser.positionalArguments()[0]));
    }

    ShotOptions options;
    // Help and list are answered before the required options are looked at, so they work on their
    // own. Help wins when both are given, but a malformed argument or a stray word has already
    // been refused above.
    if (parser.isSet(help)) {
        options.mode = ShotOptions::Mode::HELP;
        return {options, {}};
    }
    if (parser.isSet(list)) {
        options.mode = ShotOptions::Mode::LIST;
        return {options, {}};
    }

    if (parser.isSet(sound)) {
        // These belong to a picture only. The first one set in this order is named: with --size
        // and --theme both given, the message speaks of --theme.
        for (const QCommandLineOption* screen :
             {&scene, &theme, &script, &overlay, &size, &scroll, &at}) {
            if (parser.isSet(*screen)) {
                return refuse(QString("--sound writes a sound and takes no --%1")
                                  .arg(screen->names().first()));
            }
        }
        options.mode = ShotOptions::Mode::SOUND;
        options.sound = parser.value(sound);
        if (!known(sounds, options.sound)) {
            return refuse(QString("unknown sound \"%1\"; the sounds are: %2")
                              .arg(options.sound, names_of(sounds)));
        }
        if (!parser.isSet(out) || parser.value(out).isEmpty()) {
            return refuse("--out FILE.wav is missing");
        }
        options.out = parser.value(out);
        return {options, {}};
    }

    if (!parser.isSet(scene)) return refuse("--scene is missing (see --list)");
    options.scene = parser.value(scene);
    if (!known(scenes, options.scene)) {
        return refuse(QString("unknown scene \"%1\"; the scenes are: %2")
                          .arg(options.scene, names_of(scenes)));
    }
    if (parser.isSet(theme)) {
        options.theme = parser.value(theme);
        if (options.theme != "dark" && options.theme != "light") {
            return refuse(QString("unknown theme \"%1\"; use dark or light").arg(options.theme));
        }
    }
    // Only the name is checked here; whether the overlay fits the scene is decided in run(), which
    // has the table's scenes.
    if (parser.isSet(overlay)) {
        options.overlay = parser.value(overlay);
        if (!known(overlays, options.overlay)) {
            return refuse(QString("unknown overlay \"%1\"; the overlays are: %2")
                              .arg(options.overlay, names_of(overlays)));
        }
    }
    if (parser.isSet(size)) {
        const std::optional<QSize> parsed = parse_size(parser.value(size));
        if (!parsed) {
            return refuse(QString("bad size \"%1\"; write WIDTHxHEIGHT, each side %2 to %3")
                              .arg(parser.value(size))
                              .arg(MIN_SIDE)
                              .arg(MAX_SIDE));
        }
        options.size = *parsed;
    }
    if (parser.isSet(scroll)) {
        // toInt() answers 0 for text that is no number, so the flag is what tells "abc" from a
        // real 0.
        bool number = false;
        options.scroll = parser.value(scroll).toInt(&number);
        if (!number || options.scroll < 0) {
            return refuse(QString("bad scroll \"%1\"; write a whole number of pixels, 0 or more")
                              .arg(parser.value(scroll)));
        }
    }
    if (parser.isSet(at)) {
        if (options.scene != SPLASH_SCENE) {
            return refuse(QString("--at holds the splash still; %1 has no animation to hold")
                              .arg(options.scene));
        }
        bool number = false;
        const double seconds = parser.value(at).toDouble(&number);
        // The range is a negated "inside" test so that NaN is refused too, because comparisons
        // with it are false. The end is included: 3.28 passes, 3.3 does not.
        if (!number || !(seconds >= 0.0 && seconds <= MAX_AT)) {
            return refuse(QString("bad moment \"%1\"; write seconds from 0 to %2")
                              .arg(parser.value(at))
                              .arg(MAX_AT));
        }
        options.at = seconds;
    }
    if (parser.isSet(script)) options.script = parser.value(script);
    // An empty value is refused like an absent option, as it names no file to write.
    if (!parser.isSet(out) || parser.value(out).isEmpty()) {
        return refuse("--out FILE.png is missing");
    }
    options.out = parser.value(out);
    return {options, {}};
}

QString usage(const std::vector<Named>& scenes, const std::vector<Named>& overlays,
              const std::vector<Named>& sounds) {
    // arg() fills the lowest numbered marker left, so the numbers follow the order of the calls
    // below and not the order in the text: %5, the last moment of --at, stands above %3, the
    // scenes. The call with two arguments fills %3 and %4 at once. A new marker needs a number
    // that matches its place among the calls.
    return QString(
               "Usage: dvorlavka-shots --scene PATH [--theme dark|light] [--script PREP.jsonl]\n"
               "                       [--overlay NAME] [--size WxH] [--scroll PIXELS]\n"
               "                       [--at SECONDS] --out FILE.png\n"
               "       dvorlavka-shots --sound NAME --out FILE.wav\n"
               "       dvorlavka-shots --list | --help\n"
               "\n"
               "Renders one screen of the game, without a display, to a PNG file; or writes\n"
               "one of the game's sounds to a WAV file.\n"
               "\n"
               "  --scene PATH     the screen to show (below)\n"
               "  --theme MODE     dark or light; by default the theme of the game's settings\n"
               "  --script FILE    console commands, one JSON line each, that prepare the game\n"
               "                   before the screen opens (see dvorlavka-sim --help); a line\n"
               "                   that fails stops the tool\n"
               "  --overlay NAME   something to open over the screen (below); one that does\n"
               "                   not fit the scene or the prepared game is refused\n"
               "  --size WxH       the window in logical pixels, each side %1 to %2; 412x915\n"
               "  --scroll PIXELS  scrolls the screen's page down that far first (0)\n"
               "  --at SECONDS     scenes/splash only: the moment of its animation, 0 to %5\n"
               "                   (past 3 its fade-out); 3 when not given\n"
               "  --sound NAME     writes that sound (below) instead of a picture: mono 16-bit\n"
               "                   PCM; takes only --out\n"
               "  --out FILE       where to write the PNG, or the WAV of --sound\n"
               "  --list           print the scenes, overlays and sounds\n"
               "\n"
               "Scenes:\n%3\nOverlays:\n%4\nSounds:\n%6")
        .arg(MIN_SIDE)
        .arg(MAX_SIDE)
        .arg(table(scenes), table(overlays))
        .arg(MAX_AT)
        .arg(table(sounds));
}

QString listing(const std::vector<Named>& scenes, const std::vector<Named>& overlays,
                const std::vector<Named>& sounds) {
    return "Scenes:\n" + table(scenes) + "Overlays:\n" + table(overlays) + "Sounds:\n" +
           table(sounds);
}

}  // namespace dvl::shots
