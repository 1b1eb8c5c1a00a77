#pragma once
// The state of the purchases screen: the received invoices of the workshop's tax number in the local archive, the
// period and its manual download from KSeF, the search and filters, and what the list shows and sums. Widget-free:
// the screen renders it on changed() and calls its actions.

#include "base/BigInteger.h"
#include "base/Instant.h"
#include "einvoicing/FaXmlInvoice.h"
#include "einvoicing/PurchaseInvoiceMeta.h"
#include "purchases/DecimalSum.h"
#include "purchases/PurchaseAutoSync.h"
#include "purchases/PurchaseDeadline.h"
#include "purchases/PurchaseFileServices.h"
#include "purchases/PurchaseInvoiceMark.h"
#include "purchases/PurchasePaymentBalance.h"
#include "purchases/PurchasePeriod.h"
#include "purchases/PurchaseRangeFetch.h"
#include "purchases/PurchaseStatus.h"
#include "records/PickedFile.h"

#include <QCoroTask>
#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <tuple>

namespace tinctoria {

class AppStore;
class PurchaseInvoiceStore;
class PurchasePaymentStore;
class PurchaseBankDialogState;
class PurchaseQueryClient;
struct PurchaseBankOperation;

// The open dialog for one file of the given types: none when cancelled.
using PurchaseFilePicker = std::function<QCoro::Task<std::optional<PickedFile>>(QStringList extensions)>;

// "Płatności: wszystkie", "Do zapłaty", … in the order of the drop-down, by key.
struct PurchasePaymentFilterChoice {
    QString key;
    QString label;
};
const QList<PurchasePaymentFilterChoice>& purchasePaymentFilters();

// The sum of decimal texts, exact, at the largest scale among them (at least two decimals): "100.5" and "-20" give
// "80.50", "0.125" and "1" give "1.125". None when any text is not a plain decimal of up to 30 integer and 10
// fraction digits: no partial sum.
std::optional<QString> sumDecimalTexts(const QList<QString>& texts);

// A state error's own message; for anything else "Nie odczytano faktur. Sprawdź połączenie i spróbuj ponownie.".
QString purchasesErrorText(const std::exception_ptr& failure);

// The rows the list shows, newest first, with their positions in the invoice store's rows.
struct PurchaseVisibleList {
    QList<PurchaseInvoiceMeta> rows;
    QList<qsizetype> positions;
};

// What the header shows over the visible list.
struct PurchaseListSummary {
    struct OwnRegister {
        QString currency;
        BigInteger due;
        BigInteger toRecover;
    };
    struct Gross {
        QString currency;
        // The sum written for display ("1 234,50"), or "brak pełnych danych kwotowych".
        QString text;
    };
    qsizetype newCount = 0;
    // The currencies of the balances the payment register holds for visible rows, in the order first met.
    QList<OwnRegister> ownRegister;
    // The currencies of the visible rows in ascending order ("" included).
    QList<Gross> gross;
    // Rows without a stored balance count nothing in the own register.
};

// A received document opened over the purchases screen: its preview, or its own payments page.
struct PurchaseDocumentPage {
    bool payments = false;
    QString ksefNumber;
    QByteArray xml;
    FaXmlInvoice invoice;
};

class PurchasesState : public QObject {
    Q_OBJECT
public:
    // What the state asks of the user and of the pages over the screen; the screen sets them, tests answer them.
    // An unset question is answered no.
    struct Prompts {
        // "Oznaczyć <n> faktur: <status>?": true to go on.
        std::function<QCoro::Task<bool>(int count, PurchaseStatus status)> confirmBulkMark;
        // The device's mark against the server's: true uses the server's, false keeps the device's, none is no
        // answer.
        std::function<QCoro::Task<std::optional<bool>>(PurchaseInvoiceMeta document, PurchaseInvoiceMark device,
                                                       PurchaseInvoiceMarkRecord server)>
            compareMarks;
        // Shows the page and completes once it is closed.
        std::function<QCoro::Task<void>(PurchaseDocumentPage page)> openPage;
        // No dialog or page lies over the screen; unset: nothing does.
        std::function<bool()> onTop;
        // "Paczka <n> faktur": true to prepare the ZIP.
        std::function<QCoro::Task<bool>(int count)> confirmZip;
        // The open dialog for one file of these types: none when cancelled or where there is no dialog.
        PurchaseFilePicker pickFile;
        // "Dopasuj płatności zakupów" over its state; completes once it has been closed.
        std::function<QCoro::Task<void>(PurchaseBankDialogState& dialog)> showBankDialog;
        // A floating message for 4 seconds.
        std::function<void(QString text)> notify;
    };

