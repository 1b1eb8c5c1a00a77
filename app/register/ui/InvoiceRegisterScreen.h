#pragma once

#include "register/InvoiceRegisterHost.h"
#include "register/InvoiceRegisterState.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableView;
class QToolButton;

namespace tinctoria {

class AppStore;
class DocumentCommandsMenu;
class EmptyStateView;
class InvoiceRegisterListModel;
class PageLayout;
class RegisterToolMenus;

// The owner's register of sales documents: the header with the refresh, the tools menu and "Nowa faktura", the
// store's notices, and the documents as rows of kind, number, buyer and gross. A draft opens in the editor. Opened
// for an order, it lists that order's documents and starts new ones from it.
class InvoiceRegisterScreen : public QWidget, public InvoiceRegisterHost {
    Q_OBJECT
public:
    InvoiceRegisterScreen(AppStore& store, std::optional<Order> order = std::nullopt, bool openEditorAtStart = false,
                          InvoiceRegisterServices services = defaultInvoiceRegisterServices(),
                          QWidget* parent = nullptr);
    ~InvoiceRegisterScreen() override;

    InvoiceRegisterState& state() const { return *m_state; }

    QCoro::Task<std::optional<QString>> chooseNewDocument() override;
    QCoro::Task<std::optional<Order>> pickOrder(QList<Order> orders) override;
    QCoro::Task<std::optional<Invoice>> showEditor(InvoiceEditorInputs inputs) override;
    void showSnack(const QString& text) override;
    bool isTopMost() const override;
    QCoro::Task<void> showAdvanceDialog(AdvanceDialogState& state) override;
    QCoro::Task<void> showPaymentDialog(PaymentDialogState& state) override;
    QCoro::Task<std::optional<QStringList>> chooseBundleOrders(BundleChoice& choice) override;

private:
    void render();
    void openRow(int row);

    InvoiceRegisterState* m_state;
    InvoiceRegisterListModel* m_model;
    PageLayout* m_page;
    QToolButton* m_refresh;
    RegisterToolMenus* m_menus;
    DocumentCommandsMenu* m_commands;
    QPushButton* m_newDocument;
    QLabel* m_ownerOnly;
    QWidget* m_register;
    QLabel* m_notice;
    QLabel* m_error;
    QLabel* m_count;
    QProgressBar* m_progress;
    QPushButton* m_finishDraft;
    QStackedWidget* m_documents;
    QTableView* m_table;
    EmptyStateView* m_empty;
    QString m_title;
    std::optional<quint64> m_shownRevision;
};

} // namespace tinctoria
