#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>

#include "ui/kit/kit_label.h"
#include "ui/kit/kit_widgets.h"

class QVBoxLayout;

namespace dvl {
class Game;
}

namespace dvl::ui {

// The five-page introduction, a modal card over the screen it is added to. Finishing it (the
// close button, skipping, or the last page's button) records that it has been seen and saves the
// interface settings at once.
class TutorialOverlay : public QWidget {
    Q_OBJECT
  public:
    struct Page {
        const char* icon;
        const char* title;
        const char* body;
        const char* tip;
    };
    static constexpr int PAGE_COUNT = 5;
    static const std::array<Page, PAGE_COUNT>& pages();

    TutorialOverlay(dvl::Game& game, QWidget* parent);

    // Shows `start_page` (clamped to the five pages) over the whole parent.
    void open(int start_page = 0);
    int page() const { return page_; }
    void next();
    void back();
    // Records the tutorial as seen, emits finished once, and removes the overlay after the event.
    void finish();

    KitButton* back_button() const { return back_; }
    KitButton* next_button() const { return next_; }
    KitButton* close_button() const { return close_; }
    KitButton* skip_button() const { return skip_; }
    KitLabel* progress_label() const { return progress_label_; }
    KitLabel* title_label() const { return title_; }

  Q_SIGNALS:
    void finished();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void build_page();

    dvl::Game& game_;
    int page_ = 0;
    bool done_ = false;
    QWidget* layer_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QPointer<KitButton> back_, next_, close_, skip_;
    QPointer<KitLabel> progress_label_, title_;
};

}  // namespace dvl::ui
