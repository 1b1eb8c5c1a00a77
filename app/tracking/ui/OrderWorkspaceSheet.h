#pragma once
// "<number> • Organizacja pracy": the shop-floor state of one order, one tab at a time: how the work stands (and why
// it is held), where its elements lie, and what the final check found. Taken from the store once when it opens; a
// save sends the shown tab's fields against that revision, so a change made elsewhere meanwhile is refused.

#include "records/Order.h"
#include "records/OrderWorkspace.h"
#include "tracking/OrderWorkspaceDraft.h"

#include <QCoroTask>
#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace tinctoria {

class AppStore;
class CountedTextField;
class DialogFrame;

class OrderWorkspaceSheet : public QDialog {
    Q_OBJECT
public:
    OrderWorkspaceSheet(AppStore& store, Order order, WorkspaceTab tab, QWidget* parent = nullptr);

    WorkspaceTab tab() const noexcept { return m_tab; }
    void setTab(WorkspaceTab tab);
    bool saving() const noexcept { return m_saving; }
    const OrderWorkspace& startingWorkspace() const noexcept { return m_start; }
    // While saving the sheet stays open whatever asks it to close.
    void reject() override;

    // "Zapisz".
    QCoro::Task<void> save();

private:
    QWidget* buildWorkTab();
    QWidget* buildPlaceTab();
    QWidget* buildQualityTab();
    OrderWorkspaceDraft draft() const;
    void render();

    AppStore& m_store;
    Order m_order;
    OrderWorkspace m_start;
    WorkspaceTab m_tab;
    bool m_saving = false;
    DialogFrame* m_frame;
    QButtonGroup* m_tabs;
    QStackedWidget* m_pages;
    QComboBox* m_status = nullptr;
    CountedTextField* m_holdReason = nullptr;
    CountedTextField* m_location = nullptr;
    QCheckBox* m_colorOk = nullptr;
    QCheckBox* m_quantityOk = nullptr;
    QCheckBox* m_packingOk = nullptr;
    CountedTextField* m_qualityNote = nullptr;
    QPushButton* m_cancel;
    QPushButton* m_save;
};

// Opens the sheet over `parent` and completes when it closed.
QCoro::Task<void> showOrderWorkspaceSheet(QWidget* parent, AppStore& store, Order order, WorkspaceTab tab);

} // namespace tinctoria
