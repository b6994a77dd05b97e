#pragma once

#include <QObject>

class QWidget;

namespace dvl::ui {

// What decides whether the drawn views may move: the player's reduced motion (pushed in by the
// kit whenever the settings may have changed), the application sent to the background, and
// the sheets that open and close over them. A view asks `may_move` and listens to `changed`.
class MotionGate : public QObject {
    Q_OBJECT

  public:
    static MotionGate& instance();

    bool reduced_motion() const { return reduced_motion_; }
    void set_reduced_motion(bool on);
    // The system put the application away (suspended or hidden, as a phone does) and has not
    // brought it back since.
    bool in_background() const { return background_; }
    void set_background(bool on);
    // A sheet was shown or hidden: the views ask again, once, at the end of the frame.
    void sheets_changed();

    // Whether a view shown now may tick: visible, not covered by a sheet, its window in front
    // (no other window of ours has the focus), the application not put away, motion not
    // reduced. `window_inactive` is the view's own record of its window's deactivation.
    bool may_move(const QWidget* view, bool window_inactive) const;

  Q_SIGNALS:
    void changed();

  private:
    MotionGate();

    bool reduced_motion_ = false;
    bool background_ = false;
    bool queued_ = false;
};

}  // namespace dvl::ui
