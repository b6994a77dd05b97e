#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "ui/kit/base_screen.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_widgets.h"
#include "ui/kit/painted_card.h"
#include "ui/screens/product_card.h"
#include "ui/screens/store_models.h"
#include "ui/screens/store_view.h"

class QVBoxLayout;

namespace dvl {
struct GameData;
class GameState;
}  // namespace dvl

namespace dvl::ui {

class DayReportFlow;

// The hub of the game: the heads-up panel, the goal, one hint, the running events, the drawn
// plan, the shelves, the branch network and the footer that drives the day. Updates its labels
// in place and rebuilds only its variable blocks.
class StoreScreen : public BaseScreen {
    Q_OBJECT

  public:
    // The goal the player works towards now; worked out afresh at every refresh.
    struct Goal {
        QString title;
        double current = 0.0;
        double target = 1.0;
        QString kind;  // "money", "count", "xp" or "percent"
        QString steps;
    };
    // The core's goal of the ladder for this game, in the card's texts.
    static Goal _goal_state(const dvl::GameData& data);
    // What the goal card reads: "1 000 ₽ из 1 500 ₽", "950 / 1 750 XP", … and the percent.
    static QString _goal_progress(const Goal& goal);
    static long _goal_percent(const Goal& goal);
    // The network button's caption.
    static QString _branch_caption(int level, int branches, bool offer_ok, double offer_cost);
    // The expiry half of a slot's stock line and the palette key of its colour, for d days to
    // the nearest expiry (−1 with nothing in stock).
    static QString _expiry_text(int days);
    static QString _expiry_color_key(int days);
    // The same half for a slot, which tells when goods on their way arrive instead of "нет на
    // складе", and its colour.
    static QString _slot_status(const SlotModel& slot);
    static QString _slot_status_color_key(const SlotModel& slot);
    // The hint rule that holds first, 1 to 6.
    static int _hint_rule(const dvl::GameState& state);
    // (shelf, slot) of the first empty slot, (−1, −1) with none.
    static std::pair<int, int> _first_empty_slot(const dvl::GameState& state);
    // The painted cards of a shelf, a picker row and a shelf tier.
    static CardModel _shelf_card(const ShelfModel& shelf);
    static CardModel _picker_card(const PickerRowModel& row);
    static CardModel _tier_card(const TierModel& tier);

    // Where the footer sits above the bottom bar, and how tall it is.
    static constexpr int FOOTER_SIDE = 14;
    static constexpr int FOOTER_BOTTOM = 80;
    static constexpr int FOOTER_HEIGHT = 118;
    // The page ends with this much room, so its last card can scroll clear of the footer.
    static constexpr int PAGE_TAIL = 158;
    // Where a tap on a drawn shelf scrolls the page: the top of the shelf list.
    static constexpr int SHELF_LIST_OFFSET = 520;

    StoreScreen(dvl::Game& game, const QString& path, QWidget* parent = nullptr);
    ~StoreScreen() override;

    QString get_nav_id() const override { return "store"; }
    bool has_header() const override { return false; }
    void build_content(QVBoxLayout* content) override;
    void refresh() override;

    StoreView* store_view() const { return store_view_; }
    DayReportFlow* report_flow() const { return report_flow_.get(); }

    // The modal layers and the card over the screen; nullptr while closed.
    QWidget* picker() const { return picker_; }
    QWidget* shelf_shop() const { return shelf_shop_; }
    ProductCard* product_card() const { return product_card_; }
    QWidget* footer() const { return footer_; }

    // What the screen's own buttons do, also for the tools that picture it.
    void open_picker(int shelf, int slot);
    void open_shelf_shop();
    void open_product(const QString& product_id, int shelf, int slot);
    void show_tutorial();

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // One of the variable blocks: its column and the value it was built for, so an unchanged
    // block is left standing rather than built again.
    template <class Model>
    struct Block {
        QVBoxLayout* box = nullptr;
        std::optional<Model> shown;
    };

    // --- The page, top to bottom ---
    QWidget* _build_hud();
    QWidget* _build_goal_card();
    void _build_store_view(QVBoxLayout* content);
    void _build_footer();
    void _place_footer();

    // --- Refresh ---
    void _refresh_hud();
    void _refresh_goal();
    void _refresh_footer();
    template <class Model, class Fill>
    static void _refresh_block(Block<Model>& block, Model model, const Fill& fill);
    void _refresh_shelves();

    // --- The variable blocks (store_screen_blocks.cpp) ---
    void _fill_hint(QVBoxLayout* box, const HintModel& hint);
    void _fill_events(QVBoxLayout* box, const std::vector<EventModel>& events);
    QWidget* _build_event_card(const EventModel& event);
    void _fill_shelves(QVBoxLayout* box, const std::vector<ShelfModel>& shelves);
    PaintedCard* _build_shelf_card(int shelf, const ShelfModel& model);
    void _on_shelf_action(int shelf, const QString& id);
    void _fill_network(QVBoxLayout* box, const NetworkModel& network);

    // --- Actions ---
    void _on_action();
    void _on_hint_action(int rule);
    void _open_branch();
    void _buy_extra_slot(int shelf);
    // The advert, then the reward's message (or `fallback_message`) as good news.
    void _run_rewarded(const QString& reason, const QString& fallback_message);

    // --- Layers (store_screen_pickers.cpp) ---
    QVBoxLayout* _open_layer(QPointer<QWidget>& held, const QString& name, const QString& heading,
                             const QString& line);
    PaintedCard* _build_picker_card(const PickerRowModel& row, int shelf, int slot);
    PaintedCard* _build_tier_card(const TierModel& tier);
    void _close_layer(QPointer<QWidget>& layer);

    QPointer<StoreView> store_view_;
    std::unique_ptr<DayReportFlow> report_flow_;

    KitLabel* money_ = nullptr;
    KitLabel* phase_ = nullptr;
    KitLabel* level_ = nullptr;
    KitProgress* xp_bar_ = nullptr;
    KitLabel* xp_line_ = nullptr;
    KitLabel* reputation_ = nullptr;
    KitProgress* reputation_bar_ = nullptr;

    KitLabel* goal_title_ = nullptr;
    KitLabel* goal_percent_ = nullptr;
    KitProgress* goal_bar_ = nullptr;
    KitLabel* goal_progress_ = nullptr;
    KitLabel* goal_steps_ = nullptr;

    QPointer<KitPanel> footer_;
    KitLabel* forecast_ = nullptr;
    KitButton* action_ = nullptr;

    Block<HintModel> hint_;
    Block<std::vector<EventModel>> events_;
    Block<NetworkModel> network_;
    // The shelf list keeps one card per shelf; a shelf that changed gives its card a new
    // picture, and the list is built again only when shelves come or go to none.
    QVBoxLayout* shelves_box_ = nullptr;
    std::optional<std::vector<ShelfModel>> shelves_shown_;
    std::vector<QPointer<PaintedCard>> shelf_cards_;

    QPointer<QWidget> picker_;
    QPointer<QWidget> shelf_shop_;
    QPointer<ProductCard> product_card_;
    bool product_card_open_ = false;
    bool entered_once_ = false;
};

}  // namespace dvl::ui
