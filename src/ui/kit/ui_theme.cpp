/*
 * Turns one table of 24 named colours, each with a dark and a light value, into palettes, and
 * those into complete themes of button, panel, label, field and scroll bar looks. set_mode records
 * the current mode and its palette; make then builds that mode's theme on first request, and apply
 * puts its palette and font on a widget. Palettes, fonts and themes sit in function-local maps
 * whose elements do not move, so the references and pointers handed out stay valid as more are
 * added. The remaining colour functions are plain arithmetic that keeps tints readable on both
 * palettes.
 */
#include "ui/kit/ui_theme.h"

#include <QFontDatabase>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "content/catalog.h"
#include "ui/kit/kit_style.h"

namespace dvl::ui {

namespace {

QColor rgba(double r, double g, double b, double a) {
    return QColor::fromRgbF(r, g, b, a);
}

struct Entry {
    const char* key;
    QColor dark;
    QColor light;
};

// Rows and PALETTE_SIZE must change together: a row too many does not compile, but a row too few
// does, and leaves an entry with a null key and invalid colours. The row order is also the order
// palette_keys reports.
const std::array<Entry, UiTheme::PALETTE_SIZE>& entries() {
    static const std::array<Entry, UiTheme::PALETTE_SIZE> table{{
        {"bg", QColor("#050505"), QColor("#F7F7F7")},
        {"bg_alt", QColor("#0C0C0C"), QColor("#ECECEC")},
        {"surface", QColor("#141414"), QColor("#FFFFFF")},
        {"surface_alt", QColor("#1D1D1D"), QColor("#F3F3F3")},
        {"surface_high", QColor("#282828"), QColor("#E5E5E5")},
        {"line", QColor("#3A3A3A"), QColor("#C9C9C9")},
        {"line_soft", QColor("#262626"), QColor("#DEDEDE")},
        {"text", QColor("#FAFAFA"), QColor("#0A0A0A")},
        {"text_dim", QColor("#C7C7C7"), QColor("#4A4A4A")},
        {"text_muted", QColor("#8A8A8A"), QColor("#7B7B7B")},
        {"primary", QColor("#FF8A2B"), QColor("#D95E00")},
        {"primary_soft", QColor("#FF6B00"), QColor("#F06A00")},
        {"primary_dim", QColor("#B84D00"), QColor("#A84700")},
        {"on_primary", QColor("#1A0800"), QColor("#FFFFFF")},
        {"accent", QColor("#2FE3D3"), QColor("#007A72")},
        {"accent_dim", QColor("#0FA89D"), QColor("#005B55")},
        {"on_accent", QColor("#00201D"), QColor("#FFFFFF")},
        {"danger", QColor("#FF5A64"), QColor("#C62F3A")},
        {"danger_dim", QColor("#C63A45"), QColor("#9E212B")},
        {"warning", QColor("#FFB74D"), QColor("#A65B00")},
        {"info", QColor("#7DEBDF"), QColor("#006B64")},
        {"overlay", rgba(0.01, 0.01, 0.01, 0.8), rgba(0.01, 0.01, 0.01, 0.6)},
        {"shadow", rgba(0.0, 0.0, 0.0, 0.55), rgba(0.1, 0.1, 0.1, 0.18)},
        {"glow", rgba(1.0, 0.54, 0.17, 0.18), rgba(0.85, 0.37, 0.0, 0.12)},
    }};
    return table;
}

const QColor MAGENTA = QColor::fromRgbF(1, 0, 1, 1);
const QColor TRANSPARENT = QColor(0, 0, 0, 0);

// Keys are plain strings, so a misspelt one compiles and only shows as magenta once it is drawn.
QColor key_of(const UiTheme::Palette& p, const char* key) {
    return p.value(key, MAGENTA);
}

// Looks at alpha alone. button_look uses it to tell outline-only buttons, whose fill cannot be
// made lighter or darker to any visible effect.
bool is_clear(const QColor& c) {
    return c.alpha() == 0;
}

// One row of the button table turned into its five state looks.
ButtonLook button_look(const UiTheme::Palette& p, QColor fill, QColor border, QColor text, int size,
                       int margin_h, int margin_v, int radius) {
    ButtonLook look;
    look.font_size = size;
    look.margin_h = margin_h;
    look.margin_v = margin_v;
    look.radius = radius;
    const QColor primary = key_of(p, "primary");
    // Radius and margins are the same in all five states, so a button's content does not shift as
    // its state changes; only colours and border width vary.
    auto state = [&](QColor bg, QColor line, QColor ink, int width) {
        ButtonState s;
        s.box = BoxStyle{bg, line, width, radius, margin_h, margin_v};
        s.text = ink;
        return s;
    };
    look.normal = state(fill, border, text, 1);
    // lightened keeps the alpha, so a clear fill would stay invisible; it gets an 8% wash of the
    // primary colour instead. A solid one moves 8% of the way to white: #1D1D1D (29) becomes 29 +
    // 226 × 0.08 ≈ 47, #2F2F2F. A clear border, as on NavButton, stays clear here.
    look.hover =
        state(is_clear(fill) ? UiTheme::with_alpha(primary, 0.08) : UiTheme::lightened(fill, 0.08),
              UiTheme::lightened(border, 0.12), text, 1);
    // The same split as for hover: twice the wash on a clear fill, 12% darker on a solid one. The
    // border returns to its normal colour.
    look.pressed =
        state(is_clear(fill) ? UiTheme::with_alpha(primary, 0.16) : UiTheme::darkened(fill, 0.12),
              border, text, 1);
    // Ignores the row's own colours, so disabled buttons of every variant look alike; even
    // GhostButton and NavButton gain a filled, outlined box in this state.
    look.disabled =
        state(key_of(p, "surface_alt"), key_of(p, "line_soft"), key_of(p, "text_muted"), 1);
    // The width matters as well as the colour: PrimaryButton already has a primary border, so the
    // second pixel is all that marks its focus.
    look.focus = state(fill, primary, text, 2);
    return look;
}

QPalette qt_palette(const UiTheme::Palette& p) {
    QPalette pal;
    auto set = [&](QPalette::ColorRole role, const char* key) {
        // QPalette::All writes the active, inactive and disabled groups in one go.
        pal.setColor(QPalette::All, role, key_of(p, key));
    };
    set(QPalette::Window, "bg");
    set(QPalette::WindowText, "text");
    set(QPalette::Base, "surface_alt");
    set(QPalette::AlternateBase, "surface");
    set(QPalette::Text, "text");
    set(QPalette::Button, "surface_alt");
    set(QPalette::ButtonText, "text");
    set(QPalette::BrightText, "text");
    set(QPalette::Highlight, "primary");
    set(QPalette::HighlightedText, "on_primary");
    set(QPalette::PlaceholderText, "text_muted");
    set(QPalette::ToolTipBase, "surface");
    set(QPalette::ToolTipText, "text");
    set(QPalette::Link, "accent");
    set(QPalette::Light, "line");
    set(QPalette::Midlight, "line");
    set(QPalette::Mid, "line_soft");
    set(QPalette::Dark, "line_soft");
    set(QPalette::Shadow, "shadow");
    // These three must follow the calls above: those also write the disabled group and would
    // overwrite the muted text if they ran later.
    pal.setColor(QPalette::Disabled, QPalette::WindowText, key_of(p, "text_muted"));
    pal.setColor(QPalette::Disabled, QPalette::Text, key_of(p, "text_muted"));
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, key_of(p, "text_muted"));
    return pal;
}

// Expects a mode already resolved to "dark" or "light", as make passes it: the string is stored in
// the theme and used to pick the palette. All colours are read here once, so a finished theme does
// not follow later changes of mode.
std::unique_ptr<Theme> build_theme(const QString& mode) {
    const UiTheme::Palette& p = UiTheme::palette(mode);
    auto c = [&](const char* key) { return key_of(p, key); };
    auto t = std::make_unique<Theme>();
    t->mode = mode;
    t->qpalette = qt_palette(p);
    t->font = UiTheme::font(18, false);
    t->plain_label = {c("text"), 18, false};
    t->rich_label = {c("text"), 17, false};

    auto panel = [&](const char* fill, const char* line, int width, int radius, int margin) {
        return UiTheme::style_box(c(fill), c(line), width, radius, margin);
    };
    // CardPanel has to exist, because Theme::panel falls back to it without a check. panel_style
    // repeats these six boxes under short names for the current mode, so a change to a number here
    // needs the same change there.
    t->panels.insert("CardPanel", panel("surface", "line", 1, 18, 14));
    t->panels.insert("SoftPanel", panel("surface_alt", "line_soft", 1, 16, 12));
    t->panels.insert("DialogPanel", panel("surface", "line", 1, 22, 18));
    t->panels.insert("HudPanel", panel("surface", "line_soft", 1, 20, 12));
    t->panels.insert("NavPanel", panel("bg_alt", "line", 1, 0, 8));
    // Built directly, so its margin stays 0 where style_box would store -1; has_margin() is false
    // for both.
    t->panels.insert("FlatPanel", BoxStyle{TRANSPARENT, TRANSPARENT, 0, 0, 0, -1});

    auto row = [&](const char* name, QColor fill, QColor border, QColor text, int size, int mh,
                   int mv, int radius) {
        t->buttons.insert(name, button_look(p, fill, border, text, size, mh, mv, radius));
    };
    // Button has to exist, because Theme::button falls back to it without a check. The numbers in
    // each row are font size, horizontal margin, vertical margin and radius.
    row("Button", c("surface_alt"), c("line"), c("text"), 18, 14, 16, 12);
    row("PrimaryButton", c("primary"), c("primary"), c("on_primary"), 19, 16, 18, 14);
    row("AccentButton", c("accent"), c("accent"), c("on_accent"), 19, 16, 18, 14);
    // White text in both modes: the palette has no key for text on the danger colour.
    row("DangerButton", c("danger"), c("danger"), QColor("#FFFFFF"), 18, 16, 18, 12);
    row("SecondaryButton", c("surface_alt"), c("line"), c("text"), 18, 14, 16, 12);
    // The clear fill sends this row and NavButton through the wash branch of button_look for hover
    // and pressed.
    row("GhostButton", TRANSPARENT, c("line"), c("text"), 17, 12, 14, 10);
    row("IconButton", c("surface_alt"), c("line"), c("text"), 20, 8, 12, 8);
    row("ChipButton", c("surface_alt"), c("line"), c("text"), 14, 10, 14, 7);
    row("NavButton", TRANSPARENT, TRANSPARENT, c("text_muted"), 9, 2, 4, 6);

    t->labels.insert("H1", {c("text"), 30, true});
    t->labels.insert("H2", {c("text"), 23, true});
    t->labels.insert("Muted", {c("text_dim"), 15, false});
    t->labels.insert("Small", {c("text_muted"), 13, false});
    t->labels.insert("Accent", {c("accent"), 17, true});
    t->labels.insert("Good", {c("primary"), 17, true});
    t->labels.insert("Bad", {c("danger"), 17, true});

    t->progress.track = BoxStyle{c("surface_high"), TRANSPARENT, 0, 6, -1, -1};
    t->progress.fill = BoxStyle{c("primary"), TRANSPARENT, 0, 6, -1, -1};
    t->progress.text = c("text");
    t->progress.font_size = 12;

    t->field.normal = UiTheme::style_box(c("surface_alt"), c("line"), 1, 12, 10);
    // Focus differs from normal by the border alone: primary instead of line, and 2 pixels instead
    // of 1.
    t->field.focus = UiTheme::style_box(c("surface_alt"), c("primary"), 2, 12, 10);
    t->field.text = c("text");
    t->field.placeholder = c("text_muted");
    t->field.caret = c("primary");
    t->field.font_size = 18;

    const BoxStyle track{TRANSPARENT, TRANSPARENT, 0, 4, -1, -1};
    const BoxStyle grabber{c("line"), TRANSPARENT, 0, 4, -1, -1};
    const BoxStyle grabber_hot{c("primary_dim"), TRANSPARENT, 0, 4, -1, -1};
    // The order is track, grabber, highlighted grabber, pressed grabber; highlighted and pressed
    // share one look.
    t->v_scroll = {track, grabber, grabber_hot, grabber_hot};
    // The horizontal bar has only the track and the plain grabber.
    t->h_scroll = {track, grabber, grabber, grabber};

    t->separator = c("line_soft");
    t->separator_width = 1;
    t->toggle = {c("text"), c("primary"), c("text"), 17};
    // Comes last because the style is handed the theme itself, which should have its looks filled
    // in by then. The theme is on the heap and cannot be copied, so its address holds when the
    // pointer is returned.
    t->style = std::make_unique<KitStyle>(*t);
    return t;
}

}  // namespace

