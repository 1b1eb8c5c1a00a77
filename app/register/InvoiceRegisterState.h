#pragma once

#include "einvoicing/KsefSendPanelState.h"
#include "invoices/editor/CompanyLogo.h"
#include "invoices/editor/InvoiceEditorInputs.h"
#include "invoices/model/Invoice.h"
#include "invoices/store/InvoiceRegisterStateBase.h"
#include "invoices/store/InvoiceStore.h"
#include "purchases/PurchaseFileServices.h"
#include "records/Order.h"
#include "register/KsefStatusMap.h"
#include "register/RegisterActionItem.h"
#include "register/RegisterRows.h"
#include "register/RegisterView.h"
#include "sync/TaskChain.h"

#include <QCoroTask>
#include <QDate>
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
namespace engine {
class FileDialogs;
}

// Where a document's PDF and reminder go: the documents folder, the printer, the system's sharing, the user's mail
// and SMS programs and the clipboard. A missing printer or sharing refuses the command with a message.
struct RegisterDocumentOutputs {
    std::function<QCoro::Task<QByteArray>(Invoice)> buildPdf;
    // Writes the file into the application's documents folder, replacing one of that name; gives its full path.
    std::function<QString(QString, QByteArray)> saveDocumentsFile;
    std::function<QString()> temporaryFolder;
    // The print dialog for an A4 PDF under a job name; false when the user cancelled.
    std::function<QCoro::Task<bool>(QByteArray pdf, QString jobName)> print;
    // Hands the written file (its path and bytes) to the system's sharing with a subject.
    std::function<QCoro::Task<void>(QString path, QByteArray bytes, QString subject)> share;
    // Opens a mailto: or sms: link in the system's program; false when none took it.
    std::function<bool(const QUrl&)> openLink;
    std::function<void(const QString&)> copyText;
};
// The documents folder, the system's temporary folder and the clipboard; the screen adds the PDF builder, the
// platform the printer, sharing and links.
RegisterDocumentOutputs defaultRegisterDocumentOutputs();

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
    // What the send and status panel of a document needs beyond the backend client (its save dialog).
    KsefSendPanelServices sendPanel;
    RegisterDocumentOutputs outputs = defaultRegisterDocumentOutputs();
    // The open dialog for a JSON copy of the register: the chosen file's text, none when cancelled; none where the
    // register has no file dialogs.
    std::function<QCoro::Task<std::optional<QString>>()> pickJsonCopy = {};
    // The device's file dialogs, for the pages the register's tools open; none where it has none.
    engine::FileDialogs* fileDialogs = nullptr;
    // The save and print dialogs and the document builders of the received invoices' pages ("Zakupy").
    PurchaseFileServices purchaseFiles = {};
};
// The application-support folder and the lookup hosts of the build settings.
InvoiceRegisterServices defaultInvoiceRegisterServices();

// The state of the owner's register of sales documents: the company's InvoiceStore (made by the first load), the
// documents and settings it last loaded with the e-invoicing states of the issued ones, the owner's view of them
// (workspace, filters, sort, selection; kept in the view file beside the register file), the busy flags, and the
// flows that start new documents and bring what the editor stored back into view. It loads when it starts, when the
// application returns to the foreground and every 60 seconds. For a member who is not the owner it loads nothing.
class InvoiceRegisterState : public QObject, public InvoiceRegisterStateBase {
    Q_OBJECT
public:
    static constexpr int quietReloadIntervalMs = 60000;
    // Quick changes of the view are written once, this long after the last of them.
    static constexpr int viewSaveDelayMs = 350;

    // With an order, the register shows that order's documents and a new document starts from the order;
    // `openEditorAtStart` opens the editor for a new document after the first successful load.
    InvoiceRegisterState(AppStore& store, std::optional<Order> order, bool openEditorAtStart,
                         InvoiceRegisterServices services, QObject* parent = nullptr);
    ~InvoiceRegisterState() override;

    // The screen that shows the dialogs; it must outlive the state or clear itself first.
    void setHost(InvoiceRegisterHost* host) { m_host = host; }
    // Starts the timers and the first load (and the editor after it, when asked to).
    void start();
    // The screen went away: timers stop (a view change not yet written is dropped), and nothing that ends later
    // changes the state.
    void close();

