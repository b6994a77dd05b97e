#pragma once

#include <QElapsedTimer>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <vector>

namespace dvl {
class Game;
}

namespace dvl::ui {

// The drawn plan of the store: the shelves as cards in two columns with their slots, the
// entrance, the counter with its cashier, the customers strolling in front of it and a flash
// where the player taps. Reads the game as const at every frame; taps come out as two signals.
class StoreView : public QWidget {
    Q_OBJECT

  public:
    static constexpr double PAD = 10.0;
    static constexpr double HEADER_H = 28.0;
    static constexpr double CHECKOUT_H = 58.0;
    static constexpr double GAP = 8.0;

    struct SlotArea {
        int shelf = 0;
        int slot = 0;
        QRectF rect;
        QString product_id;  // "" for an empty slot
    };

    explicit StoreView(dvl::Game& game, QWidget* parent = nullptr);
    ~StoreView() override;

    // What the last draw laid out, so a tap always matches what the player saw.
    const std::vector<SlotArea>& slot_areas() const { return slot_areas_; }
    const std::vector<QRectF>& shelf_areas() const { return shelf_areas_; }
    // Seconds since the view was made, as the frames advanced it.
    double time() const { return time_; }
    // One frame's step: time moves on, flashes fade; then the view asks to be redrawn.
    void advance(double seconds);
    // Whether the frame timer runs (only while the view is shown).
    bool animating() const;

  Q_SIGNALS:
    void slot_pressed(int shelf_index, int slot_index, const QString& product_id);
    void shelf_pressed(int shelf_index);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

  private:
    struct Flash {
        QPointF pos;
        double life = 0.0;
    };

    dvl::Game& game_;
    std::vector<SlotArea> slot_areas_;
    std::vector<QRectF> shelf_areas_;
    std::vector<Flash> flashes_;
    double time_ = 0.0;
    QPointF press_pos_;
    bool pressed_ = false;
    int frame_timer_ = 0;
    QElapsedTimer frame_clock_;
};

}  // namespace dvl::ui