// Defined here and not in the header, where QStyle is only forward-declared: destroying the
// unique_ptr member needs the complete type, which kit_style.h brings in.
Theme::Theme() = default;
Theme::~Theme() = default;

// The fallback is dereferenced without a test, which holds only for themes filled by build_theme.
// The reference points into the hash and lives as long as the theme is left unmodified.
const ButtonLook& Theme::button(const QString& variant) const {
    auto it = buttons.constFind(variant);
    return it != buttons.cend() ? *it : *buttons.constFind("Button");
}

const BoxStyle& Theme::panel(const QString& variant) const {
    auto it = panels.constFind(variant);
    return it != panels.cend() ? *it : *panels.constFind("CardPanel");
}

// Falls back to a member instead of a table row, so unlike button and panel it needs no particular
// entry to exist.
const LabelLook& Theme::label(const QString& variant) const {
    auto it = labels.constFind(variant);
    return it != labels.cend() ? *it : plain_label;
}

const std::array<const char*, UiTheme::PALETTE_SIZE>& UiTheme::palette_keys() {
    static const auto keys = [] {
        std::array<const char*, PALETTE_SIZE> k{};
        for (std::size_t i = 0; i < k.size(); ++i) k[i] = entries()[i].key;
        return k;
    }();
    return keys;
}