    AppStore& appStore() const { return m_store; }
    // The company's store for work that may outlive the screen (a bank payment under way); none before it opened.
    std::shared_ptr<InvoiceStore> sharedInvoiceStore() const { return m_ownedStore; }
    const InvoiceRegisterServices& services() const noexcept { return m_services; }
    const std::optional<Order>& order() const noexcept { return m_order; }
    // Every document of the company as last loaded.
    const QList<Invoice>& documents() const noexcept { return m_documents; }
    // Counts the loads that replaced documents(), so a view refills itself only when they changed.
    quint64 documentsRevision() const noexcept { return m_documentsRevision; }
    bool acting() const noexcept { return m_acting; }
    bool loading() const noexcept { return m_loading; }
    // The message of the last failed load, shown above the list.
    const std::optional<QString>& errorText() const noexcept { return m_errorText; }

    // The e-invoicing status objects of the issued documents from the last query that succeeded.
    const KsefStatusMap& ksefStatuses() const noexcept { return m_ksefStatuses; }
    // The last query of the statuses failed: every e-invoicing badge reads "Status niedostępny".
    bool statusesUnavailable() const noexcept { return m_statusesUnavailable; }

    // The owner's view: workspace, list currency, filters, search, period, sort and selection.
    const RegisterView& view() const noexcept { return m_view; }
    const QString& currency() const noexcept { return m_view.currency; }
    const QString& workspace() const noexcept { return m_view.workspace; }
    const std::optional<QString>& selectedId() const noexcept { return m_view.selectedId; }
    // The "Zakupy" workspace was opened (or restored) in this screen; from then on its tab stays alive.
    bool purchasesOpened() const noexcept { return m_purchasesOpened; }
    // The view file has been read (once per screen, at the first load that opened the company's register).
    bool viewStateRead() const noexcept { return m_viewStateRead; }
    // How many times the view file has been written by this screen.
    int viewFileWrites() const noexcept { return m_viewFileWrites; }

    // Applies a change of the view, redraws, and writes the view file 350 ms after the last of quick changes; a
    // change of the list currency is also written at once.
    void updateViewState(const std::function<void(RegisterView&)>& change);
    // Empties the search, removes the period and sets every filter to all; workspace, currency and sort stay.
    void clearFilters();
    // Switches the workspace tab (not while an action runs); the payment and e-invoicing filters return to all.
    void selectWorkspace(const QString& workspace);
    // A sort heading: the current column reverses the direction, another column sorts by it ascending.
    void sortBy(int column);
    void select(std::optional<QString> documentId);
    // Writes the view file now, after any write still running; does nothing before the register has opened.
    QCoro::Task<void> saveViewState();

    // The documents of the last load with their facts, for today and the current statuses.
    std::shared_ptr<const RegisterIndex> index() const;
    // The index and the visible documents of the view: workspace, currency, method, search, order, period and the
    // two filters, sorted by the sort column.
    RegisterRows rows() const;
    // The positions in index() of the visible documents, in order.
    QList<int> visibleInvoices() const { return rows().visible; }
    // The visible documents themselves.
    QList<Invoice> visibleDocuments() const;
    // The selected document when it is visible; none when nothing is selected or it is filtered out of view.
    std::optional<Invoice> selectedDocument() const;

