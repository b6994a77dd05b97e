// The competitors tab as the player meets it: the market of a new game's first morning, the
// campaign started from its button and run down day by day, its refusal without the money, and
// a saved market read leniently, down to the points of the share chart and its labels.

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <nlohmann/json.hpp>

#include "core/econ.h"
#include "game/game_state.h"
#include "services/competitor_ai.h"
#include "services/economy_manager.h"
#include "services/save_manager.h"
#include "ui/kit/kit_widgets.h"
#include "ui/kit/text.h"
#include "ui/screens/competitors_screen.h"
#include "ui/screens/market_chart.h"
#include "ui_test_support.h"

using namespace dvl::ui;
using namespace dvl::ui::test;

namespace {

QStringList texts_of(const std::vector<Chart::Label>& labels) {
    QStringList out;
    for (const Chart::Label& l : labels) out << l.text;
    return out;
}

QStringList as_list(const std::vector<QString>& texts) {
    return QStringList(texts.begin(), texts.end());
}

std::vector<QString> day_labels(int count) {
    std::vector<QString> out;
    for (int i = 1; i <= count; ++i) out.push_back(QString::number(351 + i));
    return out;
}

}  // namespace

class CompetitorsScreenTest : public QObject, public KitGame {
    Q_OBJECT

    CompetitorsScreen* screen = nullptr;

    CompetitorsScreen* open() {
        dvl::SettingsRecord s = game->state().data().settings;
        s.tutorial_seen = true;
        game->state().set_settings(s);
        router->add_default_scenes();
        router->scenes["scenes/competitors"] = [](dvl::Game& g, const QString& p) {
            return new CompetitorsScreen(g, p);
        };
        router->replace_scene("scenes/competitors");
        screen = router->screen<CompetitorsScreen>();
        end_frame();
        return screen;
    }
    // Edits the saved game and loads it back, on the device's save files.
    void load_edited_save(const std::function<void(nlohmann::json& game)>& edit) {
        QVERIFY(game->save()->save_game() && game->save()->flush());
        nlohmann::json data = dvl::SaveManager::read_json_file(game->save()->save_path());
        edit(data["game"]);
        QVERIFY(game->save()->load_data(data));
        end_frame();
    }
    void play_day() {
        game->economy().simulate_day();
        game->economy().next_day();
        end_frame();
    }

    QString label(const char* name) const {
        auto* l = screen->findChild<KitLabel*>(name);
        return l && l->isVisibleTo(screen) ? l->text() : QString("<no %1>").arg(name);
    }
    QString chip(const char* name) const {
        auto* c = screen->findChild<KitPanel*>(name);
        auto* l = c && c->isVisibleTo(screen) ? c->findChild<KitLabel*>() : nullptr;
        return l ? l->text() : QString("<no %1>").arg(name);
    }
    bool shows(const QString& text) const {
        for (QLabel* l : screen->findChildren<QLabel*>())
            if (l->text() == text && l->isVisibleTo(screen)) return true;
        return false;
    }
    static QString line_of(PaintedCard* c, const char* name) {
        const std::vector<CardText> lines = c->texts_named(name);
        return lines.empty() ? QString("<no %1>").arg(name) : lines.front().text;
    }
    QList<std::pair<QString, QColor>> toasts() const {
        QList<std::pair<QString, QColor>> out;
        for (KitPanel* t : screen->findChildren<KitPanel*>("Toast"))
            if (KitLabel* l = t->findChild<KitLabel*>()) out.push_back({l->text(), l->color()});
        return out;
    }
    void clear_toasts() {
        for (KitPanel* t : screen->findChildren<KitPanel*>("Toast")) delete t;
    }
    void scroll_to(QWidget* w) {
        QScrollArea* area = screen->scroll_area();
        const QPoint at = w->mapTo(area->widget(), w->rect().center());
        area->ensureVisible(at.x(), at.y(), 10, 80);
        end_frame();
    }
    // Scrolls the campaign's button into view and taps it where the player would.
    void tap_campaign() {
        KitButton* b = screen->campaign_button();
        QVERIFY(b);
        scroll_to(b);
        tap(router->window, centre_of(b));
        end_frame();
    }

  private Q_SLOTS:
    void init() { start_on_device(); }
    void cleanup() {
        screen = nullptr;
        stop();
    }

