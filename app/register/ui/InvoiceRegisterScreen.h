#pragma once

#include "register/InvoiceRegisterHost.h"
#include "register/InvoiceRegisterState.h"

#include <QWidget>

class QAbstractButton;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;

namespace tinctoria {

class AppStore;
class BackendClient;
class InvoiceCardList;
class InvoiceRegisterListModel;
class InvoiceRegisterTable;
class RegisterColumn;
class RegisterDeskPanel;
class RegisterToolMenus;
class WorkspaceBar;

// The owner's register of sales documents. Below a window 1100 px wide it is a column of cards under a header,
// the workspace chips and the filters; from 1100 px it is a desk: a header, workspace tabs, the side panel of the
// selected document and a sortable table. Both show the same visible documents of the register's view and keep
// it between visits. Only the owner sees it; anyone else reads that the invoices are the owner's. Opened for an
// order, it lists that order's documents and starts new ones from it.
//
// Ctrl+F gives the search field the focus, Ctrl+N starts a new document, whichever layout is shown.
class InvoiceRegisterScreen : public QWidget, public InvoiceRegisterHost {
    Q_OBJECT
public:
    static constexpr int wideFrom = 1100;
    // The narrow layout never gets less height than this; a shorter window scrolls it.
    static constexpr int narrowMinimumHeight = 720;

    InvoiceRegisterScreen(AppStore& store, std::optional<Order> order = std::nullopt, bool openEditorAtStart = false,
                          InvoiceRegisterServices services = defaultInvoiceRegisterServices(),
                          QWidget* parent = nullptr);
    ~InvoiceRegisterScreen() override;

    InvoiceRegisterState& state() const { return *m_state; }
    InvoiceRegisterListModel& model() const { return *m_model; }
    // The desk is shown (the window is at least 1100 px wide).
    bool isWide() const noexcept { return m_wide; }

    QCoro::Task<std::optional<QString>> chooseNewDocument() override;
    QCoro::Task<std::optional<Order>> pickOrder(QList<Order> orders) override;
    QCoro::Task<std::optional<Invoice>> showEditor(InvoiceEditorInputs inputs) override;
    QCoro::Task<std::optional<DateRange>> pickDateRange(QDate first, std::optional<DateRange> initial,
                                                        QDate last) override;
    void showSnack(const QString& text) override;
    bool isTopMost() const override;
    QCoro::Task<void> showAdvanceDialog(AdvanceDialogState& state) override;
    QCoro::Task<void> showPaymentDialog(PaymentDialogState& state) override;
    QCoro::Task<void> showSettlementsLedger(SettlementsLedgerState::Inputs inputs) override;
    QCoro::Task<void> showLedgerPurchasePage(LedgerPurchasePage page, std::function<bool()> canRead) override;
    QCoro::Task<std::optional<QStringList>> chooseBundleOrders(BundleChoice& choice) override;
    QCoro::Task<void> showKsefSendPanel(QString companyId, Invoice document, QString functionAddress,
                                        KsefSendPanelServices services) override;
    QCoro::Task<void> showDocumentDetails(Invoice document, QList<Json> history) override;
    QCoro::Task<void> showReminder(PaymentReminderRequest request) override;
    QCoro::Task<bool> confirmDraftDeletion() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Layout {
        QWidget* page = nullptr;
        QLabel* subtitle = nullptr;
        QAbstractButton* refresh = nullptr;
        RegisterToolMenus* menus = nullptr;
        WorkspaceBar* workspaces = nullptr;
        QProgressBar* progress = nullptr;
        QStackedWidget* stack = nullptr;
        RegisterColumn* column = nullptr;
        // Where the purchases tab stands while this layout is shown; an empty box before it is built.
        QWidget* purchasesBox = nullptr;
    };

    QWidget* buildNarrow();
    QWidget* buildWide();
    QWidget* headerRow(bool wide);
    QStackedWidget* workspaceStack(Layout& parts, QWidget* column, const QString& objectName);
    void render();
    // Builds the purchases tab once "Zakupy" has been opened (again for another company) and keeps it in the
    // shown layout, told whether it is the current workspace.
    void placePurchasesTab(Layout& shown, bool current);
    void openInvoiceSettings();
    void chooseLayout();
    void focusSearch();
    void startNewDocumentByKey();

    BackendClient* m_backend;
    InvoiceRegisterState* m_state;
    InvoiceRegisterListModel* m_model;
    QString m_title;
    QStackedWidget* m_gate;
    QLabel* m_ownerOnly;
    QScrollArea* m_scroll;
    QStackedWidget* m_layouts;
    bool m_wide = false;

    Layout m_narrow;
    Layout m_desk;
    InvoiceCardList* m_cards = nullptr;
    InvoiceRegisterTable* m_table = nullptr;
    RegisterDeskPanel* m_deskPanel = nullptr;
    // One for both layouts, so that its stores and downloads are not opened twice; it moves with the layout.
    QWidget* m_purchasesTab = nullptr;
    bool m_purchasesCurrent = false;
    // The settings the tab was last given.
    Json m_purchasesSettings;
    // What the model holds now, so it is reset only when the visible documents changed.
    RegisterRows m_shownRows;
};

} // namespace tinctoria
