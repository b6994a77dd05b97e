#pragma once

#include <QAbstractButton>
#include <QPointF>
#include <QPointer>
#include <QScrollArea>

namespace dvl::ui {

class PaintedCard;

// A vertical scroll area that scrolls by dragging anywhere over its content, buttons included.
// A drag that starts on a button does not press it (the button is disabled for the drag and
// restored after); a short tap still presses it. A painted card's button is treated alike: the
// drag cancels its press, so it fires only on a tap.
//
// One application-wide event filter sees the pointer events before the widgets do. A press
// starts tracking in the innermost scroll area that holds the widget under the pointer, so an
// inner area beats the one it sits in, and a modal layer above the page (which holds the
// pointer itself) keeps the page beneath from scrolling.
class TouchScrollContainer : public QScrollArea {
    Q_OBJECT
  public:
    static constexpr double DRAG_THRESHOLD = 14.0;

    explicit TouchScrollContainer(QWidget* parent = nullptr);
    ~TouchScrollContainer() override;

    bool is_tracking() const { return tracking_; }
    bool is_dragging() const { return dragging_; }
    bool touch_mode() const { return touch_mode_; }
    QAbstractButton* pressed_button() const { return pressed_button_; }

    // The pointer handlers, in global coordinates; they answer whether the event is consumed.
    // Motion is consumed while dragging, and so is the release that ends a drag. Mouse events
    // that the system emulates from touches take the same path, so a drag by finger behaves
    // like one by mouse.
    bool pointer_press(const QPointF& global, QWidget* target);

    // A widget laid over this area without being inside it, such as a footer pinned above the
    // page: a drag that starts on it scrolls this area and presses nothing there, as a drag
    // over any button of the page does; a tap still reaches it. It stops doing so when either
    // is gone.
    void scroll_from(QWidget* layer);
    bool pointer_move(const QPointF& global);
    bool pointer_release();

  protected:
    // Focus moving between children must not scroll the page.
    bool focusNextPrevChild(bool next) override;

  private:
    void end_drag();

    QPointF press_pos_;
    QPointF last_pos_;
    bool tracking_ = false;
    bool dragging_ = false;
    QPointer<QAbstractButton> pressed_button_;
    // A painted card under the press, whose press a drag cancels.
    QPointer<PaintedCard> pressed_card_;
    bool button_was_disabled_ = false;
    bool touch_mode_ = false;
};

}  // namespace dvl::ui
