#pragma once

#include <QElapsedTimer>
#include <QWidget>

namespace dvl::ui {

// A drawn front of the shop with a gently pulsing glow. Decorative: it takes no input and
// needs no game data, only the palette.
class StorefrontArt : public QWidget {
    Q_OBJECT

  public:
    static constexpr int MIN_HEIGHT = 286;

    explicit StorefrontArt(QWidget* parent = nullptr);
    ~StorefrontArt() override;

    // The pulse, in radians, kept within 0..2π.
    double pulse() const { return pulse_; }
    // One frame's step of the pulse; then the art asks to be redrawn.
    void advance(double seconds);
    bool animating() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

  private:
    double pulse_ = 0.0;
    int frame_timer_ = 0;
    QElapsedTimer frame_clock_;
};

}  // namespace dvl::ui
