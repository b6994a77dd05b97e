// The day report card, its rewarded bonuses, "Продолжить" and the interstitial that may follow,
// on a small host screen that plays the store screen's part: it opens the day from a footer
// button and asks the flow for the automatic display at the end of each refresh.

#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "../support/fake_ad_sdk.h"
#include "app/game_start.h"
#include "app/qt_platform.h"
#include "core/econ.h"
#include "game/game_state.h"
#include "services/ad_manager.h"
#include "services/economy_manager.h"
#include "services/game.h"
#include "services/supplier_manager.h"
#include "ui/kit/kit_widgets.h"
#include "ui/kit/ui_factory.h"
#include "ui/screens/day_report.h"
#include "ui_test_support.h"

// Checks the day's report at two levels: describe_report() gets hand-made figures and its text is
// compared word for word, while the other tests tap through a live game and compare the widgets
// with the economy's own report. The live tests open the host scene first and the day second,
// since card() and card_button() give null until a report is up. Work that a tap puts off is
// settled by end_frame(), and adverts are waited for by polling the ad manager's busy flags.
// Declaring DayReport as a metatype lets it be a column of a QtTest data table.
Q_DECLARE_METATYPE(dvl::DayReport)

using namespace dvl;
using namespace dvl::ui;
using namespace dvl::ui::test;

namespace {

const QString STORE = "scenes/store";
const QString OTHER = "scenes/stats";
// U+2212, the sign used in the expected money texts. The reputation chip is expected with the
// plain ASCII hyphen, as in "-0.5", so the two must not be mixed.
const QString MINUS = QString(QChar(0x2212));

// The store screen's part in the flow: a footer button that opens the day and shows the report
// at once, and the automatic display at the end of every refresh.
class ReportHost : public BaseScreen {
  public:
    ReportHost(dvl::Game& game, const QString& path) : BaseScreen(game, path), flow(game, this) {}

    QString get_nav_id() const override { return "store"; }
    bool has_header() const override { return false; }
    void build_content(QVBoxLayout* content) override {
        KitButton* open = UiFactory::button("Открыть день", "primary", 56, 20);
        open->setObjectName("OpenDay");
        // With the host as context object the connection ends when the host is destroyed. If
        // simulate_day() returns false no report is shown, and a test then stops at its check for
        // the card.
        QObject::connect(open, &QPushButton::clicked, this, [this] {
            if (game().economy().simulate_day()) flow.show_report();
        });
        content->addWidget(open);
    }
    void refresh() override {
        // Counted so that a test can prove refreshes really happened before it claims that they
        // changed nothing.
        ++refreshes;
        flow.after_refresh();
    }

    // As a member the flow is destroyed before the QWidget base deletes its remaining children, so
    // it is already gone when an open card goes down with the screen.
    DayReportFlow flow;
    int refreshes = 0;
};

// Goes through the game's own formatter, so expectations taken from a played day follow its
// rounding and spacing.
QString money(double v) {
    return QString::fromStdString(Econ::format_money(v));
}
QString signed_money(double v) {
    return QString::fromStdString(Econ::format_signed(v));
}

QLabel* chip_label(QWidget* chip) {
    return chip ? chip->findChild<QLabel*>() : nullptr;
}

// Captions of the card's money rows in the order shown; "—" for the divider.
QStringList shown_rows(QWidget* card) {
    // Gives an empty list when there is no card or it has no "ReportRows" page, so a missing card
    // shows up as a mismatch of captions.
    QStringList rows;
    QWidget* page = card ? card->findChild<QWidget*>("ReportRows") : nullptr;
    if (!page) return rows;
    QLayout* column = page->layout();
    for (int i = 0; i < column->count(); ++i) {
        QLayoutItem* item = column->itemAt(i);
        // The divider sits in the column as a plain widget while the money rows are nested
        // layouts. It is noted here, and the layout check below then skips it.
        if (QWidget* w = item->widget(); w && w->objectName() == "ReportDivider") rows << "—";
        QLayout* row = item->layout();
        if (!row || row->count() < 1) continue;
        auto* key = qobject_cast<QLabel*>(row->itemAt(0)->widget());
        // Only keys named "ReportKey" count, so a row keyed by another name, such as
        // "ReportBestKey", would stay out of the list.
        if (key && key->objectName() == "ReportKey") rows << key->text();
    }
    return rows;
}

// The value label beside a caption of the card.
QLabel* row_value(QWidget* card, const QString& caption) {
    QWidget* page = card->findChild<QWidget*>("ReportRows");
    QLayout* column = page->layout();
    for (int i = 0; i < column->count(); ++i) {
        QLayout* row = column->itemAt(i)->layout();
        if (!row || row->count() < 2) continue;
        auto* key = qobject_cast<QLabel*>(row->itemAt(0)->widget());
        if (key && key->text() == caption) return qobject_cast<QLabel*>(row->itemAt(1)->widget());
    }
    return nullptr;
}

struct Toast {
    QString text;
    QColor color;
};
// The list follows the order of the child widgets. Callers count entries, or read the last one as
// the newest message.
std::vector<Toast> toasts(QWidget* screen) {
    std::vector<Toast> found;
    for (KitPanel* box : screen->findChildren<KitPanel*>("Toast")) {
        if (QLabel* l = box->findChild<QLabel*>()) found.push_back({l->text(), label_color(l)});
    }
    return found;
}

// Modal layers of that name directly over the screen.
int layers(QWidget* screen, const QString& name) {
    // Counting direct children only keeps widgets nested inside a layer out of the number. A count
    // of 2 would mean that an old card was left under its replacement.
    return static_cast<int>(
        screen->findChildren<QWidget*>(name, Qt::FindDirectChildrenOnly).size());
}

}  // namespace

