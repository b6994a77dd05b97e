#pragma once

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QWidget>

#include "ui/screens/frame_pacing.h"

namespace dvl::ui {

// A drawn front of the shop with a gently pulsing glow. Decorative: it takes no input and
// needs no game data, only the palette.
class StorefrontArt : public QWidget {
    Q_OBJECT

  public:
    static constexpr int MIN_HEIGHT = 286;
    // Radians per second: one slow breath in about 9 s.
    static constexpr double PULSE_SPEED = 0.7;

    explicit StorefrontArt(QWidget* parent = nullptr);
    ~StorefrontArt() override;

    // The pulse, in radians, kept within 0..2π.
    double pulse() const { return pulse_; }
    // One frame's step of the pulse; then the art asks to be redrawn.
    void advance(double seconds);
    bool animating() const;

    // The sale tag by the door, in the art's pixels for an art of that size: its share of the
    // width, or wider when its caption needs more.
    static QRectF sale_tag(double width, double height);
    static const QString& sale_text();
    static const QFont& sale_font(double height);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // The pixel size of the shop's name on the sign: a share of the height, at most `room` wide.
    int name_size(double room, double height);
    // Everything but the pulse is drawn once for the art's size and palette into images; a
    // frame lays them over one another, the glowing ones at the pulse's strength.
    void make_layers();
    void draw_below(QPainter& p);
    void draw_above(QPainter& p);

    double pulse_ = 0.0;
    FrameTicker frames_;
    QSize name_key_;
    int name_px_ = 0;

    // A picture drawn once and where it goes, in the art's own pixels.
    struct Layer {
        QImage image;
        QRectF at;
    };
    Layer glow_outer_, glow_inner_, below_, sign_glow_, above_;
    QSize layers_size_;
    qreal layers_dpr_ = 0.0;
    const void* layers_palette_ = nullptr;
};

}  // namespace dvl::ui
