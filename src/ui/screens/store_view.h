#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/signal.h"
#include "ui/screens/frame_pacing.h"

class QPainter;

namespace dvl {
class Game;
struct ProductData;
struct ShelfData;
}  // namespace dvl

namespace dvl::ui {

// The drawn plan of the store: the shelves as cards in two columns with their slots, the
// entrance, the counter with its cashier, the customers strolling in front of it and a flash
// where the player taps. Reads the game as const at every frame; taps come out as two signals.
class StoreView : public QWidget {
    Q_OBJECT

  public:
    static constexpr double PAD = 10.0;
    static constexpr double HEADER_H = 28.0;
    static constexpr double CHECKOUT_H = 58.0;
    static constexpr double GAP = 8.0;
    // A press and its release closer than this are a tap; farther apart, a drag of the page.
    static constexpr double TAP_SLOP = 14.0;
    static constexpr double FLASH_LIFE = 0.22;
    // Slots shorter than this have room for the product's label only, not its stock line.
    static constexpr double TWO_LINE_SLOT_H = 36.0;
    // The strip between the shelves and the checkout zone, kept clear of shelf cards: the
    // customers stroll in it and the cashier stands in it behind the counter's right end.
    static constexpr double AISLE_H = 34.0;
    static constexpr double CARD_MIN_H = 58.0;
    static constexpr double CARD_MAX_H = 150.0;
    static constexpr int MIN_HEIGHT = 320;
    // A slot's label is written at this size, smaller in a slot too narrow for it.
    static constexpr int LABEL_PX = 12;
    static constexpr int LABEL_MIN_PX = 7;

    struct SlotArea {
        int shelf = 0;
        int slot = 0;
        QRectF rect;
        QString product_id;  // "" for an empty slot
    };

    explicit StoreView(dvl::Game& game, QWidget* parent = nullptr);
    ~StoreView() override;

    // The full width of a phone, 320 high; the page may give it more height, never less.
    QSize sizeHint() const override;

    // What the last draw laid out, so a tap always matches what the player saw.
    const std::vector<SlotArea>& slot_areas() const { return slot_areas_; }
    const std::vector<QRectF>& shelf_areas() const { return shelf_areas_; }
    // Seconds since the view was made, as the frames advanced it.
    double time() const { return time_; }
    // One frame's step: time moves on, flashes fade; then the view asks to be redrawn.
    void advance(double seconds);
    // Whether the frame timer runs: only while the view is shown, uncovered, its window in
    // front and motion not reduced.
    bool animating() const;
    // The flashes still fading where the player tapped.
    int flash_count() const { return static_cast<int>(flashes_.size()); }
    // How often the still part of the picture was drawn anew (a change of size, theme or
    // shelves); the frames in between only add the moving parts.
    int layer_draws() const { return layer_draws_; }

    // What a slot shows for the product: its short label when it has at most 4 letters,
    // otherwise the first 4 letters of its title.
    static QString slot_label(const dvl::ProductData& product);
    // The plan of the view, for a view of `size` with `shelves` shelves, as every draw lays it
    // out. Shelf `index` in its column and row; slot `slot` of `slots` inside a card.
    static QRectF card_rect(QSizeF size, int shelves, int index);
    static QRectF slot_rect(const QRectF& card, int slots, int slot);
    static QRectF entrance_rect(QSizeF size);
    static QRectF counter_rect(QSizeF size);
    // The cashier's body and head together.
    static QRectF cashier_rect(QSizeF size);
    // Everywhere a customer's dot can be at any time.
    static QRectF walk_rect(QSizeF size);
    // The least height at which that many shelves keep their cards' smallest height above the
    // aisle: the view grows to it.
    static int height_for(int shelves);
    // The pixel size at which a slot's label fits `width`: LABEL_PX, or less down to
    // LABEL_MIN_PX (below which the label is cut at the slot's edges).
    static int label_px(const QString& label, double width);

    // The number of customers strolling on that day: 3 to 6.
    static int customer_count(int day);
    // Where customer `index` is at `time` seconds in a view of that size.
    static QPointF customer_pos(int index, double time, QSizeF size);

  Q_SIGNALS:
    void slot_pressed(int shelf_index, int slot_index, const QString& product_id);
    void shelf_pressed(int shelf_index);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

  private:
    struct Flash {
        QPointF pos;
        double life = 0.0;
    };
    // What a product looks like on a slot, worked out once per product.
    struct ProductLook {
        QString id;
        QString label;
        QColor tint;
    };
    // The palette's colours for one frame.
    struct Colors;
    struct TierLook {
        QString title;
        QColor color;
        // The title as drawn in a card header `fitted_width` wide: elided when it is wider.
        QString fitted;
        double fitted_width = -1.0;
    };

    // The view's height follows the number of shelves (see height_for).
    void fit_height();
    void press_at(QPointF pos);
    // True when the release made a tap (which it then handled).
    bool release_at(QPointF pos);
    void tap(QPointF pos);

    // Lays out the cards and slots for the view's size into the areas, and answers a key of
    // everything the still picture shows, so it is drawn again only when that changes.
    uint64_t lay_out();
    // The still picture (floor, entrance, shelves, counter, cashier) into the layer.
    void draw_layer(const Colors& c);
    // The floor with its tiles and the entrance, kept for the view's size and palette.
    const QImage& floor_image(const Colors& c);
    // A box of the look at `r`, set on whole pixels: drawn once, then copied.
    void stamp_box(QPainter& p, const QRectF& r, const QColor& fill, const QColor& border,
                   int border_width, int radius);
    void draw_shelf(QPainter& p, const Colors& c, int index, const QRectF& card,
                    std::size_t& next_slot);
    void draw_slot(QPainter& p, const Colors& c, const QRectF& r, const std::string& product_id,
                   const ProductLook* look, int label_size);
    const ProductLook* product_look(const std::string& product_id);
    TierLook& tier_look(const std::string& tier);
    const QString& count_text(int count);
    const QString& fill_text(int filled, int slots);

    dvl::Game& game_;
    dvl::Connection changed_;
    dvl::Connection loaded_;
    std::vector<SlotArea> slot_areas_;
    std::vector<QRectF> shelf_areas_;
    std::vector<Flash> flashes_;
    double time_ = 0.0;
    QPointF press_pos_;
    bool pressed_ = false;
    FrameTicker frames_;

    std::unordered_map<const dvl::ProductData*, ProductLook> product_looks_;
    std::unordered_map<const dvl::ShelfData*, TierLook> tier_looks_;
    TierLook unknown_tier_;
    std::unordered_map<int, QString> count_texts_;
    std::unordered_map<int, QString> fill_texts_;
    // The still picture as last drawn, and the key it was drawn for: the moving parts (the
    // customers and the flashes) go over it every frame. Shared by every view, so a store
    // screen built again over an unchanged store (a return from another tab) draws nothing new.
    static inline QImage layer_;
    static inline uint64_t layer_key_ = 0;
    static inline QImage floor_;
    static inline uint64_t floor_key_ = 0;
    struct Stamp {
        QSize size;
        QRgb fill = 0;
        QRgb border = 0;
        int border_width = 0;
        int radius = 0;
        QImage image;
    };
    static inline std::vector<Stamp> stamps_;
    static inline const void* stamps_palette_ = nullptr;
    int layer_draws_ = 0;
};

}  // namespace dvl::ui
