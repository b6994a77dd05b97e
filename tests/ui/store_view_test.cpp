// The drawn plan of the store: the grid of shelf cards it lays out, what a tap on it reports,
// how it shows stock and customers, and that it animates only while shown.

#include <QPointingDevice>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <nlohmann/json.hpp>

#include "content/records.h"
#include "game/serialize.h"
#include "services/economy_manager.h"
#include "services/save_manager.h"
#include "ui/kit/motion_gate.h"
#include "ui/kit/tutorial_overlay.h"
#include "ui/screens/store_view.h"
#include "ui_test_support.h"

using namespace dvl::ui;
using namespace dvl::ui::test;
using nlohmann::json;

namespace {

// The width gives two columns of cards 192 wide: (412 - 2 * 10 - 8) / 2. The height is what
// height_for() returns for the rows of 1 to 5 shelves below, so a view of this size suits every
// store here but those of 7 and 8 shelves.
constexpr int VIEW_W = 412;
constexpr int VIEW_H = 320;

// The tier decides how many slots the loaded shelf has, not the length of `slots`: a shorter list
// is filled up with empty slots on load. An empty string in the list keeps its place as an empty
// slot.
json shelf(const char* tier, std::vector<std::string> slots) {
    return json{{"tier", tier}, {"slots", slots}};
}

json basic_shelves(int count) {
    json list = json::array();
    for (int i = 0; i < count; ++i) list.push_back(shelf("basic", {}));
    return list;
}

// Stock of one batch that keeps `days` more days from day 1.
json batch(int qty, int days) {
    // The expiry is an absolute day, so `days` counts correctly only while the store stands at day
    // 1: 0 days gives expires_day 1, which is today, and 2 days gives 3. The result is a list
    // because a product's stock is held as batches.
    return json::array({json{{"qty", qty}, {"expires_day", 1 + days}, {"unit_cost", 3.0}}});
}

// How far a pixel is from lying between the background and `ink`: 0 when it is `ink` laid over
// the background at some strength.
double off_blend(QColor pixel, QColor background, QColor ink) {
    // Works with vectors from the background: d leads to the ink, v to the pixel. Projecting v on
    // d gives the strength t, and the result is the distance left over. On black with white ink a
    // mid grey has t = 0.5 and gives 0, while pure red has t = 1/3 and gives about 0.82. A pixel
    // equal to the background gives 0 for any ink, so a caller must check separately that
    // something was drawn.
    const double b[3] = {background.redF(), background.greenF(), background.blueF()};
    const double d[3] = {ink.redF() - b[0], ink.greenF() - b[1], ink.blueF() - b[2]};
    const double v[3] = {pixel.redF() - b[0], pixel.greenF() - b[1], pixel.blueF() - b[2]};
    const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    // When the ink equals the background there is no direction to project on and dd is 0. Then t
    // stays 0 and the result is the pixel's plain distance from the background, with no division
    // by zero.
    const double t =
        dd > 0 ? std::clamp((v[0] * d[0] + v[1] * d[1] + v[2] * d[2]) / dd, 0.0, 1.0) : 0.0;
    double err = 0;
    for (int i = 0; i < 3; ++i) err += std::pow(v[i] - t * d[i], 2);
    return std::sqrt(err);
}

// The pixel of the area that stands out most from `background`.
QColor strongest(const QImage& image, QRect area, QColor background) {
    QColor best = background;
    // Starting below zero lets the first pixel win even when it equals the background, so a plain
    // area returns its own colour. Ties keep the earlier pixel.
    double best_d = -1;
    // bottom() and right() of a QRect are the last row and column inside it, hence <=. The callers
    // pass widget coordinates as image pixels, which holds at a device pixel ratio of 1.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const double d = std::abs(c.redF() - background.redF()) +
                             std::abs(c.greenF() - background.greenF()) +
                             std::abs(c.blueF() - background.blueF());
            if (d > best_d) {
                best_d = d;
                best = c;
            }
        }
    }
    return best;
}

