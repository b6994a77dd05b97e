// The store's plan on the phones it is drawn for: with 1 to 8 shelves of five slots, at 360 × 640
// and 412 × 915, nothing of it lies over anything else, and the footer and the confirmation's
// close button stay where they belong.

#include <QTest>
#include <nlohmann/json.hpp>

#include "content/catalog.h"
#include "game/serialize.h"
#include "services/save_manager.h"
#include "ui/kit/text.h"
#include "ui/screens/store_screen.h"
#include "ui/screens/store_view.h"
#include "ui_test_support.h"

using namespace dvl::ui;
using namespace dvl::ui::test;
using nlohmann::json;

class StoreGeometryTest : public QObject, protected KitGame {
    Q_OBJECT

    // `count` shelves of five slots, every slot holding a product of the catalog in turn, so
    // every label is drawn somewhere in the narrowest slots there are.
    void load_store(int count) {
        json shelves = json::array();
        const auto& products = dvl::Catalog::products();
        std::size_t next = 0;
        for (int i = 0; i < count; ++i) {
            std::vector<std::string> slots;
            for (int s = 0; s < 5; ++s) slots.push_back(products[next++ % products.size()].id);
            shelves.push_back(json{{"tier", "premium"}, {"slots", slots}});
        }
        json data = dvl::serialize(game->state());
        data["game"]["shelves"] = shelves;
        data["game"]["settings"]["tutorial_seen"] = true;
        QVERIFY(game->save()->load_data(data));
    }

    StoreScreen* open_store(QSize size) {
        router->window.resize(size);
        router->add_default_scenes();
        router->scenes["scenes/store"] = [](dvl::Game& g, const QString& p) {
            return new StoreScreen(g, p);
        };
        router->window.show();
        router->replace_scene("scenes/store");
        end_frame();
        end_frame();
        return router->screen<StoreScreen>();
    }

  private Q_SLOTS:
    void init() { start_on_device(); }
    void cleanup() { stop(); }

    void nothing_overlaps_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("shelves");
        for (const QSize size : {QSize(360, 640), QSize(412, 915)}) {
            for (int shelves = 1; shelves <= 8; ++shelves) {
                QTest::newRow(qPrintable(
                    QString("%1x%2, %3 shelves").arg(size.width()).arg(size.height()).arg(shelves)))
                    << size << shelves;
            }
        }
    }
    void nothing_overlaps() {
        QFETCH(QSize, size);
        QFETCH(int, shelves);
        load_store(shelves);
        StoreScreen* screen = open_store(size);
        QVERIFY(screen);
        QCOMPARE(screen->size(), size);
        auto* view = screen->findChild<StoreView*>();
        QVERIFY(view && view->isVisible());
        QCOMPARE(view->height(), StoreView::height_for(shelves));
        view->grab();
        const QSizeF at(view->size());
        const QRectF whole(QPointF(0, 0), at);

        // The draw laid out what the plan says, every card and slot inside the view and apart.
        QCOMPARE(static_cast<int>(view->shelf_areas().size()), shelves);
        QCOMPARE(static_cast<int>(view->slot_areas().size()), 5 * shelves);
        for (int i = 0; i < shelves; ++i) {
            const QRectF card = StoreView::card_rect(at, shelves, i);
            QCOMPARE(view->shelf_areas()[static_cast<std::size_t>(i)], card);
            QVERIFY(whole.contains(card));
            for (int j = 0; j < i; ++j)
                QVERIFY(!card.intersects(StoreView::card_rect(at, shelves, j)));
        }
        for (const StoreView::SlotArea& a : view->slot_areas()) {
            const QRectF card = StoreView::card_rect(at, shelves, a.shelf);
            QCOMPARE(a.rect, StoreView::slot_rect(card, 5, a.slot));
            QVERIFY(card.contains(a.rect));
            // Its label fits inside it, so neighbouring labels never run together.
            const dvl::ProductData* product = dvl::Catalog::product(a.product_id.toStdString());
            QVERIFY(product);
            const QString label = StoreView::slot_label(*product);
            const int px = StoreView::label_px(label, a.rect.width() - 2);
            QVERIFY2(px >= StoreView::LABEL_MIN_PX, qPrintable(label));
            const double w = QFontMetricsF(UiTheme::font(px, true)).horizontalAdvance(label);
            QVERIFY2(w <= a.rect.width() - 2, qPrintable(QString("%1 in %2").arg(label).arg(w)));
        }

        // The entrance, the counter, the cashier and the customers' walk: inside the view,
        // clear of every card and of one another.
        const QRectF entrance = StoreView::entrance_rect(at);
        const QRectF counter = StoreView::counter_rect(at);
        const QRectF cashier = StoreView::cashier_rect(at);
        const QRectF walk = StoreView::walk_rect(at);
        for (const QRectF& r : {entrance, counter, cashier, walk}) {
            QVERIFY(whole.contains(r));
            for (const QRectF& card : view->shelf_areas()) QVERIFY(!r.intersects(card));
        }
        QVERIFY(!entrance.intersects(counter));
        QVERIFY(!entrance.intersects(walk));
        QVERIFY(!walk.intersects(counter));
        QVERIFY(!walk.intersects(cashier));
        // Every customer stays in the walk, at any moment.
        for (int c = 0; c < 6; ++c) {
            for (double t = 0; t < 30; t += 0.25) {
                const QPointF p = StoreView::customer_pos(c, t, at);
                QVERIFY(walk.contains(QRectF(p - QPointF(4.2, 4.2), QSizeF(8.4, 8.4))));
            }
        }

        // The footer ends above the bottom bar.
        const QWidget* bar = screen->findChild<QWidget*>("BottomNav");
        QVERIFY(bar && bar->isVisible());
        const QRect footer = screen->footer()->geometry();
        QVERIFY2(footer.y() + footer.height() <= bar->y(),
                 qPrintable(QString("%1 over %2").arg(footer.bottom()).arg(bar->y())));
        QVERIFY(screen->rect().contains(footer));

        // The confirmation's close button stands whole on the screen.
        Sheet* layer = UiFactory::confirm(
            screen, "Сбросить прогресс?", "Это нельзя отменить.", [] {}, "Сбросить", true,
            "Остаться");
        end_frame();
        const auto* close = layer->findChild<QWidget*>("ConfirmClose");
        QVERIFY(close);
        QVERIFY(screen->rect().contains(QRect(close->mapTo(screen, QPoint(0, 0)), close->size())));
    }
};

QTEST_MAIN(StoreGeometryTest)
#include "store_geometry_test.moc"
