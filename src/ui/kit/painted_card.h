#pragma once

#include <QColor>
#include <QRect>
#include <QSize>
#include <QStaticText>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <utility>
#include <vector>

#include "ui/kit/ui_theme.h"

namespace dvl::ui {

// What a painted card shows, as plain data: a screen describes its repeated rows with these and
// hands them to a PaintedCard, which lays them out and paints them itself. Two equal models
// paint the same picture, so a screen compares models to know whether a card has to change.

// One line of text. Without wrap it stays on one line; with wrap it breaks between words to fit
// the width it gets, and the card grows taller.
struct CardText {
    QString text;
    int size = 14;
    QColor color;  // not given: the palette's text colour
    bool bold = false;
    bool wrap = false;
    // A name a test or a tool can find the line by ("SlotStock").
    QString name;
    // Qt::AlignRight or Qt::AlignHCenter place a line that does not wrap at that end or in the
    // middle of its piece; a line wider than its piece starts at the left and is cut at the
    // right, as a left-aligned one is.
    Qt::Alignment align = Qt::AlignLeft;

    bool operator==(const CardText&) const = default;
};

// A small tag: filled with its tint, or outlined in it.
struct CardChip {
    QString text;
    QColor tint;
    bool filled = false;
    QSize min_size;
    QString name;

    bool operator==(const CardChip&) const = default;
};

// A tap target painted in a button variant of the theme ("primary", "ghost", "chip", …).
// `id` is what the card's action_triggered signal carries.
struct CardButton {
    QString id;
    QString text;
    QString variant = "secondary";
    bool enabled = true;
    // A square icon button of 48 × 48 rather than a text button.
    bool square = false;
    int min_width = 0;
    // Taller than the kit's 48 pixels, for a button that leads its card.
    int min_height = 0;
    // The caption's size; 0: the kit's 14 (20 for a square icon button).
    int font_size = 0;
    // What a screen reader says; the caption when empty.
    QString accessible_name;

    static CardButton of(QString id, QString text, QString variant) {
        CardButton b;
        b.id = std::move(id);
        b.text = std::move(text);
        b.variant = std::move(variant);
        return b;
    }

    bool operator==(const CardButton&) const = default;
};

// One piece of a row, laid out left to right.
struct CardItem {
    enum class Kind { Chip, Texts, Button, Bar, Stretch };
    Kind kind = Kind::Stretch;
    CardChip chip;
    // Kind::Texts: lines stacked with `line_spacing` between them.
    std::vector<CardText> texts;
    int line_spacing = 1;
    CardButton button;
    // Kind::Bar: a progress bar of this height, filled to `ratio` (0..1).
    double ratio = 0.0;
    QColor fill;
    int bar_height = 10;
    // Items with a stretch share the room the others leave, in proportion; a chip with a
    // stretch is as wide as its share.
    int stretch = 0;
    // The least width the piece takes, whatever it holds: a glyph column, or lines that the
    // items after them line up behind from card to card.
    int min_width = 0;

    static CardItem of_chip(CardChip chip);
    static CardItem of_texts(std::vector<CardText> texts, int line_spacing = 1, int stretch = 1);
    static CardItem of_button(CardButton button, int stretch = 0);
    static CardItem of_bar(double ratio, const QColor& fill, int height, int stretch = 1);
    static CardItem of_stretch(int stretch = 1);

    bool operator==(const CardItem&) const = default;
};

struct CardRow {
    std::vector<CardItem> items;
    int spacing = 8;
    // On a card too narrow for the whole row, so that one of its wrapping texts would have to
    // cut a word, the items from this index on go to a line of their own under the others, at
    // the row's right end. −1: the row stays on one line whatever the width.
    int wrap_from = -1;