    // What the purchases tab prepared; the same objects on every build of the tab.
    struct Inputs {
        std::shared_ptr<PurchaseInvoiceStore> invoices;
        std::shared_ptr<PurchasePaymentStore> payments;
        std::shared_ptr<PurchaseQueryClient> client;
        // True while the member is the owner of the company the tab was prepared for.
        std::function<bool()> hasAccess;
        AppStore* store = nullptr;
        std::function<void()> openConnection;
        // The save and print dialogs and the document builders of the preview and the exports.
        PurchaseFileServices files;
        // The waits of the automatic download between its requests; empty: a timer.
        PurchaseAutoSync::Pause pause;
    };

    static constexpr int maxQueriesPerRun = 20;
    static constexpr int lastPage = 998;

    // Takes the period of this month and starts nothing; start() runs the first load.
    explicit PurchasesState(Inputs inputs, QObject* parent = nullptr);
    ~PurchasesState() override;

    // The first load (loadStores, not awaited), the central store's changes and the minute timer.
    void start();
    // The screen went away: nothing is shown or changed from here on.
    void dispose();
    bool isShown() const noexcept { return m_shown; }
    bool hasAccess() const { return m_inputs.hasAccess && m_inputs.hasAccess(); }
    const Inputs& inputs() const noexcept { return m_inputs; }
    PurchaseInvoiceStore& invoiceStore() const { return *m_inputs.invoices; }
    PurchasePaymentStore& paymentStore() const { return *m_inputs.payments; }

    // ---- state ------------------------------------------------------------------------------------------------
    const Instant& periodFrom() const noexcept { return m_periodFrom; }
    const Instant& periodTo() const noexcept { return m_periodTo; }
    std::optional<int> monthsChip() const noexcept { return m_monthsChip; }
    bool loading() const noexcept { return m_loading; }
    bool busy() const noexcept { return m_busy; }
    bool hasMore() const noexcept { return m_hasMore; }
    bool listFetched() const noexcept { return m_listFetched; }
    const std::shared_ptr<PurchaseRangeFetch>& rangeFetch() const noexcept { return m_rangeFetch; }
    const QString& searchText() const noexcept { return m_searchText; }
    bool onlyNew() const noexcept { return m_onlyNew; }
    std::optional<PurchaseStatus> statusFilter() const noexcept { return m_statusFilter; }
    const QString& paymentFilter() const noexcept { return m_paymentFilter; }
    const std::optional<QString>& errorText() const noexcept { return m_errorText; }
    const std::optional<QString>& infoText() const noexcept { return m_infoText; }
    const std::optional<QString>& warningText() const noexcept { return m_warningText; }
    const QHash<QString, FaXmlInvoice>& parsedDocuments() const noexcept { return m_parsedDocuments; }
    // The ZIP package is being prepared; its progress line; the user asked to stop it.
    bool zipPreparing() const noexcept { return m_zipPreparing; }
    const std::optional<QString>& packageProgress() const noexcept { return m_packageProgress; }
    bool zipCancelRequested() const noexcept { return m_zipCancelRequested; }
    // The selected KSeF numbers, visible or not.
    const QSet<QString>& selection() const noexcept { return m_selection; }
    // "Zakupy" is the register's current workspace.
    bool isActive() const noexcept { return m_active; }
    void setActive(bool active) { m_active = active; }
    // The application is in the foreground.
    bool isForeground() const noexcept { return m_foreground; }
    void setForeground(bool foreground) { m_foreground = foreground; }
    // The automatic download's state once the first load made it.
    const std::shared_ptr<PurchaseAutoSync>& autoSync() const noexcept { return m_autoSync; }

    // ---- actions ----------------------------------------------------------------------------------------------
    // Loads both stores once, when the screen is made; failures become the error line.
    QCoro::Task<void> loadStores();
    // A period chip: this month (1) or the two or three months up to today.
    void selectMonths(int months);
    // A range picked in the calendar: its first day 00:00 to its last day 23:59:59.
    void selectRange(const QDate& first, const QDate& last);
    // "Pobierz z KSeF" / "Odśwież listę" (next false) and "Pobierz kolejne" (next true).
    QCoro::Task<void> downloadPeriod(bool next = false);
    void setSearchText(const QString& text);
    void setOnlyNew(bool onlyNew);
    void setStatusFilter(std::optional<PurchaseStatus> status);
    // An unknown or empty key shows every row.
    void setPaymentFilter(const QString& key);

