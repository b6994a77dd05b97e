#include "shots/shots.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTextStream>
#include <QThread>
#include <QWidget>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_window.h"
#include "app/scene_registry.h"
#include "game/game_state.h"
#include "platform/log.h"
#include "platform/sound.h"
#include "platform/sound_synth.h"
#include "platform/wav_file.h"
#include "shots/overlays.h"
#include "shots/shot_options.h"
#include "sim/console.h"
#include "sim/session.h"
#include "ui/kit/base_screen.h"
#include "ui/kit/kit_gallery_screen.h"
#include "ui/kit/settle.h"
#include "ui/kit/touch_scroll_container.h"
#include "ui/kit/tutorial_overlay.h"
#include "ui/screens/splash_screen.h"

namespace dvl::shots {

namespace {

// The game's warnings matter when a picture looks wrong; its chatter does not.
class WarningLog final : public Log {
  public:
    void info(std::string_view) override {}
    void warn(std::string_view line) override { inner_.warn(line); }

  private:
    StderrLog inner_;
};

QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

int refuse(const QString& why) {
    err() << "dvorlavka-shots: " << why << "\nTry 'dvorlavka-shots --help'.\n";
    err().flush();
    return 2;
}

int fail(const QString& why) {
    err() << "dvorlavka-shots: " << why << "\n";
    err().flush();
    return 1;
}

// Lets the interface finish what it has queued, and the game its own end of the frame, until
// neither has anything left: the layouts, the queued shows of what they hold, the work deferred
// to the end of the frame and what that queues in turn. With `ms`, for at least that long first,
// so that an opening animation comes to rest.
void settle(sim::Session& session, int ms) {
    const auto end_of_frame = [&session] { return session.scheduler().run_deferred() > 0; };
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms) {
        ui::settle(nullptr, end_of_frame);
        QThread::msleep(2);
    }
    ui::settle(nullptr, end_of_frame);
}

// Runs the script through the console; the first line that fails stops it, with its answer.
std::optional<QString> prepare(sim::Session& session, const QString& path) {
    sim::Console console(session);
    if (const std::optional<std::string> failed = console.run_script(path.toStdString()))
        return QString::fromStdString(*failed);
    return std::nullopt;
}

std::vector<Named> scene_names(const app::SceneRegistry& registry) {
    std::vector<Named> names;
    for (const QString& path : registry.paths()) names.push_back({path, registry.about(path)});
    return names;
}

std::vector<Named> overlay_names() {
    std::vector<Named> names;
    for (const ShotOverlay& overlay : shot_overlays()) {
        names.push_back({overlay.name, overlay.about});
    }
    return names;
}

std::vector<Named> sound_names() {
    std::vector<Named> names;
    for (const SoundCueInfo& info : SOUND_CUES) {
        names.push_back({QString::fromUtf8(info.name.data(), qsizetype(info.name.size())),
                         QString::fromUtf8(info.moment.data(), qsizetype(info.moment.size()))});
    }
    return names;
}

int write_sound(const ShotOptions& options) {
    const std::optional<SoundCue> cue = sound_cue_named(options.sound.toStdString());
    if (!cue) return refuse(QString("unknown sound \"%1\"").arg(options.sound));
    const std::vector<std::int16_t> pcm = synthesise_cue(*cue);
    if (!write_wav(options.out.toStdString(), pcm, SOUND_SAMPLE_RATE)) {
        return fail(QString("cannot write the sound to \"%1\"").arg(options.out));
    }
    return 0;
}

// The game's screens, and the kit's gallery for looking at every piece of the kit.
app::SceneRegistry shot_scenes() {
    app::SceneRegistry registry = app::SceneRegistry::standard();
    registry.add(
        ui::KitGalleryScreen::PATH,
        [](Game& game, const QString&) -> QWidget* { return new ui::KitGalleryScreen(game); },
        "every piece of the kit on one long page (not a game screen; a tall --size shows more)");
    return registry;
}

}  // namespace

int run(const QStringList& args) {
    const app::SceneRegistry registry = shot_scenes();
    const std::vector<Named> scenes = scene_names(registry);
    const std::vector<Named> overlays = overlay_names();
    const std::vector<Named> sounds = sound_names();
    const ParsedShotOptions parsed = parse_shot_options(args, scenes, overlays, sounds);
    if (!parsed.options) return refuse(parsed.error);
    const ShotOptions& options = *parsed.options;
    if (options.mode == ShotOptions::Mode::SOUND) return write_sound(options);
    if (options.mode != ShotOptions::Mode::RENDER) {
        QTextStream out(stdout);
        out << (options.mode == ShotOptions::Mode::HELP ? usage(scenes, overlays, sounds)
                                                        : listing(scenes, overlays, sounds));
        return 0;
    }

    const ShotOverlay* overlay = find_overlay(options.overlay);
    if (overlay != nullptr && !overlay->scene.isEmpty() && overlay->scene != options.scene) {
        return refuse(QString("the overlay \"%1\" opens over %2 only, not over %3")
                          .arg(overlay->name, overlay->scene, options.scene));
    }

    WarningLog log;
    std::optional<sim::Session> session;
    try {
        session.emplace(log, /*seed=*/1);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    if (!options.script.isEmpty()) {
        if (std::optional<QString> error = prepare(*session, options.script)) return fail(*error);
    }
    if (!options.theme.isEmpty()) {
        SettingsRecord settings = session->state().data().settings;
        settings.theme = options.theme.toStdString();
        session->state().set_settings(settings);
    }

    app::AppWindow window(session->game(), registry);
    // Drawn, never mapped: also on a real display the tool opens no window.
    window.setAttribute(Qt::WA_DontShowOnScreen);
    // Any size asked for is pictured, also one below the smallest the game's window allows.
    window.setMinimumSize(0, 0);
    window.resize(options.size);
    window.show();
    if (!window.replace_scene(options.scene)) return fail("the scene could not be built");
    settle(*session, 0);
    // A new game's first visit opens the tutorial over the screen, which would cover every
    // picture of it; the tutorial has a picture of its own (--overlay tutorial).
    for (ui::TutorialOverlay* tutorial :
         window.current_screen()->findChildren<ui::TutorialOverlay*>()) {
        delete tutorial;
    }
    // The splash is pictured at one moment of its animation, held still.
    if (auto* splash = qobject_cast<ui::SplashScreen*>(window.current_screen())) {
        splash->freeze_at(options.at.value_or(ui::SplashScreen::SPLASH_SECONDS));
        settle(*session, 0);
    }
    if (options.scroll > 0) {
        if (auto* screen = qobject_cast<ui::BaseScreen*>(window.current_screen());
            screen != nullptr && screen->scroll_area() != nullptr) {
            screen->scroll_area()->verticalScrollBar()->setValue(options.scroll);
            settle(*session, 0);
        }
    }
    if (overlay != nullptr) {
        const QString why = overlay->open(window.current_screen(), session->game());
        if (!why.isEmpty()) {
            return refuse(
                QString("the overlay \"%1\" cannot open here: %2").arg(overlay->name, why));
        }
        settle(*session, overlay->settle_ms);
    }

    // A screen is opaque, so the picture is too; drawn at one pixel per logical pixel, so its
    // size is the window's whatever the scale of the display.
    QImage image(options.size, QImage::Format_RGB32);
    image.fill(Qt::black);
    window.render(&image);
    if (!image.save(options.out, "PNG")) {
        return fail(QString("cannot write the picture to \"%1\"").arg(options.out));
    }
    return 0;
}

}  // namespace dvl::shots
