// The constructors: sizes, variants, colours and which widgets let taps through.

#include <QImage>
#include <QLabel>
#include <QTest>

#include "ui_test_support.h"

using namespace dvl::ui;
using namespace dvl::ui::test;

// Builds widgets through UiFactory and checks what comes back: touch sizes, the theme look behind
// each variant name, colours, safe-area margins and callbacks. Widgets built without a parent are
// held in unique_ptr or handed to a host on the stack, so they are freed even when a check fails
// and returns early. Tests about taps and screen margins go through the router's window instead,
// because they need a real screen. init() and cleanup() start and stop a game around each test
// function, and a slot ending in _data fills the table for its namesake, which runs once per row.
class FactoryTest : public QObject, protected KitGame {
    Q_OBJECT

  private Q_SLOTS:
    void init() { start(); }
    void cleanup() { stop(); }

    void buttons_are_never_smaller_than_a_finger() {
        // Both requests lie below the floor: a height of 40 is raised to 48 and a font of 12 to
        // 14.
        std::unique_ptr<KitButton> small(UiFactory::button("Ок", "primary", 40, 12));
        QCOMPARE(small->minimumHeight(), 48);
        QCOMPARE(small->font().pixelSize(), 14);
        QVERIFY(small->sizeHint().height() >= 48);
        QCOMPARE(small->focusPolicy(), Qt::NoFocus);
        std::unique_ptr<KitButton> icon(UiFactory::icon_button("×", 40));
        QCOMPARE(icon->size(), QSize(48, 48));
        QCOMPARE(icon->minimumSize(), QSize(48, 48));
        QCOMPARE(icon->font().pixelSize(), 20);
        // 60 is above the floor of 48 and is kept as asked. The floor only raises sizes, it does
        // not fix them.
        std::unique_ptr<KitButton> big(UiFactory::icon_button("≡", 60, "secondary"));
        QCOMPARE(big->size(), QSize(60, 60));
        QCOMPARE(big->variant(), QString("SecondaryButton"));
    }

