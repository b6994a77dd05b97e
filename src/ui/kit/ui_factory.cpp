/*
 * Builds the small themed widgets and bare layouts that screens are put together from, and keeps
 * the theme and the motion gate in step with the player's settings. A constructor asks UiTheme for
 * a look at the moment of the call, applies sizes and policies, and hands back an object without a
 * parent, which the caller must add to its tree. Larger pieces are made from smaller ones, so a
 * change to label(), button() or hbox() shows up in steppers, chips, stat boxes and headers alike.
 * The shared state is the router pointer and the connections that watch its game; set_router()
 * replaces both together.
 */
#include "ui/kit/ui_factory.h"

#include <QLabel>
#include <QScrollBar>
#include <string>
#include <vector>

#include "content/catalog.h"
#include "game/game_state.h"
#include "services/game.h"
#include "ui/kit/motion_gate.h"
#include "ui/kit/touch_scroll_container.h"

namespace dvl::ui {

namespace {

// Borrowed: set_router() stores the pointer and nothing here deletes it. It is null until a router
// is set and again after set_router(nullptr), so users of router() have to test it.
SceneRouter* g_router = nullptr;

// What of the game's settings the kit keeps for itself: the theme's mode and reduced motion,
// pushed in whenever the game says it changed, so a colour lookup never asks the game.
void push_settings(const SettingsRecord& settings) {
    UiTheme::set_mode(QString::fromStdString(settings.theme));
    MotionGate::instance().set_reduced_motion(settings.reduced_motion);
}

// The connections to the current router's game state. Being a function-local static, the list is
// built on first use and does not depend on the order in which globals are initialised.
std::vector<Connection>& settings_watch() {
    static std::vector<Connection> watch;
    return watch;
}

// Both a default-built QColor, which is invalid, and none(), whose alpha is 0, count as not given.
// A caller therefore cannot ask for a fully transparent colour: it gets the fallback instead.
bool given(const QColor& c) {
    return c.isValid() && c.alpha() > 0;
}

}  // namespace

// At least one column, because add() divides by this number; a request for 0 or -3 columns gives a
// single one.
FlowGrid::FlowGrid(int columns) : columns_(std::max(1, columns)) {}

// The cell comes from the number of widgets added so far, so a widget put in through addWidget()
// directly is not counted and its cell may be used again.
void FlowGrid::add(QWidget* widget) {
    // Columns share the width equally, as the cards of a phone screen do.
    if (count_ < columns_) setColumnStretch(count_, 1);
    // With 2 columns the fifth widget arrives with count_ at 4 and lands in row 4 / 2 = 2, column
    // 4 % 2 = 0.
    addWidget(widget, count_ / columns_, count_ % columns_);
    ++count_;
}

// May be called again with another router or with null. The old connections are dropped before new
// ones are made, so the list holds just those of the router now set; with null, the theme and the
// motion gate go back to the values of a default SettingsRecord.
void UiFactory::set_router(SceneRouter* router) {
    g_router = router;
    settings_watch().clear();
    if (!router) {
        push_settings(SettingsRecord{});
        return;
    }
    GameState& state = router->game().state();
    // Holds a reference to the state and reads the settings afresh on each call, so a loaded or
    // newly started game is picked up as well. The state must still exist whenever one of these
    // signals fires.
    auto follow = [&state] { push_settings(state.data().settings); };
    settings_watch().push_back(state.state_changed.connect(follow));
    settings_watch().push_back(state.game_loaded.connect(follow));
    settings_watch().push_back(state.new_game_started.connect(follow));
    // The signals report only later changes, so the settings already in force are pushed once by
    // hand.
    follow();
}
SceneRouter* UiFactory::router() {
    return g_router;
}

// --- Text ---

KitLabel* UiFactory::label(const QString& text, int size, const QColor& color, Qt::Alignment align,
                           bool wrap) {
    auto* l = new KitLabel(text);
    l->setFont(UiTheme::font(size, false));
    // Without a given colour the label keeps the one KitLabel starts with.
    if (given(color)) l->set_color(color);
    // Just the horizontal part of `align` is used and the text is always centred vertically:
    // Qt::AlignLeft | Qt::AlignTop ends up as left and vertically centred.
    l->setAlignment((align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    // A label never takes a tap, so one laid over a button, as in the bottom bar, lets the press
    // through to it.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (wrap) {
        l->setWordWrap(true);
        // A wrapped label asks for the width its row can spare, so that its lines break there and
        // not at a narrow preferred width.
        l->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    return l;
}

// Unlike label(), a missing colour becomes the palette's "text". The bold font has to be set after
// label() returns, since label() sets the regular one.
KitLabel* UiFactory::title(const QString& text, int size, const QColor& color) {
    KitLabel* l = label(text, size, given(color) ? color : p("text"));
    l->setFont(UiTheme::font(size, true));
    // Two pixels of extra line spacing, shared out above and below the lines.
    l->setContentsMargins(0, 1, 0, 1);
    return l;
}

// Always wrapped and left-aligned; a caller wanting it centred sets the alignment afterwards, as
// empty_state() does.
KitLabel* UiFactory::muted(const QString& text, int size) {
    return label(text, size, p("text_dim"), Qt::AlignLeft, true);
}

KitLabel* UiFactory::styled_label(const QString& text, const QString& variant, bool wrap) {
    const LabelLook& look = UiTheme::make().label(variant);
    KitLabel* l = label(text, look.size, look.color, Qt::AlignLeft, wrap);
    // label() has already set the regular weight, so only a bold look needs its font replaced.
    if (look.bold) l->setFont(UiTheme::font(look.size, true));
    return l;
}

// --- Buttons ---

QString UiFactory::button_variant(const QString& variant) {
    if (variant == "primary") return "PrimaryButton";
    if (variant == "accent" || variant == "reward") return "AccentButton";
    if (variant == "danger") return "DangerButton";
    if (variant == "ghost") return "GhostButton";
    if (variant == "icon") return "IconButton";
    if (variant == "chip") return "ChipButton";
    if (variant == "nav") return "NavButton";
    return "SecondaryButton";
}

// `height` and `font_size` can raise the lower bounds but not go under them: a height of 40
// becomes 48 and a font size of 11 becomes 14. The height is a minimum, while the vertical policy
// keeps the button from taking spare room.
KitButton* UiFactory::button(const QString& text, const QString& variant, int height,
                             int font_size) {
    const QString name = button_variant(variant);
    auto* b = new KitButton(text, UiTheme::make().button(name));
    b->set_variant(name);
    b->setFont(UiTheme::font(std::max(14, font_size), false));
    b->setMinimumHeight(std::max(48, height));
    // Pressing a button does not move keyboard focus away from, say, a line edit being typed in.
    b->setFocusPolicy(Qt::NoFocus);
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return b;
}

// A square of at least 48 pixels: the default `min_size` of 44 still gives 48 by 48, and 60 gives
// 60 by 60. The fixed size overrides the minimum height and size policy set by button().
KitButton* UiFactory::icon_button(const QString& glyph, int min_size, const QString& variant) {
    KitButton* b = button(glyph, variant, 48, 20);
    const int side = std::max(48, min_size);
    b->setFixedSize(side, side);
    b->set_elide(false);
    return b;
}

// `value_label` must not be null. The caller keeps its pointer to update the number, since the
// callbacks receive no value and the row does not change the text itself. An empty callback leaves
// its button without an action.
QHBoxLayout* UiFactory::stepper(QLabel* value_label, std::function<void()> on_minus,
                                std::function<void()> on_plus) {
    QHBoxLayout* row = hbox(6);
    row->setAlignment(Qt::AlignCenter);
    KitButton* minus = icon_button("−", 48, "secondary");
    KitButton* plus = icon_button("+", 48, "secondary");
    // The button is its own connection context, so the callback goes when the button does;
    // whatever the callback refers to must last that long.
    if (on_minus) QObject::connect(minus, &QPushButton::clicked, minus, std::move(on_minus));
    if (on_plus) QObject::connect(plus, &QPushButton::clicked, plus, std::move(on_plus));
    value_label->setAlignment(Qt::AlignCenter);
    // The minimum width keeps the two buttons in place while the value changes between short
    // texts.
    value_label->setMinimumSize(52, 40);
    row->addWidget(minus);
    row->addWidget(value_label);
    row->addWidget(plus);
    return row;
}

KitToggle* UiFactory::toggle(const QString& text, bool on) {
    return new KitToggle(text, on, UiTheme::make());
}

KitLineEdit* UiFactory::line_edit(const QString& text, const QString& placeholder) {
    auto* e = new KitLineEdit(text, UiTheme::make().field);
    e->setPlaceholderText(placeholder);
    return e;
}

// --- Containers ---

QString UiFactory::panel_variant(const QString& variant) {
    if (variant == "soft") return "SoftPanel";
    if (variant == "dialog") return "DialogPanel";
    if (variant == "hud") return "HudPanel";
    if (variant == "nav") return "NavPanel";
    if (variant == "flat") return "FlatPanel";
    return "CardPanel";
}

KitPanel* UiFactory::panel(const QString& variant) {
    const QString name = panel_variant(variant);
    auto* panel = new KitPanel(UiTheme::make().panel(name));
    panel->set_variant(name);
    return panel;
}

QVBoxLayout* UiFactory::vbox(int separation) {
    auto* box = new QVBoxLayout;
    // Qt would otherwise apply the style's default margins, and nested layouts would add them up
    // at every level.
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(separation);
    return box;
}

QHBoxLayout* UiFactory::hbox(int separation) {
    auto* box = new QHBoxLayout;
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(separation);
    return box;
}

// Column counts below 1 are raised by FlowGrid, so they need no check here.
FlowGrid* UiFactory::grid(int columns, int h_sep, int v_sep) {
    auto* g = new FlowGrid(columns);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(h_sep);
    g->setVerticalSpacing(v_sep);
    return g;
}

QWidget* UiFactory::spacer(int height) {
    auto* w = new QWidget;
    // An empty QWidget has no size hint of its own; this minimum is what holds the gap open.
    w->setMinimumHeight(height);
    w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    return w;
}

// Takes up spare room in both directions, pushing its neighbours in a layout apart; several in one
// layout share the room.
QWidget* UiFactory::expander() {
    auto* w = new QWidget;
    w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    return w;
}

TouchScrollContainer* UiFactory::scroll() {
    return new TouchScrollContainer;
}

KitSeparator* UiFactory::divider() {
    const Theme& t = UiTheme::make();
    auto* line = new KitSeparator(Qt::Horizontal, t.separator, t.separator_width);
    // The strip taken up in the layout, apart from the stroke width passed above: a thinner line
    // leaves the rest of the 10 pixels as a gap.
    line->setFixedHeight(10);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return line;
}

KitSeparator* UiFactory::vdivider() {
    const Theme& t = UiTheme::make();
    auto* line = new KitSeparator(Qt::Vertical, t.separator, t.separator_width);
    line->setFixedWidth(10);
    line->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    return line;
}

// --- Indicators ---

KitProgress* UiFactory::progress(double value, double max_value, int height, const QColor& fill) {
    const Theme& t = UiTheme::make();
    // The two styles are copies, so the changes below stay with this bar and do not reach the
    // theme.
    BoxStyle track = t.progress.track;
    track.radius = height / 2;
    BoxStyle bar = t.progress.fill;
    // The track's ends are always rounded by half the height, 5 for a bar 10 high. The fill gets
    // that radius only together with a caller's colour; otherwise it keeps the theme's own.
    if (given(fill)) {
        bar.bg = fill;
        bar.radius = height / 2;
    }
    auto* bar_widget = new KitProgress(value, max_value, track, bar);
    bar_widget->setFixedHeight(height);
    bar_widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    bar_widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    return bar_widget;
}

KitPanel* UiFactory::chip(const QString& text, const QColor& accent, bool filled) {
    // The one tint colours the whole chip: filled, it is the background and the text takes a
    // contrasting colour; otherwise it is the text colour over a faint panel of the same tint.
    const QColor tint = given(accent) ? accent : p("primary");
    const BoxStyle box = filled ? UiTheme::style_box(tint, none(), 0, 12, 7)
                                : UiTheme::tinted_panel_style(tint, 0.12, 12);
    auto* panel = new KitPanel(box);
    panel->set_variant(filled ? "ChipFilled" : "ChipOutlined");
    QLabel* l = label(text, 13, filled ? UiTheme::contrast_text(tint) : tint, Qt::AlignCenter);
    panel->body()->addWidget(l);
    // Keeps the chip at the size of its text when a row or column has room to spare.
    panel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return panel;
}

KitPanel* UiFactory::category_badge(const QString& category_id) {
    // Kept in a named variable so that the string outlives the view returned below, whatever that
    // view points into.
    const std::string id = category_id.toStdString();
    const std::string_view title = Catalog::category_title(id);
    // A string_view need not end in a null character, so its length is passed along explicitly.
    return chip(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())),
                UiTheme::tinted_text(UiTheme::category_color(category_id)), false);
}

// Key and value get equal stretch, so each has about half the row, the key starting at the left
// edge and the value ending at the right.
QHBoxLayout* UiFactory::kv(const QString& key, const QString& value, const QColor& value_color,
                           int font_size) {
    QHBoxLayout* row = hbox(12);
    QLabel* k = label(key, font_size, p("text_dim"));
    QLabel* v =
        label(value, font_size, given(value_color) ? value_color : p("text"), Qt::AlignRight);
    v->setFont(UiTheme::font(font_size, true));
    k->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    v->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(k, 1);
    row->addWidget(v, 1);
    return row;
}

// `accent_key` is a palette key such as "text", not a colour; it tints the value while the caption
// above stays muted.
KitPanel* UiFactory::stat(const QString& label_text, const QString& value_text,
                          const QString& accent_key) {
    KitPanel* box = panel("soft");
    box->body()->setSpacing(2);
    box->body()->addWidget(label(label_text, 11, p("text_muted"), Qt::AlignLeft, true));
    box->body()->addWidget(title(value_text, 19, p(accent_key)));
    return box;
}

QHBoxLayout* UiFactory::section_header(const QString& text, const QString& action_text,
                                       std::function<void()> on_action) {
    QHBoxLayout* row = hbox(8);
    QLabel* heading = title(text, 20);
    heading->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(heading, 1);
    // With no action text there is no button, and a callback passed in is dropped without being
    // called.
    if (!action_text.isEmpty()) {
        KitButton* action = button(action_text, "chip", 48, 14);
        if (on_action)
            QObject::connect(action, &QPushButton::clicked, action, std::move(on_action));
        row->addWidget(action);
    }
    return row;
}

QWidget* UiFactory::empty_state(const QString& text, const QString& glyph) {
    auto* w = new QWidget;
    QVBoxLayout* column = vbox(8);
    w->setLayout(column);
    column->setAlignment(Qt::AlignVCenter);
    column->addWidget(label(glyph, 40, p("text_muted"), Qt::AlignCenter));
    QLabel* body = muted(text, 15);
    // muted() aligns to the left, so the centring has to come after it.
    body->setAlignment(Qt::AlignCenter);
    column->addWidget(body);
    return w;
}

}  // namespace dvl::ui
