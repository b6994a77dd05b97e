// The statistics screen as the player meets it: a new game's figures and its empty state, the
// chart and the table filled by played days and kept in place as days go on, the chart's
// values and axis from histories of every shape a save can hold, the table's cells in their
// colours, and the second settings button.

#include <QTest>
#include <functional>
#include <nlohmann/json.hpp>

#include "core/econ.h"
#include "game/game_state.h"
#include "services/economy_manager.h"
#include "services/save_manager.h"
#include "ui/kit/kit_widgets.h"
#include "ui/screens/stats_screen.h"
#include "ui_test_support.h"

using namespace dvl::ui;
using namespace dvl::ui::test;
using nlohmann::json;

namespace {

// Expected amounts go through Econ::format_money instead of being spelled out, so the checks pin
// down which number is shown and not how money is written.
QString money_text(double value) {
    return QString::fromStdString(dvl::Econ::format_money(value));
}

// Drops the colours and keeps the order, so a whole column can be compared with a plain list in
// one QCOMPARE.
std::vector<QString> texts(const std::vector<CardText>& lines) {
    std::vector<QString> out;
    for (const CardText& l : lines) out.push_back(l.text);
    return out;
}

}  // namespace

// Each test opens the screen on a fresh game, changes that game by playing days or by loading an
// edited save, and then reads back what the screen shows. The reading helpers go through the
// shared screen pointer, so open_stats must run before any of them. Headline figures are read from
// labels, while the chart title and table cells are read as named texts of painted cards.
class StatsScreenTest : public QObject, public KitGame {
    Q_OBJECT

    StatsScreen* screen = nullptr;

    // The stats entry is assigned after add_default_scenes, so this factory is the one in place
    // when replace_scene asks for the path. The typed pointer is fetched only after the scene has
    // been replaced.
    void open_stats() {
        router->add_default_scenes();
        router->scenes["scenes/stats"] = [](dvl::Game& g, const QString& p) {
            return new StatsScreen(g, p);
        };
        router->replace_scene("scenes/stats");
        screen = router->screen<StatsScreen>();
        end_frame();
    }
    // Edits the saved game and loads it back, on the device's save files.
    void load_edited_save(const std::function<void(json& game)>& edit) {
        // The save is flushed before the file is read back, so the edit starts from what the
        // running game has just written. QVERIFY leaves by a bare return, which is why this helper
        // and play_days return void.
        QVERIFY(game->save()->save_game() && game->save()->flush());
        json data = dvl::SaveManager::read_json_file(game->save()->save_path());
        // The callback receives the game object by reference. Assigning to one of its keys
        // replaces that block whole and leaves the rest of the save as the game wrote it.
        edit(data["game"]);
        QVERIFY(game->save()->load_data(data));
        end_frame();
    }
    // Each day takes both calls in this order: simulate_day must yield a result before next_day
    // moves on. The frame is ended once after the last day, not after each one.
    void play_days(int days) {
        for (int i = 0; i < days; ++i) {
            QVERIFY(game->economy().simulate_day().has_value());
            QVERIFY(game->economy().next_day().ok);
        }
        end_frame();
    }
    // A missing caption comes back as a marked text, so the comparison fails with the caption in
    // its message instead of following a null label.
    QString figure(const char* caption) const {
        KitLabel* l = screen->figure(caption);
        return l ? l->text() : QString("<no %1>").arg(caption);
    }
    // The two marker texts tell a missing chart head from a head that paints no title.
    QString chart_title() const {
        if (!screen->chart_head()) return "<no chart>";
        const auto lines = screen->chart_head()->texts_named("StatsChartTitle");
        return lines.empty() ? QString("<no title>") : lines.front().text;
    }
    // The text must match exactly. isVisibleTo asks whether the label or a parent below the screen
    // is hidden, so a hidden label does not count, while one merely scrolled out of view does.
    bool shows(const QString& text) const {
        for (QLabel* l : screen->findChildren<QLabel*>())
            if (l->text() == text && l->isVisibleTo(screen)) return true;
        return false;
    }
    // Gives one entry for each text painted under the name. Without a table the list is empty, so
    // front() needs a check first that the table exists.
    std::vector<QString> column(const char* name) const {
        return screen->table() ? texts(screen->table()->texts_named(name)) : std::vector<QString>{};
    }