// Separate blobs of pixels that differ between the two images within the band.
int blobs_between(const QImage& a, const QImage& b, QRect band) {
    // A flood fill over the pixels that differ. Neighbours are the four sides, so two patches that
    // touch only at a corner count as two. The band must lie inside both images, since its pixels
    // are read without a bounds check here.
    const int w = band.width();
    const int h = band.height();
    // One entry per pixel of the band, row by row: 0 means not reached yet, any other value is the
    // number of the blob that took the pixel.
    std::vector<int> mark(static_cast<std::size_t>(w * h), 0);
    auto differs = [&](int x, int y) {
        return a.pixel(band.left() + x, band.top() + y) != b.pixel(band.left() + x, band.top() + y);
    };
    int count = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (mark[static_cast<std::size_t>(y * w + x)] || !differs(x, y)) continue;
            ++count;
            std::vector<QPoint> todo{{x, y}};
            // A pixel is marked when it is put on the list, not when it is taken off, so it cannot
            // be queued twice through different neighbours.
            mark[static_cast<std::size_t>(y * w + x)] = count;
            while (!todo.empty()) {
                const QPoint p = todo.back();
                todo.pop_back();
                for (const QPoint n :
                     {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)}) {
                    if (n.x() < 0 || n.y() < 0 || n.x() >= w || n.y() >= h) continue;
                    int& m = mark[static_cast<std::size_t>(n.y() * w + n.x())];
                    if (m || !differs(n.x(), n.y())) continue;
                    m = count;
                    todo.push_back(n);
                }
            }
        }
    }
    return count;
}

}  // namespace

// Qt Test runs the private slots as tests, so the helpers stand outside that section, and a slot
// ending in _data supplies the rows for the test of the same name. QObject has to stay the first
// base class for moc. KitGame supplies the running game and the window helpers.
class StoreViewTest : public QObject, protected KitGame {
    Q_OBJECT

    // The store as a saved game holds it, opened the way "continue" opens a save.
    void load_store(const json& shelves, const json& stock = json(), int day = 0) {
        // Starts from the running game's own state and replaces just the given parts, so the rest
        // of the save stays valid. A null `stock` or a `day` of 0 leaves that part as it was,
        // whereas an empty object is not null and does empty the stock. Call it before building a
        // view. The QVERIFY leaves this helper only: the failure is recorded, but the calling test
        // goes on.
        json data = dvl::serialize(game->state());
        data["game"]["shelves"] = shelves;
        if (!stock.is_null()) data["game"]["stock"] = stock;
        if (day > 0) data["game"]["day"] = day;
        QVERIFY(game->save()->load_data(data));
    }

    void set_reduced_motion(bool on) {
        // Changes a copy of the current settings and hands it back whole, so the other settings
        // keep their values.
        dvl::SettingsRecord s = game->state().data().settings;
        s.reduced_motion = on;
        game->state().set_settings(s);
    }

    // A view of the given size in a window of its own, shown so that it takes real input.
    StoreView* shown_view(int w = VIEW_W, int h = VIEW_H) {
        // Replaces any earlier window, and with it the view inside. The new view is a child of
        // `host`, so callers must not delete it. The result is null when the window does not
        // appear in time, which is why each caller checks it first.
        host = std::make_unique<QWidget>();
        host->resize(w, h + 40);
        auto* view = new StoreView(*game, host.get());
        UiTheme::apply(view);
        view->setGeometry(0, 0, w, h);
        host->show();
        if (!QTest::qWaitForWindowExposed(host.get())) return nullptr;
        // grab() paints before it returns, so a caller can read the card and slot areas of a view
        // that has already been drawn.
        view->grab();
        return view;
    }

    // Owns the window that shown_view() or a test makes, along with everything parented to it. It
    // stays empty in tests that keep their view on the stack or use the router's window.
    std::unique_ptr<QWidget> host;

  private Q_SLOTS:
    // Runs before each data row, not just once per test, so a row starts from a new game and
    // cannot see what the row before it changed.
    void init() { start_on_device(); }
    void cleanup() {
        // The views were built on *game, so they have to go before stop() ends the game. Qt Test
        // calls cleanup() after a failed row too.
        host.reset();
        stop();
    }

