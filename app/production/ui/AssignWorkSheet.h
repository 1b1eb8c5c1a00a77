#pragma once
// "Przydziel pracownika": hands one order to a member of the team (or to nobody). The team is asked for once when
// the sheet opens; the save goes through the store's assignment, which queues it when the server cannot be reached.

#include "records/Order.h"
#include "records/OrderAssignee.h"

#include <QCoroTask>
#include <QDialog>
#include <QList>

#include <optional>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace tinctoria {

class AppStore;
class DialogFrame;

class AssignWorkSheet : public QDialog {
    Q_OBJECT
public:
    AssignWorkSheet(AppStore& store, Order order, QWidget* parent = nullptr);

    bool loading() const noexcept { return m_loading; }
    bool saving() const noexcept { return m_saving; }
    const QList<OrderAssignee>& eligible() const noexcept { return m_eligible; }
    void reject() override;

    // Asks the store for the team once; the sheet shows the form or why it could not.
    QCoro::Task<void> loadMembers();
    // "Zapisz przydział".
    QCoro::Task<void> save();

private:
    void render();

    AppStore& m_store;
    Order m_order;
    QString m_currentAssigneeId;
    QList<OrderAssignee> m_eligible;
    bool m_loading = true;
    bool m_failed = false;
    bool m_saving = false;
    DialogFrame* m_frame;
    QProgressBar* m_progress;
    QWidget* m_form;
    QLabel* m_failure;
    QComboBox* m_assignee;
    QLabel* m_unavailable;
    QPushButton* m_cancel;
    QPushButton* m_save;
};

// Opens the sheet for the order over `parent` and completes when it closed.
QCoro::Task<void> showAssignWorkSheet(QWidget* parent, AppStore& store, Order order);

} // namespace tinctoria