  private Q_SLOTS:
    void init() { start_on_device(); }
    // The pointer is dropped before stop(), so it cannot outlast the screen it points to.
    void cleanup() {
        screen = nullptr;
        stop();
    }

    // Before the first day every figure is zero, the empty state stands in for the chart and
    // the table, and the settings button below leads to the settings and back here.
    void a_new_game_shows_zeros_and_the_empty_state() {
        open_stats();
        QCOMPARE(screen->subtitle_label()->text(), QString("Отчёты и динамика магазина"));
        QCOMPARE(figure("Выручка всего"), money_text(0));
        QCOMPARE(figure("Прибыль"), money_text(0));
        // A zero profit has the primary colour in this figure, whereas a zero in the table's
        // profit column is dimmed.
        QCOMPARE(label_color(screen->figure("Прибыль")), UiTheme::color("primary"));
        QCOMPARE(figure("Дней в игре"), QString("0 дней"));
        QCOMPARE(figure("Средний чек"), money_text(0));
        QCOMPARE(figure("Просрочка"), money_text(0));
        QCOMPARE(label_color(screen->figure("Просрочка")), UiTheme::color("text_dim"));
        QCOMPARE(figure("Просмотры рекламы"), QString("0"));
        QCOMPARE(figure("Выручка в день"), money_text(0));
        QCOMPARE(figure("Покупатели"), QString("0"));
        QVERIFY(
            shows("Завершите первый игровой день — здесь появятся выручка, прибыль и "
                  "средний чек."));
        QVERIFY(!screen->chart());
        QVERIFY(!screen->table());
        QVERIFY(!shows("Выручка и прибыль"));

        KitButton* settings = screen->settings_button();
        QVERIFY(settings && settings->isVisibleTo(screen));
        QCOMPARE(settings->text(), QString("Настройки"));
        QVERIFY(settings->minimumHeight() >= 54);
        // The tap is sent to a point in the window, so the button has to be scrolled into view and
        // the frame ended before its centre is taken.
        screen->scroll_area()->ensureWidgetVisible(settings);
        end_frame();
        tap(router->window, centre_of(settings));
        end_frame();
        QCOMPARE(router->current_path(), QString("scenes/settings"));
        // The way back is checked through the scene path stored in the game state; the test does
        // not press back itself.
        QCOMPARE(QString::fromStdString(game->state().data().return_scene),
                 QString("scenes/stats"));
    }

    // Played days replace the empty state by the chart and the table: twelve days chart all
    // twelve and list the last ten, newest first. A further day moves them on in place.
    void played_days_fill_the_chart_and_the_table() {
        open_stats();
        play_days(12);
        const dvl::StatsTotals& stats = game->state().data().stats;
        QVERIFY(
            !shows("Завершите первый игровой день — здесь появятся выручка, прибыль и "
                   "средний чек."));
        QVERIFY(screen->chart() && screen->table());
        QCOMPARE(chart_title(), QString("Последние 12 дней"));
        QCOMPARE(screen->chart()->count(), 12);
        // The history runs from oldest to newest and the chart keeps that order, so front matches
        // front. The table is reversed: its first row is compared with history.back().
        QCOMPARE(screen->chart()->revenue().front(), stats.history.front().revenue);
        QCOMPARE(column("StatsDay"),
                 (std::vector<QString>{"12", "11", "10", "9", "8", "7", "6", "5", "4", "3"}));
        QCOMPARE(column("StatsRevenue").front(), money_text(stats.history.back().revenue));
        QCOMPARE(column("StatsCustomers").front(), QString::number(stats.history.back().customers));
        // The day cycle records the reputation each day ends with.
        QCOMPARE(column("StatsReputation").front(),
                 QString::number(std::lround(game->state().data().reputation)));
        QCOMPARE(figure("Дней в игре"), QString("12 дней"));
        QCOMPARE(figure("Покупатели"), QString::number(stats.total_customers));
        // The average is total revenue over total customers, not a mean of the daily averages.
        QCOMPARE(figure("Средний чек"), money_text(stats.total_revenue / stats.total_customers));

        // The addresses are kept across the next day: finding the same ones afterwards shows that
        // the widgets were refilled, not built again.
        RevenueChart* chart = screen->chart();
        PaintedCard* table = screen->table();
        play_days(1);
        QCOMPARE(screen->chart(), chart);
        QCOMPARE(screen->table(), table);
        QCOMPARE(chart_title(), QString("Последние 13 дней"));
        QCOMPARE(column("StatsDay").front(), QString("13"));
        // Day 13 enters at the top while the row count stays at the limit, so the oldest row has
        // dropped out. The cast gives QCOMPARE two operands of the same type.
        QCOMPARE(int(column("StatsDay").size()), TABLE_DAYS);
    }