    void setPrompts(Prompts prompts) { m_prompts = std::move(prompts); }
    // The row check boxes stay usable while busy.
    void setSelected(const QString& ksefNumber, bool selected);
    // "Zaznacz widoczne" adds every visible document; "Wyczyść zaznaczenie" empties the whole selection.
    void selectVisible();
    void clearSelection();
    // The visible documents that are selected, in visible order.
    QList<PurchaseInvoiceMeta> visibleSelected() const;
    // Gives the documents the status, one after another, each keeping its read flag and note and leaving the
    // selection once stored; a failure stops there and says how many were stored.
    QCoro::Task<void> bulkMark(QList<PurchaseInvoiceMeta> documents, PurchaseStatus status);
    // Shows the document's mark conflict and settles it as the user answers.
    QCoro::Task<void> compareConflict(PurchaseInvoiceMeta document);
    // Marks stay on this device: there is nothing to exchange, and this completes at once.
    QCoro::Task<void> syncMarks();
    // The marks step on its own (the screen came back or became active), when nothing else runs.
    QCoro::Task<void> syncMarksWhenIdle();
    // Opens the document's preview (payments false) or its own payments page, reading its XML from the archive or
    // downloading and archiving it first; the document counts as opened from then on.
    QCoro::Task<void> openDocument(PurchaseInvoiceMeta document, bool payments = false);
    // What the automatic pass asks between its steps: the screen is shown, active, in the foreground and the owner
    // still has access.
    bool autoDownloadMayRun() const { return m_shown && m_active && m_foreground && hasAccess(); }
    // Runs one automatic pass when everything allows it and one is due, then derives the terms of what arrived.
    // Busy is set for the pass and cleared however it ends.
    QCoro::Task<void> autoDownloadTick();
    // The switch "Automatycznie pobieraj nowe zakupy", from the start of the chosen period.
    QCoro::Task<void> setAutoDownload(bool enabled);
    // "Import płatności zakupów CSV": a bank file of supplier operations, matched in its dialog, where each
    // confirmed operation becomes one own entry. Busy for as long as the dialog is open.
    QCoro::Task<void> importBankCsv();
    bool canImportBankCsv() const { return !m_busy && !m_loading && hasAccess(); }
    // "Potwierdź zapis" of one operation with its single candidate: one pending entry, committed at once.
    QCoro::Task<void> confirmBankEntries(PurchaseBankDialogState& dialog, PurchaseBankOperation operation,
                                         QList<PurchaseInvoiceMeta> candidates);
    // The text of a bank file as picked: at most 2,000,000 bytes of strict UTF-8.
    static QString readPurchaseBankFile(const PickedFile& file);

    // Reads every archived XML of the store's rows and keeps its settlement basis, so deadlines and payment filters
    // know the terms without opening anything. A document that cannot be read sets the warning line; the walk goes
    // on.
    QCoro::Task<void> derivePaymentTerms();
    // "Eksport widocznej listy CSV": the documents with their own marks saved where the user chooses, under the name
    // of the period's first month.
    QCoro::Task<void> exportPurchasesCsv(QList<PurchaseInvoiceMeta> documents);
    // "Paczka dla księgowości ZIP" and "ZIP zaznaczonych": 1 to 50 documents, confirmed, packed with their XML
    // (downloaded and archived when missing), previews and lists, and saved where the user chooses.
    QCoro::Task<void> savePurchasesZip(QList<PurchaseInvoiceMeta> documents);
    // "Anuluj przygotowanie paczki": the package stops at its next step and nothing is saved.
    void cancelZip();

    static PurchasePeriod monthsPeriod(int months, const Instant& now) { return purchaseMonthsPeriod(months, now); }
    static QList<PurchasePeriod> rangeWindows(const PurchasePeriod& period) { return purchaseRangeWindows(period); }
    // Called with each document whose XML was read, parsed and found to belong to the workshop.
    using ParsedHandler = std::function<QCoro::Task<void>(const PurchaseInvoiceMeta&, const FaXmlInvoice&)>;
    // One run over the download: windows page by page (at most 20 queries), every listed document's XML read or
    // downloaded and checked. mayContinue is asked after every request and write; false ends the run with
    // "Pobieranie przerwane — dostęp do lakierni zmienił się.".
    static QCoro::Task<void> fetchRange(std::shared_ptr<PurchaseRangeFetch> fetch, std::function<bool()> mayContinue,
                                        std::shared_ptr<PurchaseInvoiceStore> store,
                                        std::shared_ptr<PurchaseQueryClient> client, ParsedHandler onParsed,
                                        std::function<void(const QString&)> onProgress);

