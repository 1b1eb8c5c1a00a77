#pragma once
// "Podgląd faktury otrzymanej": a received invoice in readable form, read directly from its XML — the header, the
// parties, the VAT summary, one card per line and the payment data — with its saves, printing, own mark and own
// payments. Rendered from its PurchaseInvoicePreviewState on every change of the central store.

#include "purchases/PurchaseInvoicePreviewState.h"
#include "shell/ui/OverlayPage.h"

class QGridLayout;
class QLabel;
class QProgressBar;
class QPushButton;

namespace tinctoria {

class PurchaseInvoicePreviewScreen : public OverlayPage {
    Q_OBJECT
public:
    // From this width of the parties' card the seller and the buyer stand side by side.
    static constexpr int partiesSideBySideFrom = 600;

    PurchaseInvoicePreviewScreen(QWidget* window, PurchaseInvoicePreviewState::Inputs inputs);
    ~PurchaseInvoicePreviewScreen() override;

    PurchaseInvoicePreviewState& state() const { return *m_state; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* headerCard();
    QWidget* partiesCard();
    QWidget* linesCard();
    QWidget* paymentCard();
    void placeParties();
    void render();
    void setPrompts();

    PurchaseInvoicePreviewState* m_state;
    QLabel* m_denied = nullptr;
    QWidget* m_content = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_note = nullptr;
    QPushButton* m_markButton = nullptr;
    QPushButton* m_paymentsButton = nullptr;
    QList<QPushButton*> m_fileButtons;
    QProgressBar* m_progress = nullptr;
    QLabel* m_error = nullptr;
    QWidget* m_parties = nullptr;
    QGridLayout* m_partiesGrid = nullptr;
    QLabel* m_seller = nullptr;
    QLabel* m_buyer = nullptr;
    bool m_partiesSideBySide = false;
};

// Shows the preview over `window` and completes once it has been closed.
QCoro::Task<void> showPurchaseInvoicePreview(QWidget* window, PurchaseInvoicePreviewState::Inputs inputs);

} // namespace tinctoria
