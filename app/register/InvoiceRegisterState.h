#pragma once

#include "invoices/editor/CompanyLogo.h"
#include "invoices/editor/InvoiceEditorInputs.h"
#include "invoices/model/Invoice.h"
#include "invoices/store/InvoiceRegisterStateBase.h"
#include "invoices/store/InvoiceStore.h"
#include "records/Order.h"
#include "sync/TaskChain.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace tinctoria {

class AppStore;
class InvoiceRegisterHost;

// Where the register keeps its files and reads its lookups, and how it lets the user pick a file.
struct InvoiceRegisterServices {
    // The application-support folder that holds "invoices/<company id>.json".
    std::function<QString()> supportFolder;
    // The NBP exchange-rate service.
    QUrl nbpHost;
    // The Ministry of Finance's register of VAT payers.
    QUrl vatWhiteListHost = {};
    // The open dialog for the company's logo; none where the register has no file dialogs.
    LogoFilePicker pickFile = {};
};
// The application-support folder and the lookup hosts of the build settings.
InvoiceRegisterServices defaultInvoiceRegisterServices();

// The state of the owner's register of sales documents: the company's InvoiceStore (made by the first load), the
// documents and settings it last loaded, the busy flags, and the flows that start new documents and bring what the
// editor stored back into view. It loads when it starts, when the application returns to the foreground and every
// 60 seconds. For a member who is not the owner it loads nothing.
class InvoiceRegisterState : public QObject, public InvoiceRegisterStateBase {
    Q_OBJECT
public:
    static constexpr int quietReloadIntervalMs = 60000;

    // With an order, the register shows that order's documents and a new document starts from the order;
    // `openEditorAtStart` opens the editor for a new document after the first successful load.
    InvoiceRegisterState(AppStore& store, std::optional<Order> order, bool openEditorAtStart,
                         InvoiceRegisterServices services, QObject* parent = nullptr);
    ~InvoiceRegisterState() override;

    // The screen that shows the dialogs; it must outlive the state or clear itself first.
    void setHost(InvoiceRegisterHost* host) { m_host = host; }
    // Starts the timers and the first load (and the editor after it, when asked to).
    void start();
    // The screen went away: timers stop, and nothing that ends later changes the state.
    void close();

    AppStore& appStore() const { return m_store; }
    const InvoiceRegisterServices& services() const noexcept { return m_services; }
    const std::optional<Order>& order() const noexcept { return m_order; }
    // Every document of the company as last loaded.
    const QList<Invoice>& documents() const noexcept { return m_documents; }
    // Counts the loads that replaced documents(), so a view refills itself only when they changed.
    quint64 documentsRevision() const noexcept { return m_documentsRevision; }
    // The documents the screen lists: the order's own (directly or among the orders of a bundle) when the
    // register was opened for an order, else all.
    QList<Invoice> visibleDocuments() const;
    bool acting() const noexcept { return m_acting; }
    bool loading() const noexcept { return m_loading; }
    // The message of the last failed load, shown above the list.
    const std::optional<QString>& errorText() const noexcept { return m_errorText; }
    // The view the register's filters will work on: the list currency, the workspace tab and the selection.
    const QString& currency() const noexcept { return m_currency; }
    const QString& workspace() const noexcept { return m_workspace; }
    const std::optional<QString>& selectedId() const noexcept { return m_selectedId; }
    void select(std::optional<QString> documentId);

    // Loads again after any reload still running; a failure is shown as errorText() and passed on.
    QCoro::Task<void> reload(bool quiet = false);
    // A reload in the background, unless the register is busy, hidden under something or the application sleeps.
    void quietReload();
    // Runs the action while the register is idle, with the busy flag set; reloads after it, and shows a failure
    // for 4 seconds.
    QCoro::Task<void> runAction(std::function<QCoro::Task<void>()> action);

    // A new empty document of the kind from the held settings.
    Invoice newDraft(const QString& kind) const;
    // "Nowa faktura": the chooser, then the editor for a document of the chosen kind or from a chosen order.
    QCoro::Task<void> startNewInvoice();
    // Opens the editor for the document, or for a new one (from the register's order, when it has one), and brings
    // what it stored into view.
    QCoro::Task<void> openEditor(std::optional<Invoice> document = std::nullopt);
    QCoro::Task<std::optional<QString>> newDocumentChooser();
    QCoro::Task<std::optional<Order>> orderPicker(QList<Order> orders);
    // A floating message while the register is shown.
    void showSnack(const QString& text);
    // What the editor gets for the document.
    InvoiceEditorInputs editorInputs(const std::optional<Invoice>& document) const;

    // The document actions "advance", "pay" and "refund_unallocated"; another key does nothing.
    QCoro::Task<void> runCommand(QString key, Invoice document);
    // The advance dialog for the proforma, issuing under the draft id when one is given; or why it cannot open.
    QCoro::Task<void> issueAdvanceFromProforma(Invoice proforma, std::optional<QString> draftId = std::nullopt);
    // The payment dialog, a refund when the document is overpaid or `refundUnallocated` asks for one.
    QCoro::Task<void> showPaymentDialog(Invoice document, bool refundUnallocated = false);
    qint64 proformaSettledAmount(const Invoice& document) const;
    // One invoice for several unpaid orders of one customer, opened in the editor.
    QCoro::Task<void> invoiceFromOrders();

signals:
    void changed();

private:
    void notify();
    QCoro::Task<void> load(bool quiet);
    QCoro::Task<void> firstLoad();

    AppStore& m_store;
    std::optional<Order> m_order;
    bool m_openEditorAtStart;
    InvoiceRegisterServices m_services;
    InvoiceRegisterHost* m_host = nullptr;
    std::shared_ptr<InvoiceStore> m_ownedStore;
    QList<Invoice> m_documents;
    quint64 m_documentsRevision = 0;
    bool m_acting = false;
    bool m_loading = true;
    std::optional<QString> m_errorText;
    QString m_currency = QStringLiteral("PLN");
    QString m_workspace = QStringLiteral("Sprzedaż");
    std::optional<QString> m_selectedId;
    QTimer m_refreshTimer;
    TaskChain m_reloads;
    bool m_started = false;
};

} // namespace tinctoria
