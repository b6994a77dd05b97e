// Palettes, the mode, colour helpers, the variant looks and the fonts.

#include <QGlyphRun>
#include <QTest>
#include <QTextLayout>
#include <cmath>
#include <vector>

#include "content/catalog.h"
#include "ui/kit/text.h"
#include "ui_test_support.h"

using namespace dvl::ui;
using namespace dvl::ui::test;

// Checks the theme from the bottom up: palette colours by key, the mode that selects a palette,
// the colour arithmetic, and then the boxes, buttons, labels and fonts built on them. Most looks
// are compared with palette keys rather than fixed hex values, so a wrong palette entry shows up
// in the palette tests. Calls that name a mode do not depend on the current one, while calls
// without it follow the settings, which is why some tests set the theme first. start() and stop()
// run around each test and each data row.
class ThemeTest : public QObject, protected KitGame {
    Q_OBJECT

  private Q_SLOTS:
    void init() { start(); }
    void cleanup() { stop(); }

    void both_palettes_have_the_same_24_keys() {
        for (const char* mode : {"dark", "light"}) {
            const UiTheme::Palette& p = UiTheme::palette(mode);
            // The size catches an extra key and the loop below a missing one, so neither palette
            // can drift from the shared key list.
            QCOMPARE(p.size(), 24);
            for (const char* key : UiTheme::palette_keys()) QVERIFY2(p.contains(key), key);
        }
    }

