#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace dvl::shots {

// A name the tool accepts with a line that says what it is, for --help and --list.
struct Named {
    QString name;
    QString about;
};

struct ShotOptions {
    enum class Mode { RENDER, SOUND, LIST, HELP };
    Mode mode = Mode::RENDER;
    QString scene;
    // "dark" or "light"; empty keeps the theme the game's settings hold after the script.
    QString theme;
    QString script;
    QString overlay;
    QSize size{412, 915};
    // How far down the screen's page is scrolled, in pixels (as far as it goes).
    int scroll = 0;
    // The moment of the splash's animation to picture, in seconds from its start.
    std::optional<double> at;
    // The cue to write as a WAV file, in the SOUND mode.
    QString sound;
    QString out;
};

struct ParsedShotOptions {
    std::optional<ShotOptions> options;
    // Why the arguments were refused, as one line for the user.
    QString error;
};

// The splash's scene, the only one with --at, and the last moment it shows (its fade's end).
inline const QString SPLASH_SCENE = QStringLiteral("scenes/splash");
inline constexpr double MAX_AT = 3.28;

// Smallest and largest side of a picture, in logical pixels.
inline constexpr int MIN_SIDE = 160;
inline constexpr int MAX_SIDE = 4096;

// Reads the arguments (without the program's name). A scene, overlay or sound outside the
// given lists, a theme other than dark or light, a malformed size, a missing scene or output
// file are refused with the reason; so is a sound asked for with a screen's options.
ParsedShotOptions parse_shot_options(const QStringList& args, const std::vector<Named>& scenes,
                                     const std::vector<Named>& overlays,
                                     const std::vector<Named>& sounds);

// "412x915" as a size, or nothing when it is not two whole numbers within the bounds.
std::optional<QSize> parse_size(const QString& text);

QString usage(const std::vector<Named>& scenes, const std::vector<Named>& overlays,
              const std::vector<Named>& sounds);
QString listing(const std::vector<Named>& scenes, const std::vector<Named>& overlays,
                const std::vector<Named>& sounds);

}  // namespace dvl::shots
