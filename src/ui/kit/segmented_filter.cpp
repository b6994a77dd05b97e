#include "ui/kit/segmented_filter.h"

#include <algorithm>
#include <utility>

#include "ui/kit/ui_factory.h"

namespace dvl::ui {

namespace {

constexpr int OPTION_FONT = 13;
constexpr const char* SELECTED = "primary";
constexpr const char* OTHER = "chip";

}  // namespace

SegmentedFilter::SegmentedFilter(int columns, QWidget* parent)
    : QWidget(parent), columns_(std::max(0, columns)), grid_(nullptr) {
    setObjectName("SegmentedFilter");
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SegmentedFilter::set_options(std::vector<Option> options) {
    const QString before = current_;
    if (grid_ && options == options_) return;
    options_ = std::move(options);
    // Built afresh, as a page rebuild would; the old buttons go after the current event, so a
    // tap that asked for new options does not lose its own button under its feet.
    if (grid_) {
        clear_layout(grid_);
        delete grid_;
    }
    buttons_.clear();
    const int columns = columns_ > 0 ? columns_ : std::max(1, static_cast<int>(options_.size()));
    grid_ = UiFactory::grid(columns, 8, 8);
    setLayout(grid_);
    for (const Option& option : options_) {
        KitButton* b = UiFactory::button(option.title, OTHER, 48, OPTION_FONT);
        b->setObjectName("SegmentedOption");
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The selected look has wider margins; the row must not jump when the choice moves.
        b->setFixedHeight(48);
        // Checked is the selection as assistive technology reads it.
        b->setCheckable(true);
        const QString id = option.id;
        connect(b, &QPushButton::clicked, this, [this, id] {
            set_current(id);
            // A tap on the selected option unchecked it; it stays selected.
            show_selection();
        });
        grid_->add(b);
        buttons_.push_back(b);
    }
    if (!offered(current_)) current_ = options_.empty() ? QString() : options_.front().id;
    show_selection();
    if (current_ != before) Q_EMIT current_changed(current_);
}

void SegmentedFilter::set_current(const QString& id) {
    if (id == current_ || !offered(id)) return;
    current_ = id;
    show_selection();
    Q_EMIT current_changed(current_);
}

KitButton* SegmentedFilter::button(const QString& id) const {
    for (std::size_t i = 0; i < options_.size(); ++i)
        if (options_[i].id == id) return buttons_[i];
    return nullptr;
}

bool SegmentedFilter::offered(const QString& id) const {
    return std::any_of(options_.begin(), options_.end(),
                       [&id](const Option& o) { return o.id == id; });
}

void SegmentedFilter::show_selection() {
    const Theme& theme = UiTheme::make();
    for (std::size_t i = 0; i < options_.size(); ++i) {
        const bool selected = options_[i].id == current_;
        const QString variant = UiFactory::button_variant(selected ? SELECTED : OTHER);
        KitButton* b = buttons_[i];
        b->setChecked(selected);
        if (b->variant() != variant) {
            b->set_variant(variant);
            b->set_look(theme.button(variant));
        }
    }
}

}  // namespace dvl::ui
