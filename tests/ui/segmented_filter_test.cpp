// The segmented filter: one option selected, kept by id across new option lists.

#include <QSignalSpy>
#include <QTest>
#include <algorithm>

#include "ui/kit/segmented_filter.h"
#include "ui_test_support.h"

using namespace dvl::ui;
using namespace dvl::ui::test;

namespace {

std::vector<SegmentedFilter::Option> branches() {
    return {{"", "Все"},
            {"assortment", "◆ Ассортимент"},
            {"equipment", "◆ Оборудование"},
            {"marketing", "◆ Маркетинг"},
            {"operations", "◆ Операции"}};
}

}  // namespace

class SegmentedFilterTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    SegmentedFilter* filter = nullptr;

    // Reads the selection from the button styles rather than from current(), so the two can be
    // checked against each other. The brackets make the empty id visible: it gives "[]", while no
    // highlighted button gives an empty string and two would give two pairs.
    QString selected_by_look() const {
        QString out;
        for (const auto& o : filter->options())
            if (filter->button(o.id)->variant() == "PrimaryButton") out += "[" + o.id + "]";
        return out;
    }

  private Q_SLOTS:
    void init() {
        window = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(window.get());
        filter = new SegmentedFilter(2);
        column->addWidget(filter);
        filter->set_options(branches());
        window->resize(PHONE_W, 300);
        window->show();
        end_frame();
    }
    // The filter is a child of the window through its layout and goes with it; the raw pointer
    // must not be used until init() sets it again.
    void cleanup() { window.reset(); }

    void a_tap_selects_and_the_selected_one_stays() {
        // An empty current() is a real selection here, since the first option has the empty id.
        // Only the "[]" of the next check tells it from nothing being selected.
        QCOMPARE(filter->current(), QString());
        QCOMPARE(selected_by_look(), QString("[]"));
        QSignalSpy spy(filter, &SegmentedFilter::current_changed);
        QTest::mouseClick(filter->button("marketing"), Qt::LeftButton);
        QCOMPARE(filter->current(), QString("marketing"));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QString("marketing"));
        QCOMPARE(selected_by_look(), QString("[marketing]"));
        QVERIFY(filter->button("marketing")->isChecked());
        QVERIFY(!filter->button("")->isChecked());
        // Tapping the selected option again changes nothing.
        QTest::mouseClick(filter->button("marketing"), Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        QVERIFY(filter->button("marketing")->isChecked());
        QCOMPARE(selected_by_look(), QString("[marketing]"));
        for (const auto& o : filter->options()) {
            QCOMPARE(filter->button(o.id)->focusPolicy(), Qt::NoFocus);
            QVERIFY(filter->button(o.id)->height() >= 48);
        }
    }

    void new_options_keep_the_selection_by_id() {
        // Selected before the spy exists, so the counts below hold only what the new option lists
        // cause.
        filter->set_current("equipment");
        QSignalSpy spy(filter, &SegmentedFilter::current_changed);
        // Reordered and retitled: the same id is still the selection, with nothing to tell.
        std::vector<SegmentedFilter::Option> shuffled = branches();
        std::reverse(shuffled.begin(), shuffled.end());
        shuffled[1].title = "⚙ Оборудование";
        filter->set_options(shuffled);
        QCOMPARE(filter->current(), QString("equipment"));
        QCOMPARE(spy.count(), 0);
        QCOMPARE(selected_by_look(), QString("[equipment]"));

        // Taken away: the first option is selected, and the owner hears of it.
        filter->set_options({{"marketing", "Маркетинг"}, {"operations", "Операции"}});
        QCOMPARE(filter->current(), QString("marketing"));
        QCOMPARE(spy.count(), 1);
        // An id not offered is ignored.
        filter->set_current("equipment");
        QCOMPARE(filter->current(), QString("marketing"));
        // An empty list leaves nothing to fall back on, so the selection becomes the empty string.
        // That is the second signal; the ignored id before it added none.
        filter->set_options({});
        QCOMPARE(filter->current(), QString());
        QCOMPARE(spy.count(), 2);
    }

    void options_fill_the_columns_row_by_row() {
        end_frame();
        // With two columns the first two options share the top row and the third starts the next
        // one. The third is as wide as the first because both stand in the same column.
        const QRect all = filter->button("")->geometry();
        const QRect second = filter->button("assortment")->geometry();
        const QRect third = filter->button("equipment")->geometry();
        QCOMPARE(second.top(), all.top());
        QVERIFY(second.left() > all.right());
        QVERIFY(third.top() > all.bottom());
        QCOMPARE(third.width(), all.width());
    }
};

QTEST_MAIN(SegmentedFilterTest)
#include "segmented_filter_test.moc"
