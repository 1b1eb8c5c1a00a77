#pragma once
// "Płatności faktury zakupowej": the own register of one received invoice — its balance against the XML's amount,
// the pending entry, the history with its reversals, and the buttons that add entries. Rendered from its
// PurchasePaymentsState on every change.

#include "purchases/PurchasePaymentsState.h"
#include "shell/ui/OverlayPage.h"

#include <QPointer>
#include <QSet>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace tinctoria {

class PurchasePaymentsScreen : public OverlayPage {
    Q_OBJECT
public:
    // Makes the state over the inputs and starts its first load.
    PurchasePaymentsScreen(QWidget* window, PurchasePaymentsState::Inputs inputs);
    ~PurchasePaymentsScreen() override;

    PurchasePaymentsState& state() const { return *m_state; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void renderHistory();
    void placeFigures();
    void setPrompts();

    PurchasePaymentsState* m_state;
    QLabel* m_denied;
    QWidget* m_content;
    QPushButton* m_markPaid;
    QPushButton* m_addPayment;
    QPushButton* m_addRefund;
    QPushButton* m_reload;
    QPushButton* m_exportCsv;
    QWidget* m_balanceCard;
    QLabel* m_balanceStatus;
    QGridLayout* m_figures;
    QList<QLabel*> m_figureTitles;
    QList<QLabel*> m_figureValues;
    QLabel* m_dueDate;
    QHBoxLayout* m_badgeRow;
    QPointer<QWidget> m_badge;
    QLabel* m_status;
    QLabel* m_noBasis;
    QLabel* m_pending;
    QProgressBar* m_progress;
    QLabel* m_noEntries;
    QVBoxLayout* m_history;
    QList<QWidget*> m_historyCards;
    QSet<QString> m_expanded;
    bool m_wide = false;
};

} // namespace tinctoria