namespace {

// The current mode and what it resolves to, set once per change of mode rather than looked up
// at every colour.
struct Current {
    // Starts as dark while both pointers are still null, so colours can be asked for before the
    // first set_mode: palette then goes through its cache.
    QString mode = UiTheme::DARK;
    const UiTheme::Palette* palette = nullptr;
    // Null after a change of mode until make is next called for the current mode.
    const Theme* theme = nullptr;
};

Current& current() {
    static Current c;
    return c;
}

}  // namespace

QString UiTheme::current_mode() {
    return current().mode;
}

void UiTheme::set_mode(const QString& mode) {
    // Only exact "light" selects the light mode; an empty or unknown name means dark here, whereas
    // resolve reads such a name as the current mode.
    const QString m = mode == LIGHT ? LIGHT : DARK;
    Current& c = current();
    // The palette test matters at startup: the mode already reads "dark", so without it a first
    // set_mode("dark") would return here and leave the palette pointer null.
    if (c.mode == m && c.palette) return;
    c.mode = m;
    // m is never empty, so palette skips its shortcut, which would hand back the previous mode's
    // palette.
    c.palette = &palette(m);
    // The theme is built on first use: it needs the fonts, so the application must exist.
    c.theme = nullptr;
}

QString UiTheme::resolve(const QString& mode) {
    if (mode == DARK || mode == LIGHT) return mode;
    return current_mode();
}

