/*
 * Draws the opening splash, plays its intro and then gives way to the main menu. enter runs once:
 * it applies the theme, builds the widgets, puts the animation together and starts it along with a
 * timer. The timer or a press calls finish, which fades screen_opacity from 1 to 0, and the end of
 * the fade calls switch_to_menu. The animations write to properties whose setters store the value
 * and repaint or recolour. freeze_at uses the same parts to hold one moment still, with frozen_
 * blocking the way to the menu.
 */
#include "ui/screens/splash_screen.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPauseAnimation>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "ui/kit/app_icon.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_widgets.h"
#include "ui/kit/screen_shell.h"
#include "ui/kit/ui_factory.h"
#include "ui/kit/ui_theme.h"

namespace dvl::ui {

namespace {

constexpr int COLUMN_WIDTH = 320;
constexpr int BAR_WIDTH = 240;

int ms(double seconds) {
    // Rounds to the nearest millisecond, so 0.35 gives 350, and a product that floating point
    // leaves just under a whole number does not lose a millisecond.
    return static_cast<int>(std::lround(seconds * 1000.0));
}

// One property of `target` going from `from` to `to`, starting `start` seconds
// into the intro and lasting `length` seconds.
QAbstractAnimation* step(QObject* target, const char* property, qreal from, qreal to, double start,
                         double length, QEasingCurve::Type easing = QEasingCurve::Linear) {
    auto* change = new QPropertyAnimation(target, property);
    change->setStartValue(from);
    change->setEndValue(to);
    change->setDuration(ms(length));
    change->setEasingCurve(easing);
    // A group is needed only for a wait. With a start of 0.35 and a length of 0.5 the line is a
    // pause of 350 ms and a change of 500, 850 in all. During the pause the property is not
    // written, so the target shows the value it already had.
    if (start <= 0.0) return change;
    auto* line = new QSequentialAnimationGroup;
    line->addPause(ms(start));
    line->addAnimation(change);
    return line;
}

}  // namespace

SplashArt::SplashArt(QWidget* parent) : QWidget(parent) {
    setFixedSize(SIDE, SIDE);
    // Presses on the picture go through to the splash behind it, where they skip the intro.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SplashArt::set_icon_scale(qreal v) {
    icon_scale_ = v;
    update();
}

void SplashArt::set_icon_opacity(qreal v) {
    icon_opacity_ = v;
    update();
}

void SplashArt::set_icon_rotation(qreal v) {
    icon_rotation_ = v;
    update();
}

void SplashArt::set_glow_scale(qreal v) {
    glow_scale_ = v;
    update();
}

void SplashArt::set_fade(qreal v) {
    fade_ = v;
    update();
}

void SplashArt::paintEvent(QPaintEvent*) {
    if (fade_ <= 0.0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(std::min<qreal>(fade_, 1.0));
    const QPointF centre(SIDE / 2.0, SIDE / 2.0);

    // The glow: a disc filling the square, growing from its centre.
    painter.save();
    // Moving to the centre, scaling and moving back keeps the middle in place: at a scale of 0.7
    // the disc covers 70 per cent of the width, evenly around the centre. The restore below keeps
    // the scaling away from the panel drawn next.
    painter.translate(centre);
    painter.scale(glow_scale_, glow_scale_);
    painter.translate(-centre);
    paint_box(painter, QRectF(0, 0, SIDE, SIDE),
              UiTheme::tinted_panel_style(UiTheme::color("primary"), 0.13, SIDE / 2));
    painter.restore();

    // The warm panel, off centre towards the bottom right.
    paint_box(painter, QRectF(40, 70, SIDE - 40 - 16, SIDE - 70 - 10),
              UiTheme::tinted_panel_style(UiTheme::color("accent"), 0.1, 90));

    if (icon_opacity_ <= 0.0) return;
    const int side = SIDE - 2 * ICON_INSET;
    const QPixmap& icon = app_icon_pixmap(side, devicePixelRatioF());
    // The icon turns and grows about its own centre.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // setOpacity replaces the earlier value and does not multiply it, so the fade has to be
    // counted in again: an icon at 0.5 in a fade of 0.5 is drawn at 0.25.
    painter.setOpacity(std::clamp(icon_opacity_, 0.0, 1.0) * std::min<qreal>(fade_, 1.0));
    painter.translate(centre);
    // The angle is kept in radians and Qt wants degrees. The intro's first value of -0.1 is about
    // -5.7 degrees, a slight turn anticlockwise.
    painter.rotate(icon_rotation_ * 180.0 / std::numbers::pi);
    painter.scale(icon_scale_, icon_scale_);
    painter.drawPixmap(QPointF(-side / 2.0, -side / 2.0), icon);
}

SplashScreen::SplashScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("SplashScreen");
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAttribute(Qt::WA_AcceptTouchEvents);
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(ms(SPLASH_SECONDS));
    connect(&timer_, &QTimer::timeout, this, &SplashScreen::finish);
}

SplashScreen::~SplashScreen() = default;

void SplashScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    enter();
}

