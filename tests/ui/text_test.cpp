// How the interface writes counts and titles inside a phrase.

#include <QTest>

#include "content/records.h"
#include "ui/kit/text.h"

using namespace dvl::ui;

// Checks the text helpers against tables of expected phrases: the noun form chosen for a count,
// and the lower-case start of a title, taken from a real supplier record, once it stands inside a
// phrase.
class TextTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // The last digit picks the form, except that a count ending in 11 or 12 takes the third: 22
    // gives "места", but 112 gives "мест". Zero takes the third form too.
    void counts_agree_with_their_number() {
        const struct {
            long long count;
            const char* places;
            const char* points;
        } cases[] = {
            {1, "1 место", "1 точка"},    {3, "3 места", "3 точки"},
            {5, "5 мест", "5 точек"},     {11, "11 мест", "11 точек"},
            {21, "21 место", "21 точка"}, {22, "22 места", "22 точки"},
            {0, "0 мест", "0 точек"},     {112, "112 мест", "112 точек"},
        };
        for (const auto& c : cases) {
            QCOMPARE(count_text(c.count, "место", "места", "мест"), QString(c.places));
            QCOMPARE(count_text(c.count, "точка", "точки", "точек"), QString(c.points));
        }
    }

    void a_title_inside_a_phrase_begins_in_lower_case() {
        const struct {
            int days;
            const char* alone;
            const char* inside;
        } cases[] = {
            {0, "В день заказа", "в день заказа"},
            {1, "На следующий день", "на следующий день"},
            {2, "Через 2 дн.", "через 2 дн."},
        };
        // The title comes from delivery_title(), so a change to its wording fails here before
        // mid_phrase() is tried.
        for (const auto& c : cases) {
            dvl::SupplierData supplier;
            supplier.delivery_days = c.days;
            const QString title = qs(supplier.delivery_title());
            QCOMPARE(title, QString(c.alone));
            QCOMPARE(mid_phrase(title), QString(c.inside));
        }
        // An empty title has no first letter to lower and must come back empty.
        QCOMPARE(mid_phrase(QString()), QString());
    }
};

QTEST_APPLESS_MAIN(TextTest)
#include "text_test.moc"