    void palette_values_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QColor>("dark");
        QTest::addColumn<QColor>("light");
        QTest::newRow("bg") << "bg" << QColor("#050505") << QColor("#F7F7F7");
        QTest::newRow("primary") << "primary" << QColor("#FF8A2B") << QColor("#D95E00");
        QTest::newRow("on_accent") << "on_accent" << QColor("#00201D") << QColor("#FFFFFF");
        QTest::newRow("info") << "info" << QColor("#7DEBDF") << QColor("#006B64");
        // The translucent entries are given as fractions because QColor compares 16 bits per
        // channel: 0.01 is stored as 655, while the nearest hex step, 03, would be stored as 771
        // and not match.
        QTest::newRow("overlay") << "overlay" << QColor::fromRgbF(0.01, 0.01, 0.01, 0.8)
                                 << QColor::fromRgbF(0.01, 0.01, 0.01, 0.6);
        QTest::newRow("glow") << "glow" << QColor::fromRgbF(1.0, 0.54, 0.17, 0.18)
                              << QColor::fromRgbF(0.85, 0.37, 0.0, 0.12);
    }
    void palette_values() {
        QFETCH(QString, key);
        QFETCH(QColor, dark);
        QFETCH(QColor, light);
        QCOMPARE(UiTheme::color(key, "dark"), dark);
        QCOMPARE(UiTheme::color(key, "light"), light);
    }

    // The match is exact and case-sensitive, so "Light", an empty setting and an unknown word all
    // end up dark.
    void the_mode_is_light_only_when_the_settings_say_so_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("mode");
        QTest::newRow("light") << "light"
                               << "light";
        QTest::newRow("dark") << "dark"
                              << "dark";
        QTest::newRow("empty") << ""
                               << "dark";
        QTest::newRow("other word") << "sepia"
                                    << "dark";
        QTest::newRow("capitalised") << "Light"
                                     << "dark";
    }
    void the_mode_is_light_only_when_the_settings_say_so() {
        QFETCH(QString, theme);
        QFETCH(QString, mode);
        set_theme(theme.toStdString());
        QCOMPARE(UiTheme::current_mode(), mode);
        // make() and color() called without a mode must both follow the setting, or a screen would
        // mix the two palettes.
        QCOMPARE(UiTheme::make().mode, mode);
        QCOMPARE(UiTheme::color("bg"), UiTheme::color("bg", mode));
    }

    void without_a_game_the_mode_is_dark() {
        UiFactory::set_router(nullptr);
        QCOMPARE(UiTheme::current_mode(), QString("dark"));
        // The router goes back before cleanup() runs stop(), so the fixture is taken down in the
        // state start() left it.
        UiFactory::set_router(router.get());
    }

    void asking_for_the_other_palette_leaves_the_mode() {
        set_theme("dark");
        QCOMPARE(UiTheme::palette("light").value("bg"), QColor("#F7F7F7"));
        // An unknown mode name falls back to the dark palette, and looking up a palette by name
        // must not switch the current mode.
        QCOMPARE(UiTheme::palette("nonsense").value("bg"), QColor("#050505"));
        QCOMPARE(UiTheme::current_mode(), QString("dark"));
        // Built once per mode and then shared.
        QCOMPARE(&UiTheme::palette("light"), &UiTheme::palette("light"));
        // Addresses are compared, not values: a second call has to return the very same object.
        QCOMPARE(&UiTheme::make("light"), &UiTheme::make("light"));
    }

    // A mistyped key gives opaque magenta, a valid colour that stands out on screen, rather than
    // an invalid QColor.
    void a_missing_key_is_magenta() {
        QCOMPARE(UiTheme::color("no_such_key"), QColor::fromRgbF(1, 0, 1, 1));
    }

    // Several words share one palette key, and an empty or unknown tone falls back to the plain
    // text colour.
    void tone_colours_data() {
        QTest::addColumn<QString>("tone");
        QTest::addColumn<QString>("key");
        for (const char* t : {"good", "success", "accent", "reward"})
            QTest::newRow(t) << t << "accent";
        for (const char* t : {"bad", "danger"}) QTest::newRow(t) << t << "danger";
        for (const char* t : {"warn", "warning"}) QTest::newRow(t) << t << "warning";
        QTest::newRow("info") << "info"
                              << "info";
        QTest::newRow("empty") << ""
                               << "text";
        QTest::newRow("unknown") << "loud"
                                 << "text";
    }
    void tone_colours() {
        QFETCH(QString, tone);
        QFETCH(QString, key);
        QCOMPARE(UiTheme::tone_color(tone), UiTheme::color(key));
    }

    void contrast_text_data() {
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("text");
        // The quoted brightness weighs the channels 0.299, 0.587 and 0.114: for 255, 138, 43 that
        // is 162.1 / 255 = 0.636, above the 0.62 limit, so the text is dark.
        QTest::newRow("dark primary, brightness 0.636") << QColor("#FF8A2B") << QColor("#071009");
        QTest::newRow("light accent, brightness 0.332") << QColor("#007A72") << QColor("#FFFFFF");
        // The two greys pin the limit from both sides: 158 / 255 = 0.6196 takes white text and 159
        // / 255 = 0.6235 takes dark.
        QTest::newRow("grey just under 0.62") << QColor(158, 158, 158) << QColor("#FFFFFF");
        QTest::newRow("grey just over 0.62") << QColor(159, 159, 159) << QColor("#071009");
    }
    void contrast_text() {
        QFETCH(QColor, background);
        QFETCH(QColor, text);
        QCOMPARE(UiTheme::contrast_text(background), text);
    }

    void contrast_ratio_is_the_wcag_one() {
        // White has luminance 1 and black 0, so the ratio is (1 + 0.05) / (0 + 0.05) = 21, the
        // largest there is; equal colours give 1, the smallest.
        QCOMPARE(UiTheme::contrast_ratio(Qt::white, Qt::black), 21.0);
        QCOMPARE(UiTheme::contrast_ratio(QColor("#7EC8FF"), QColor("#7EC8FF")), 1.0);
        // #767676 is the lightest grey that reaches 4.5:1 on white.
        QVERIFY(UiTheme::contrast_ratio(QColor("#767676"), Qt::white) > 4.5);
        // One step lighter drops the ratio from about 4.54 to about 4.48, so even a small error in
        // the luminance formula shows here.
        QVERIFY(UiTheme::contrast_ratio(QColor("#777777"), Qt::white) < 4.5);
        // The lighter colour is always the one divided, so the order of the arguments does not
        // matter.
        QCOMPARE(UiTheme::contrast_ratio(Qt::white, QColor("#767676")),
                 UiTheme::contrast_ratio(QColor("#767676"), Qt::white));
        // Half black over white is 127.5, which may round either way, hence the tolerance of one
        // step.
        QVERIFY(std::abs(UiTheme::over(UiTheme::with_alpha(Qt::black, 0.5), Qt::white).red() -
                         128) <= 1);
    }

    // Every colour of the catalog, drawn as text or outline on what the light palette puts
    // under it, reaches 3:1 after the rule, darkened as little as that needs and with its hue
    // kept; on the dark palette every one of them is drawn as the catalog gives it.
    void catalog_colours_are_legible_on_the_light_palette() {
        // The list starts with the colour given for an unknown category and one extra violet; the
        // catalog's own colours follow.
        std::vector<QColor> colours{UiTheme::category_color("no_such_category"), QColor("#C7A0FF")};
        auto add = [&colours](const std::string& hex) { colours.emplace_back(qs(hex)); };
        for (const auto& c : dvl::Catalog::categories()) add(c.color);
        for (const auto& s : dvl::Catalog::shelves()) add(s.color);
        for (const auto& e : dvl::Catalog::events()) add(e.color);
        for (const auto& t : dvl::Catalog::techs()) add(t.color);
        for (const auto& s : dvl::Catalog::suppliers()) add(s.color);
        for (const auto& r : dvl::Catalog::roles()) add(r.color);
        for (const auto& c : dvl::Catalog::competitors()) add(c.color);
        // Guards the loops below, which would pass without testing much if the catalog came back
        // nearly empty.
        QVERIFY(colours.size() > 20);
        // The pale ones that were hard to read on white still are, before the rule.
        QVERIFY(UiTheme::contrast_ratio(QColor("#7EC8FF"), Qt::white) < 2.0);
        QVERIFY(UiTheme::contrast_ratio(QColor("#FFC45C"), Qt::white) < 2.0);

        for (const char* mode : {"light", "dark"}) {
            auto p = [mode](const char* key) { return UiTheme::color(key, mode); };
            for (const QColor& colour : colours) {
                QVERIFY(colour.isValid());
                // The grounds, and the colour's own tinted boxes over them (a slot, a chip).
                std::vector<QColor> grounds{p("bg"), p("bg_alt"), p("surface"), p("surface_alt")};
                // Iterates over a copy, because push_back() on the vector being walked would
                // invalidate the iterators. Four grounds with three tints each make 16 in all.
                for (const QColor& ground : std::vector<QColor>(grounds)) {
                    for (double a : {0.1, 0.12, 0.18})
                        grounds.push_back(UiTheme::over(UiTheme::with_alpha(colour, a), ground));
                }
                // An outlined chip's tint, on its own box over the darkest ground.
                UiTheme::set_mode(mode);
                // tinted_text() takes no mode, so it depends on the set_mode() call just above;
                // without it the light pass could be judged by dark rules.
                for (double a : {0.1, 0.12, 0.21}) {
                    const QColor chip = UiTheme::tinted_text(colour, a);
                    // The box is tinted with the adjusted chip colour, not the catalog one, so the
                    // text is measured against the background that darkened along with it.
                    const QColor box = UiTheme::over(UiTheme::with_alpha(chip, a), p("bg_alt"));
                    if (QString(mode) == "dark") {
                        QCOMPARE(chip, colour);
                    } else {
                        QVERIFY2(UiTheme::contrast_ratio(chip, box) >= 3.0,
                                 qPrintable(colour.name()));
                    }
                }
                for (const QColor& ground : grounds) {
                    const QColor drawn = UiTheme::legible_on(colour, ground);
                    const QString what =
                        QString("%1 on %2 (%3)").arg(colour.name(), ground.name(), mode);
                    if (QString(mode) == "dark") {
                        QVERIFY2(drawn == colour, qPrintable(what));
                        continue;
                    }
                    QVERIFY2(UiTheme::contrast_ratio(drawn, ground) >= 3.0, qPrintable(what));
                    QCOMPARE(drawn.alpha(), colour.alpha());
                    // An untouched colour has already passed the 3:1 check, so the remaining
                    // checks concern darkened ones.
                    if (drawn == colour) continue;
                    // Darkening is allowed only where the catalog colour itself fell short of 3:1.
                    QVERIFY2(UiTheme::contrast_ratio(colour, ground) < 3.0, qPrintable(what));
                    // c × (1 − a): the same share of each channel, to the 8-bit step.
                    const double kept = double(drawn.red() + drawn.green() + drawn.blue()) /
                                        (colour.red() + colour.green() + colour.blue());
                    // Walks the three channel getters through member pointers. With a share of
                    // 0.7005, blue should be 255 × 0.7005 = 178.6, and the drawn 179 is well
                    // within 1.5.
                    for (auto channel : {&QColor::red, &QColor::green, &QColor::blue}) {
                        QVERIFY2(std::abs((colour.*channel)() * kept - (drawn.*channel)()) <= 1.5,
                                 qPrintable(what));
                    }
                    // No darker than it needs to be.
                    const QColor less = UiTheme::darkened(colour, 1.0 - kept - 0.02);
                    QVERIFY2(UiTheme::contrast_ratio(less, ground) < 3.0, qPrintable(what));
                }
            }
        }
    }

    // Colours that already read well are left alone on the light palette too; the page's own
    // colour on the light floor (the store's cashier) is darkened, on the dark floor not.
    void legible_colours_stay_as_they_are() {
        for (const char* key :
             {"text", "text_dim", "text_muted", "primary", "accent", "danger", "warning", "info"}) {
            for (const char* ground : {"bg", "bg_alt", "surface", "surface_alt"}) {
                const QColor c = UiTheme::color(key, "light");
                // Since legible_on() alters only what is below 3:1, an unchanged result means each
                // of these text colours already reaches it on all four light grounds.
                QCOMPARE(UiTheme::legible_on(c, UiTheme::color(ground, "light")), c);
            }
        }
        for (const char* mode : {"dark", "light"}) {
            const QColor bg = UiTheme::color("bg", mode);
            // The floor is translucent, so it is flattened over bg_alt first; a contrast ratio
            // needs the opaque colour that ends up on screen.
            const QColor floor =
                UiTheme::over(UiTheme::with_alpha(UiTheme::color("surface_alt", mode), 0.62),
                              UiTheme::color("bg_alt", mode));
            // No mode is passed and the loop does not change the current one, so the two colours
            // alone have to tell the light case from the dark.
            const QColor head = UiTheme::legible_on(bg, floor);
            if (QString(mode) == "dark") {
                QCOMPARE(head, bg);
            } else {
                QVERIFY(UiTheme::contrast_ratio(head, floor) >= 3.0);
            }
        }
    }

    void style_box_sets_the_margin_only_when_positive() {
        // A margin of 0 counts as not set, while 1 is the smallest that does.
        QVERIFY(!UiTheme::style_box(Qt::red, Qt::blue, 1, 8, 0).has_margin());
        const BoxStyle one = UiTheme::style_box(Qt::red, Qt::blue, 1, 8, 1);
        QVERIFY(one.has_margin());
        QCOMPARE(one.margin, 1);
        // With just a fill given, the box gets a radius of 16 and no visible border: width 0 and a
        // fully transparent colour.
        const BoxStyle plain = UiTheme::style_box(Qt::red);
        QCOMPARE(plain.radius, 16);
        QCOMPARE(plain.border_width, 0);
        QCOMPARE(plain.border.alpha(), 0);
    }

    // Fill and border are palette keys, resolved in the current mode when the test runs. An
    // unrecognised variant must look exactly like a card.
    void panel_styles_data() {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QString>("fill");
        QTest::addColumn<QString>("border");
        QTest::addColumn<int>("radius");
        QTest::addColumn<int>("margin");
        QTest::newRow("card") << "card"
                              << "surface"
                              << "line" << 18 << 14;
        QTest::newRow("unknown is a card") << "fancy"
                                           << "surface"
                                           << "line" << 18 << 14;
        QTest::newRow("soft") << "soft"
                              << "surface_alt"
                              << "line_soft" << 16 << 12;
        QTest::newRow("dialog") << "dialog"
                                << "surface"
                                << "line" << 22 << 18;
        QTest::newRow("hud") << "hud"
                             << "surface"
                             << "line_soft" << 20 << 12;
        QTest::newRow("nav") << "nav"
                             << "bg_alt"
                             << "line" << 0 << 8;
    }
    void panel_styles() {
        QFETCH(QString, variant);
        QFETCH(QString, fill);
        QFETCH(QString, border);
        QFETCH(int, radius);
        QFETCH(int, margin);
        const BoxStyle box = UiTheme::panel_style(variant);
        QCOMPARE(box.bg, UiTheme::color(fill));
        QCOMPARE(box.border, UiTheme::color(border));
        QCOMPARE(box.border_width, 1);
        QCOMPARE(box.radius, radius);
        QCOMPARE(box.margin, margin);
        // The widget is checked as well as the style, since the factory has to carry the box over
        // and turn its margin into equal layout margins on all four sides.
        KitPanel* panel = UiFactory::panel(variant);
        QCOMPARE(panel->box().bg, box.bg);
        QCOMPARE(panel->box().radius, radius);
        QCOMPARE(panel->body()->contentsMargins(), QMargins(margin, margin, margin, margin));
        // The panel was never given a parent, so nothing else would delete it.
        delete panel;
    }

    void flat_panels_and_tinted_panels() {
        // A flat panel draws nothing of its own: both its fill alpha and its border width are 0.
        const BoxStyle flat = UiTheme::panel_style("flat");
        QCOMPARE(flat.bg.alpha(), 0);
        QCOMPARE(flat.border_width, 0);
        const BoxStyle tint = UiTheme::tinted_panel_style(QColor("#2FE3D3"));
        // Fill and border come from the one colour at different strengths, 0.12 and 0.36, so the
        // outline stays visible around the faint fill.
        QCOMPARE(tint.bg, UiTheme::with_alpha(QColor("#2FE3D3"), 0.12));
        QCOMPARE(tint.border, UiTheme::with_alpha(QColor("#2FE3D3"), 0.36));
        QCOMPARE(tint.radius, 14);
        QCOMPARE(tint.margin, 10);
    }

    void button_states_follow_their_row() {
        for (const char* mode : {"dark", "light"}) {
            const Theme& t = UiTheme::make(mode);
            auto c = [mode](const char* key) { return UiTheme::color(key, mode); };
            const ButtonLook& primary = t.button("PrimaryButton");
            QCOMPARE(primary.normal.box.bg, c("primary"));
            QCOMPARE(primary.normal.text, c("on_primary"));
            // Hover lightens the border more than the fill, 0.12 against 0.08, while a press
            // darkens the fill and leaves the border at the plain primary colour.
            QCOMPARE(primary.hover.box.bg, UiTheme::lightened(c("primary"), 0.08));
            QCOMPARE(primary.hover.box.border, UiTheme::lightened(c("primary"), 0.12));
            QCOMPARE(primary.pressed.box.bg, UiTheme::darkened(c("primary"), 0.12));
            QCOMPARE(primary.pressed.box.border, c("primary"));
            QCOMPARE(primary.disabled.box.bg, c("surface_alt"));
            QCOMPARE(primary.disabled.box.border, c("line_soft"));
            QCOMPARE(primary.disabled.text, c("text_muted"));
            QCOMPARE(primary.focus.box.border, c("primary"));
            // Focus is shown by a border of 2 px instead of the normal 1, because for this button
            // the border colour is primary when pressed too.
            QCOMPARE(primary.focus.box.border_width, 2);
            QCOMPARE(primary.normal.box.border_width, 1);
            QCOMPARE(primary.font_size, 19);
            QCOMPARE(primary.radius, 14);
            // Transparent fills turn orange on hover and press.
            for (const char* name : {"GhostButton", "NavButton"}) {
                // A transparent fill has no colour to lighten or darken, so these two buttons get
                // a wash of primary instead, twice as strong when pressed.
                QCOMPARE(t.button(name).hover.box.bg, UiTheme::with_alpha(c("primary"), 0.08));
                QCOMPARE(t.button(name).pressed.box.bg, UiTheme::with_alpha(c("primary"), 0.16));
            }
            QCOMPARE(t.button("DangerButton").normal.text, QColor("#FFFFFF"));
            QCOMPARE(t.button("NavButton").font_size, 9);
            QCOMPARE(t.button("ChipButton").radius, 7);
            // An unknown name returns the plain "Button" entry itself, so a caller always gets a
            // usable look.
            QCOMPARE(&t.button("NoSuchButton"), &t.button("Button"));
        }
    }

    void labels_progress_fields_and_lines() {
        const Theme& t = UiTheme::make("light");
        // Both the theme and the expected colours name the light mode, so the result does not
        // depend on the current setting.
        auto c = [](const char* key) { return UiTheme::color(key, "light"); };
        QCOMPARE(t.label("H1").size, 30);
        QVERIFY(t.label("H1").bold);
        // The "Good" label uses primary, whereas the tone "good" maps to accent; the two lookups
        // are separate.
        QCOMPARE(t.label("Good").color, c("primary"));
        QCOMPARE(t.label("Bad").color, c("danger"));
        QCOMPARE(t.label("Muted").color, c("text_dim"));
        QCOMPARE(t.progress.track.bg, c("surface_high"));
        QCOMPARE(t.progress.fill.radius, 6);
        QCOMPARE(t.field.focus.border_width, 2);
        QCOMPARE(t.field.focus.border, c("primary"));
        QCOMPARE(t.field.caret, c("primary"));
        QCOMPARE(t.v_scroll.grabber_pressed.bg, c("primary_dim"));
        // The scroll bars differ on purpose here: a pressed vertical grabber takes primary_dim, a
        // horizontal one stays at the line colour.
        QCOMPARE(t.h_scroll.grabber_pressed.bg, c("line"));
        QCOMPARE(t.separator, c("line_soft"));
        QCOMPARE(t.toggle.text_on, c("primary"));
    }

    void fonts_prefer_roboto_and_render_every_glyph() {
        // This checks the order of preference alone; the family list does not prove that Roboto is
        // installed, so the glyph check below covers what is really drawn.
        QCOMPARE(UiTheme::font(false).families().first(), QString("Roboto"));
        QCOMPARE(UiTheme::font(true).weight(), QFont::Bold);
        QCOMPARE(UiTheme::font(false).weight(), QFont::Normal);
        QCOMPARE(&UiTheme::font(true), &UiTheme::font(true));
        // Glyph 0 is the empty box a font draws for a character it lacks; fallback must find
        // a real glyph for every character the screens use.
        const QString text =
            "Дворлавка Ёё ◉ ▤ ● ✦ ◈ ▥ ← ≡ × ➤ ₽ ◐ ◇ − «»";
        // Regular and bold may fall back to different fonts, so a character present in one weight
        // can be missing in the other.
        for (bool bold : {false, true}) {
            QTextLayout layout(text, UiTheme::font(18, bold));
            layout.beginLayout();
            // glyphRuns() has nothing to return until a line has been laid out between
            // beginLayout() and endLayout().
            layout.createLine();
            layout.endLayout();
            // Characters taken from a fallback font arrive in a run of their own, so the family
            // name in the message tells which font lacked the glyph.
            for (const QGlyphRun& run : layout.glyphRuns()) {
                for (quint32 glyph : run.glyphIndexes())
                    QVERIFY2(glyph != 0, qPrintable(run.rawFont().familyName()));
            }
        }
    }
};

QTEST_MAIN(ThemeTest)
#include "theme_test.moc"
