#pragma once

#include <QMargins>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <utility>
#include <vector>

#include "core/signal.h"
#include "ui/kit/kit_label.h"

class QHBoxLayout;
class QVBoxLayout;

namespace dvl {
class Game;
struct ActionResult;
}  // namespace dvl

namespace dvl::ui {

class KitButton;
class TouchScrollContainer;
class TutorialOverlay;

// The base of the tab screens and the settings: the backdrop, the safe-area margins, the header
// with its buttons, one scrolling page and the bottom bar (in the game's window the backdrop
// and the bar are the window's own, see ScreenShell). Changes signalled by the game within
// one event are merged into one refresh after it; every notification becomes a toast.
//
// A subclass overrides the virtuals below and fills the page in build_content. The shell is
// built once, on the first show (or by an explicit enter(), for tools that render without
// showing); virtual calls cannot happen in the constructor.
class BaseScreen : public QWidget {
    Q_OBJECT
  public:
    BaseScreen(dvl::Game& game, QString path, QWidget* parent = nullptr);
    ~BaseScreen() override;

    const QString& path() const { return path_; }
    dvl::Game& game() const { return game_; }

    // Builds the shell and the page and subscribes to the game; runs once.
    void enter();
    // Unsubscribes, so a refresh queued before leaving does nothing. Runs on a hide that the
    // application caused (the screen being taken out) and on destruction.
    void leave();
    // Entered, not left, and visible.
    bool is_live() const;

    // Id of the bottom-bar tab shown active; empty means no bottom bar.
    virtual QString get_nav_id() const { return {}; }
    virtual QString get_screen_title() const { return {}; }
    // Empty means no subtitle.
    virtual QString get_screen_subtitle() const { return {}; }
    virtual bool has_header() const { return true; }
    virtual bool has_back_button() const { return false; }
    // The screen's margins inside the safe area, around its header, page and bottom bar.
    virtual QMargins screen_margins() const { return {14, 8, 14, 6}; }
    // Fills the page column (spacing 12) inside the scroll area.
    virtual void build_content(QVBoxLayout* content) { (void)content; }
    // Brings the shown values up to date.
    virtual void refresh() {}
    // Empties the page and builds it again, keeping the scroll position. Does nothing while the
    // page is being built or before it exists.
    void rebuild();

    QVBoxLayout* content() const { return content_; }
    TouchScrollContainer* scroll_area() const { return scroll_; }
    // The header row (nullptr without a header) and its subtitle label (nullptr when the
    // subtitle was empty at build time).
    QWidget* header_box() const { return header_box_; }
    KitLabel* subtitle_label() const { return subtitle_; }
    // Opens the tutorial over this screen unless one is already open; answers the one it
    // opened, nullptr when one was open already.
    TutorialOverlay* open_tutorial();
    // Stores this screen as the way back and opens the settings.
    void open_settings();

    // Tells the player what their action answered: its message as a toast, "good" when it
    // succeeded and "bad" when refused (`tone` given: that one), `fallback` standing in for an
    // empty message. One toast per action: the answer is left out when the game already said
    // it by a notification raised during the action (in the same event): one with the very
    // same text, or, for a success, any good or info notification. A refusal is always told.
    void act(const dvl::ActionResult& result, const QString& fallback = {},
             const QString& tone = {});

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void build_shell();
    void build_page();
    QWidget* build_header();
    void on_state_changed();
    void set_scroll_now(int offset);
    void on_notification(const QString& text, const QString& tone);

    dvl::Game& game_;
    QString path_;
    QVBoxLayout* content_ = nullptr;
    QWidget* content_widget_ = nullptr;
    TouchScrollContainer* scroll_ = nullptr;
    QWidget* header_box_ = nullptr;
    KitLabel* subtitle_ = nullptr;
    bool entered_ = false;
    bool left_ = false;
    bool building_ = false;
    bool refresh_queued_ = false;
    int scroll_offset_ = 0;
    Connection changed_conn_;
    Connection notify_conn_;
    // The notifications (text, tone) toasted since the current event began; forgotten at the
    // end of the frame.
    std::vector<std::pair<QString, QString>> heard_;
    bool heard_queued_ = false;
};

}  // namespace dvl::ui
