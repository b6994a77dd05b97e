#pragma once

#include <QString>
#include <QWidget>
#include <vector>

namespace dvl::ui {

class FlowGrid;
class KitButton;

// A row (or a grid) of options of which exactly one is selected: the selected one in the
// primary look, the others as chips. Options are told apart by id, so a page that rebuilds its
// options keeps the player's choice as long as it is still offered.
class SegmentedFilter : public QWidget {
    Q_OBJECT
  public:
    struct Option {
        QString id;
        QString title;
        bool operator==(const Option&) const = default;
    };

    // `columns` of 0 puts every option in one row; otherwise they fill that many columns, row
    // by row.
    explicit SegmentedFilter(int columns = 0, QWidget* parent = nullptr);

    // Replaces the options. The selection stays when its id is still among them, and otherwise
    // moves to the first option (current_changed tells of that move). An empty list leaves
    // nothing selected.
    void set_options(std::vector<Option> options);
    // Selects the option with that id; an id that is not offered changes nothing.
    void set_current(const QString& id);
    // The selected id; empty also when there are no options.
    QString current() const { return current_; }
    const std::vector<Option>& options() const { return options_; }
    // The option's button, nullptr when no option has that id.
    KitButton* button(const QString& id) const;

  Q_SIGNALS:
    // Whenever the selection moves: a tap on another option, set_current, or set_options
    // taking the selected option away.
    void current_changed(const QString& id);

  private:
    bool offered(const QString& id) const;
    void show_selection();

    int columns_;
    FlowGrid* grid_;
    std::vector<Option> options_;
    std::vector<KitButton*> buttons_;
    QString current_;
};

}  // namespace dvl::ui