// QObject has to be the first base for moc. KitGame brings the game, the router and the device
// that the helpers below work on, along with the calls that start and stop them.
class DayReportTest : public QObject, public KitGame {
    Q_OBJECT

    ReportHost* host() const { return router ? router->screen<ReportHost>() : nullptr; }
    // Asked afresh on each call, because a granted reward replaces the card. A pointer kept across
    // wait_for_video() may be dangling, which is why one test holds the card in a QPointer.
    QWidget* card() const { return host() ? host()->flow.report_card() : nullptr; }
    QWidget* interstitial() const { return host() ? host()->flow.interstitial_card() : nullptr; }
    // Null means either that the button is absent or that there is no card, so tests check card()
    // before reading a missing button as "not offered".
    KitButton* card_button(const char* name) const {
        return card() ? card()->findChild<KitButton*>(name) : nullptr;
    }

    void open_host() {
        router->add_default_scenes();
        // Assigned after the default scenes are added, because those have a store scene of their
        // own under this path and would otherwise win.
        router->scenes[STORE] = [](dvl::Game& g, const QString& p) { return new ReportHost(g, p); };
        QVERIFY(router->replace_scene(STORE));
        // The first refresh runs here and calls after_refresh(). For a game resumed in its report
        // phase the card is therefore already up when open_host() returns.
        end_frame();
    }
    // A failed QVERIFY in a helper only returns from the helper. The failure is recorded, but the
    // calling test carries on with its next line.
    void press(QWidget* w) {
        QVERIFY(w);
        QVERIFY(w->isVisible());
        // The tap goes to the window at the widget's centre, not to the widget itself, so a layer
        // lying on top receives it. isVisible() stays true for a covered widget, which lets a test
        // press a tab beneath the card.
        tap(router->window, centre_of(w));
    }
    // The footer button, then the end of the frame (refresh, autosave).
    void open_day() {
        press(host()->findChild<KitButton*>("OpenDay"));
        end_frame();
    }
    // Returns a copy, so a test can keep the day's figures while bonuses are paid and the day
    // moves on. A report must exist, because the pointer is dereferenced unchecked.
    DayReport report() const { return *game->economy().current_report(); }
    // Waits for the stub video; the card is rebuilt at the end of the frame after it.
    void wait_for_video() {
        // The delay is in seconds and the timeout in milliseconds, hence the factor of 1000. Two
        // more seconds leave room for a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(!game->ads()->is_rewarded_busy(),
                                 int(Econ::REWARDED_STUB_DELAY * 1000) + 2000);
        end_frame();
    }
    // Plays days until one spoils stock: bread bought far beyond what sells before it expires.
    void play_to_spoilage_day() {
        QVERIFY(game->suppliers().quick_order("bread", 120).ok);
        for (int i = 0; i < 10; ++i) {
            open_day();
            // Returns with the card of the spoiled day still open, which is what the caller goes
            // on to examine.
            if (report().spoilage > 0.0) return;
            press(card_button("ReportContinue"));
            end_frame();
            // On some days an interstitial follows the report. It has to be waited out and closed,
            // because it covers the footer button that the next open_day() taps.
            if (interstitial()) {
                QTRY_VERIFY_WITH_TIMEOUT(interstitial()->findChild<KitButton*>()->isEnabled(),
                                         4000);
                press(interstitial()->findChild<KitButton*>("InterstitialContinue"));
                // The layer can be gone while the ad manager still counts the interstitial as
                // running, so the next day waits for the manager as well.
                QTRY_VERIFY_WITH_TIMEOUT(!game->ads()->is_interstitial_busy(), 4000);
                end_frame();
            }
        }
        QFAIL("no day with spoilage in ten days");
    }

    // A device whose advertising SDK the test scripts; kept until the game is gone.
    std::unique_ptr<FakeAdSdk> sdk_;
    // Optional because it is filled only by the tests that script an SDK. It lives in the fixture,
    // since the game is built from this object and must not outlast it.
    std::optional<Platform> sdk_platform_;
    // Replaces the game that init() started. The order matters: the fake SDK needs the new
    // device's scheduler, and the platform must carry the SDK before the Game is built from it.
    FakeAdSdk& start_with_sdk() {
        stop();
        data_dir = std::make_unique<QTemporaryDir>();
        device = std::make_unique<app::QtPlatform>(data_dir->path().toStdString());
        sdk_ = std::make_unique<FakeAdSdk>(device->scheduler());
        sdk_platform_.emplace(device->platform());
        sdk_platform_->ad_sdk = sdk_.get();
        game = std::make_unique<dvl::Game>(*sdk_platform_);
        router = std::make_unique<TestRouter>(*game);
        return *sdk_;
    }

  private Q_SLOTS:
    void init() { start_on_device(); }
    // QtTest runs this after a failed test too. The game goes first, then the platform it was
    // built from, then the SDK that the platform points to; another order would leave a live
    // object with a dangling pointer.
    void cleanup() {
        stop();
        sdk_platform_.reset();
        sdk_.reset();
    }

    // The card's words and colours for given figures; a table of reports that play cannot
    // produce on demand.
    void describes_the_report_data();
    void describes_the_report();
    void describes_chips_title_and_best_sellers();

    void plain_day_covers_the_screen_with_rows_one_to_five_and_the_result();
    void spoiled_day_offers_both_bonuses_until_both_are_used();
    void revenue_bonus_rebuilds_the_card_without_it_and_pays_the_revenue();
    void refused_or_missing_adverts_give_the_button_back();
    void failed_advert_says_so_and_gives_the_button_back();
    void interstitial_comes_on_day_two_then_every_third_day();
    void report_shows_itself_once_per_visit_and_after_a_restart();
    void late_answers_after_leaving_touch_nothing();
};

