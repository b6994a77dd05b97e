#include "ui/screens/day_report.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "content/catalog.h"
#include "core/econ.h"
#include "core/round.h"
#include "game/game_state.h"
#include "services/ad_manager.h"
#include "services/economy_manager.h"
#include "services/game.h"
#include "ui/kit/base_screen.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_widgets.h"
#include "ui/kit/rewarded.h"
#include "ui/kit/sheet.h"
#include "ui/kit/text.h"
#include "ui/kit/touch_scroll_container.h"
#include "ui/kit/ui_factory.h"
#include "ui/screens/storefront_art.h"

namespace dvl::ui {

namespace {

// A cost as the card writes it: a true minus sign in front of the amount.
QString cost(double amount) {
    return QString(QChar(0x2212)) + money(amount);
}

ReportLine line(const QString& caption, const QString& value, const QString& color_key,
                int font_size = 13) {
    ReportLine l;
    l.caption = caption;
    l.value = value;
    l.color_key = color_key;
    l.font_size = font_size;
    return l;
}

// The rows' scroll area asks for the height of all its rows, so a tall phone shows the whole
// report and a short one scrolls it (a plain scroll area asks for a fixed few lines).
class ReportScroll : public TouchScrollContainer {
  public:
    QSize sizeHint() const override {
        const QSize base = TouchScrollContainer::sizeHint();
        QWidget* rows = widget();
        if (!rows) return base;
        // The wrapping lines need the width they will have; before the first layout the
        // viewport has none yet, and the resize below asks again.
        const int width = viewport()->width() > 0 ? viewport()->width() : base.width();
        const int height =
            rows->hasHeightForWidth() ? rows->heightForWidth(width) : rows->sizeHint().height();
        return {base.width(), height + 2 * frameWidth()};
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        TouchScrollContainer::resizeEvent(event);
        if (event->size().width() != event->oldSize().width()) updateGeometry();
    }
};

// The bonus buttons side by side (spacing 8); on a card too narrow for both captions, one
// above the other, so neither is cut short. `on_stacked` hears of the extra height a
// stacked row takes, so the rows above can give it up on a short screen.
class BonusRow : public QWidget {
  public:
    explicit BonusRow(std::function<void(int extra)> on_stacked)
        : box_(new QBoxLayout(QBoxLayout::LeftToRight, this)), on_stacked_(std::move(on_stacked)) {
        box_->setContentsMargins(0, 0, 0, 0);
        box_->setSpacing(8);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    void add(KitButton* button) { box_->addWidget(button, 1); }
    int count() const { return box_->count(); }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        int needed = box_->spacing() * std::max(0, box_->count() - 1);
        for (int i = 0; i < box_->count(); ++i) {
            if (QWidget* w = box_->itemAt(i)->widget()) needed += w->sizeHint().width();
        }
        const auto direction =
            needed <= width() ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        if (box_->direction() == direction) return;
        box_->setDirection(direction);
        int extra = 0;
        if (direction == QBoxLayout::TopToBottom) {
            for (int i = 1; i < box_->count(); ++i) {
                if (QWidget* w = box_->itemAt(i)->widget())
                    extra += w->sizeHint().height() + box_->spacing();
            }
        }
        if (on_stacked_) on_stacked_(extra);
    }

