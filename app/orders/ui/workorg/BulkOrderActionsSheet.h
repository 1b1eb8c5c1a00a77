#pragma once
// "Czynności zbiorcze": a new due date, a responsible member or QR labels for up to 100 of the orders an order list
// showed, each order changed on its own with its outcome beside it. The page cannot be left while a run works.

#include "orders/ui/labels/LabelServices.h"
#include "shell/ui/OverlayPage.h"
#include "tracking/BulkOrderActionsState.h"

#include <QCoroTask>
#include <QList>
#include <QString>

class QComboBox;
class QLabel;
class QListView;
class QPushButton;

namespace tinctoria {

class AppStore;
class BulkOrderList;

class BulkOrderActionsSheet : public OverlayPage {
    Q_OBJECT
public:
    BulkOrderActionsSheet(AppStore& store, const QList<QString>& orderIds, LabelServices labels, QWidget* window);

    BulkOrderActionsState& state() noexcept { return m_state; }
    BulkOrderList& rows() noexcept { return *m_rows; }

    // "Podgląd i zatwierdzenie": the question, then the run.
    QCoro::Task<void> run();
    // The date button: the picker, then the chosen day at 12:00.
    QCoro::Task<void> pickDueDate();

private:
    void chooseAction(int index);
    void render();
    void renderPeople();
    QCoro::Task<void> printLabels(QList<Order> orders, QString companyId, QHash<QString, QString> customerNames);

    AppStore& m_store;
    LabelServices m_labels;
    BulkOrderActionsState m_state;
    BulkOrderList* m_rows;
    QLabel* m_noAccess;
    QWidget* m_content;
    QComboBox* m_action;
    QPushButton* m_due;
    QWidget* m_peopleBox;
    QComboBox* m_people = nullptr;
    qsizetype m_peopleCount = -1;
    QLabel* m_selected;
    QPushButton* m_selectHundred;
    QPushButton* m_clear;
    QListView* m_list;
    QLabel* m_message;
    QPushButton* m_run;
};

} // namespace tinctoria