// Each row varies a few fields of one base report. Captions and values pair up by position, so the
// divider needs its own entry in both lists: "—" as caption and an empty value.
void DayReportTest::describes_the_report_data() {
    QTest::addColumn<DayReport>("report");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("values");
    // The explanation's closing words, empty when there is none.
    QTest::addColumn<QString>("capital");
    QTest::addColumn<QString>("profit_key");

    // These captions are expected in every row of the table. The optional lines for branches,
    // spoilage and events are expected between head and tail.
    const QStringList head{"Выручка", "Себестоимость товара", "Аренда и свет", "Зарплаты", "Налог"};
    const QStringList tail{"—", "Прибыль (учётная)", "Касса за день"};

    // The figures add up: 120 less 30 + 12 for rent and utilities, 40 for salaries and 7 for tax
    // leaves 31. With no stock used, cash equals profit and no explanation is expected.
    DayReport plain;
    plain.revenue = 120;
    plain.rent = 30;
    plain.utilities = 12;
    plain.salaries = 40;
    plain.tax = 7;
    plain.profit = 31;
    plain.cash_flow = 31;
    QTest::newRow("plain day, no stock used")
        << plain << head + tail << QStringList{"120 ₽",        MINUS + "0 ₽", MINUS + "42 ₽",
                                               MINUS + "40 ₽", MINUS + "7 ₽", "",
                                               "+31 ₽",        "+31 ₽"}
        << QString() << QString("primary");

    DayReport everything = plain;
    everything.branches = 2;
    everything.branch_revenue = 300;
    everything.branch_opex = 90;
    everything.spoilage = 14;
    everything.event_loss = 25;
    // Profit and cash flow are taken from the report as given, not summed from the lines: these
    // lines would come to 202, yet the text must say −12 and −3. A negative profit also changes
    // the colour key and the verb in the explanation.
    everything.profit = -12;
    everything.cash_flow = -3;
    QTest::newRow("branches, spoilage and an event")
        << everything
        << head + QStringList{"Филиалы (2)", "Списание просрочки", "Потери по событию"} + tail
        << QStringList{"120 ₽",        MINUS + "0 ₽",  MINUS + "42 ₽",
                       MINUS + "40 ₽", MINUS + "7 ₽",  "+300 ₽ · " + MINUS + "90 ₽",
                       MINUS + "14 ₽", MINUS + "25 ₽", "",
                       MINUS + "12 ₽", MINUS + "3 ₽"}
        << "изменился на " + MINUS + "12 ₽" << QString("danger");

    DayReport branch_income = plain;
    // Branch income alone is enough to bring up the branch line, even with a count of 0. The
    // missing costs then read as −0 ₽.
    branch_income.branch_revenue = 50;
    QTest::newRow("branch income without a branch count")
        << branch_income << head + QStringList{"Филиалы (0)"} + tail
        << QStringList{"120 ₽",
                       MINUS + "0 ₽",
                       MINUS + "42 ₽",
                       MINUS + "40 ₽",
                       MINUS + "7 ₽",
                       "+50 ₽ · " + MINUS + "0 ₽",
                       "",
                       "+31 ₽",
                       "+31 ₽"}
        << QString() << QString("primary");

    DayReport small = plain;
    // 0.04 + 0.02 makes 0.06 of stock, just over the limit of 0.05, so the explanation appears.
    // The spoilage line appears as well, although 0.02 rounds to −0 ₽: the line depends on the raw
    // amount, not on the rounded one.
    small.cogs = 0.04;
    small.spoilage = 0.02;
    QTest::newRow("six kopecks of stock explain themselves")
        << small << head + QStringList{"Списание просрочки"} + tail << QStringList{"120 ₽",
                                                                                   MINUS + "0 ₽",
                                                                                   MINUS + "42 ₽",
                                                                                   MINUS + "40 ₽",
                                                                                   MINUS + "7 ₽",
                                                                                   MINUS + "0 ₽",
                                                                                   "",
                                                                                   "+31 ₽",
                                                                                   "+31 ₽"}
        << QString("вырос на +31 ₽") << QString("primary");

    DayReport edge = plain;
    // 0.03 + 0.02 lands on the limit itself, which does not count as over it, so no explanation is
    // expected. The spoilage line stays, as it has no such limit.
    edge.cogs = 0.03;
    edge.spoilage = 0.02;
    QTest::newRow("five kopecks do not")
        << edge << head + QStringList{"Списание просрочки"} + tail << QStringList{"120 ₽",
                                                                                  MINUS + "0 ₽",
                                                                                  MINUS + "42 ₽",
                                                                                  MINUS + "40 ₽",
                                                                                  MINUS + "7 ₽",
                                                                                  MINUS + "0 ₽",
                                                                                  "",
                                                                                  "+31 ₽",
                                                                                  "+31 ₽"}
        << QString() << QString("primary");

    // Less than half a rouble lost reads as the zero it rounds to; half a rouble is a loss.
    DayReport hair = plain;
    // Stock worth 8 turns the explanation on. Cash is profit plus that cost, −0.3 + 8 = 7.7, and
    // is shown as +8 ₽.
    hair.cogs = 8;
    hair.profit = -0.3;
    hair.cash_flow = 7.7;
    QTest::newRow("a loss that rounds to nothing")
        << hair << head + tail << QStringList{"120 ₽",        MINUS + "8 ₽", MINUS + "42 ₽",
                                              MINUS + "40 ₽", MINUS + "7 ₽", "",
                                              "+0 ₽",         "+8 ₽"}
        << QString("вырос на +0 ₽") << QString("primary");
    DayReport half = hair;
    // Only the profit moves from −0.3 to −0.5; the cash flow keeps the 7.7 copied from the row
    // above. Halves round away from zero, so the loss reads −1 ₽ and turns to the danger colour.
    half.profit = -0.5;
    QTest::newRow("half a rouble lost")
        << half << head + tail << QStringList{"120 ₽",        MINUS + "8 ₽", MINUS + "42 ₽",
                                              MINUS + "40 ₽", MINUS + "7 ₽", "",
                                              MINUS + "1 ₽",  "+8 ₽"}
        << "изменился на " + MINUS + "1 ₽" << QString("danger");
}