    bool operator==(const CardRow&) const = default;
};

struct CardModel {
    // The panel variant of the theme the card is boxed in ("soft", "card", …).
    QString panel = "soft";
    // Given, the card is boxed instead in the theme's panel tinted with this colour (at
    // `tint_alpha`, with corners of `tint_radius`), its content kept at the margins of `panel`
    // so that a card changing its look does not move its lines.
    QColor tint;
    double tint_alpha = 0.12;
    int tint_radius = 14;
    int spacing = 7;
    std::vector<CardRow> rows;

    bool operator==(const CardModel&) const = default;
};

// One widget for a whole card or list row: it lays out and paints its texts, chips, bars and
// buttons, keeping the prepared text and the rounded boxes it drew, and hit-tests its buttons
// itself. A tap on an enabled button emits action_triggered(id); a drag that the page's touch
// scroll takes over cancels the press. Tab and the arrow keys move between the buttons, Enter
// and Space press the focused one, and each button is exposed to accessibility as a child.
class PaintedCard : public QWidget {
    Q_OBJECT
  public:
    explicit PaintedCard(CardModel model = {}, QWidget* parent = nullptr);
    ~PaintedCard() override;

    const CardModel& model() const { return model_; }
    // Takes a new model; answers false (and repaints nothing) when it equals the shown one.
    bool set_model(CardModel model);

    // The buttons in model order, and where each one is painted now.
    int action_count() const { return static_cast<int>(actions_.size()); }
    const CardButton& action(int index) const;
    int action_index(const QString& id) const;
    QRect action_rect(int index) const;
    // The action under a point of the card, −1 when none.
    int action_at(const QPoint& pos) const;
    // The action that keyboard activation would press, −1 when none.
    int focused_action() const { return focused_; }
    int pressed_action() const { return pressed_; }
    // Presses the action as a tap would, when it exists and is enabled.
    bool trigger(int index);
    // Forgets a press in progress: the page's touch scroll took the pointer for a drag.
    void cancel_press();

    // Every text the card shows: lines, chips and button captions, in model order.
    QStringList texts() const;
    // The lines of that name, in model order.
    std::vector<CardText> texts_named(const QString& name) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  Q_SIGNALS:
    void action_triggered(const QString& id);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void changeEvent(QEvent* event) override;

  private:
    struct PlacedLine {
        QRect rect;
        QStaticText glyphs;
    };
    struct PlacedItem {
        QRect rect;
        std::vector<PlacedLine> lines;
        QStaticText caption;  // chips and buttons
    };
    struct Layout {
        int width = -1;
        int height = 0;
        std::vector<std::vector<PlacedItem>> rows;
    };

  public:
    // What a piece measures whatever the width: its natural width, its height (but for texts)
    // and each line's natural size. Worked out once per model.
    struct PieceSize {
        int width = 0;
        int height = 0;
        std::vector<QSize> lines;
        // Texts: the narrowest they take without cutting a word (a line that does not wrap
        // counts whole).
        int least = 0;
    };

  private:
    // The box the card is drawn in and whose margins hold its content.
    BoxStyle panel_box() const;
    void measure_model();
    const Layout& layout_for(int width) const;
    Layout compute(int width) const;
    // The height at a width, placing nothing.
    int height_at(int width) const;
    // Lays out and indexes the model just taken.
    void take_model();
    void index_actions();
    void set_focused(int index);
    int next_enabled(int from, int step) const;
    void paint_button(QPainter& painter, int index, const CardItem& item, const PlacedItem& at);

    CardModel model_;
    std::vector<std::vector<PieceSize>> sizes_;
    // (row, item) of each button.
    std::vector<std::pair<int, int>> actions_;
    mutable Layout layout_;
    // Heights asked for at the last few widths, and the size hint.
    static constexpr int HFW_KEPT = 4;
    mutable std::pair<int, int> hfw_[HFW_KEPT] = {{-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}};
    mutable QSize hint_;
    mutable int hfw_next_ = 0;
    int pressed_ = -1;
    bool pressed_inside_ = false;
    int hovered_ = -1;
    int focused_ = -1;
};

}  // namespace dvl::ui