    // The cards share the height the aisle and the checkout zone leave; with more rows than
    // fit at their smallest height the view grows, so they never reach into the aisle.
    void the_cards_fill_the_grid_within_their_clamps_data() {
        QTest::addColumn<int>("shelves");
        QTest::addColumn<int>("view_h");
        QTest::addColumn<double>("card_h");
        QTest::addColumn<int>("rows");
        // At a view height of 320 the rows have 218 to share, the gaps of 8 included. A single row
        // would get all 218 and is held at 150 instead.
        QTest::newRow("1 shelf: one row, at the upper clamp") << 1 << 320 << 150.0 << 1;
        QTest::newRow("2 shelves: one row, at the upper clamp") << 2 << 320 << 150.0 << 1;
        // (218 - 8) / 2 = 105, between the two clamps.
        QTest::newRow("3 shelves: two rows share the height") << 3 << 320 << 105.0 << 2;
        // (218 - 2 * 8) / 3 = 202 / 3, about 67.3, so cards may have fractional heights.
        QTest::newRow("5 shelves: three rows share the height") << 5 << 320 << 202.0 / 3 << 3;
        // In 320 four rows would get (218 - 3 * 8) / 4 = 48.5 each, under the smallest height of
        // 58. The missing 4 * 9.5 = 38 is added to the view, which gives 358. Seven shelves need
        // as many rows as eight, with the last row half filled.
        QTest::newRow("7 shelves: the view grows for four rows") << 7 << 358 << 58.0 << 4;
        QTest::newRow("8 shelves: the view grows for four rows") << 8 << 358 << 58.0 << 4;
    }
    void the_cards_fill_the_grid_within_their_clamps() {
        QFETCH(int, shelves);
        QFETCH(int, view_h);
        QFETCH(double, card_h);
        QFETCH(int, rows);
        load_store(basic_shelves(shelves));
        StoreView view(*game);
        QCOMPARE(StoreView::height_for(shelves), view_h);
        // The minimum height carries the needed height to whatever layout holds the view, so a
        // layout that honours it cannot squeeze the cards into the aisle.
        QCOMPARE(view.minimumHeight(), view_h);
        view.resize(VIEW_W, view_h);
        view.grab();

        const double card_w = (VIEW_W - 2 * StoreView::PAD - StoreView::GAP) / 2;
        QCOMPARE(static_cast<int>(view.shelf_areas().size()), shelves);
        for (int i = 0; i < shelves; ++i) {
            const QRectF r = view.shelf_areas()[static_cast<std::size_t>(i)];
            QCOMPARE(r.height(), card_h);
            QCOMPARE(r.width(), card_w);
            // Shelves run left to right, then down. With 7 shelves, shelf 3 is in the right column
            // of the second row: left 10 + 192 + 8 = 210, top 10 + 1 * (58 + 8) = 76. The margin
            // and the gap are written as numbers here, so a change of PAD or GAP makes this fail.
            QCOMPARE(r.left(), i % 2 == 0 ? 10.0 : 10.0 + card_w + 8.0);
            QCOMPARE(r.top(), 10.0 + (i / 2) * (card_h + 8.0));
        }
        const double bottom = view.shelf_areas().back().bottom();
        QCOMPARE(bottom, 10.0 + rows * card_h + (rows - 1) * 8.0);
        // The tolerance is for the rounding of cards whose height is a third of a whole number,
        // where the sum may land a hair past the limit.
        QVERIFY(bottom <= view_h - StoreView::CHECKOUT_H - StoreView::AISLE_H + 1e-9);
        // Three slots a basic shelf, side by side inside each card, top-aligned below the band.
        QCOMPARE(static_cast<int>(view.slot_areas().size()), 3 * shelves);
        for (const StoreView::SlotArea& a : view.slot_areas()) {
            const QRectF card = view.shelf_areas()[static_cast<std::size_t>(a.shelf)];
            QVERIFY(card.contains(a.rect));
            // The slots start 3 below the band and end at least 5 above the card's bottom, which
            // makes the 8 taken off the height below. In tall cards the height stops at 54 and the
            // rest of the card stays free under the slots.
            QCOMPARE(a.rect.top(), card.top() + StoreView::HEADER_H + 3);
            QCOMPARE(a.rect.height(), std::min(card_h - StoreView::HEADER_H - 8, 54.0));
            // (192 - 10 - 8) / 3 = 58 for the three slots of a basic shelf.
            QCOMPARE(a.rect.width(), (card_w - 10 - 8) / 3);
        }
    }

    void the_slots_follow_the_shelf_and_its_products() {
        // A shelf of five with one product: five slots, only the first filled ("1/5").
        load_store(json::array({shelf("premium", {"cheese"}), shelf("basic", {"", "milk"})}));
        StoreView view(*game);
        view.resize(VIEW_W, VIEW_H);
        view.grab();
        std::vector<QString> first, second;
        for (const StoreView::SlotArea& a : view.slot_areas()) {
            (a.shelf == 0 ? first : second).push_back(a.product_id);
            // The id has just been added, so the size less one is the index this slot should have.
            // This proves that the slots of a shelf come in order, without gaps.
            QCOMPARE(a.slot, static_cast<int>((a.shelf == 0 ? first : second).size()) - 1);
        }
        QCOMPARE(first, (std::vector<QString>{"cheese", "", "", "", ""}));
        // The milk keeps slot 1 although slot 0 is empty: products are not moved up to fill a gap.
        QCOMPARE(second, (std::vector<QString>{"", "milk", ""}));
    }