void DayReportTest::describes_the_report() {
    QFETCH(DayReport, report);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, values);
    QFETCH(QString, capital);
    QFETCH(QString, profit_key);

    // The second argument is the day for the title when the report carries none. The title is not
    // compared here; describes_chips_title_and_best_sellers() covers it.
    const ReportText t = describe_report(report, 4);
    QStringList got_captions, got_values;
    for (const ReportLine& l : t.lines) {
        got_captions << (l.divider ? "—" : l.caption);
        got_values << l.value;
    }
    QCOMPARE(got_captions, captions);
    QCOMPARE(got_values, values);
    // An empty capital column stands for "no explanation", so first only its presence is compared.
    // The wording is checked further down, by its opening and closing words, which leaves the
    // amounts in the middle unpinned.
    QCOMPARE(!t.explanation.isEmpty(), !capital.isEmpty());
    QCOMPARE(t.profit_color_key, profit_key);
    for (const ReportLine& l : t.lines) {
        // On rows without these lines the condition never holds, so this check counts only where
        // the table lists them.
        if (l.caption == "Списание просрочки" || l.caption == "Потери по событию")
            QCOMPARE(l.color_key, QString("danger"));
        if (l.caption == "Прибыль (учётная)") {
            // The profit line has to share its colour key with the profit chip, so that the card
            // never shows one figure in two colours.
            QCOMPARE(l.color_key, profit_key);
            QCOMPARE(l.font_size, 18);
        }
    }
    if (!capital.isEmpty()) {
        QVERIFY(t.explanation.startsWith("Почему касса больше: +"));
        QVERIFY2(t.explanation.endsWith("Капитал (касса + склад) " + capital + "."),
                 qPrintable(t.explanation));
    }
}

