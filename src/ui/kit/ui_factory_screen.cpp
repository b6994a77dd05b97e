/*
 * Covers what surrounds a screen: its backdrop, the bottom tab bar, the insets around display
 * cut-outs, and moving from one screen to another. Tab taps and the back key both end in
 * navigate(), which alone writes the way back into the game state and undoes that when no screen
 * opens. The bar's buttons are named after their tab ids, which lets set_active_tab() recolour an
 * existing bar instead of building a new one. The source of the safe area is a replaceable
 * function shared by the whole program.
 */
#include <QLabel>
#include <QLoggingCategory>
#include <QWidget>
#include <map>

#include "game/game_state.h"
#include "services/game.h"
#include "ui/kit/base_screen.h"
#include "ui/kit/sheet.h"
#include "ui/kit/ui_factory.h"

namespace dvl::ui {

namespace {

UiFactory::SafeAreaSource& safe_area_source() {
    // Empty until the application sets one; safe_insets() tests for that before calling it.
    static UiFactory::SafeAreaSource source;
    return source;
}

// The active tab's look: the nav button with a soft orange box in its normal, hover and pressed
// states. One per mode, kept like the theme.
const ButtonLook& active_nav_look() {
    // Adding to a std::map does not move its entries, so a reference returned for one mode stays
    // good after the other mode is added.
    static std::map<QString, ButtonLook> cache;
    const QString mode = UiTheme::current_mode();
    auto it = cache.find(mode);
    if (it != cache.end()) return it->second;
    // A copy, so the theme's own nav button look stays as it is for the inactive tabs.
    ButtonLook look = UiTheme::make(mode).button("NavButton");
    const QColor primary = UiTheme::color("primary", mode);
    const BoxStyle box{UiTheme::with_alpha(primary, 0.1),
                       UiTheme::with_alpha(primary, 0.3),
                       1,
                       12,
                       look.margin_h,
                       2};
    look.normal.box = box;
    look.hover.box = box;
    look.pressed.box = box;
    return cache.emplace(mode, look).first->second;
}

}  // namespace

Backdrop* UiFactory::background() {
    return new Backdrop(palette());
}

// An `active_id` that matches no tab is allowed and leaves every tab plain.
KitPanel* UiFactory::bottom_nav(const QString& active_id) {
    KitPanel* bar = panel("nav");
    bar->setObjectName("BottomNav");
    bar->setMinimumHeight(68);
    bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QHBoxLayout* row = hbox(2);
    bar->body()->addLayout(row);
    const ButtonLook& plain = UiTheme::make().button("NavButton");
    for (const NavItem& item : NAV_ITEMS) {
        // Built with its look: a look changed later asks the layout for another pass.
        const bool active = active_id == item.id;
        // The button's own text is empty; the icon and caption are labels in a layout inside it.
        auto* b = new KitButton(QString(), active ? active_nav_look() : plain);
        b->set_variant("NavButton");
        b->setObjectName(QStringLiteral("nav_") + item.id);
        b->setMinimumHeight(62);
        b->setFocusPolicy(Qt::NoFocus);
        b->setCursor(Qt::PointingHandCursor);
        b->setToolTip(item.title);
        // With the size hint ignored and equal stretch in the row, all tabs get the same width
        // however long their captions are.
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        QVBoxLayout* column = vbox(0);
        // Uses the plain look's margin for the active tab too, so its contents do not shift when
        // the selection changes.
        column->setContentsMargins(plain.margin_h, 2, plain.margin_h, 2);
        column->addStretch(1);
        b->setLayout(column);
        const QColor ink = active ? p("primary") : p("text_muted");
        QLabel* icon = label(item.icon, 17, ink, Qt::AlignCenter);
        QLabel* caption = label(item.title, 10, ink, Qt::AlignCenter);
        // Clipped to the button's width rather than widening it.
        caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        column->addWidget(icon);
        column->addWidget(caption);
        column->addStretch(1);
        const QString screen = item.screen;
        // The path is copied into the handler. Tapping the tab of the screen already open does
        // nothing, since navigate() refuses the current path.
        QObject::connect(b, &QPushButton::clicked, b, [screen] { navigate(screen); });
        row->addWidget(b, 1);
    }
    return bar;
}

// Buttons are found by the names bottom_nav() gave them; a null bar or a missing button is passed
// over. Labels already in the right colour are not set again.
void UiFactory::set_active_tab(KitPanel* bar, const QString& active_id) {
    if (!bar) return;
    const ButtonLook& plain = UiTheme::make().button("NavButton");
    for (const NavItem& item : NAV_ITEMS) {
        auto* b = bar->findChild<KitButton*>(QStringLiteral("nav_") + item.id);
        if (!b) continue;
        const bool active = active_id == item.id;
        const ButtonLook& look = active ? active_nav_look() : plain;
        if (&b->look() != &look) b->set_look(look);
        const QColor ink = active ? p("primary") : p("text_muted");
        for (KitLabel* l : b->findChildren<KitLabel*>()) {
            if (l->color() != ink) l->set_color(ink);
        }
    }
}

// True means the key has been used up. The topmost sheet comes first; without one, the key goes
// back only if the current screen is in this window and has a back button, otherwise the caller
// gets false and can treat the key itself.
bool UiFactory::back_key(const QWidget* window) {
    if (Sheet* top = Sheet::top_sheet(window)) {
        // A sheet answered only through its own buttons keeps the key to itself too.
        top->escape();
        return true;
    }
    SceneRouter* r = router();
    auto* screen = r ? qobject_cast<BaseScreen*>(r->current_screen()) : nullptr;
    if (!screen || screen->window() != window || !screen->has_back_button()) return false;
    return go_back();
}

void UiFactory::set_safe_area_source(SafeAreaSource source) {
    safe_area_source() = std::move(source);
}

// Scales each inset from window pixels to viewport units. For a window of 800 by 1600, a viewport
// of 400 by 800 and a safe area from y = 60 with height 1500, the scale is 0.5: the top inset is
// 30 and the bottom (1600 - 1560) * 0.5 = 20.
QMargins UiFactory::safe_insets_for(const QSize& window, const QRect& safe,
                                    const QSizeF& viewport) {
    // A window without width or height would mean dividing by zero below, so it has no insets.
    if (window.width() <= 0 || window.height() <= 0) return {};
    const double kx = viewport.width() / window.width();
    const double ky = viewport.height() / window.height();
    // Drops the fraction and turns negatives into zero, so a safe area reaching past the window
    // adds no inset: 12.7 gives 12 and -5 gives 0.
    auto cut = [](double v) { return std::max(0, static_cast<int>(v)); };
    return QMargins(cut(safe.x() * kx), cut(safe.y() * ky),
                    cut((window.width() - (safe.x() + safe.width())) * kx),
                    cut((window.height() - (safe.y() + safe.height())) * ky));
}

QMargins UiFactory::safe_insets(const QWidget* control) {
    if (!control) return {};
    const QWidget* window = control->window();
    const QSizeF viewport = window->size();
    // Qt's sizes are device-independent, so they are multiplied up to physical pixels: 400 by 800
    // at a ratio of 2 is 800 by 1600. A safe area source has to answer in these pixels as well.
    const QSize pixels = (viewport * window->devicePixelRatioF()).toSize();
    if (pixels.isEmpty()) return {};
    const QRect safe = safe_area_source() ? safe_area_source()(window) : QRect(QPoint(), pixels);
    return safe_insets_for(pixels, safe, viewport);
}

bool UiFactory::navigate(const QString& scene_path) {
    SceneRouter* r = router();
    if (scene_path.isEmpty() || !r) return false;
    const QString current = r->current_path();
    if (current == scene_path) return false;
    GameState& state = r->game().state();
    // A copy, because set_return_scene() below overwrites the stored value and a failed opening
    // needs the old one.
    const std::string previous = state.data().return_scene;
    // Written before the switch, so the new screen can already read it while it is being opened.
    // When no screen is open yet there is nothing to return to, and the stored value stays.
    if (r->current_screen() && !current.isEmpty()) state.set_return_scene(current.toStdString());
    if (r->replace_scene(scene_path)) return true;
    // Nothing opened, so the way back stays where it was.
    state.set_return_scene(previous);
    return false;
}

// Going back is an ordinary navigation, so it records the screen it leaves: after A to B, one call
// opens A and the next opens B again. `fallback` serves only when no way back is stored, not when
// opening the stored one fails.
bool UiFactory::go_back(const QString& fallback) {
    SceneRouter* r = router();
    if (!r) return false;
    const QString back = QString::fromStdString(r->game().state().data().return_scene);
    return navigate(back.isEmpty() ? fallback : back);
}

}  // namespace dvl::ui
