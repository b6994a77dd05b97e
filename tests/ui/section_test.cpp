// section(): a header over the items, or over the empty state when there are none.

#include <QTest>

#include "ui/kit/section.h"
#include "ui_test_support.h"

using namespace dvl::ui;
using namespace dvl::ui::test;

namespace {

// The texts of the section's labels, top to bottom.
QStringList texts(QWidget& host) {
    // findChildren follows the object tree, not the screen, so the labels are sorted by height.
    // Each position is mapped to the host first, because labels with different parents have y
    // values in different coordinate systems.
    QList<KitLabel*> labels = host.findChildren<KitLabel*>();
    std::sort(labels.begin(), labels.end(), [&host](KitLabel* a, KitLabel* b) {
        return a->mapTo(&host, QPoint()).y() < b->mapTo(&host, QPoint()).y();
    });
    QStringList out;
    for (KitLabel* l : labels) out << l->text();
    return out;
}

}  // namespace

class SectionTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void items_or_the_empty_state() {
        for (bool with_items : {true, false}) {
            QWidget host;
            std::vector<QWidget*> items;
            if (with_items) {
                items = {UiFactory::label("Молочный двор"), UiFactory::label("Оптовик")};
            }
            host.setLayout(section("Договоры", items, {"Каталог поставщиков пуст.", "▤"}));
            // texts() sorts by position, so the layout has to have run before it is called: the
            // host gets its size, is shown and finishes a frame.
            host.resize(PHONE_W, 400);
            host.show();
            end_frame();
            if (with_items) {
                QCOMPARE(texts(host), (QStringList{"Договоры", "Молочный двор", "Оптовик"}));
                QVERIFY(!host.findChild<QWidget*>("SectionEmpty"));
            } else {
                // The empty state is passed as text then icon, but the icon stands above the text.
                QCOMPARE(texts(host), (QStringList{"Договоры", "▤", "Каталог поставщиков пуст."}));
                QVERIFY(host.findChild<QWidget*>("SectionEmpty"));
            }
        }
    }
};

QTEST_MAIN(SectionTest)
#include "section_test.moc"