void DayReportTest::describes_chips_title_and_best_sellers() {
    struct Case {
        double profit, rep, xp;
        QString profit_chip, profit_key, rep_chip, rep_key, xp_chip;
    };
    // Profit and XP round to whole numbers, so 37.6 gives +38 XP, while reputation keeps one
    // decimal. The colour follows the rounded figure: −0.04 reads +0.0 and stays muted, −0.05
    // reads -0.1 and is a loss. Negative zero must print with a plus.
    const std::vector<Case> cases{
        {0.0, 0.0, 0.0, "+0 ₽", "primary", "репутация +0.0", "text_muted", "+0 XP"},
        {-0.0, -0.0, 12.4, "+0 ₽", "primary", "репутация +0.0", "text_muted", "+12 XP"},
        {-37.0, -0.5, 37.6, MINUS + "37 ₽", "danger", "репутация -0.5", "danger", "+38 XP"},
        {1250.0, 1.0, 120.0, "+1 250 ₽", "primary", "репутация +1.0", "primary", "+120 XP"},
        // What rounds to nothing is shown as nothing: no "-0.0", no loss coloured as one.
        {-0.3, -0.04, 0.0, "+0 ₽", "primary", "репутация +0.0", "text_muted", "+0 XP"},
        {-0.49, 0.04, 0.0, "+0 ₽", "primary", "репутация +0.0", "text_muted", "+0 XP"},
        {-0.5, -0.05, 0.0, MINUS + "1 ₽", "danger", "репутация -0.1", "danger", "+0 XP"},
        {0.3, 0.05, 0.0, "+0 ₽", "primary", "репутация +0.1", "primary", "+0 XP"},
    };
    for (const Case& c : cases) {
        // A fresh report for each case keeps all other fields at their defaults, so nothing
        // carries over from the case before.
        DayReport r;
        r.profit = c.profit;
        r.rep_delta = c.rep;
        r.xp = c.xp;
        const ReportText t = describe_report(r, 4);
        QCOMPARE(t.profit_chip, c.profit_chip);
        QCOMPARE(t.profit_color_key, c.profit_key);
        QCOMPARE(t.reputation_chip, c.rep_chip);
        QCOMPARE(t.reputation_color_key, c.rep_key);
        QCOMPARE(t.xp_chip, c.xp_chip);
    }

    DayReport r;
    // While the report's day is left at its default the title uses the second argument, 4. Once
    // r.day is 7 the report's own day wins.
    QCOMPARE(describe_report(r, 4).title, QString("Итоги дня 4"));
    r.day = 7;
    QCOMPARE(describe_report(r, 4).title, QString("Итоги дня 7"));

    // The three best by revenue; one the catalog lacks leaves its place empty.
    auto sold = [](const char* id, double revenue, int units) {
        ProductLine l;
        l.product_id = id;
        l.revenue = revenue;
        l.units = units;
        return l;
    };
    // By revenue the order is no_such_product 50, bread 30, kefir 20, milk 10, buns 5. The first
    // three are picked before the catalog lookup, so the unknown product uses up a place and milk
    // does not move up: two lines remain.
    r.per_product = {sold("milk", 10, 2), sold("no_such_product", 50, 9), sold("bread", 30, 7),
                     sold("kefir", 20, 3), sold("buns", 5, 1)};
    const ReportText t = describe_report(r, 4);
    QCOMPARE(int(t.best.size()), 2);
    QCOMPARE(t.best[0].caption, QString("Хлеб белый"));
    QCOMPARE(t.best[0].value, "30 ₽ · 7 шт");
    QCOMPARE(t.best[1].caption, QString("Кефир 1%"));
    QCOMPARE(t.best[1].value, "20 ₽ · 3 шт");
    QCOMPARE(t.best[1].color_key, QString("text_dim"));
}