    // ---- the list ---------------------------------------------------------------------------------------------
    // The stored rows that pass the period, search and filters, newest issue date first.
    QList<PurchaseInvoiceMeta> visibleRows() const { return visibleList().rows; }
    PurchaseVisibleList visibleList() const;
    bool matchesPeriodAndSearch(const PurchaseInvoiceMeta& row, const QStringList& queryPieces) const;
    bool matchesPaymentFilter(const PurchaseInvoiceMeta& row) const;
    // The register's balance, else one of the XML's basis without entries, else none.
    std::shared_ptr<const PurchasePaymentBalance> paymentBalanceOf(const PurchaseInvoiceMeta& row) const;
    PurchaseDeadline deadlineOf(const PurchaseInvoiceMeta& row) const;
    // The counts and sums over the visible rows.
    PurchaseListSummary summaryOf(const PurchaseVisibleList& visible) const;
    // "dd.MM.yyyy" of the local day.
    static QString formatDate(const Instant& value);

Q_SIGNALS:
    // Something shown changed: the screen renders again.
    void changed();

private:
    void rebuild();
    // The end of an action that held busy: its failure becomes the error line, busy goes and the screen is built
    // again; nothing when the screen has gone.
    static void endAction(const QPointer<PurchasesState>& self, const std::exception_ptr& failure);
    void setPeriod(const Instant& from, const Instant& to);
    void periodChosen(const Instant& from, const Instant& to);
    bool mayContinue() const { return m_shown && hasAccess(); }
    QCoro::Task<void> keepParsed(const PurchaseInvoiceMeta& row, const FaXmlInvoice& invoice);
    // What the list needs of one stored row, kept by the row's position in the store and made again for all rows
    // when the rows, their marks, the payment register, the parsed documents or the day changed: every redraw
    // reads it for thousands of rows.
    struct RowFigures {
        // paymentBalanceOf: the register's balance, else the XML's.
        std::shared_ptr<const PurchasePaymentBalance> balance;
        // The balance is the register's own (it counts in the own-register sums).
        bool stored = false;
        PurchaseDeadline deadline;
        bool read = false;
        PurchaseStatus status = PurchaseStatus::review;
        // Currencies by their index in m_currencies; -1: none.
        int grossCurrency = -1;
        int ownCurrency = -1;
        std::optional<DecimalSum::Value> gross;
        BigInteger due;
        BigInteger toRecover;
        // The text the payment-form filters search, made when a filter first asks.
        mutable std::optional<QString> methodText;
    };

    const QList<RowFigures>& figures() const;
    // The figures of a row of the store, or none for a row the store does not hold as it is.
    const RowFigures* figuresOf(const PurchaseInvoiceMeta& row) const;
    std::shared_ptr<const PurchasePaymentBalance> computeBalance(const PurchaseInvoiceMeta& row) const;
    bool passesPaymentFilter(const RowFigures& figures, const PurchaseInvoiceMeta& row) const;
    // The text the payment filters search: the XML's forms and the own payments' methods, folded.
    QString methodText(const RowFigures& figures, const PurchaseInvoiceMeta& row) const;
    int currencyId(const QString& currency) const;
    // The local day of now; found again only when now leaves the day found last.
    QDate today() const;

    Inputs m_inputs;
    Prompts m_prompts;
    QSet<QString> m_selection;
    bool m_shown = true;
    bool m_active = true;
    bool m_foreground = true;
    std::shared_ptr<PurchaseAutoSync> m_autoSync;
    Instant m_periodFrom;
    Instant m_periodTo;
    // The period as the local calendar shows it, for comparing issue dates.
    qint64 m_periodFromWallClock = 0;
    qint64 m_periodToWallClock = 0;
    std::optional<int> m_monthsChip = 1;
    bool m_loading = true;
    bool m_busy = false;
    std::shared_ptr<PurchaseRangeFetch> m_rangeFetch;
    bool m_hasMore = false;
    bool m_listFetched = false;
    QString m_searchText;
    bool m_onlyNew = false;
    std::optional<PurchaseStatus> m_statusFilter;
    QString m_paymentFilter = QStringLiteral("all");
    std::optional<QString> m_errorText;
    std::optional<QString> m_infoText;
    std::optional<QString> m_warningText;
    QHash<QString, FaXmlInvoice> m_parsedDocuments;
    bool m_zipPreparing = false;
    bool m_zipCancelRequested = false;
    std::optional<QString> m_packageProgress;
    QTimer m_timer;
    quint64 m_parsedRevision = 0;
    mutable QList<RowFigures> m_figures;
    mutable QList<QString> m_currencies;
    mutable std::optional<std::tuple<quint64, quint64, quint64, QDate>> m_figuresMadeAt;
    mutable QDate m_today;
    mutable qint64 m_todayStarts = 0;
    mutable qint64 m_todayEnds = 0;
};

} // namespace tinctoria