    void the_label_is_the_short_one_or_the_title_cut_to_four_letters_data() {
        QTest::addColumn<QString>("short_label");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        QTest::newRow("three letters") << "МЛК"
                                       << "Молоко 3,2%"
                                       << "МЛК";
        QTest::newRow("four letters") << "ХЛЕБ"
                                      << "Хлеб белый"
                                      << "ХЛЕБ";
        QTest::newRow("five letters: the title's first four") << "ЙОГУР"
                                                              << "Йогурт"
                                                              << "Йогу";
        QTest::newRow("a title shorter than four") << "ПАКЕТЫ"
                                                   << "Чай"
                                                   << "Чай";
    }
    void the_label_is_the_short_one_or_the_title_cut_to_four_letters() {
        QFETCH(QString, short_label);
        QFETCH(QString, title);
        QFETCH(QString, shown);
        dvl::ProductData p;
        // The std::string holds UTF-8, where a Cyrillic letter takes two bytes. The four-letter
        // label is 8 bytes long and must still count as four, so the limit has to be applied to
        // letters, not bytes.
        p.short_label = short_label.toStdString();
        p.title = title.toStdString();
        QCOMPARE(StoreView::slot_label(p), shown);
    }

    void a_slot_shows_its_stock_and_a_near_expiry_data() {
        QTest::addColumn<int>("qty");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("ink");
        QTest::addColumn<bool>("dot");
        // The rows sit on both sides of each limit: 8 against 7 units for the colour, 2 against 3
        // days for the dot. The row with no units has a near expiry on purpose, yet no batch is
        // stored for it, so no dot may appear.
        QTest::newRow("8 units, fresh: primary") << 8 << 9 << "primary" << false;
        QTest::newRow("7 units: accent") << 7 << 9 << "accent" << false;
        QTest::newRow("1 unit: accent") << 1 << 9 << "accent" << false;
        QTest::newRow("none: faded text_muted, no expiry") << 0 << 1 << "text_muted" << false;
        QTest::newRow("expires today") << 8 << 0 << "primary" << true;
        QTest::newRow("expires in 2 days") << 8 << 2 << "primary" << true;
        QTest::newRow("expires in 3 days") << 8 << 3 << "primary" << false;
    }
    void a_slot_shows_its_stock_and_a_near_expiry() {
        QFETCH(int, qty);
        QFETCH(int, days);
        QFETCH(QString, ink);
        QFETCH(bool, dot);
        // One shelf: tall cards, so the slot has its stock line.
        json stock = json::object();
        // With no units the stock stays an empty object, which load_store() still writes, so the
        // cheese is on the shelf with nothing behind it.
        if (qty > 0) stock["cheese"] = batch(qty, days);
        load_store(json::array({shelf("basic", {"cheese"})}), stock);
        // Keeps the strolling customers out of the picture, so the sampled pixels depend on the
        // stock alone.
        set_reduced_motion(true);
        StoreView view(*game);
        view.resize(VIEW_W, VIEW_H);
        const QImage image = view.grab().toImage();
        const QRectF slot = view.slot_areas().front().rect;
        QVERIFY(slot.height() >= StoreView::TWO_LINE_SLOT_H);

        // The slot's own fill, sampled between its two lines of text.
        const QColor fill = image.pixelColor(slot.toRect().left() + 4, slot.center().toPoint().y());
        // A strip 9 high that starts 14 above the slot's bottom and keeps 4 clear at each side, so
        // it takes in the stock line but not the slot's edges.
        const QRect stock_line(slot.toRect().left() + 4, static_cast<int>(slot.bottom() - 14),
                               slot.toRect().width() - 8, 9);
        const QColor text = strongest(image, stock_line, fill);
        // Small antialiased text may not have one pixel of full ink, and faded text has none, so
        // the colours are not compared directly. The strongest pixel has to lie nearer to the
        // expected ink's blend than to either other one. With no text at all every distance would
        // be 0 and the strict comparison would fail.
        const double to_ink = off_blend(text, fill, UiTheme::color(ink));
        for (const char* other : {"primary", "accent", "text_muted"}) {
            if (ink == other) continue;
            QVERIFY2(to_ink < off_blend(text, fill, UiTheme::color(other)),
                     qPrintable(QString("stock drawn nearer %1 than %2").arg(other, ink)));
        }
        const QColor corner = image.pixelColor(QPointF(slot.right() - 6, slot.top() + 6).toPoint());
        const QColor danger = UiTheme::color("danger");
        // A corner showing the bare fill also gives an off_blend() of 0, so the red channel must
        // differ clearly from the fill as well before it counts as a dot.
        const bool red =
            off_blend(corner, fill, danger) < 0.05 && std::abs(corner.redF() - fill.redF()) > 0.2;
        QCOMPARE(red, dot);
    }