    void variant_names_map_to_button_looks_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("variant");
        QTest::newRow("primary") << "primary"
                                 << "PrimaryButton";
        QTest::newRow("accent") << "accent"
                                << "AccentButton";
        // "reward" has no look of its own and shares the accent one.
        QTest::newRow("reward") << "reward"
                                << "AccentButton";
        QTest::newRow("danger") << "danger"
                                << "DangerButton";
        QTest::newRow("ghost") << "ghost"
                               << "GhostButton";
        QTest::newRow("icon") << "icon"
                              << "IconButton";
        QTest::newRow("chip") << "chip"
                              << "ChipButton";
        QTest::newRow("nav") << "nav"
                             << "NavButton";
        QTest::newRow("secondary") << "secondary"
                                   << "SecondaryButton";
        // A name the factory does not know falls back to the secondary look and is not an error.
        QTest::newRow("unknown") << "shiny"
                                 << "SecondaryButton";
    }
    void variant_names_map_to_button_looks() {
        QFETCH(QString, name);
        QFETCH(QString, variant);
        std::unique_ptr<KitButton> b(UiFactory::button("Кнопка", name));
        QCOMPARE(b->variant(), variant);
        // Compares addresses: the button has to refer to the theme's own entry for the variant,
        // not to a copy that happens to look alike.
        QCOMPARE(&b->look(), &UiTheme::make().button(variant));
    }

    void a_button_shows_the_look_of_its_state() {
        std::unique_ptr<KitButton> b(UiFactory::button("Купить", "primary"));
        const ButtonLook& look = b->look();
        // current_state() refers into the button's look, so comparing addresses tells the states
        // apart even if two of them hold equal colours.
        QCOMPARE(&b->current_state(), &look.normal);
        b->setDown(true);
        QCOMPARE(&b->current_state(), &look.pressed);
        // Released before it is disabled, so the last check sees the disabled state alone.
        b->setDown(false);
        b->setEnabled(false);
        QCOMPARE(&b->current_state(), &look.disabled);
    }

    void progress_ranges_and_radii_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("max");
        QTest::addColumn<int>("height");
        QTest::addColumn<double>("max_shown");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("track_radius");
        // A maximum of 0 is replaced by 0.0001, which keeps the division defined. The ratio must
        // still be 0 here, although the value of 5 is far above that tiny maximum.
        QTest::newRow("zero range shows empty") << 5.0 << 0.0 << 10 << 0.0001 << 0.0 << 5;
        // The ratio is held between 0 and 1: 1.5 of 1 gives 1, and −3 of 10 in the next row gives
        // 0.
        QTest::newRow("over the top shows full") << 1.5 << 1.0 << 10 << 1.0 << 1.0 << 5;
        QTest::newRow("below zero shows empty") << -3.0 << 10.0 << 10 << 10.0 << 0.0 << 5;
        // The track's radius is half the height in whole pixels, rounded down: 5 gives 2 and 7
        // gives 3.
        QTest::newRow("height 5, radius 2") << 0.5 << 1.0 << 5 << 1.0 << 0.5 << 2;
        QTest::newRow("height 7, radius 3") << 2.0 << 5.0 << 7 << 5.0 << 0.4 << 3;
    }
    void progress_ranges_and_radii() {
        QFETCH(double, value);
        QFETCH(double, max);
        QFETCH(int, height);
        QFETCH(double, max_shown);
        QFETCH(double, ratio);
        QFETCH(int, track_radius);
        std::unique_ptr<KitProgress> bar(UiFactory::progress(value, max, height));
        QCOMPARE(bar->max_value(), max_shown);
        QCOMPARE(bar->ratio(), ratio);
        QCOMPARE(bar->height(), height);
        QCOMPARE(bar->track().radius, track_radius);
        QCOMPARE(bar->track().bg, UiFactory::p("surface_high"));
        // Without a fill colour the theme's fill keeps its own radius.
        QCOMPARE(bar->fill().radius, 6);
        QCOMPARE(bar->fill().bg, UiFactory::p("primary"));
        // A fill with a colour of its own takes the track's radius, so its corners follow the
        // bar's height, unlike the theme's fill with its fixed 6.
        std::unique_ptr<KitProgress> tinted(
            UiFactory::progress(value, max, height, UiFactory::p("accent")));
        QCOMPARE(tinted->fill().radius, track_radius);
        QCOMPARE(tinted->fill().bg, UiFactory::p("accent"));
    }

    void filled_chips_pick_readable_text() {
        // The theme is set before each chip is built, because UiFactory::p() answers for the
        // current theme and the expected text colour depends on it.
        set_theme("dark");
        std::unique_ptr<KitPanel> dark(UiFactory::chip("ХИТ", UiFactory::p("primary"), true));
        QCOMPARE(label_color(dark->findChild<QLabel*>()), QColor("#071009"));
        QCOMPARE(dark->box().radius, 12);
        QCOMPARE(dark->box().margin, 7);
        set_theme("light");
        std::unique_ptr<KitPanel> light(UiFactory::chip("ХИТ", UiFactory::p("accent"), true));
        QCOMPARE(label_color(light->findChild<QLabel*>()), QColor("#FFFFFF"));
        // Without a colour or the filled flag the chip takes the primary colour for its text and a
        // 12 % tint of it as background.
        std::unique_ptr<KitPanel> outlined(UiFactory::chip("НОВОЕ"));
        QCOMPARE(outlined->box().bg, UiTheme::with_alpha(UiFactory::p("primary"), 0.12));
        QCOMPARE(label_color(outlined->findChild<QLabel*>()), UiFactory::p("primary"));
    }

    void labels_and_furniture_let_taps_through() {
        std::vector<std::unique_ptr<QWidget>> passive;
        passive.emplace_back(UiFactory::label("Текст"));
        passive.emplace_back(UiFactory::title("Заголовок"));
        passive.emplace_back(UiFactory::muted("Подсказка"));
        passive.emplace_back(UiFactory::spacer(12));
        passive.emplace_back(UiFactory::expander());
        passive.emplace_back(UiFactory::progress(0.5));
        // Kept last in the list, because the object name is read from passive.back() at the end.
        passive.emplace_back(UiFactory::background());
        for (const auto& w : passive)
            QVERIFY2(w->testAttribute(Qt::WA_TransparentForMouseEvents),
                     w->metaObject()->className());
        std::unique_ptr<KitPanel> panel(UiFactory::panel());
        // A panel is the counterexample: it must take taps itself, or a card would let them fall
        // through to whatever lies behind it.
        QVERIFY(!panel->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(passive.back()->objectName(), QString("Background"));
    }

    void a_tap_on_a_label_reaches_the_button_beneath() {
        router->add_default_scenes();
        router->replace_scene("scenes/store");
        ProbeScreen* s = router->screen();
        end_frame();
        auto* b = s->findChild<QPushButton*>("row0");
        QLabel* over = UiFactory::label("Поверх", 18, {}, Qt::AlignCenter);
        // Qt hides a widget when its parent changes, so show() is needed below. Without it the
        // label would not lie over the button and the tap would prove nothing.
        over->setParent(b);
        over->setGeometry(b->rect());
        over->show();
        tap(router->window, centre_of(b));
        QCOMPARE(s->clicked, std::vector<int>{0});
    }

    void labels_colour_only_when_asked() {
        // Without a colour a label takes the theme's text colour from the screen it is on.
        QWidget themed;
        UiTheme::apply(&themed);
        KitLabel* plain = UiFactory::label("Текст");
        // The label has to be parented before its colour is read, since that comes from the themed
        // widget above it. The host on the stack then owns and deletes it, so no unique_ptr holds
        // it.
        plain->setParent(&themed);
        QCOMPARE(plain->color(), UiFactory::p("text"));
        std::unique_ptr<QLabel> red(UiFactory::label("Текст", 18, QColor("#FF0000")));
        QCOMPARE(label_color(red.get()), QColor("#FF0000"));
        std::unique_ptr<QLabel> wrapped(UiFactory::label("Текст", 14, {}, Qt::AlignRight, true));
        QVERIFY(wrapped->wordWrap());
        // Only AlignRight was asked for; the factory adds the vertical centring.
        QCOMPARE(wrapped->alignment(), Qt::AlignRight | Qt::AlignVCenter);
        QCOMPARE(wrapped->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        std::unique_ptr<QLabel> heading(UiFactory::title("Заголовок"));
        QVERIFY(heading->font().bold());
        QCOMPARE(heading->font().pixelSize(), 28);
        std::unique_ptr<QLabel> hint(UiFactory::muted("Подсказка"));
        QCOMPARE(label_color(hint.get()), UiFactory::p("text_dim"));
    }

    // A wrapped line breaks before an amount of money, never inside it: at a width one pixel
    // short of the whole text the second line holds all of "1 500 ₽", not a lone "₽".
    void a_wrapped_amount_stays_on_one_line() {
        QWidget host;
        UiTheme::apply(&host);
        KitLabel* l = UiFactory::label("Средний чек: 1 500 ₽", 14, QColor("#FF0000"),
                                       Qt::AlignLeft, true);
        l->setParent(&host);
        const QFontMetrics fm(l->font());
        // One pixel less than the full text forces exactly one break, and where it falls is what
        // the test measures.
        const int width = fm.horizontalAdvance(l->text()) - 1;
        l->setFixedWidth(width);
        l->setFixedHeight(l->heightForWidth(width));
        // However the label keeps the amount together, text() must still return the string as it
        // was given.
        QCOMPARE(l->text(), QString("Средний чек: 1 500 ₽"));
        QImage image(l->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        // DrawChildren alone leaves the window background out, so the image stays black except for
        // what the label paints.
        l->render(&image, {}, {}, QWidget::DrawChildren);
        // The ink of the second line (the label's red), rightmost column.
        int right = -1;
        // Starts just below the middle to look at the second line only; the two extra rows keep
        // off the lower edge of the first.
        for (int y = image.height() / 2 + 2; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qRed(image.pixel(x, y)) > 128) right = std::max(right, x);
            }
        }
        // The text is left-aligned, so the right edge of the ink tells how much moved down. A lone
        // "₽" would end well before the width of "1 500"; the whole amount ends beyond it.
        QVERIFY(right > fm.horizontalAdvance("1 500"));
    }

    void the_bottom_bar_has_six_tabs_with_one_active() {
        std::unique_ptr<KitPanel> bar(UiFactory::bottom_nav("research"));
        QCOMPARE(bar->objectName(), QString("BottomNav"));
        QCOMPARE(bar->minimumHeight(), 68);
        const auto tabs = bar->findChildren<KitButton*>();
        QCOMPARE(tabs.size(), 6);
        for (std::size_t i = 0; i < UiFactory::NAV_ITEMS.size(); ++i) {
            const NavItem& item = UiFactory::NAV_ITEMS[i];
            // Relies on findChildren() returning the tabs in the order they were added, which has
            // to be the order of NAV_ITEMS.
            KitButton* tab = tabs[static_cast<qsizetype>(i)];
            QCOMPARE(tab->objectName(), QString("nav_") + item.id);
            QCOMPARE(tab->toolTip(), QString(item.title));
            QCOMPARE(tab->minimumHeight(), 62);
            QCOMPARE(tab->focusPolicy(), Qt::NoFocus);
            QCOMPARE(tab->cursor().shape(), Qt::PointingHandCursor);
            const auto labels = tab->findChildren<QLabel*>();
            QCOMPARE(labels.size(), 2);
            QCOMPARE(labels[0]->text(), QString(item.icon));
            QCOMPARE(labels[1]->font().pixelSize(), 10);
            // Wrapping the id in a QString compares the characters, whatever pointer the table
            // holds.
            const bool active = QString(item.id) == "research";
            const QColor ink = UiFactory::p(active ? "primary" : "text_muted");
            QCOMPARE(label_color(labels[0]), ink);
            QCOMPARE(
                tab->look().normal.box.bg,
                active ? UiTheme::with_alpha(UiFactory::p("primary"), 0.1) : QColor(0, 0, 0, 0));
        }
        KitButton* active = bar->findChild<KitButton*>("nav_research");
        QCOMPARE(active->look().pressed.box.radius, 12);
        QCOMPARE(active->look().hover.box.border,
                 UiTheme::with_alpha(UiFactory::p("primary"), 0.3));
    }

    void safe_insets_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QRect>("safe");
        QTest::addColumn<QSizeF>("viewport");
        QTest::addColumn<QMargins>("insets");
        QTest::newRow("desktop: whole window")
            << QSize(412, 915) << QRect(0, 0, 412, 915) << QSizeF(412, 915) << QMargins();
        QTest::newRow("notch and home bar") << QSize(412, 915) << QRect(0, 30, 412, 865)
                                            << QSizeF(412, 915) << QMargins(0, 30, 0, 20);
        // The window is twice the viewport, so pixel insets are halved: left 10 gives 5, top 60
        // gives 30, right 824 − 810 = 14 gives 7, bottom 1830 − 1790 = 40 gives 20.
        QTest::newRow("scaled by half") << QSize(824, 1830) << QRect(10, 60, 800, 1730)
                                        << QSizeF(412, 915) << QMargins(5, 30, 7, 20);
        // The safe area sticks out on all four sides, which would make each inset negative, for
        // example 412 − 416 = −4 on the right. Such values are cut to 0.
        QTest::newRow("safe area past the window")
            << QSize(412, 915) << QRect(-4, -4, 420, 930) << QSizeF(412, 915) << QMargins();
        // With no window size there is nothing to scale by, so the insets must be 0 and not the
        // result of a division by zero.
        QTest::newRow("no window size")
            << QSize(0, 0) << QRect(0, 10, 10, 10) << QSizeF(412, 915) << QMargins();
    }
    void safe_insets() {
        QFETCH(QSize, window);
        QFETCH(QRect, safe);
        QFETCH(QSizeF, viewport);
        QFETCH(QMargins, insets);
        QCOMPARE(UiFactory::safe_insets_for(window, safe, viewport), insets);
    }

    void screens_take_the_safe_area_into_their_margins() {
        // Stands in for a device with a bar of 24 at the top and 16 at the bottom. The source
        // answers in device pixels, hence the pixel ratio.
        UiFactory::set_safe_area_source([](const QWidget* w) {
            const QSize px = (QSizeF(w->size()) * w->devicePixelRatioF()).toSize();
            return QRect(0, 24, px.width(), px.height() - 24 - 16);
        });
        router->add_default_scenes();
        router->window.show();
        router->replace_scene("scenes/stats");
        const QMargins m = router->screen()->layout()->contentsMargins();
        // The source is shared by the whole process, so it is cleared before the comparison. A
        // failed QCOMPARE returns at once and would leave the false insets to the tests that
        // follow.
        UiFactory::set_safe_area_source({});
        // The screen's own margins are 14, 8, 14 and 6; the safe area is added to them and does
        // not replace them.
        QCOMPARE(m, QMargins(14, 8 + 24, 14, 6 + 16));
        QCOMPARE(UiFactory::safe_insets(router->screen()), QMargins());
    }

    void stepper_and_section_header_call_back() {
        int minus = 0, plus = 0, action = 0;
        QWidget host;
        auto* column = UiFactory::vbox();
        // The column is installed on the host first, so that buttons added through nested layouts
        // become the host's children and findChildren() can see them.
        host.setLayout(column);
        QLabel* value = UiFactory::label("3");
        column->addLayout(UiFactory::stepper(
            value, [&] { ++minus; }, [&] { ++plus; }));
        column->addLayout(UiFactory::section_header("Товары", "Все", [&] { ++action; }));
        const auto buttons = host.findChildren<KitButton*>();
        QCOMPARE(buttons.size(), 3);
        QCOMPARE(buttons[0]->text(), QString("−"));
        QCOMPARE(buttons[0]->size(), QSize(48, 48));
        QCOMPARE(buttons[2]->variant(), QString("ChipButton"));
        QCOMPARE(buttons[2]->minimumHeight(), 48);
        QCOMPARE(value->minimumSize(), QSize(52, 40));
        buttons[0]->click();
        // Clicked twice while the other two are clicked once, so swapped callbacks would show in
        // the counts.
        buttons[1]->click();
        buttons[1]->click();
        buttons[2]->click();
        QCOMPARE(minus, 1);
        QCOMPARE(plus, 2);
        QCOMPARE(action, 1);
    }
};

QTEST_MAIN(FactoryTest)
#include "factory_test.moc"
