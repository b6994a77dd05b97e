#pragma once

#include <QPointer>
#include <QString>
#include <optional>
#include <vector>

#include "ui/kit/base_screen.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/painted_card.h"
#include "ui/kit/section.h"
#include "ui/screens/staff_models.h"

class QVBoxLayout;

namespace dvl::ui {

class Sheet;

// The people of the store: what the staff contribute, what each role is for, the employees
// with their training, rest and dismissal, and the candidates to hire. The staff service owns
// every rule; the screen shows its figures and passes the player's choices.
class StaffScreen : public BaseScreen {
    Q_OBJECT

  public:
    StaffScreen(dvl::Game& game, const QString& path, QWidget* parent = nullptr);

    QString get_nav_id() const override { return "staff"; }
    QString get_screen_title() const override { return "Персонал"; }
    QString get_screen_subtitle() const override;
    void build_content(QVBoxLayout* content) override;
    void refresh() override;

    // The painted cards of an employee and of a candidate.
    static CardModel _employee_card(const EmployeeModel& employee);
    static CardModel _candidate_card(const CandidateModel& candidate);
    // The headline of a role hint: "Продавец · 1 · сервис ×1.07".
    static QString _role_headline(const RoleHintModel& role);

    // Asks whether to dismiss the employee shown at that place in the team; the open
    // confirmation, or nullptr when there is no such employee.
    Sheet* ask_dismissal(int index);

  private:
    template <class Model>
    struct Block {
        QVBoxLayout* box = nullptr;
        std::optional<Model> shown;
    };
    template <class Model, class Fill>
    static void _refresh_block(Block<Model>& block, Model model, const Fill& fill);
    // A list of painted cards, one per model: a changed model gives its card a new picture,
    // cards come and go at the list's end, and the column is emptied only for the empty state.
    template <class Model>
    struct CardList {
        QVBoxLayout* box = nullptr;
        std::optional<std::vector<Model>> shown;
        std::vector<QPointer<PaintedCard>> cards;
    };

    // The summary and the role hints are built once; their figures change in place.
    void _build_summary(QVBoxLayout* content);
    void _refresh_summary(const StaffSummaryModel& summary);
    void _build_roles(QVBoxLayout* content);
    void _refresh_roles(const std::vector<RoleHintModel>& roles);
    void _fill_team_head(QVBoxLayout* box, const TeamModel& team);
    void _fill_team_tail(QVBoxLayout* box, const TeamModel& team);
    template <class Model, class Make>
    void _refresh_cards(CardList<Model>& list, std::vector<Model> models, const EmptyState& empty,
                        const Make& make);
    static CardModel card_of(const EmployeeModel& m);
    static CardModel card_of(const CandidateModel& m);
    void _refresh_employees();
    void _refresh_candidates(const TeamModel& team);

    void _on_employee_action(int index, const QString& id);
    void _on_candidate_action(int index);

    std::vector<KitLabel*> summary_values_;
    std::optional<StaffSummaryModel> summary_shown_;
    std::vector<KitLabel*> role_heads_;
    std::optional<std::vector<RoleHintModel>> roles_shown_;
    Block<TeamModel> team_head_;
    Block<TeamModel> team_tail_;
    CardList<EmployeeModel> employees_;
    CardList<CandidateModel> candidates_;
};

}  // namespace dvl::ui