    void a_change_of_the_store_shows_at_the_next_draw_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("a product taken off") << "remove";
        QTest::newRow("a product moved to another slot") << "move";
        QTest::newRow("a shelf bought") << "buy";
        QTest::newRow("a day's sales take stock") << "day";
        QTest::newRow("the other theme") << "theme";
    }
    void a_change_of_the_store_shows_at_the_next_draw() {
        QFETCH(QString, change);
        set_reduced_motion(true);
        StoreView view(*game);
        view.resize(VIEW_W, VIEW_H);
        const QImage before = view.grab().toImage();
        // Two draws of an unchanged store must match to the pixel. Otherwise a difference found
        // later could come from the view itself and not from the change.
        QCOMPARE(view.grab().toImage(), before);

        dvl::GameState& state = game->state();
        // The changes act on the store that init() started, not on a loaded one. Each must report
        // success, or the test ends here before it compares pictures that could not differ.
        if (change == "remove") QVERIFY(state.remove_from_slot(0, 0));
        if (change == "move") QVERIFY(state.assign_product(2, 2, state.shelf_product_at(0, 1)).ok);
        if (change == "buy") QVERIFY(state.buy_shelf("basic").ok);
        if (change == "day") QVERIFY(game->economy().simulate_day().has_value());
        if (change == "theme") set_theme("light");

        // What a view drawing this store for the first time shows.
        StoreView fresh(*game);
        fresh.resize(VIEW_W, VIEW_H);
        const QImage expected = fresh.grab().toImage();
        const QImage after = view.grab().toImage();
        // Both checks are needed: the first fails when the change is not drawn at all, the second
        // when part of the picture is still the old one.
        QVERIFY(after != before);
        QCOMPARE(after, expected);
    }

    void taps_report_the_slot_or_the_shelf_and_nothing_else() {
        load_store(json::array({shelf("basic", {"milk", "", "bread"}), shelf("fridge", {})}));
        StoreView* view = shown_view();
        QVERIFY(view);
        QSignalSpy slots(view, &StoreView::slot_pressed);
        QSignalSpy shelves(view, &StoreView::shelf_pressed);
        const QRectF card = view->shelf_areas()[1];
        const StoreView::SlotArea empty = view->slot_areas()[1];
        const StoreView::SlotArea milk = view->slot_areas()[0];

        QTest::mouseClick(view, Qt::LeftButton, {}, milk.rect.center().toPoint());
        QCOMPARE(slots.count(), 1);
        // The arguments are the shelf, the slot and the product id. An empty slot is reported as
        // well, with an empty id, so the receiver can tell the two apart.
        QCOMPARE(slots.at(0), (QList<QVariant>{0, 0, QString("milk")}));
        QCOMPARE(view->flash_count(), 1);
        QTest::mouseClick(view, Qt::LeftButton, {}, empty.rect.center().toPoint());
        QCOMPARE(slots.at(1), (QList<QVariant>{0, 1, QString()}));
        QCOMPARE(shelves.count(), 0);

        // The title band and the margin below the slots belong to the shelf.
        QTest::mouseClick(view, Qt::LeftButton, {},
                          QPointF(card.center().x(), card.top() + 14).toPoint());
        // Slots end at least 5 above the card's bottom, so a point 2 above it lies on the card but
        // on no slot.
        QTest::mouseClick(view, Qt::LeftButton, {},
                          QPointF(card.center().x(), card.bottom() - 2).toPoint());
        QCOMPARE(shelves.count(), 2);
        QCOMPARE(shelves.at(0).at(0).toInt(), 1);
        QCOMPARE(slots.count(), 2);

        // The counter, the floor and the entrance report nothing.
        for (const QPoint p : {QPoint(VIEW_W * 3 / 4, VIEW_H - 25), QPoint(VIEW_W / 2, 200),
                               QPoint(39, VIEW_H - 80), QPoint(39, VIEW_H - 30)}) {
            QTest::mouseClick(view, Qt::LeftButton, {}, p);
        }
        QCOMPARE(slots.count(), 2);
        QCOMPARE(shelves.count(), 2);

        // Flashes fade out in 0.22 s (the frames stopped, so only these steps count).
        host->hide();
        view->advance(0.2);
        QCOMPARE(view->flash_count(), 2);
        view->advance(0.02);
        QCOMPARE(view->flash_count(), 0);
    }

    void a_press_that_moves_14_pixels_is_no_tap_data() {
        QTest::addColumn<QPoint>("move");
        QTest::addColumn<int>("taps");
        QTest::newRow("still") << QPoint(0, 0) << 1;
        QTest::newRow("13 across") << QPoint(13, 0) << 1;
        QTest::newRow("13 down") << QPoint(0, 13) << 1;
        QTest::newRow("14 across") << QPoint(14, 0) << 0;
        // sqrt(10 * 10 + 10 * 10) is about 14.14 while neither axis reaches 14 alone. The row
        // fails if the limit is applied to each axis separately.
        QTest::newRow("diagonal 10,10 (14.1)") << QPoint(10, 10) << 0;
    }
    void a_press_that_moves_14_pixels_is_no_tap() {
        QFETCH(QPoint, move);
        QFETCH(int, taps);
        // One shelf: a card 150 high and wide, so both ends of the move lie on it.
        load_store(json::array({shelf("basic", {})}));
        StoreView* view = shown_view();
        QVERIFY(view);
        QSignalSpy shelves(view, &StoreView::shelf_pressed);
        // 6 below the card's top is inside the title band, so an accepted tap reports the shelf
        // and not a slot.
        const QPoint from = view->shelf_areas()[0].topLeft().toPoint() + QPoint(20, 6);
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        QTest::mouseMove(view, from + move);
        QTest::mouseRelease(view, Qt::LeftButton, {}, from + move);
        QCOMPARE(shelves.count(), taps);
    }

    void with_no_shelves_there_is_nothing_to_tap() {
        // A save whose shelves are all unreadable leaves a store without any.
        load_store(json::array({1}));
        QCOMPARE(game->state().shelf_count(), 0);
        StoreView* view = shown_view();
        QVERIFY(view);
        QSignalSpy slots(view, &StoreView::slot_pressed);
        QSignalSpy shelves(view, &StoreView::shelf_pressed);
        QVERIFY(view->shelf_areas().empty());
        QVERIFY(view->slot_areas().empty());
        // Eight heights from 20 to 300, each in both columns, so the clicks cross the place of the
        // cards, the floor and the checkout zone.
        for (int y = 20; y < VIEW_H; y += 40) {
            QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(100, y));
            QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(300, y));
        }
        QCOMPARE(slots.count() + shelves.count(), 0);
        QCOMPARE(view->flash_count(), 0);
    }

    void customers_stroll_unless_motion_is_reduced_data() {
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("customers");
        // The count follows the day and does not simply grow: day 4 has fewer customers than day
        // 3.
        QTest::newRow("day 1: four") << 1 << 4;
        QTest::newRow("day 3: six") << 3 << 6;
        QTest::newRow("day 4: three") << 4 << 3;
    }
    void customers_stroll_unless_motion_is_reduced() {
        QFETCH(int, day);
        QFETCH(int, customers);
        // One shelf keeps the walk between the cards and the counter clear.
        load_store(json::array({shelf("basic", {"milk"})}), json(), day);
        // A moment when every customer is clear of the others.
        const QSizeF size(VIEW_W, VIEW_H);
        double t = 10.0;
        auto apart = [&](double at) {
            for (int i = 0; i < customers; ++i) {
                for (int j = i + 1; j < customers; ++j) {
                    const QPointF d =
                        StoreView::customer_pos(i, at, size) - StoreView::customer_pos(j, at, size);
                    // Customers drawn over one another would merge into one blob and spoil the
                    // count, so the test looks for a time when the centres of all pairs are at
                    // least 14 apart. customer_pos() needs just the index, the time and the size,
                    // so no view has to be built for the search.
                    if (std::hypot(d.x(), d.y()) < 14) return false;
                }
            }
            return true;
        };
        while (!apart(t)) t += 0.37;
        // Each picture comes from a new view that is never shown. It runs no frames of its own, so
        // its time is what advance() gave it.
        auto render = [&](double at) {
            StoreView view(*game);
            view.resize(VIEW_W, VIEW_H);
            view.advance(at);
            return view.grab().toImage();
        };
        // The strip the customers walk in: it starts at 320 - 58 - 30 = 232 and is 32 high, well
        // below the single row of cards that ends at 160.
        const QRect walk(0, VIEW_H - 58 - 30, VIEW_W, 32);
        set_reduced_motion(true);
        const QImage still = render(t);
        // With reduced motion the time must make no difference to the picture. That also makes
        // this image a steady base for counting what motion adds.
        QCOMPARE(render(t + 1.3), still);
        set_reduced_motion(false);
        const QImage moving = render(t);
        QCOMPARE(blobs_between(moving, still, walk), customers);
        // Nothing but the customers changed.
        QCOMPARE(blobs_between(moving, still, QRect(0, 0, VIEW_W, VIEW_H)), customers);
        QVERIFY(render(t + 1.3) != moving);
    }

    void the_view_takes_the_current_palette_at_every_draw() {
        StoreView view(*game);
        view.resize(VIEW_W, VIEW_H);
        // One view goes through all the themes. Coming back to light after dark also catches
        // colours kept from an earlier draw. The pixel at 0,0 lies in the margin outside the
        // cards, so it shows the plain background.
        for (const char* theme : {"light", "dark", "light"}) {
            set_theme(theme);
            const QImage image = view.grab().toImage();
            QCOMPARE(image.pixelColor(0, 0), UiTheme::color("bg_alt", theme));
        }
    }

    void it_animates_only_while_shown() {
        StoreView* view = shown_view();
        QVERIFY(view);
        QVERIFY(view->animating());
        // Runs the event loop until the frames have moved the clock, instead of trusting a fixed
        // wait.
        QTRY_VERIFY(view->time() > 0.05);
        host->hide();
        // There is no event loop between hide() and this check, so the view has to stop at once,
        // not at its next frame.
        QVERIFY(!view->animating());
        const double stopped = view->time();
        QTest::qWait(60);
        QCOMPARE(view->time(), stopped);
        host->show();
        QVERIFY(view->animating());
        // The clock goes on from where it stopped, so the customers do not jump back when the
        // screen returns.
        QTRY_VERIFY(view->time() > stopped);
    }

    // Frames stop while nobody could see them move, and come back when that is over.
    void it_pauses_while_covered_reduced_or_in_the_background_data() {
        QTest::addColumn<QString>("cause");
        for (const char* cause : {"sheet", "tutorial", "reduced motion", "inactive window",
                                  "another window in front", "application suspended"})
            QTest::newRow(cause) << QString(cause);
    }
    void it_pauses_while_covered_reduced_or_in_the_background() {
        QFETCH(QString, cause);
        StoreView* view = shown_view();
        QVERIFY(view);
        QVERIFY(view->animating());
        // Both belong to the window and go away by themselves once closed. A QPointer turns null
        // then, and it is null from the start in rows with another cause.
        QPointer<Sheet> sheet;
        QPointer<TutorialOverlay> tutorial;
        // Hands the event straight to the window, so these rows do not depend on how the platform
        // treats activation. The row with another window in front covers the real case.
        auto send = [this](QEvent::Type type) {
            QEvent event(type);
            QApplication::sendEvent(host.get(), &event);
        };
        if (cause == "sheet") sheet = UiFactory::overlay(host.get());
        if (cause == "tutorial") {
            tutorial = new TutorialOverlay(*game, host.get());
            tutorial->open(0);
        }
        if (cause == "reduced motion") set_reduced_motion(true);
        if (cause == "inactive window") send(QEvent::WindowDeactivate);
        std::unique_ptr<QWidget> other;
        if (cause == "another window in front") {
            other = std::make_unique<QWidget>();
            other->resize(100, 100);
            other->show();
            other->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(other.get()));
        }
        if (cause == "application suspended") MotionGate::instance().set_background(true);
        end_frame();
        QVERIFY(!view->animating());
        // A flag alone would not prove the pause: the clock must also stand still while the event
        // loop runs for 60 ms.
        const double stopped = view->time();
        QTest::qWait(60);
        QCOMPARE(view->time(), stopped);

        if (sheet) sheet->dismiss();
        if (tutorial) tutorial->finish();
        end_frame();
        // Objects given to deleteLater() are normally deleted when control returns to the event
        // loop. Delivering those events here removes the closed overlay before the view is
        // checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (cause == "reduced motion") set_reduced_motion(false);
        if (cause == "inactive window") send(QEvent::WindowActivate);
        if (other) {
            host->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(host.get()));
        }
        // The gate is shared by the whole process and outlives the row's game, so what was set
        // above has to be taken back here.
        if (cause == "application suspended") MotionGate::instance().set_background(false);
        end_frame();
        QVERIFY(view->animating());
        QTRY_VERIFY(view->time() > stopped);
    }

    void a_sheet_holding_the_view_does_not_stop_it() {
        auto* host_window = new QWidget;
        host.reset(host_window);
        host->resize(VIEW_W, VIEW_H + 200);
        Sheet* sheet = UiFactory::overlay(host.get());
        auto* view = new StoreView(*game);
        // The layout makes the view a descendant of the sheet. An open sheet must therefore stop
        // just the views it covers, not the ones inside it.
        sheet->column()->addWidget(view);
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));
        end_frame();
        QVERIFY(view->animating());
        // A second sheet over the first covers it.
        QPointer<Sheet> over = UiFactory::overlay(host.get());
        end_frame();
        QVERIFY(!view->animating());
        over->dismiss();
        end_frame();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        end_frame();
        QVERIFY(view->animating());
    }

    void a_drag_over_the_view_scrolls_the_page_and_taps_nothing() {
        // The view on a page of the kit's scroll area, as the store screen holds it.
        load_store(json::array({shelf("basic", {"milk", "bread"}), shelf("basic", {})}));
        QWidget& window = router->window;
        TouchScrollContainer* scroll = UiFactory::scroll();
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        auto* view = new StoreView(*game);
        column->addWidget(view);
        // Makes the page far taller than the window, so there is room to scroll by the full 60.
        column->addWidget(UiFactory::spacer(1600));
        scroll->setWidget(page);
        window.layout()->addWidget(scroll);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        end_frame();
        view->grab();
        QCOMPARE(view->height(), VIEW_H);
        QSignalSpy slots(view, &StoreView::slot_pressed);
        QSignalSpy shelves(view, &StoreView::shelf_pressed);
        QScrollBar* bar = scroll->verticalScrollBar();
        const QPoint milk = in_window(view, view->slot_areas()[0].rect.center().toPoint());

        // The drag starts on a filled slot, where a press without movement would be a tap. The
        // page follows the finger one to one: 60 up moves the bar to 60.
        drag(window, milk, QPoint(0, -60));
        QCOMPARE(bar->value(), 60);
        QCOMPARE(slots.count() + shelves.count(), 0);

        // A tap still reaches it through the page.
        view->grab();
        // The view now sits 60 higher in the window, so the position is worked out again rather
        // than taken from before the drag.
        tap(window, in_window(view, view->slot_areas()[1].rect.center().toPoint()));
        QCOMPARE(slots.count(), 1);
        QCOMPARE(slots.at(0).at(2).toString(), QString("bread"));
    }

    void a_touch_and_the_mouse_events_made_from_it_tap_once() {
        // Qt keeps a registered device until it is deleted, which unregisters it.
        const std::unique_ptr<QPointingDevice> device(QTest::createTouchDevice());
        QPointingDevice* finger = device.get();
        load_store(json::array({shelf("basic", {"milk"})}));
        StoreView* view = shown_view();
        QVERIFY(view);
        QSignalSpy slots(view, &StoreView::slot_pressed);
        const QPoint at = view->slot_areas()[0].rect.center().toPoint();

        // Each statement sends its own event, because the sequence object delivers its points when
        // it is destroyed at the end of the statement. The position is relative to the view
        // although the event goes to the window.
        QTest::touchEvent(host.get(), finger).press(0, at, view);
        QTest::touchEvent(host.get(), finger).release(0, at, view);
        QCOMPARE(slots.count(), 1);

        // The system's copy of a touch as mouse events comes between its touch events.
        QTest::touchEvent(host.get(), finger).press(0, at, view);
        QTest::mousePress(view, Qt::LeftButton, {}, at);
        QTest::touchEvent(host.get(), finger).release(0, at, view);
        QTest::mouseRelease(view, Qt::LeftButton, {}, at);
        // Two in all: one from the plain touch above and one from this touch with its mouse copy.
        // A view that took both kinds of event would reach three.
        QCOMPARE(slots.count(), 2);

        // A finger that moves 14 pixels taps nothing.
        QTest::touchEvent(host.get(), finger).press(0, at, view);
        QTest::touchEvent(host.get(), finger).move(0, at + QPoint(0, 14), view);
        QTest::touchEvent(host.get(), finger).release(0, at + QPoint(0, 14), view);
        QCOMPARE(slots.count(), 2);
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc include after it is
// required because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(StoreViewTest)
#include "store_view_test.moc"
