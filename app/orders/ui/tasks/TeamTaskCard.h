#pragma once
// One task of "Zadania zespołu" / "Moje zadania": what to do and by when, who is responsible, the shop-floor state,
// the scope and paints on demand, and the buttons of the task. A card is shown again with another order as the list
// changes; its buttons report through signals and the page asks the card which order it shows then.

#include "records/Order.h"
#include "records/OrderAssignment.h"
#include "records/OrderWorkspace.h"
#include "records/Powder.h"

#include <QFrame>
#include <QList>

#include <optional>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace tinctoria {

class LocalDays;
class WorkLogPanel;

class TeamTaskCard : public QFrame {
    Q_OBJECT
public:
    struct Shown {
        Order order;
        std::optional<OrderAssignment> assignment;
        OrderWorkspace workspace;
        bool mayUpdateWork = false; // "Praca i miejsce"
        bool busy = false;          // a store action runs: "Praca i miejsce" waits
        bool manager = false;       // "Przydziel"
        bool scopeOpen = false;     // "Zakres i farby" unfolded
        bool showPrices = false;
    };

    explicit TeamTaskCard(QWidget* parent = nullptr);

    void setTask(const Shown& shown, const QList<Powder>& powders, const LocalDays& days);
    const Order& order() const noexcept { return m_order; }

Q_SIGNALS:
    void workRequested();
    void openRequested();
    void assignRequested();
    void scopeToggled(bool open);

private:
    Order m_order;
    QLabel* m_title;
    QLabel* m_quantity;
    QLabel* m_deadline;
    QLabel* m_assignee;
    WorkLogPanel* m_workLog;
    QToolButton* m_scopeToggle;
    QWidget* m_scope;
    QVBoxLayout* m_scopeColumn;
    QPushButton* m_work;
    QPushButton* m_open;
    QPushButton* m_assign;
};

} // namespace tinctoria