    // A new game holds one snapshot: a point per line at the chart's left edge and no trend;
    // the chains in id order, each with its figures, and the advice against their strategies.
    void a_new_game_shows_the_market_of_its_first_morning() {
        open();
        const double pressure = game->competitors().market_pressure();
        QCOMPARE(label("PlayerShare"), QString("12%"));
        QCOMPARE(chip("PressureChip"), QString("Давление %1%").arg(std::lround(pressure * 100)));
        QCOMPARE(chip("TrendChip"), QString("<no TrendChip>"));
        QCOMPARE(label("RivalsShare"), QString("Сети: 88%"));

        const std::vector<PaintedCard*> rivals = screen->rival_cards();
        QCOMPARE(rivals.size(), std::size_t(3));
        QStringList titles;
        for (PaintedCard* c : rivals) titles << line_of(c, "RivalTitle");
        QCOMPARE(titles, QStringList({"Дискаунт 24", "Городок", "СетьМаркет"}));
        PaintedCard* network = rivals[2];
        QCOMPARE(line_of(network, "RivalShare"), QString("33%"));
        QCOMPARE(line_of(network, "RivalAggression"), QString("Агрессия: 80%"));
        QCOMPARE(line_of(network, "RivalTemper"), QString("Очень агрессивно"));
        QCOMPARE(line_of(network, "RivalMove"), QString("Последнее действие: Скидки на молочку"));
        QVERIFY(network->texts().contains("Демпинг"));

        MarketChart* chart = screen->chart();
        QVERIFY(chart && chart->isVisibleTo(screen));
        QVERIFY(chart->height() >= 210);
        QCOMPARE(as_list(chart->day_labels()), QStringList({"1"}));
        QCOMPARE(chart->lines().size(), std::size_t(4));
        QCOMPARE(chart->lines().front().title, QString("Вы"));
        QCOMPARE(chart->lines().front().color, UiFactory::p("primary"));
        // The largest share, 0.33, takes the axis up to 40%.
        QCOMPARE(chart->max_value(), 0.4);
        QCOMPARE(texts_of(chart->y_labels()), QStringList({"0%", "10%", "20%", "30%", "40%"}));
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(chart->points(i).size(), 1);
            QCOMPARE(chart->points(i).front().x(), chart->plot_rect().left());
        }

        QStringList advice;
        for (PaintedCard* c : screen->findChildren<PaintedCard*>("AdviceCard"))
            advice << line_of(c, "AdviceTip").section(':', 0, 0);
        QCOMPARE(advice, QStringList({"Маркетинг", "Экспансия", "Демпинг"}));
        QCOMPARE(chip("CampaignChip"), QString("Готова"));