void DayReportTest::plain_day_covers_the_screen_with_rows_one_to_five_and_the_result() {
    open_host();
    QCOMPARE(game->state().data().day, 1);
    open_day();
    QVERIFY(card());
    const DayReport r = report();
    // These checks are premises for the rows compared below. Spoilage, an event loss or a branch
    // would add lines, and a day without sales would leave the best sellers empty.
    QVERIFY(r.revenue > 0.0);
    QCOMPARE(r.spoilage, 0.0);
    QCOMPARE(r.event_loss, 0.0);
    QCOMPARE(r.branches, 0);

    // The whole screen, the bottom bar included: a tap on a tab goes nowhere.
    QCOMPARE(card()->geometry(), host()->rect());
    // Noted before the tap, because a scene change would raise the number of builds even if the
    // path ended up the same.
    const int builds = router->builds;
    press(host()->findChild<QWidget*>("nav_stats"));
    end_frame();
    QCOMPARE(router->builds, builds);
    QCOMPARE(router->current_path(), STORE);

    QCOMPARE(shown_rows(card()),
             (QStringList{"Выручка", "Себестоимость товара", "Аренда и свет", "Зарплаты", "Налог",
                          "—", "Прибыль (учётная)", "Касса за день"}));
    QCOMPARE(row_value(card(), "Выручка")->text(), money(r.revenue));
    QCOMPARE(label_color(row_value(card(), "Выручка")), UiFactory::p("primary"));
    // One row covers two fields of the report, so the expected amount is their sum, formatted once
    // and not as two rounded parts.
    QCOMPARE(row_value(card(), "Аренда и свет")->text(), MINUS + money(r.rent + r.utilities));
    QCOMPARE(label_color(row_value(card(), "Налог")), UiFactory::p("text_dim"));
    QCOMPARE(row_value(card(), "Касса за день")->text(), signed_money(r.cash_flow));

    QCOMPARE(card()->findChild<QLabel*>("ReportTitle")->text(), QString("Итоги дня 1"));
    QLabel* chip = chip_label(card()->findChild<QWidget*>("ReportProfitChip"));
    QCOMPARE(chip->text(), signed_money(r.profit));
    QCOMPARE(card()->findChild<QLabel*>("ReportSummary")->text(),
             QString("Покупателей: %1 · продано: %2 шт · средний чек: %3")
                 .arg(r.customers)
                 .arg(r.units_sold)
                 .arg(money(r.avg_check)));
    // Goods sold from stock: the cash grew by their cost too, and the card says why.
    QCOMPARE(card()->findChild<QLabel*>("ReportExplanation") != nullptr, r.cogs > 0.05);
    QVERIFY(card()->findChild<QLabel*>("ReportBestCaption"));
    const auto best = card()->findChildren<QLabel*>("ReportBestKey");
    QVERIFY(!best.isEmpty() && best.size() <= 3);

    QVERIFY(card_button("ReportDoubleRevenue"));
    QVERIFY(!card_button("ReportClearSpoilage"));
    QVERIFY(card_button("ReportContinue"));
}

void DayReportTest::spoiled_day_offers_both_bonuses_until_both_are_used() {
    open_host();
    play_to_spoilage_day();
    // Copied before any bonus is used, so later comparisons are against the day's original
    // figures.
    const DayReport r = report();
    QVERIFY(shown_rows(card()).contains("Списание просрочки"));
    QCOMPARE(row_value(card(), "Списание просрочки")->text(), MINUS + money(r.spoilage));
    QCOMPARE(label_color(row_value(card(), "Списание просрочки")), UiFactory::p("danger"));
    QVERIFY(card()->findChild<QLabel*>("ReportExplanation"));

    // On the narrowest phone both captions stay whole and the card stays on the screen.
    for (QSize phone : {QSize(PHONE_W, PHONE_H), QSize(360, 640)}) {
        router->window.resize(phone);
        end_frame();
        for (const char* name : {"ReportDoubleRevenue", "ReportClearSpoilage"}) {
            KitButton* b = card_button(name);
            // A button at least as wide as its size hint has room for its whole caption.
            QVERIFY(b->width() >= b->sizeHint().width());
        }
        KitButton* go_on = card_button("ReportContinue");
        // The button's own geometry is relative to its parent, so its corner is mapped to the host
        // before the two rectangles are compared.
        QVERIFY(host()->rect().contains(QRect(go_on->mapTo(host(), QPoint(0, 0)), go_on->size())));
    }
    // Back to the usual window size before the taps that follow.
    router->window.resize(PHONE_W, PHONE_H);
    end_frame();

    const double money_before = game->state().data().money;
    press(card_button("ReportClearSpoilage"));
    wait_for_video();
    QVERIFY(card());
    QVERIFY(!card_button("ReportClearSpoilage"));
    press(card_button("ReportDoubleRevenue"));
    wait_for_video();
    QVERIFY(card());
    QVERIFY(!card_button("ReportDoubleRevenue"));
    QVERIFY(!card_button("ReportClearSpoilage"));
    // A lower bound, with one kopeck allowed for rounding: the two bonuses together must bring at
    // least the revenue and the spoiled stock's cost. The exact payment for revenue is checked in
    // the test of that bonus alone.
    QVERIFY(game->state().data().money > money_before + r.revenue + r.spoilage - 0.01);
    // The figures stay those of the day.
    QCOMPARE(row_value(card(), "Списание просрочки")->text(), MINUS + money(r.spoilage));
}