    // The chart's values and axis from the history a save holds, whatever its shape.
    void chart_properties_follow_the_history_data() {
        QTest::addColumn<QString>("history");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");  // revenue/profit/label of the first charted day
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");

        // Builds n equal days numbered from first_day and dumps them to text, since the history
        // column is a string that the test parses again.
        auto days = [](int n, int first_day, double revenue, double profit) {
            json list = json::array();
            for (int i = 0; i < n; ++i)
                list.push_back({{"day", first_day + i}, {"revenue", revenue}, {"profit", profit}});
            return QString::fromStdString(list.dump());
        };
        // For rows with a count of 0 the axis ends are only fillers, because the test returns
        // before it compares them.
        QTest::newRow("empty") << "[]" << 0 << "" << 0.0 << 1.0;
        QTest::newRow("no list") << R"({"day": 3})" << 0 << "" << 0.0 << 1.0;
        // The axis includes zero and ends on a round number beyond the data: 1234 gives a top of
        // 1500, and 820 in the next row gives 1000.
        QTest::newRow("one day") << days(1, 1, 1234, 300) << 1 << "1234/300/1" << 0.0 << 1500.0;
        QTest::newRow("30 days") << days(30, 5, 820, 90) << 30 << "820/90/5" << 0.0 << 1000.0;
        // A loss pulls the lower end below zero, also to a round number: -200 gives -500, while
        // the top stays at 1500.
        QTest::newRow("negative profit") << R"([{"day": 1, "revenue": 1234, "profit": -200}])" << 1
                                         << "1234/-200/1" << -500.0 << 1500.0;
        // Absent revenue and profit read as 0, and the axis still spans 0 to 1, so its height is
        // not zero.
        QTest::newRow("all zero") << R"([{"day": 1}])" << 1 << "0/0/1" << 0.0 << 1.0;
        // The four entries that are not objects are dropped, which leaves 2. Numbers held as
        // strings are read, so "4" and "250.5" count, while "x" becomes 0. The largest value,
        // 250.5, puts the top at 300.
        QTest::newRow("bad entries skipped")
            << R"(["junk", 5, null, [1, 2], {"day": "4", "revenue": "250.5", "profit": "x",
                  "customers": -3}, {"revenue": 80}])"
            << 2 << "250.5/0/4" << 0.0 << 300.0;
    }
    void chart_properties_follow_the_history() {
        QFETCH(QString, history);
        QFETCH(int, count);
        QFETCH(QString, first);
        QFETCH(double, low);
        QFETCH(double, high);
        // The screen opens on the new game first, so the loaded history has to reach a screen that
        // is already showing its empty state.
        open_stats();
        load_edited_save([&](json& g) {
            g["stats"] = {{"history", json::parse(history.toStdString())}};
        });
        RevenueChart* chart = screen->chart();
        if (count == 0) {
            QVERIFY(!chart);
            QVERIFY(
                shows("Завершите первый игровой день — здесь появятся выручка, прибыль и "
                      "средний чек."));
            return;
        }
        QVERIFY(chart);
        QCOMPARE(chart->count(), count);
        QCOMPARE(int(chart->revenue().size()), count);
        QCOMPARE(int(chart->profit().size()), count);
        QCOMPARE(int(chart->labels().size()), count);
        // Three values are joined into one string to fit a single data column; arg() writes 1234
        // without decimals and 250.5 with its fraction.
        QCOMPARE(QString("%1/%2/%3")
                     .arg(chart->revenue().front())
                     .arg(chart->profit().front())
                     .arg(chart->labels().front()),
                 first);
        QCOMPARE(chart->min_value(), low);
        QCOMPARE(chart->max_value(), high);
        QCOMPARE(chart_title(), QString("Последние %1").arg(StatsScreen::_days_text(count)));
        // Without totals of their own, the figures add up the history.
        QCOMPARE(figure("Дней в игре"), StatsScreen::_days_text(count));
        // The total is expected in the compact money format, unlike the table's cells. For the row
        // with bad entries it is 250.5 + 80 = 330.5.
        double revenue = 0.0;
        for (double r : chart->revenue()) revenue += r;
        QCOMPARE(figure("Выручка всего"),
                 QString::fromStdString(dvl::Econ::format_compact_money(revenue)));
    }

    // Each row's profit and reputation in their colours; a day with no customers and no day
    // number of its own still reads as 0.
    void table_cells_read_in_their_colours() {
        open_stats();
        load_edited_save([](json& g) {
            // The six days give reputation in different forms: a closing value as number or
            // string, a change as number or string, a change of zero, and rep_after. The expected
            // lists below run from day 6 back to day 1.
            g["stats"] = {{"history", json::array({
                                          {{"day", 1}, {"profit", 250}, {"reputation", 61.4}},
                                          {{"day", 2}, {"profit", 0}, {"reputation", "57.2"}},
                                          {{"day", 3}, {"profit", -80}, {"rep_delta", 2.2}},
                                          {{"day", 4}, {"profit", 0.4}, {"rep_delta", "-3"}},
                                          {{"day", 5}, {"rep_delta", 0}},
                                          {{"day", 6}, {"rep_after", 70}},
                                      })},
                          {"total_spoilage", 40},
                          {"ads_watched", 3}};
        });
        const PaintedCard* table = screen->table();
        QVERIFY(table);
        // Walks the same named texts as column(), so a colour and a text at the same index belong
        // to the same cell.
        auto colors = [&](const char* name) {
            std::vector<QColor> out;
            for (const CardText& t : table->texts_named(name)) out.push_back(t.color);
            return out;
        };
        const QColor text = UiTheme::color("text");
        const QColor dim = UiTheme::color("text_dim");
        const QColor primary = UiTheme::color("primary");
        const QColor danger = UiTheme::color("danger");
        // Sign and colour follow the raw profit, not the rounded text: day 4 earned 0.4, which
        // reads as zero money but still gets a plus and the primary colour. Days 5 and 6 have no
        // profit and read as a dimmed 0.
        QCOMPARE(column("StatsProfit"),
                 (std::vector<QString>{money_text(0), money_text(0), "+" + money_text(0),
                                       money_text(-80), money_text(0), "+" + money_text(250)}));
        QCOMPARE(colors("StatsProfit"),
                 (std::vector<QColor>{dim, dim, primary, danger, dim, primary}));
        // A closing value is shown rounded and without a sign, so 57.2 reads 57. A bare change
        // carries its sign, so 2.2 reads +2, and a change of zero becomes a dash.
        QCOMPARE(column("StatsReputation"),
                 (std::vector<QString>{"70", "—", "-3", "+2", "57", "61"}));
        QCOMPARE(colors("StatsReputation"),
                 (std::vector<QColor>{text, dim, danger, primary, danger, text}));
        QCOMPARE(figure("Просрочка"), money_text(40));
        // The spoilage figure, dimmed at zero in a new game, takes the danger colour once there is
        // an amount.
        QCOMPARE(label_color(screen->figure("Просрочка")), danger);
        QCOMPARE(figure("Просмотры рекламы"), QString("3"));
    }
};

QTEST_MAIN(StatsScreenTest)
#include "stats_screen_test.moc"