const UiTheme::Palette& UiTheme::palette(const QString& mode) {
    // The usual path for colour lookups: no map search once set_mode has run.
    if (mode.isEmpty() && current().palette) return *current().palette;
    static std::map<QString, Palette> cache;
    // resolve yields only "dark" or "light", so the cache holds two palettes at most, and odd mode
    // names do not add entries.
    const QString m = resolve(mode);
    auto it = cache.find(m);
    if (it != cache.end()) return it->second;
    Palette p;
    for (const Entry& e : entries()) p.insert(e.key, m == LIGHT ? e.light : e.dark);
    return cache.emplace(m, std::move(p)).first->second;
}

QColor UiTheme::color(const QString& key) {
    return palette().value(key, MAGENTA);
}

QColor UiTheme::color(const QString& key, const QString& mode) {
    return palette(mode).value(key, MAGENTA);
}

// Several tone names share one palette key. The match is exact and case-sensitive, and an unknown
// or empty tone gives the ordinary text colour.
QColor UiTheme::tone_color(const QString& tone) {
    if (tone == "good" || tone == "success" || tone == "accent" || tone == "reward")
        return color("accent");
    if (tone == "bad" || tone == "danger") return color("danger");
    if (tone == "warn" || tone == "warning") return color("warning");
    if (tone == "info") return color("info");
    return color("text");
}

