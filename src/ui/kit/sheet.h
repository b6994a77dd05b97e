#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "ui/kit/kit_widgets.h"

class QVBoxLayout;

namespace dvl::ui {

// Every modal layer of the game: a layer over its whole parent (following its size) that dims
// what lies beneath in the palette's `overlay` colour and keeps every pointer event for itself,
// with a "dialog" panel inside. Tapping the dimmed area closes nothing: a sheet ends through
// its own buttons, which call dismiss().
//
// Touches are left to become mouse events: a layer that took them would keep a finger from
// pressing the buttons of its own dialog.
class Sheet : public QWidget {
    Q_OBJECT

  public:
    explicit Sheet(QWidget* parent, const QString& name = QStringLiteral("ModalLayer"));
    ~Sheet() override;

    // The layer's own column (margins 16 until set otherwise); the dialog goes in here.
    QVBoxLayout* column() const { return column_; }
    void set_margins(int left, int top, int right, int bottom);

    // Puts the caller's "dialog" panel (best filled first: a tree already shown takes its new
    // widgets one at a time) into the layer's column; answers it.
    KitPanel* add_dialog(KitPanel* dialog, Qt::Alignment align = {}, int stretch = 0);
    // The usual dialog: a heading (size 22) with a close "×" that dismisses the sheet, a muted
    // line (size 13) when not empty, and a scrolling list filling the rest; answers the list's
    // column (spacing 8) for the caller's cards.
    QVBoxLayout* add_list_dialog(const QString& heading, const QString& line);
    KitPanel* dialog() const { return dialog_; }

    // Ends the sheet: emits `closed` once and, unless the opener frees it itself, takes the
    // layer out of the tree at once and frees it after the current event.
    void dismiss();
    bool dismissed() const { return dismissed_; }
    // The opener frees the sheet after `closed` (the product card's rule).
    void set_freed_by_opener(bool on) { freed_by_opener_ = on; }

    // What Escape (and the phone's back key) does while this is the topmost sheet: the
    // sheet's own close or cancel button. Empty for a sheet answered only through its buttons
    // (the day report), which then ignores the key.
    void set_escape(std::function<void()> action) { escape_ = std::move(action); }
    bool escape();

    // The topmost shown sheet in `window`'s tree, nullptr with none.
    static Sheet* top_sheet(const QWidget* window);
    // Whether a shown sheet lies over `widget` (one holding it does not).
    static bool covers_widget(const QWidget* widget);

  Q_SIGNALS:
    void closed();

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void follow_parent();

    QVBoxLayout* column_;
    QPointer<KitPanel> dialog_;
    QPointer<QWidget> watched_parent_;
    std::function<void()> escape_;
    bool dismissed_ = false;
    bool freed_by_opener_ = false;
};

// Takes a layer out of the tree at once and frees it after the current event.
void remove_layer(QWidget* layer);

}  // namespace dvl::ui