void DayReportTest::revenue_bonus_rebuilds_the_card_without_it_and_pays_the_revenue() {
    open_host();
    open_day();
    const DayReport r = report();
    const double money_before = game->state().data().money;
    // A QPointer turns null when the widget is deleted, so it can show later that the old card was
    // destroyed and not merely covered.
    QPointer<QWidget> first = card();
    const QString profit_chip = chip_label(card()->findChild<QWidget*>("ReportProfitChip"))->text();

    KitButton* bonus = card_button("ReportDoubleRevenue");
    press(bonus);
    // Asked for once; the day waits for the video.
    QVERIFY(!bonus->isEnabled());
    QVERIFY(!card_button("ReportContinue")->isEnabled());
    // The button is disabled but still visible, so press() accepts it and the tap must do nothing.
    press(bonus);
    QVERIFY(game->ads()->is_rewarded_busy());

    wait_for_video();
    QVERIFY(first.isNull());
    QVERIFY(card());
    QCOMPARE(layers(host(), "DayReport"), 1);
    QVERIFY(!card_button("ReportDoubleRevenue"));
    QVERIFY(card_button("ReportContinue")->isEnabled());
    // The bonus changes the till, not the day's result, so the chip must read as it did on the
    // first card.
    QCOMPARE(chip_label(card()->findChild<QWidget*>("ReportProfitChip"))->text(), profit_chip);
    QCOMPARE(row_value(card(), "Выручка")->text(), money(r.revenue));
    QCOMPARE(game->state().data().money, money_before + r.revenue);
    QCOMPARE(host()->flow.shown_day(), 1);

    // The reward is told once: the game's notification says it, so the reward's own answer
    // ("+… к кассе") is not toasted beside it.
    const QString paid = "+" + money(r.revenue);
    const std::vector<Toast> shown = toasts(host());
    // Counts instead of searching, because two messages with the same sum would also be wrong.
    // Text and colour must both match.
    QCOMPARE(std::count_if(shown.begin(), shown.end(),
                           [&](const Toast& t) {
                               return t.text.contains(paid) &&
                                      t.color == UiTheme::tone_color("good");
                           }),
             1);
}

void DayReportTest::refused_or_missing_adverts_give_the_button_back() {
    // An interstitial running: the rewarded video does not start, and nothing is said.
    open_host();
    open_day();
    QVERIFY(game->ads()->show_interstitial(/*force=*/true));
    KitButton* bonus = card_button("ReportDoubleRevenue");
    // Opening the day may already have raised toasts, so the number is noted first and compared
    // after the tap.
    std::size_t said = toasts(host()).size();
    press(bonus);
    QVERIFY(bonus->isEnabled());
    QVERIFY(card_button("ReportContinue")->isEnabled());
    QVERIFY(!game->ads()->is_rewarded_busy());
    QCOMPARE(toasts(host()).size(), said);

    // A game without adverts: the same, and no interstitial after the day.
    stop();
    start();
    open_host();
    open_day();
    // The earlier button was destroyed together with the stopped game, so it has to be looked up
    // again.
    bonus = card_button("ReportDoubleRevenue");
    const double money_before = game->state().data().money;
    said = toasts(host()).size();
    press(bonus);
    QVERIFY(bonus->isEnabled());
    QCOMPARE(toasts(host()).size(), said);
    QCOMPARE(game->state().data().money, money_before);
    press(card_button("ReportContinue"));
    end_frame();
    // Day 2 is where a game with adverts shows its first interstitial, so finding none here is a
    // real check.
    QCOMPARE(game->state().data().day, 2);
    QVERIFY(!card());
    QVERIFY(!interstitial());
}

void DayReportTest::failed_advert_says_so_and_gives_the_button_back() {
    // The device's SDK: the video is closed before it grants the reward.
    FakeAdSdk& sdk = start_with_sdk();
    sdk.rewarded_ending = FakeAdSdk::Ending::CLOSED_EARLY;
    // The pause leaves time to see the button disabled before the answer arrives.
    sdk.delay = 0.3;
    // The SDK gets ready some time after the game is built, so the test waits for it before
    // opening the day.
    QTRY_VERIFY(game->ads()->sdk_ready());

    open_host();
    open_day();
    const double money_before = game->state().data().money;
    KitButton* bonus = card_button("ReportDoubleRevenue");
    press(bonus);
    QVERIFY(!bonus->isEnabled());
    QTRY_VERIFY(!game->ads()->is_rewarded_busy());
    // The same pointer is still good: a failed advert leaves the card in place, whereas a granted
    // reward rebuilds it.
    QVERIFY(bonus->isEnabled());
    QVERIFY(card_button("ReportContinue")->isEnabled());
    QCOMPARE(game->state().data().money, money_before);
    const std::vector<Toast> shown = toasts(host());
    QVERIFY(!shown.empty());
    QCOMPARE(shown.back().text, QString("Реклама недоступна"));
    QCOMPARE(shown.back().color, UiTheme::tone_color("bad"));

    // With real adverts the SDK draws the interstitial; the screen adds nothing.
    press(card_button("ReportContinue"));
    end_frame();
    QVERIFY(!interstitial());
    QTRY_COMPARE(sdk.count("show interstitial"), 1);
    QTRY_COMPARE(game->state().data().last_interstitial_day, 2);
}