void SplashScreen::enter() {
    if (entered_) return;
    entered_ = true;
    // The order matters: build takes its colours from the theme, and build_animation needs art_ to
    // exist. A frozen splash gets all three steps too, but neither the timer nor the intro is
    // started here.
    UiTheme::apply(this);
    build();
    build_animation();
    if (frozen_) return;
    // A plain timer: it runs whatever the game is doing, and nothing pauses it.
    timer_.start();
    intro_->start();
}

void SplashScreen::build() {
    // In the game's window the backdrop is the window's.
    if (!dynamic_cast<ScreenShell*>(window())) {
        Backdrop* backdrop = UiFactory::background();
        backdrop->setParent(this);
        backdrop->lower();
        backdrop->show();
    }
    const QMargins inset = UiFactory::safe_insets(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24 + inset.left(), 20 + inset.top(), 24 + inset.right(),
                              18 + inset.bottom());
    outer->setSpacing(0);

    auto* column_box = new QWidget;
    column_box->setObjectName("SplashColumn");
    // 320 wide, or the whole width between the margins on a phone narrower than that.
    column_box->setMaximumWidth(COLUMN_WIDTH);
    column_box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QVBoxLayout* column = UiFactory::vbox(12);
    column->setContentsMargins(0, 0, 0, 0);
    column_box->setLayout(column);

    art_ = new SplashArt;
    art_->setObjectName("SplashArt");
    column->addWidget(art_, 0, Qt::AlignHCenter);

    title_ink_ = UiFactory::p("text");
    subtitle_ink_ = UiFactory::p("text_dim");
    hint_ink_ = UiFactory::p("text_muted");
    title_ = UiFactory::title("Дворлавка", 32);
    title_->setObjectName("SplashTitle");
    title_->setAlignment(Qt::AlignCenter);
    subtitle_ = UiFactory::label("Симулятор продуктового магазина", 14, subtitle_ink_,
                                 Qt::AlignCenter, true);
    subtitle_->setObjectName("SplashSubtitle");
    column->addWidget(title_);
    column->addWidget(subtitle_);
    column->addWidget(UiFactory::spacer(14));
    bar_ = UiFactory::progress(0.0, 1.0, 8, UiFactory::p("primary"));
    bar_->setObjectName("SplashProgress");
    bar_->setFixedWidth(BAR_WIDTH);
    column->addWidget(bar_, 0, Qt::AlignHCenter);
    hint_ = UiFactory::label("Загружаем магазин…  ·  нажми, чтобы пропустить", 11, hint_ink_,
                             Qt::AlignCenter, true);
    hint_->setObjectName("SplashHint");
    column->addWidget(hint_);
    // Gives the labels the opacities held now, because their animations write nothing until their
    // pauses of 350, 480 and 800 ms are over.
    fade_label(title_, title_ink_, title_opacity_);
    fade_label(subtitle_, subtitle_ink_, subtitle_opacity_);
    fade_label(hint_, hint_ink_, hint_opacity_);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    // With weights of 1, 100 and 1 the column takes nearly all the width until it reaches its
    // maximum. Beyond that the two side stretches share the rest and keep it centred.
    row->addWidget(column_box, 100);
    row->addStretch(1);
    outer->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);
}

void SplashScreen::build_animation() {
    // Everything starts together; each line waits for its own start.
    intro_ = new QParallelAnimationGroup(this);
    // The icon grows for 700 ms, rests for 50, then swells to 1.035 and returns in two steps of
    // 450, 1650 ms in all. OutBack runs past 1.0 before settling, which makes the growth look like
    // a pop.
    auto* icon_scale = new QSequentialAnimationGroup;
    auto* pop = new QPropertyAnimation(art_, "icon_scale");
    pop->setStartValue(0.55);
    pop->setEndValue(1.0);
    pop->setDuration(ms(0.7));
    pop->setEasingCurve(QEasingCurve::OutBack);
    icon_scale->addAnimation(pop);
    icon_scale->addPause(ms(0.75 - 0.7));
    icon_scale->addAnimation(step(art_, "icon_scale", 1.0, 1.035, 0.0, 0.45));
    icon_scale->addAnimation(step(art_, "icon_scale", 1.035, 1.0, 0.0, 0.45));
    intro_->addAnimation(icon_scale);
    intro_->addAnimation(step(art_, "icon_opacity", 0.0, 1.0, 0.0, 0.45));
    intro_->addAnimation(step(art_, "icon_rotation", -0.1, 0.0, 0.0, 0.7));
    intro_->addAnimation(step(art_, "glow_scale", 0.7, 1.0, 0.0, 0.9, QEasingCurve::InOutQuad));
    intro_->addAnimation(step(this, "title_opacity", 0.0, 1.0, 0.35, 0.5));
    intro_->addAnimation(step(this, "subtitle_opacity", 0.0, 1.0, 0.48, 0.5));
    intro_->addAnimation(step(this, "hint_opacity", 0.0, 1.0, 0.8, 0.5));
    // Starts at 0.15 s and lasts 0.25 s less than the splash, so the bar is full 0.1 s before the
    // timer runs out.
    intro_->addAnimation(step(this, "progress", 0.0, 1.0, 0.15, SPLASH_SECONDS - 0.25));
}