    // Loads again after any reload still running; a failure is shown as errorText() and passed on.
    QCoro::Task<void> reload(bool quiet = false);
    // A reload in the background, unless the register is busy, hidden under something or the application sleeps.
    void quietReload();
    // Runs the action while the register is idle, with the busy flag set; reloads after it, and shows a failure
    // for 4 seconds.
    QCoro::Task<void> runAction(std::function<QCoro::Task<void>()> action);
    // The actions the document's "Więcej" menu offers, in menu order.
    QList<RegisterActionItem> actionsMenu(const Invoice& document) const;
    // A document's action by its key, as its "Więcej" menu, its card and the desk hand it over.
    QCoro::Task<void> runCommand(QString key, Invoice document);
    // "Zapisz PDF": the PDF under the document's number (or "szkic_<id>") in the documents folder.
    QCoro::Task<void> savePdf(Invoice document);
    // "Drukuj": the print dialog with the PDF, under the number or "Szkic".
    QCoro::Task<void> printDocument(Invoice document);
    // "Udostępnij PDF": the PDF as "<temporary folder>/tinctoria-<id>.pdf" handed to the system's sharing.
    QCoro::Task<void> shareCommand(Invoice document);
    // "Podgląd": the details dialog with the document's history (none when it cannot be read).
    QCoro::Task<void> showHistory(Invoice document);
    // "Przypomnij o płatności": the reminder dialog, or nothing when the document has nothing to remind of.
    QCoro::Task<void> openReminder(Invoice document);
    // "Wystaw korektę": the correction draft of the document (of its chain's first document for a correction),
    // one already started opened again.
    QCoro::Task<void> issueCorrection(Invoice document);
    // "Wystaw podobną" / "Faktura z proformy": a new invoice like the source in the editor.
    QCoro::Task<void> newSimilarDocument(Invoice source);
    // "Rozlicz zaliczki — faktura końcowa": the final invoice of the proforma, settled, in the editor.
    QCoro::Task<void> newFinalInvoice(Invoice proforma);
    // "Usuń szkic": asks, then deletes the draft.
    QCoro::Task<void> deleteDraft(Invoice document);
    // The document's send and status panel over the register, for the current company; the register reloads once
    // it has been closed. Without a company nothing opens.
    QCoro::Task<void> openSendPanel(Invoice document);
    // "Wybierz okres": the date-range picker from 2020-01-01 to 2100-01-01 preset with the period; a chosen range
    // becomes the period.
    QCoro::Task<void> choosePeriod();
    // Ctrl+N and "Nowa faktura" may start a new document now: the register has opened, nothing runs, the last load
    // did not fail.
    bool canStartNewDocument() const;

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
    // Today's local date, as the labels and filters take it.
    static QDate today();

    // The advance dialog for the proforma, issuing under the draft id when one is given; or why it cannot open.
    QCoro::Task<void> issueAdvanceFromProforma(Invoice proforma, std::optional<QString> draftId = std::nullopt);
    // The settlements ledger over the register (in schedule mode "Terminarz płatności"), for every counterparty or
    // the one of the key; the register reloads once it has been closed, while the owner still reads it.
    QCoro::Task<void> openSettlementsSheet(bool scheduleMode = false,
                                           std::optional<QString> counterpartyFilter = std::nullopt);
    // The payment dialog, a refund when the document is overpaid or `refundUnallocated` asks for one.
    QCoro::Task<void> showPaymentDialog(Invoice document, bool refundUnallocated = false);
    qint64 proformaSettledAmount(const Invoice& document) const;
    // One invoice for several unpaid orders of one customer, opened in the editor.
    QCoro::Task<void> invoiceFromOrders();

    // The register-wide transfers of the tools dialog, each meant to run through runAction. The CSV register of
    // the visible documents and the JSON copy of every loaded one go into the documents folder ("Zapisano: <path>");
    // the restore lets the owner choose a copy and imports what the shared register lacks.
    QCoro::Task<void> exportAccountantCsv();
    QCoro::Task<void> saveJsonCopy();
    QCoro::Task<void> restoreJsonCopy();
    // The documents kept only in this device's register file go to the shared register, through runAction.
    QCoro::Task<void> moveToSharedRegister();

signals:
    void changed();
    // A load has just replaced documents(); the redraw follows at once.
    void documentsReplaced();

private:
    void notify();
    QCoro::Task<void> load(bool quiet);
    QCoro::Task<void> firstLoad();
    void readViewFileOnce();
    QCoro::Task<void> refreshStatuses(QString companyId, QList<Invoice> documents);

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
    KsefStatusMap m_ksefStatuses;
    bool m_statusesUnavailable = false;
    quint64 m_statusesRevision = 0;
    RegisterView m_view;
    bool m_purchasesOpened = false;
    bool m_viewStateRead = false;
    int m_viewFileWrites = 0;
    QTimer m_refreshTimer;
    QTimer m_viewSaveTimer;
    TaskChain m_reloads;
    TaskChain m_viewWrites;
    bool m_started = false;

    struct IndexKey {
        quint64 documents = 0;
        quint64 statuses = 0;
        QDate today;
        bool operator==(const IndexKey&) const = default;
    };
    mutable std::shared_ptr<const RegisterIndex> m_index;
    mutable IndexKey m_indexKey;
    mutable std::optional<RegisterView> m_rowsView;
    mutable RegisterRows m_rows;
};

} // namespace tinctoria