  private:
    QBoxLayout* box_;
    std::function<void(int)> on_stacked_;
};

constexpr int REPORT_MARGIN_X = 16;
constexpr int REPORT_MARGIN_Y = 22;
constexpr int REPORT_SCROLL_MIN = 300;
// The stub interstitial's dialog is at least this wide; its layer's margins leave room for it
// on the narrowest phones (360 pixels).
constexpr int INTERSTITIAL_MIN_WIDTH = 330;
constexpr int INTERSTITIAL_MARGIN = 14;

// A profit is told good or bad by the whole roubles the card shows: −0.3 ₽ reads "+0 ₽" and
// is coloured as the zero it reads.
bool shown_as_loss(double profit) {
    return !(std::round(profit) >= 0.0);
}

}  // namespace

ReportText describe_report(const DayReport& r, int current_day) {
    ReportText t;
    t.title = QString("Итоги дня %1").arg(r.day > 0 ? r.day : current_day);
    const QString profit_key = shown_as_loss(r.profit) ? "danger" : "primary";
    t.profit_chip = signed_money(r.profit);
    t.profit_color_key = profit_key;
    t.summary = QString("Покупателей: %1 · продано: %2 шт · средний чек: %3")
                    .arg(r.customers)
                    .arg(r.units_sold)
                    .arg(money(r.avg_check));

    t.lines.push_back(line("Выручка", money(r.revenue), "primary"));
    t.lines.push_back(line("Себестоимость товара", cost(r.cogs), "text_dim"));
    t.lines.push_back(line("Аренда и свет", cost(r.rent + r.utilities), "text_dim"));
    t.lines.push_back(line("Зарплаты", cost(r.salaries), "text_dim"));
    t.lines.push_back(line("Налог", cost(r.tax), "text_dim"));
    if (r.branches > 0 || r.branch_revenue > 0.0) {
        t.lines.push_back(line(
            QString("Филиалы (%1)").arg(r.branches),
            QString("+%1 · %2").arg(money(r.branch_revenue), cost(r.branch_opex)), "text_dim"));
    }
    if (r.spoilage > 0.0) t.lines.push_back(line("Списание просрочки", cost(r.spoilage), "danger"));
    if (r.event_loss > 0.0)
        t.lines.push_back(line("Потери по событию", cost(r.event_loss), "danger"));
    ReportLine divider;
    divider.divider = true;
    t.lines.push_back(divider);
    t.lines.push_back(line("Прибыль (учётная)", signed_money(r.profit), profit_key, 18));
    t.lines.push_back(line("Касса за день", signed_money(r.cash_flow), "text"));

    if (r.cogs + r.spoilage > 0.05) {
        t.explanation =
            QString(
                "Почему касса больше: +%1 — это стоимость товара, который уже лежал на складе "
                "(себестоимость %2 + списания %3). Товар был оплачен раньше, поэтому деньги "
                "перешли из склада в кассу. Капитал (касса + склад) %4 на %5.")
                .arg(money(r.cogs + r.spoilage), money(r.cogs), money(r.spoilage),
                     QString(shown_as_loss(r.profit) ? "изменился" : "вырос"),
                     signed_money(r.profit));
    }

    t.xp_chip = QString("+%1 XP").arg(std::isfinite(r.xp) ? std::llround(r.xp) : 0);
    // Told by the tenth the chip shows: a change too small to show is no change, written
    // "+0.0" (never "-0.0") and coloured neither as a gain nor as a loss.
    const double rep = round_to(r.rep_delta, 1);
    t.reputation_chip = QString::asprintf("репутация %+.1f", rep == 0.0 ? 0.0 : rep);
    t.reputation_color_key = rep == 0.0 ? "text_muted" : rep > 0.0 ? "primary" : "danger";

    std::vector<const ProductLine*> sorted;
    sorted.reserve(r.per_product.size());
    for (const ProductLine& p : r.per_product) sorted.push_back(&p);
    std::stable_sort(sorted.begin(), sorted.end(), [](const ProductLine* a, const ProductLine* b) {
        return a->revenue > b->revenue;
    });
    if (sorted.size() > 3) sorted.resize(3);
    for (const ProductLine* p : sorted) {
        const ProductData* product = Catalog::product(p->product_id);
        if (!product) continue;
        t.best.push_back(line(qs(product->title),
                              QString("%1 · %2 шт").arg(money(p->revenue)).arg(p->units),
                              "text_dim"));
    }
    return t;
}

DayReportFlow::DayReportFlow(dvl::Game& game, BaseScreen* screen) : game_(game), screen_(screen) {}

DayReportFlow::~DayReportFlow() = default;

std::optional<DayReport> DayReportFlow::current_report() const {
    if (std::optional<DayReport> report = game_.economy().current_report()) return report;
    return game_.state().data().day_report;
}

void DayReportFlow::toast(const QString& message, const QString& tone) {
    if (screen_) UiFactory::toast(screen_, message, tone);
}

void DayReportFlow::show_report() {
    if (report_ || !screen_) return;
    const std::optional<DayReport> report = current_report();
    if (!report) return;
    shown_day_ = game_.state().data().day;
    build_report(*report);
}

void DayReportFlow::after_refresh() {
    const GameData& data = game_.state().data();
    if (data.phase != Phase::REPORT || shown_day_ == data.day || report_) return;
    if (!current_report()) return;
    // Once the refresh is over; the conditions are asked again, since the frame may have
    // moved the game on or brought the card up by another way.
    QTimer::singleShot(0, this, [this] {
        const GameData& now = game_.state().data();
        if (now.phase != Phase::REPORT || shown_day_ == now.day) return;
        show_report();
    });
}

void DayReportFlow::build_report(const DayReport& report) {
    const ReportText t = describe_report(report, game_.state().data().day);

    Sheet* layer = UiFactory::overlay(screen_);
    layer->setObjectName("DayReport");
    layer->set_margins(REPORT_MARGIN_X, REPORT_MARGIN_Y, REPORT_MARGIN_X, REPORT_MARGIN_Y);
    KitPanel* dialog = UiFactory::panel("dialog");
    dialog->setObjectName("DayReportCard");
    QVBoxLayout* column = dialog->body();
    column->setSpacing(8);

    QHBoxLayout* header = UiFactory::hbox(8);
    KitLabel* heading = UiFactory::title(t.title, 23);
    heading->setObjectName("ReportTitle");
    heading->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    header->addWidget(heading, 1);
    KitPanel* profit = UiFactory::chip(t.profit_chip, UiFactory::p(t.profit_color_key), true);
    profit->setObjectName("ReportProfitChip");
    header->addWidget(profit, 0, Qt::AlignVCenter);
    column->addLayout(header);

    KitLabel* summary =
        UiFactory::label(t.summary, 12, UiFactory::p("text_muted"), Qt::AlignLeft, true);
    summary->setObjectName("ReportSummary");
    column->addWidget(summary);

    auto* scroll = new ReportScroll;
    scroll->setObjectName("ReportScroll");
    scroll->setMinimumHeight(REPORT_SCROLL_MIN);
    auto* page = new QWidget;
    page->setObjectName("ReportRows");
    page->setAutoFillBackground(false);
    QVBoxLayout* rows = UiFactory::vbox(7);
    rows->setContentsMargins(0, 0, 0, 0);
    page->setLayout(rows);
    for (const ReportLine& l : t.lines) {
        if (l.divider) {
            KitSeparator* line = UiFactory::divider();
            line->setObjectName("ReportDivider");
            rows->addWidget(line);
            continue;
        }
        QHBoxLayout* kv = UiFactory::kv(l.caption, l.value, UiFactory::p(l.color_key), l.font_size);
        kv->itemAt(0)->widget()->setObjectName("ReportKey");
        kv->itemAt(1)->widget()->setObjectName("ReportValue");
        rows->addLayout(kv);
    }
    if (!t.explanation.isEmpty()) {
        KitLabel* why =
            UiFactory::label(t.explanation, 11, UiFactory::p("text_muted"), Qt::AlignLeft, true);
        why->setObjectName("ReportExplanation");
        rows->addWidget(why);
    }
    QHBoxLayout* gains = UiFactory::hbox(8);
    KitPanel* xp = UiFactory::chip(t.xp_chip, UiFactory::p("info"), false);
    xp->setObjectName("ReportXpChip");
    KitPanel* rep = UiFactory::chip(t.reputation_chip, UiFactory::p(t.reputation_color_key), false);
    rep->setObjectName("ReportReputationChip");
    gains->addWidget(xp);
    gains->addWidget(rep);
    gains->addStretch(1);
    rows->addLayout(gains);
    if (!report.per_product.empty()) {
        rows->addWidget(UiFactory::spacer(4));
        KitLabel* caption =
            UiFactory::label("ЛУЧШИЕ ТОВАРЫ", 10, UiFactory::p("text_muted"), Qt::AlignLeft);
        caption->setObjectName("ReportBestCaption");
        rows->addWidget(caption);
        for (const ReportLine& b : t.best) {
            QHBoxLayout* kv = UiFactory::kv(b.caption, b.value, UiFactory::p(b.color_key), 13);
            kv->itemAt(0)->widget()->setObjectName("ReportBestKey");
            kv->itemAt(1)->widget()->setObjectName("ReportBestValue");
            rows->addLayout(kv);
        }
    }
    rows->addStretch(1);
    scroll->setWidget(page);
    column->addWidget(scroll, 1);

    const GameState& state = game_.state();
    // A scroll area at least 300 high, less what a stacked bonus row needs on a short card.
    QPointer<QWidget> rows_area(scroll);
    auto* bonuses = new BonusRow([rows_area](int extra) {
        if (rows_area) rows_area->setMinimumHeight(std::max(0, REPORT_SCROLL_MIN - extra));
    });
    bonuses->setObjectName("ReportBonuses");
    auto add_bonus = [&](const QString& caption, std::string_view reason, const char* name) {
        KitButton* b = UiFactory::button(caption, "accent", 48, 14);
        b->setObjectName(name);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(b, &QPushButton::clicked, this,
                [this, reason, b] { reward_from_report(reason, b); });
        bonuses->add(b);
    };
    if (report.revenue > 0.0 && !state.reward_used_today(Econ::REWARD_DOUBLE_REVENUE))
        add_bonus("▶ Удвоить выручку", Econ::REWARD_DOUBLE_REVENUE, "ReportDoubleRevenue");
    if (report.spoilage > 0.0 && !state.reward_used_today(Econ::REWARD_CLEAR_SPOILAGE))
        add_bonus("▶ Снять просрочку", Econ::REWARD_CLEAR_SPOILAGE, "ReportClearSpoilage");
    if (bonuses->count() > 0) {
        column->addWidget(bonuses);
    } else {
        delete bonuses;
    }

    KitButton* go_on = UiFactory::button("Продолжить", "primary", 58, 19);
    go_on->setObjectName("ReportContinue");
    connect(go_on, &QPushButton::clicked, this, [this] { continue_after_report(); });
    column->addWidget(go_on);
    continue_ = go_on;

    layer->add_dialog(dialog, Qt::AlignVCenter);
    report_ = layer;
}

void DayReportFlow::remove_report() {
    remove_layer(report_);
    report_ = nullptr;
    continue_ = nullptr;
    shown_day_ = -1;
}

void DayReportFlow::reward_from_report(std::string_view reason_view, KitButton* button) {
    AdManager* ads = game_.ads();
    if (ads && ads->is_rewarded_busy()) return;
    QPointer<KitButton> asked(button);
    if (asked) asked->setEnabled(false);
    // While the video runs the day stays open: the bonus belongs to this day's report.
    QPointer<KitButton> go_on(continue_);
    if (go_on) go_on->setEnabled(false);
    auto release = [asked, go_on] {
        if (asked) asked->setEnabled(true);
        if (go_on) go_on->setEnabled(true);
    };

    // The kit grants the watched reward, screen or none; what follows is for the card.
    QPointer<DayReportFlow> self(this);
    QPointer<QWidget> card(report_);
    RewardedTexts texts{QString(), QString(), "Реклама недоступна"};
    run_rewarded(
        screen_, game_, std::string(reason_view),
        [self, card, release](const RewardedOutcome& outcome) {
            if (outcome.end != RewardedOutcome::End::GRANTED) {
                release();
                return;
            }
            if (!self) return;
            if (self->screen_) self->screen_->act(outcome.grant, "Награда получена", "good");
            // Rebuilt only when the card it came from is still up.
            if (!card || card != self->report_) return;
            self->remove_report();
            QTimer::singleShot(0, self, [self] {
                if (self) self->show_report();
            });
        },
        std::move(texts));
}

void DayReportFlow::continue_after_report() {
    remove_report();
    game_.economy().next_day();
    AdManager* ads = game_.ads();
    if (ads && ads->can_show_interstitial()) {
        QTimer::singleShot(0, this, [this] { show_interstitial(); });
    }
}

void DayReportFlow::show_interstitial() {
    AdManager* ads = game_.ads();
    if (interstitial_ || !ads || !ads->can_show_interstitial()) return;
    if (ads->uses_real_ads()) {
        ads->show_interstitial();
        return;
    }
    if (!ads->show_interstitial()) return;
    show_stub_interstitial();
}

void DayReportFlow::show_stub_interstitial() {
    if (interstitial_ || !screen_) return;
    Sheet* layer = UiFactory::overlay(screen_);
    layer->setObjectName("Interstitial");
    layer->set_margins(INTERSTITIAL_MARGIN, INTERSTITIAL_MARGIN, INTERSTITIAL_MARGIN,
                       INTERSTITIAL_MARGIN);
    KitPanel* dialog = UiFactory::panel("dialog");
    dialog->setObjectName("InterstitialCard");
    dialog->setMinimumWidth(INTERSTITIAL_MIN_WIDTH);
    QVBoxLayout* column = dialog->body();
    column->setSpacing(14);

    KitPanel* chip = UiFactory::chip("РЕКЛАМА", UiFactory::p("text_muted"), false);
    chip->setObjectName("InterstitialChip");
    column->addWidget(chip, 0, Qt::AlignHCenter);
    // The stand-in advert has a picture: the shop's own front, glowing while the player waits.
    auto* art = new StorefrontArt();
    art->setObjectName("InterstitialArt");
    column->addWidget(art);
    KitLabel* heading = UiFactory::title("Межстраничная реклама", 21);
    heading->setAlignment(Qt::AlignCenter);
    heading->setWordWrap(true);
    column->addWidget(heading);
    column->addWidget(
        UiFactory::muted("Здесь будет interstitial вашей рекламной сети. Показываем "
                         "не чаще одного раза в 3 игровых дня — только после итогов "
                         "дня."));
    KitButton* go_on = UiFactory::button("Продолжить через 2…", "primary", 52, 17);
    go_on->setObjectName("InterstitialContinue");
    go_on->setEnabled(false);
    column->addWidget(go_on);
    connect(go_on, &QPushButton::clicked, layer, [this, layer] {
        layer->dismiss();
        if (interstitial_ == layer) interstitial_ = nullptr;
    });

    layer->add_dialog(dialog, Qt::AlignCenter);
    interstitial_ = layer;

    // Precise, like the advertising service's own stub timer started just before: a coarse
    // timer may fire a little early, and the player could then leave the card while the
    // service still counts the interstitial as running and refuses the day's bonus videos.
    QPointer<KitButton> button(go_on);
    QTimer::singleShot(static_cast<int>(Econ::INTERSTITIAL_CONTINUE_DELAY * 1000.0),
                       Qt::PreciseTimer, layer, [button] {
                           if (!button) return;
                           button->setText("Продолжить");
                           button->setEnabled(true);
                       });
}

}  // namespace dvl::ui
