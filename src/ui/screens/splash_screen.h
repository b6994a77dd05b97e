#pragma once

#include <QColor>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QGraphicsOpacityEffect;
class QParallelAnimationGroup;
class QPropertyAnimation;

namespace dvl::ui {

class KitLabel;
class KitProgress;

// The art square of the splash: the orange glow disc, the warm panel and the icon over them,
// painted in one pass; the icon turns and grows about its centre.
class SplashArt final : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal icon_scale READ icon_scale WRITE set_icon_scale)
    Q_PROPERTY(qreal icon_opacity READ icon_opacity WRITE set_icon_opacity)
    Q_PROPERTY(qreal icon_rotation READ icon_rotation WRITE set_icon_rotation)
    Q_PROPERTY(qreal glow_scale READ glow_scale WRITE set_glow_scale)
    Q_PROPERTY(qreal fade READ fade WRITE set_fade)

  public:
    static constexpr int SIDE = 248;
    static constexpr int ICON_INSET = 14;

    explicit SplashArt(QWidget* parent = nullptr);

    qreal icon_scale() const { return icon_scale_; }
    qreal icon_opacity() const { return icon_opacity_; }
    // In radians.
    qreal icon_rotation() const { return icon_rotation_; }
    qreal glow_scale() const { return glow_scale_; }
    // The whole square's opacity, for the screen's fade-out.
    qreal fade() const { return fade_; }
    void set_fade(qreal v);
    void set_icon_scale(qreal v);
    void set_icon_opacity(qreal v);
    void set_icon_rotation(qreal v);
    void set_glow_scale(qreal v);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    qreal icon_scale_ = 0.55;
    qreal icon_opacity_ = 0.0;
    qreal icon_rotation_ = -0.1;
    qreal glow_scale_ = 0.7;
    qreal fade_ = 1.0;
};

// The first screen: the icon, the title and the subtitle come up, a bar fills for three
// seconds, and then (or at the player's first tap) the screen fades out once and gives way to
// the main menu. Full-window, without the header and the bottom bar.
class SplashScreen final : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal title_opacity READ title_opacity WRITE set_title_opacity)
    Q_PROPERTY(qreal subtitle_opacity READ subtitle_opacity WRITE set_subtitle_opacity)
    Q_PROPERTY(qreal hint_opacity READ hint_opacity WRITE set_hint_opacity)
    Q_PROPERTY(qreal progress READ progress WRITE set_progress)
    Q_PROPERTY(qreal screen_opacity READ screen_opacity WRITE set_screen_opacity)

  public:
    static constexpr double SPLASH_SECONDS = 3.0;
    static constexpr int FADE_MS = 280;
    static constexpr const char* PATH = "scenes/splash";

    explicit SplashScreen(QWidget* parent = nullptr);
    ~SplashScreen() override;

    // Builds the screen and starts its animation and its timer; runs once (the first show
    // calls it).
    void enter();
    // Leaves for the main menu: the fade, then the switch. Only the first call does anything.
    void finish();
    bool finished() const { return finished_; }

    // Holds the screen still at that moment from its start, in seconds: the animation as it
    // stands then, and past SPLASH_SECONDS the fade as far as it has come. The timer and the
    // switch to the menu are stopped, for pictures of the screen.
    void freeze_at(double seconds);

    qreal title_opacity() const { return title_opacity_; }
    qreal subtitle_opacity() const { return subtitle_opacity_; }
    qreal hint_opacity() const { return hint_opacity_; }
    qreal progress() const { return progress_; }
    void set_title_opacity(qreal v);
    void set_subtitle_opacity(qreal v);
    void set_hint_opacity(qreal v);
    void set_progress(qreal v);

    SplashArt* art() const { return art_; }
    KitProgress* progress_bar() const { return bar_; }
    QParallelAnimationGroup* animation() const { return intro_; }
    const QTimer& timer() const { return timer_; }
    // The opacity of the whole screen: 1 until the fade.
    qreal screen_opacity() const { return screen_opacity_; }
    void set_screen_opacity(qreal v);

  Q_SIGNALS:
    // The fade is over; in the game's window the main menu has been opened.
    void left();

  protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void build();
    void build_animation();
    void start_fade();
    void switch_to_menu();
    void fade_label(KitLabel* label, const QColor& ink, qreal opacity) const;

    bool entered_ = false;
    bool finished_ = false;
    bool frozen_ = false;
    QTimer timer_;
    SplashArt* art_ = nullptr;
    KitLabel* title_ = nullptr;
    KitLabel* subtitle_ = nullptr;
    KitLabel* hint_ = nullptr;
    KitProgress* bar_ = nullptr;
    QParallelAnimationGroup* intro_ = nullptr;
    // The bar fades through an effect of its own: a small one, where the whole screen's would
    // draw the screen again into a picture of its size at every frame.
    QPointer<QGraphicsOpacityEffect> bar_fade_;
    QPointer<QPropertyAnimation> fade_;
    QColor title_ink_, subtitle_ink_, hint_ink_;
    qreal title_opacity_ = 0.0;
    qreal subtitle_opacity_ = 0.0;
    qreal hint_opacity_ = 0.0;
    qreal progress_ = 0.0;
    qreal screen_opacity_ = 1.0;
};

}  // namespace dvl::ui