void SplashScreen::fade_label(KitLabel* label, const QColor& ink, qreal opacity) const {
    if (!label) return;
    // The label's opacity and the screen's are multiplied, so a fade that begins during the intro
    // does not make a half-shown title jump: 0.5 at a screen opacity of 0.5 gives a quarter of the
    // ink's own alpha.
    const qreal shown = std::clamp(opacity, 0.0, 1.0) * std::clamp(screen_opacity_, 0.0, 1.0);
    label->set_color(UiTheme::with_alpha(ink, ink.alphaF() * shown));
}

void SplashScreen::set_title_opacity(qreal v) {
    title_opacity_ = v;
    fade_label(title_, title_ink_, v);
}

void SplashScreen::set_subtitle_opacity(qreal v) {
    subtitle_opacity_ = v;
    fade_label(subtitle_, subtitle_ink_, v);
}

void SplashScreen::set_hint_opacity(qreal v) {
    hint_opacity_ = v;
    fade_label(hint_, hint_ink_, v);
}

void SplashScreen::set_progress(qreal v) {
    progress_ = v;
    if (bar_) bar_->set_progress(v, 1.0);
}

void SplashScreen::set_screen_opacity(qreal v) {
    screen_opacity_ = v;
    if (art_) art_->set_fade(v);
    fade_label(title_, title_ink_, title_opacity_);
    fade_label(subtitle_, subtitle_ink_, subtitle_opacity_);
    fade_label(hint_, hint_ink_, hint_opacity_);
    // Made at the first change of the screen's opacity, so the bar needs no effect during the
    // intro. It is made only once, since setting another would delete the first.
    if (bar_ && !bar_fade_) {
        bar_fade_ = new QGraphicsOpacityEffect(bar_);
        bar_->setGraphicsEffect(bar_fade_);
    }
    if (bar_fade_) bar_fade_->setOpacity(std::clamp(v, 0.0, 1.0));
}

bool SplashScreen::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::TouchBegin:
            event->accept();
            finish();
            return true;
        default:
            return QWidget::event(event);
    }
}

void SplashScreen::finish() {
    // The timer and a press can both lead here, and presses can repeat during the fade. Only the
    // first call starts it.
    if (finished_) return;
    finished_ = true;
    timer_.stop();
    start_fade();
    fade_->start();
}

void SplashScreen::start_fade() {
    fade_ = new QPropertyAnimation(this, "screen_opacity", this);
    fade_->setStartValue(1.0);
    fade_->setEndValue(0.0);
    fade_->setDuration(FADE_MS);
    connect(fade_, &QPropertyAnimation::finished, this, &SplashScreen::switch_to_menu);
}

void SplashScreen::switch_to_menu() {
    // A picture held still goes nowhere.
    if (frozen_) return;
    Q_EMIT left();
    // The splash itself is gone after this: the window discards it.
    if (SceneRouter* router = UiFactory::router(); router && router->current_screen() == this)
        UiFactory::navigate(UiFactory::MAIN_MENU_SCENE);
}

void SplashScreen::freeze_at(double seconds) {
    frozen_ = true;
    enter();
    timer_.stop();
    const int at = std::max(0, ms(seconds));
    // A stopped animation leaves its target alone; a paused one follows its current time, but
    // only forwards: a part that came to its end on the way has stopped. An earlier moment
    // starts the whole over.
    if (intro_->state() != QAbstractAnimation::Paused || at < intro_->currentTime()) {
        intro_->stop();
        intro_->start();
        intro_->pause();
    }
    // Held short of its end: an animation that reaches it stops, and a stopped one no longer
    // follows its time.
    intro_->setCurrentTime(std::min(at, intro_->totalDuration() - 1));
    if (seconds < SPLASH_SECONDS) return;
    if (!fade_) {
        // Marked as finished, so that a press on the held picture does not start another fade.
        finished_ = true;
        start_fade();
    }
    if (fade_->state() != QAbstractAnimation::Paused) {
        fade_->stop();
        fade_->start();
        fade_->pause();
    }
    // Time past the end of the splash is time into the fade, so 0.1 s past it means 100 ms, as
    // long as the fade lasts longer than that. Stopping at FADE_MS - 1 keeps the fade from
    // finishing.
    fade_->setCurrentTime(std::min(at - ms(SPLASH_SECONDS), FADE_MS - 1));
}

}  // namespace dvl::ui