QColor UiTheme::category_color(const QString& category_id) {
    const std::string id = category_id.toStdString();
    const std::string_view hex = Catalog::category_color(id);
    // The view's size is passed along, so the text need not end in a zero. An empty or unparsable
    // string makes an invalid QColor, which the next line replaces with a fixed light blue.
    QColor c(QString::fromUtf8(hex.data(), static_cast<qsizetype>(hex.size())));
    return c.isValid() ? c : QColor("#7EC8FF");
}

// Weighs the channels as stored, without the gamma step luminance does, so 0.62 cannot be compared
// with luminance values. Dark-mode primary #FF8A2B gives about 0.636 and gets the dark ink;
// light-mode primary #D95E00 gives about 0.471 and gets white.
QColor UiTheme::contrast_text(const QColor& background) {
    const double brightness =
        0.299 * background.redF() + 0.587 * background.greenF() + 0.114 * background.blueF();
    return brightness > 0.62 ? QColor("#071009") : QColor("#FFFFFF");
}

double UiTheme::luminance(const QColor& c) {
    // Undoes the sRGB gamma before weighting. Mid-grey #808080 therefore has a luminance near
    // 0.216, and a grey passes 0.5 only at about #BCBCBC.
    auto linear = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

// The order of the arguments does not matter. The 0.05 terms keep the divisor above zero for
// black: white against black is 1.05 / 0.05 = 21.
double UiTheme::contrast_ratio(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Only the top colour's alpha counts. White at 12% over #0C0C0C gives 255 × 0.12 + 12 × 0.88 ≈ 41
// per channel, #292929.
QColor UiTheme::over(const QColor& top, const QColor& bottom) {
    const double a = top.alphaF();
    auto mix = [a](double t, double b) { return t * a + b * (1.0 - a); };
    return QColor::fromRgbF(static_cast<float>(mix(top.redF(), bottom.redF())),
                            static_cast<float>(mix(top.greenF(), bottom.greenF())),
                            static_cast<float>(mix(top.blueF(), bottom.blueF())));
}

QColor UiTheme::legible_on(const QColor& colour, const QColor& background) {
    constexpr double LIGHT_BACKGROUND = 0.5;
    // On a dark background the colour is returned unchanged even when its contrast is low, since
    // darkening would only lower it further.
    if (luminance(background) <= LIGHT_BACKGROUND) return colour;
    auto reaches = [&](const QColor& c) {
        return contrast_ratio(c, background) >= LEGIBLE_CONTRAST;
    };
    if (reaches(colour)) return colour;
    // Darkening only lowers the luminance, so the contrast with a light background grows with
    // the amount: the least amount is found by halving, then checked on the colour's own
    // 8-bit steps, which is what gets drawn.
    double low = 0.0, high = 1.0;
    // 24 halvings narrow the amount to about 6e-8, far finer than one 8-bit step.
    for (int i = 0; i < 24; ++i) {
        const double mid = (low + high) / 2.0;
        (reaches(darkened(colour, mid)) ? high : low) = mid;
    }
    QColor out = darkened(colour, high).toRgb();
    // Rebuilt from whole 8-bit channels, so that reaches below judges the rounded colour; the
    // caller's alpha is put back unchanged.
    out = QColor(out.red(), out.green(), out.blue(), colour.alpha());
    // Rounding can land just short of the contrast. White on white settles near 0.416, which
    // rounds to #959595 at about 2.995; one more step of 1/255 gives #949494 at about 3.03. The
    // loop ends at black at the latest.
    for (double a = high; !reaches(out) && a < 1.0;) {
        a = std::min(1.0, a + 1.0 / 255.0);
        const QColor next = darkened(colour, a).toRgb();
        out = QColor(next.red(), next.green(), next.blue(), colour.alpha());
    }
    return out;
}

// Replaces whatever alpha the colour had instead of scaling it.
QColor UiTheme::with_alpha(const QColor& value, double alpha) {
    QColor c = value;
    c.setAlphaF(static_cast<float>(alpha));
    return c;
}

// Moves each channel the fraction a of its remaining way to white: 0 changes nothing, 1 gives
// white. Alpha is kept, so a clear colour stays clear.
QColor UiTheme::lightened(const QColor& c, double a) {
    auto up = [a](float v) { return static_cast<float>(v + (1.0 - v) * a); };
    return QColor::fromRgbF(up(c.redF()), up(c.greenF()), up(c.blueF()), c.alphaF());
}

// An amount of 1 gives black, the end point legible_on counts on. Alpha is kept.
QColor UiTheme::darkened(const QColor& c, double a) {
    auto down = [a](float v) { return static_cast<float>(v * (1.0 - a)); };
    return QColor::fromRgbF(down(c.redF()), down(c.greenF()), down(c.blueF()), c.alphaF());
}

// LETTER_FAMILIES counts the first three names, so adding or removing a letter font means changing
// that constant too.
const QStringList& UiTheme::font_chain() {
    // Roboto for the letters and figures (Segoe UI or Arial where it is missing); after it the
    // fonts that carry the glyphs it lacks: the shapes and stars of the tabs and chips (◉ ▤ ✦ ➤
    // …) in Noto Sans Symbols2, the arrows (← →) in Noto Sans Symbols, ≡ in DejaVu Sans and the
    // wide plus (＋) in Droid Sans Fallback.
    static const QStringList chain{
        "Roboto",      "Segoe UI",           "Arial", "Noto Sans Symbols2", "Noto Sans Symbols",
        "DejaVu Sans", "Droid Sans Fallback"};
    return chain;
}

const QStringList& UiTheme::font_families() {
    // Qt looks a missing glyph up family by family, for every size and weight anew, asking
    // fontconfig about each family in turn and after the list about fontconfig's whole fallback
    // list. So the list holds only the installed families, found once, and ends with the one
    // that holds the rarest glyph, so the lookup never goes past it.
    static const QStringList families = [] {
        // Needs a running QGuiApplication. The answer is kept for the whole run, so fonts the
        // application loads itself must be registered before the first call.
        const QStringList installed = QFontDatabase::families();
        QStringList found;
        for (const QString& family : font_chain()) {
            // Walks the chain and not the installed list, which keeps the chain's order of
            // preference.
            if (installed.contains(family)) found << family;
        }
        // Without any of them Qt's default family serves, as it would for an unknown name.
        if (found.isEmpty()) found << font_chain().first();
        return found;
    }();
    return families;
}

// A size needs the two-argument overload: font(18) would convert 18 to true and return the bold
// font at the default size.
const QFont& UiTheme::font(bool bold) {
    static std::map<bool, QFont> cache;
    auto it = cache.find(bold);
    if (it != cache.end()) return it->second;
    QFont f;
    f.setFamilies(font_families());
    f.setStyleHint(QFont::SansSerif);
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    f.setPixelSize(18);
    // Vertical-only hinting keeps glyph positions fractional along the line.
    f.setHintingPreference(QFont::PreferVerticalHinting);
    return cache.emplace(bold, f).first->second;
}

const QFont& UiTheme::font(int pixel_size, bool bold) {
    // Shared copies, so that widgets given the same size share one font rather than each
    // detaching its own.
    static std::map<std::pair<int, bool>, QFont> cache;
    const auto key = std::make_pair(pixel_size, bold);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    QFont f = font(bold);
    // Qt ignores a pixel size of zero or less with a warning, so such a key would hold the font at
    // 18.
    f.setPixelSize(pixel_size);
    return cache.emplace(key, f).first->second;
}

const Theme& UiTheme::make(const QString& mode) {
    Current& c = current();
    // Skips the map search once the current mode's theme is known; set_mode clears the pointer to
    // force the full path again.
    if (mode.isEmpty() && c.theme) return *c.theme;
    static std::map<QString, std::unique_ptr<Theme>> cache;
    const QString m = resolve(mode);
    auto it = cache.find(m);
    if (it == cache.end()) it = cache.emplace(m, build_theme(m)).first;
    // Remembered only when it is the current mode's theme, so asking for the other mode by name
    // does not change what a plain make() returns.
    if (m == c.mode) c.theme = it->second.get();
    return *it->second;
}

void UiTheme::apply(QWidget* control) {
    apply(control, make());
}

// Sets palette and font only; the theme's style is not installed here. set_mode touches no
// widgets, so controls already on screen need apply again after a change of mode.
void UiTheme::apply(QWidget* control, const Theme& theme) {
    if (!control) return;
    control->setPalette(theme.qpalette);
    control->setFont(theme.font);
}

// A margin of 0 or less is stored as -1, meaning unset, and margin_v stays -1, so a positive
// margin applies on all four sides.
BoxStyle UiTheme::style_box(const QColor& bg, const QColor& border, int border_width, int radius,
                            int margin) {
    return BoxStyle{bg, border, border_width, radius, margin > 0 ? margin : -1, -1};
}

// Returns a fresh box in the current mode's colours; unknown names, "card" among them, get the
// card look on the last line.
BoxStyle UiTheme::panel_style(const QString& variant) {
    auto c = [](const char* key) { return color(key); };
    if (variant == "soft") return style_box(c("surface_alt"), c("line_soft"), 1, 16, 12);
    if (variant == "dialog") return style_box(c("surface"), c("line"), 1, 22, 18);
    if (variant == "hud") return style_box(c("surface"), c("line_soft"), 1, 20, 12);
    if (variant == "nav") return style_box(c("bg_alt"), c("line"), 1, 0, 8);
    if (variant == "flat") return BoxStyle{TRANSPARENT, TRANSPARENT, 0, 0, 0, -1};
    return style_box(c("surface"), c("line"), 1, 18, 14);
}

// alpha affects only the fill; the border always has 0.36. Legibility is worked out for the
// full-strength tint against bg_alt, before that alpha is applied.
BoxStyle UiTheme::tinted_panel_style(const QColor& tint, double alpha, int radius) {
    // The border is the box's outline: on the light palette it is drawn in the legible tint.
    return style_box(with_alpha(tint, alpha), with_alpha(legible_on(tint, color("bg_alt")), 0.36),
                     1, radius, 10);
}

QColor UiTheme::tinted_text(const QColor& tint, double alpha) {
    // The box darkens with the tint it is filled with: a few rounds settle the two.
    const QColor ground = color("bg_alt");
    QColor out = tint;
    // On the dark palette with the default alpha the first round already returns the tint itself,
    // and the loop stops at once. The limit of four bounds the work if the two keep shifting by a
    // step.
    for (int round = 0; round < 4; ++round) {
        // Each round starts again from the original tint and only the box uses the previous
        // result, so the darkening does not pile up from round to round.
        const QColor next = legible_on(tint, over(with_alpha(out, alpha), ground));
        if (next == out) break;
        out = next;
    }
    return out;
}

}  // namespace dvl::ui