void DayReportTest::interstitial_comes_on_day_two_then_every_third_day() {
    open_host();
    std::vector<int> shown_on;
    for (int day = 1; day <= 5; ++day) {
        open_day();
        // Continue moves the game to the next day, and the interstitial is judged on that new day.
        // The loop enters days 2 to 6; the first advert comes on 2 and the next one three days
        // later, on 5.
        press(card_button("ReportContinue"));
        end_frame();
        QCOMPARE(game->state().data().day, day + 1);
        QVERIFY(!card());
        if (!interstitial()) continue;
        shown_on.push_back(day + 1);
        QCOMPARE(layers(host(), "Interstitial"), 1);
        QCOMPARE(chip_label(interstitial()->findChild<QWidget*>("InterstitialChip"))->text(),
                 QString("РЕКЛАМА"));
        KitButton* go_on = interstitial()->findChild<KitButton*>("InterstitialContinue");
        QCOMPARE(go_on->text(), QString("Продолжить через 2…"));
        QVERIFY(!go_on->isEnabled());
        press(go_on);
        // Stops 400 ms short of the delay to show that the button is still locked; the polling
        // check below covers the rest.
        QTest::qWait(int(Econ::INTERSTITIAL_CONTINUE_DELAY * 1000) - 400);
        QVERIFY(interstitial());
        QVERIFY(!go_on->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(go_on->isEnabled(), 2000);
        QCOMPARE(go_on->text(), QString("Продолжить"));
        press(go_on);
        end_frame();
        QVERIFY(!interstitial());
        // The layer closes at once, but the manager may stay busy a little longer. Waiting here
        // keeps that from leaking into the next day.
        QTRY_VERIFY_WITH_TIMEOUT(!game->ads()->is_interstitial_busy(), 2000);
    }
    QCOMPARE(shown_on, (std::vector<int>{2, 5}));
}

void DayReportTest::report_shows_itself_once_per_visit_and_after_a_restart() {
    // The day opened, then the screen left with the report unfinished: the next visit's
    // first refresh brings the card up by itself.
    open_host();
    open_day();
    QVERIFY(card());
    QVERIFY(router->replace_scene(OTHER));
    end_frame();
    QVERIFY(router->replace_scene(STORE));
    end_frame();
    QVERIFY(card());
    QPointer<QWidget> first = card();
    QCOMPARE(host()->flow.shown_day(), 1);

    // More refreshes on this visit leave the one card as it is.
    const int refreshes = host()->refreshes;
    set_theme("light");
    end_frame();
    set_theme("dark");
    end_frame();
    // Proves that the theme changes really caused refreshes; without this, finding the same card
    // afterwards would mean nothing.
    QVERIFY(host()->refreshes > refreshes);
    QCOMPARE(layers(host(), "DayReport"), 1);
    QCOMPARE(card(), first.data());

    // Every new visit while the day is unfinished shows it again.
    QVERIFY(router->replace_scene(OTHER));
    end_frame();
    QVERIFY(router->replace_scene(STORE));
    end_frame();
    QCOMPARE(layers(host(), "DayReport"), 1);

    // Reopened in the report phase, from the save written after the day.
    restart_on_device();
    // The save is resumed before the host opens, because the host's first refresh has to find the
    // game in its report phase to bring up the card.
    QVERIFY(app::resume_saved_game(*game));
    QCOMPARE(game->state().data().phase, Phase::REPORT);
    open_host();
    QVERIFY(card());
    QCOMPARE(card()->findChild<QLabel*>("ReportTitle")->text(), QString("Итоги дня 1"));

    // Once the day is finished nothing comes up by itself.
    press(card_button("ReportContinue"));
    end_frame();
    QVERIFY(router->replace_scene(OTHER));
    end_frame();
    QVERIFY(router->replace_scene(STORE));
    end_frame();
    QVERIFY(!card());
    // A new visit builds a new host with a new flow, and −1 is what shown_day() gives when that
    // flow has shown no report.
    QCOMPARE(host()->flow.shown_day(), -1);
}

void DayReportTest::late_answers_after_leaving_touch_nothing() {
    open_host();
    open_day();
    const double money_before = game->state().data().money;
    const double revenue = report().revenue;
    press(card_button("ReportDoubleRevenue"));
    // Leaves while the video is still running, so its answer comes after the host and its flow
    // have been destroyed.
    QVERIFY(router->replace_scene(OTHER));
    end_frame();
    wait_for_video();
    // The video was watched: the reward is granted, though no card is left to rebuild.
    QCOMPARE(game->state().data().money, money_before + revenue);

    QVERIFY(router->replace_scene(STORE));
    end_frame();
    QVERIFY(card());
    // The used bonus is remembered by the game and not by the card, so a card built on a later
    // visit does not offer it again.
    QVERIFY(!card_button("ReportDoubleRevenue"));
    press(card_button("ReportContinue"));
    end_frame();
    QVERIFY(interstitial());
    // The interstitial's timer fires after its screen is gone.
    QVERIFY(router->replace_scene(OTHER));
    QTest::qWait(int(Econ::INTERSTITIAL_CONTINUE_DELAY * 1000) + 300);
    QVERIFY(!game->ads()->is_interstitial_busy());
    // The interstitial still counts as shown on day 2 although its layer went away early, so
    // leaving the screen does not earn a second one.
    QCOMPARE(game->state().data().last_interstitial_day, 2);
}

QTEST_MAIN(DayReportTest)
#include "day_report_test.moc"
