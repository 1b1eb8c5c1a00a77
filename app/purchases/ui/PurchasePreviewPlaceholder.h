#pragma once

#include "purchases/PurchasesState.h"
#include "shell/ui/OverlayPage.h"

class QLabel;
class QPushButton;

namespace tinctoria {

// "Podgląd faktury otrzymanej" while the readable rendering of the XML is being prepared: the invoice number, the
// document's own status and note with "Status i notatka", and "Płatności własne".
class PurchasePreviewPlaceholder : public OverlayPage {
    Q_OBJECT
public:
    PurchasePreviewPlaceholder(QWidget* window, PurchasesState& state, PurchaseDocumentPage page);

    bool busy() const noexcept { return m_busy; }

private:
    void render();
    QCoro::Task<void> editMark();
    QCoro::Task<void> openPayments();

    QPointer<PurchasesState> m_state;
    PurchaseDocumentPage m_page;
    bool m_busy = false;
    QLabel* m_denied;
    QWidget* m_content;
    QLabel* m_status;
    QLabel* m_note;
    QLabel* m_error;
    QPushButton* m_markButton;
    QPushButton* m_paymentsButton;
};

// Shows the page the state asks for over `window` and completes once it has been closed.
QCoro::Task<void> showPurchaseDocumentPage(QWidget* window, PurchasesState& state, PurchaseDocumentPage page);

} // namespace tinctoria