        // After the first day there are two snapshots, and the trend is told.
        play_day();
        QCOMPARE(screen->chart(), chart);
        QCOMPARE(chart->points(0).size(), 2);
        QCOMPARE(chart->points(0).back().x(), chart->plot_rect().right());
        QVERIFY(chip("TrendChip") != QString("<no TrendChip>"));
    }

    // Started from its button: paid, told once, shown running with the button shut; it runs
    // down a day at a time and the morning after its last day it is ready again.
    void the_campaign_runs_from_its_button_to_its_end() {
        open();
        KitButton* button = screen->campaign_button();
        QCOMPARE(button->text(), QString("Кампания против конкурентов — %1").arg(money(150)));
        QVERIFY(button->isEnabled());
        QVERIFY(!screen->findChild<KitProgress*>("CampaignBar"));
        tap_campaign();
        QCOMPARE(toasts().size(), 1);
        QCOMPARE(toasts().front().first, QString("Кампания запущена: +10% спроса"));
        QCOMPARE(toasts().front().second, UiTheme::tone_color("good"));
        QCOMPARE(game->state().data().money, 850.0);
        QCOMPARE(chip("CampaignChip"), QString("Активна · 2 дня"));
        QCOMPARE(label("CampaignLeft"),
                 QString("Осталось: 2 дня. Новую кампанию можно запустить после завершения."));
        auto* bar = screen->findChild<KitProgress*>("CampaignBar");
        QVERIFY(bar && bar->isVisibleTo(screen));
        QCOMPARE(bar->ratio(), 1.0);
        QVERIFY(!screen->campaign_button()->isEnabled());

        // The shut button takes no tap.
        clear_toasts();
        tap_campaign();
        QVERIFY(toasts().isEmpty());
        QCOMPARE(game->state().data().money, 850.0);

        play_day();
        QCOMPARE(chip("CampaignChip"), QString("Активна · 1 день"));
        QCOMPARE(screen->findChild<KitProgress*>("CampaignBar")->ratio(), 0.5);
        play_day();
        QCOMPARE(chip("CampaignChip"), QString("Готова"));
        QVERIFY(!screen->findChild<KitProgress*>("CampaignBar"));
        QVERIFY(screen->campaign_button()->isEnabled());
    }

    // On a small phone the caption with its price is wider than the card: it is drawn whole at
    // a smaller size, never below the kit's least button font, rather than cut before the price.
    void the_campaign_caption_fits_a_small_phone() {
        router->window.resize(360, 640);
        open();
        KitButton* button = screen->campaign_button();
        scroll_to(button);
        button->repaint();
        QCOMPARE(button->shown_text(), button->text());
        QCOMPARE(button->font().pixelSize(), 16);
        QVERIFY(button->shown_font().pixelSize() < 16 && button->shown_font().pixelSize() >= 14);
        QVERIFY(QFontMetrics(button->shown_font()).horizontalAdvance(button->text()) <=
                button->width() - 2 * button->look().margin_h);
    }

    // Without the whole price the game refuses: one bad toast of its reason, nothing paid.
    void a_campaign_without_the_money_is_refused() {
        load_edited_save([](nlohmann::json& g) { g["money"] = 149.99; });
        open();
        QVERIFY(screen->campaign_button()->isEnabled());
        tap_campaign();
        QCOMPARE(toasts().size(), 1);
        QCOMPARE(toasts().front().first, QString("Не хватает денег"));
        QCOMPARE(toasts().front().second, UiTheme::tone_color("bad"));
        QCOMPARE(game->state().data().money, 149.99);
        QCOMPARE(game->state().data().campaign_days, 0);
        QCOMPARE(chip("CampaignChip"), QString("Готова"));
    }

    // A saved market as a hand or another version may leave it: a share written as text, one
    // that is no number, one missing, one out of range; a chain without icon, colour or a known
    // strategy. The chart's points follow the lenient reading, the card and the advice their
    // fallbacks; a history without snapshots shows the chart card's empty state.
    void a_saved_market_is_read_leniently() {
        load_edited_save([](nlohmann::json& g) {
            auto& network = g["competitors"]["network"];
            network["icon"] = "";
            network["color"] = "not a colour";
            network["strategy"] = "mystery";
            network["strategy_title"] = "";
            network["last_action"] = "";
            network["share"] = 0.31;
            g["competitors"]["gorodok"]["share"] = 0.28;
            g["market_history"] = nlohmann::json::array({
                {{"day", 5}, {"player", 0.12}, {"gorodok", "0.3"}, {"discount24", "много"}},
                {{"day", 6}, {"player", 0.14}, {"gorodok", 0.29}, {"network", 2.0}},
                "not a snapshot",
                {{"day", 7},
                 {"player", 0.13},
                 {"gorodok", 0.27},
                 {"network", 0.3},
                 {"discount24", 0.25}},
            });
        });
        open();
        MarketChart* chart = screen->chart();
        QVERIFY(chart);
        QCOMPARE(as_list(chart->day_labels()), QStringList({"5", "6", "7"}));
        const double discount = game->state().data().competitors.find("discount24")->share;
        const std::vector<std::pair<QString, std::vector<double>>> expected = {
            {"Вы", {0.12, 0.14, 0.13}},
            {"Дискаунт 24", {discount, discount, 0.25}},
            {"Городок", {0.3, 0.29, 0.27}},
            {"СетьМаркет", {0.31, 1.0, 0.3}},
        };
        QCOMPARE(chart->lines().size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            QCOMPARE(chart->lines()[i].title, expected[i].first);
            QCOMPARE(chart->lines()[i].points.size(), expected[i].second.size());
            for (std::size_t k = 0; k < expected[i].second.size(); ++k)
                QVERIFY2(qFuzzyCompare(chart->lines()[i].points[k], expected[i].second[k]),
                         qPrintable(QString("%1 [%2]").arg(expected[i].first).arg(k)));
        }
        // A share of all the market puts the axis at its top.
        QCOMPARE(chart->max_value(), 1.0);
        QCOMPARE(chart->lines()[3].color, UiFactory::p("info"));
        QCOMPARE(chip("TrendChip"), QString("+1% за 3 дн."));

        PaintedCard* network = screen->rival_cards()[2];
        QCOMPARE(line_of(network, "RivalIcon"), QString("◈"));
        QCOMPARE(line_of(network, "RivalMove"), QString("Пока без заметных действий"));
        QVERIFY(network->texts().contains("Смешанная тактика"));
        QStringList advice;
        for (PaintedCard* c : screen->findChildren<PaintedCard*>("AdviceCard"))
            advice << c->texts().front();
        QCOMPARE(advice, QStringList({"Маркетинг", "Экспансия", "Своя тактика"}));

        // Were the market's list ever empty, the screen would build its own: the catalog's
        // chains in catalog order, each overlaid with what its saved record says.
        const std::vector<RivalModel> built = describe_rivals({}, game->state());
        QCOMPARE(built.size(), std::size_t(3));
        QCOMPARE(qs(built[0].id), QString("network"));
        QCOMPARE(qs(built[0].strategy), QString("mystery"));
        QCOMPARE(qs(built[0].icon), QString("▣"));
        QCOMPARE(built[0].share, 0.31);
        QCOMPARE(qs(built[1].id), QString("gorodok"));
        QCOMPARE(built[1].share, 0.28);
        QCOMPARE(qs(built[2].id), QString("discount24"));

        // A change of less than half a point is no change.
        load_edited_save([](nlohmann::json& g) {
            g["market_history"] = nlohmann::json::array(
                {{{"day", 8}, {"player", 0.12}}, {{"day", 9}, {"player", 0.1249}}});
        });
        QCOMPARE(chip("TrendChip"), QString("Без изменений"));

        load_edited_save([](nlohmann::json& g) { g["market_history"] = nlohmann::json::array(); });
        QVERIFY(!screen->chart());
        QVERIFY(shows("История рынка появится после первого игрового дня."));
        QCOMPARE(chip("TrendChip"), QString("<no TrendChip>"));
    }

    // The axis top from the largest point, and the share labels it gives.
    void the_axis_top_follows_the_largest_share_data() {
        QTest::addColumn<std::vector<double>>("points");
        QTest::addColumn<double>("top");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("all below a fifth") << std::vector<double>{0.05, 0.19} << 0.2
                                           << QStringList({"0%", "5%", "10%", "15%", "20%"});
        QTest::newRow("a third") << std::vector<double>{0.12, 0.33} << 0.4
                                 << QStringList({"0%", "10%", "20%", "30%", "40%"});
        QTest::newRow("three tenths exactly") << std::vector<double>{0.3, 0.1} << 0.3
                                              << QStringList({"0%", "8%", "15%", "23%", "30%"});
        QTest::newRow("the whole market")
            << std::vector<double>{1.0} << 1.0 << QStringList({"0%", "25%", "50%", "75%", "100%"});
    }
    void the_axis_top_follows_the_largest_share() {
        QFETCH(std::vector<double>, points);
        QFETCH(double, top);
        QFETCH(QStringList, labels);
        QCOMPARE(axis_maximum({{"Вы", true, {}, points}}), top);
        MarketChart chart(UiFactory::p("line"), UiFactory::p("text_muted"));
        chart.resize(380, 220);
        chart.set_max_value(top);
        QCOMPARE(texts_of(chart.y_labels()), labels);
    }

    // Every third day is named with the first and the last; on a narrow chart the names that
    // would touch are thinned, the first and the last kept, none drawn over another.
    void day_labels_are_thinned_never_overlapped_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("wide") << 600 << QStringList({"352", "355", "358", "361", "364", "365"});
        QTest::newRow("phone") << 300 << QStringList({"352", "355", "358", "361", "365"});
        QTest::newRow("narrow") << 100 << QStringList({"352", "358", "365"});
    }
    void day_labels_are_thinned_never_overlapped() {
        QFETCH(int, width);
        QFETCH(QStringList, shown);
        MarketChart chart(UiFactory::p("line"), UiFactory::p("text_muted"));
        chart.resize(width, 220);
        chart.set_day_labels(day_labels(14));
        chart.set_lines({{"Вы", UiFactory::p("primary"), std::vector<double>(14, 0.2)}});
        const std::vector<Chart::Label>& labels = chart.x_labels();
        QCOMPARE(texts_of(labels), shown);
        for (std::size_t i = 1; i < labels.size(); ++i)
            QVERIFY(labels[i].rect.left() >= labels[i - 1].rect.right() + Chart::LABEL_GAP);
        // The plot keeps at least the room the share labels and the day labels are given, and
        // takes a pixel or three more where the labels' own height asks for it.
        const QRectF plot = chart.plot_rect();
        QCOMPARE(plot.left(), 36.0);
        QCOMPARE(plot.right(), width - 8.0);
        QVERIFY(plot.top() >= 8 && plot.top() <= 10);
        QVERIFY(plot.bottom() <= 200 && plot.bottom() >= 196);
        for (const Chart::Label& l : labels) QVERIFY(chart.rect().contains(l.rect.toRect()));
    }

    // The colours a pressure is told in: each threshold belongs to the colour above it.
    void pressure_colours_change_at_their_thresholds() {
        QCOMPARE(qs(pressure_color_key(0.17)), QString("primary"));
        QCOMPARE(qs(pressure_color_key(0.18)), QString("warning"));
        QCOMPARE(qs(pressure_color_key(0.27)), QString("danger"));
    }
};

QTEST_MAIN(CompetitorsScreenTest)
#include "competitors_screen_test.moc"
