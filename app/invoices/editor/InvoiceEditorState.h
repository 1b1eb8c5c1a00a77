#pragma once

#include "invoices/editor/InvoiceEditorInputs.h"
#include "invoices/editor/InvoiceLineEditorRow.h"
#include "sync/TaskChain.h"

#include <QCoroTask>
#include <QDate>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

namespace tinctoria {

// The working state of one open invoice editor: the document being edited as held values, keyed texts and line
// rows, the step, the flags of running work and the automatic local saving of the draft. Every screen of the
// editor reads this state and changes it only through its operations; each change emits changed().
//
// Answers of work that waits (saves, the NIP lookup, the exchange rate) are applied only while the editor is
// shown, and lookups only when the inputs they were asked for are still the same.
class InvoiceEditorState : public QObject {
    Q_OBJECT
public:
    static constexpr int autosaveDelayMs = 900;
    // The window width from which the editor shows two steps instead of three.
    static constexpr int wideLayoutFrom = 1000;

    // The steps: 0 "Klient", 1 "Pozycje i płatność", 2 "Podgląd". The wide layout shows 0 and 1 together.
    static constexpr int clientStep = 0;
    static constexpr int linesStep = 1;
    static constexpr int previewStep = 2;

    // The keys of the 13 text fields.
    static const QStringList& textKeys();

    explicit InvoiceEditorState(InvoiceEditorInputs inputs, QObject* parent = nullptr);
    ~InvoiceEditorState() override;

    // Fills the state from the document, or makes a new draft from the settings and the company (and the order).
    // Runs once, when the editor opens; throws FormatError for a document whose extras do not read.
    void open();
    // The editor went away: a pending automatic save is dropped and no answer arriving later is applied.
    void release();
    bool isShown() const noexcept { return m_shown; }

    AppStore& store() const { return *m_inputs.store; }
    const Json& settings() const noexcept { return m_inputs.settings; }
    const QList<Invoice>& registerDocuments() const noexcept { return m_inputs.documents; }

    // ---- held values ---------------------------------------------------------------------------------------
    const Invoice& document() const noexcept { return m_document; }
    const QString& kind() const noexcept { return m_kind; }
    const QString& exemptionBasisType() const noexcept { return m_exemptionBasisType; }
    const QString& method() const noexcept { return m_method; }
    const QString& orderId() const noexcept { return m_orderId; }
    const QString& orderNumber() const noexcept { return m_orderNumber; }
    QDate issueDate() const noexcept { return m_issueDate; }
    QDate saleDate() const noexcept { return m_saleDate; }
    QDate dueDate() const noexcept { return m_dueDate; }
    bool mpp() const noexcept { return m_mpp; }
    const QString& language() const noexcept { return m_language; }
    const QString& currency() const noexcept { return m_currency; }
    bool fxConfirmed() const noexcept { return m_fxConfirmed; }
    // Any of "fxRateMicros", "fxDate", "fxTable", "fxBasisDate".
    const Json& exchangeRate() const noexcept { return m_exchangeRate; }
    QString text(const QString& key) const { return m_texts.value(key); }
    const QList<InvoiceLineEditorRow>& rows() const noexcept { return m_rows; }

    // ---- flags ---------------------------------------------------------------------------------------------
    int step() const noexcept { return m_step; }
    bool busy() const noexcept { return m_busy; }
    bool lookupRunning() const noexcept { return m_lookupRunning; }
    bool isChanged() const noexcept { return m_changed; }
    bool closing() const noexcept { return m_closing; }
    bool previewConfirmed() const noexcept { return m_previewConfirmed; }
    const std::optional<QString>& errorText() const noexcept { return m_errorText; }
    const QString& draftStatus() const noexcept { return m_draftStatus; }
    // The messages of the fields the last step check found wrong, by field key (a text key, or rowFieldKey).
    const QHash<QString, QString>& fieldErrors() const noexcept { return m_fieldErrors; }
    static QString rowFieldKey(int rowId, InvoiceLineEditorRow::Field field);

    // The screen's layout, set by the dialog from its window's width.
    bool wideLayout() const noexcept { return m_wideLayout; }
    void setWideLayout(bool wide);
    // Panels whose fields take part in the checks only while open (the recipient), or whose state the editor
    // remembers while it is open ("Więcej opcji").
    bool recipientPanelOpen() const noexcept { return m_recipientPanelOpen; }
    void setRecipientPanelOpen(bool open);
    bool moreOptionsOpen() const noexcept { return m_moreOptionsOpen; }
    void setMoreOptionsOpen(bool open);

    // ---- what the document is ----------------------------------------------------------------------------
    bool isCorrection() const { return m_kind == u"correction"; }
    // A final invoice or a correction of one: only its contract lines are edited.
    bool isFinalOrFinalCorrection() const;
    // Neither a correction nor a final settlement: kind, order and customer may be chosen.
    bool isPlainDocument() const { return !isCorrection() && !isFinalOrFinalCorrection(); }
    // The party texts cannot be edited.
    bool partiesReadOnly() const { return !isPlainDocument(); }
    // "yyyy-MM-dd" of the earlier of the issue and sale dates.
    QString rateBasisDate() const;
    // Only an invoice not tied to an order (or several) may be in a foreign currency.
    bool mayHaveForeignCurrency() const;
    // The currency choice is open: such an invoice, while no lookup runs.
    bool canChangeCurrency() const;
    // Issued invoices of the register for the editor's order, when it is not a correction; a further invoice needs
    // a reason.
    QList<Invoice> earlierOrderInvoices() const;
    // Whether a row has the exempt rate, so the exemption basis is asked for.
    bool hasExemptRow() const;
    // The store's orders that are not internal, in its order.
    QList<Order> invoiceableOrders() const;

    // ---- changes; each marks the editor changed unless said otherwise -------------------------------------
    void setText(const QString& key, const QString& text);
    void setRowText(int rowId, InvoiceLineEditorRow::Field field, const QString& text);
    void setRowVat(int rowId, const QString& vat);
    void setRowPriceMode(int rowId, const QString& priceMode);
    void chooseKind(const QString& kind);
    void chooseOrder(const QString& orderId);
    void chooseSavedCustomer(const QString& customerId);
    // Buyer and lines from the order; an internal order changes nothing.
    void loadFromOrder(const Order& order);
    void addEmptyLine();
    // Entry `index` of the settings' service catalogue; it replaces the only row when that row's price is 0.
    void addCatalogueLine(int index);
    void removeLine(int rowId);
    // Name, unit, price, VAT and price mode of the line; the quantity stays.
    void applyLineSuggestion(int rowId, const InvoiceLine& line);
    void setMethod(const QString& method);
    void setExemptionBasisType(const QString& type);
    void setMpp(bool mpp);
    void setLanguage(const QString& language);
    // Empties the rate and its confirmation: the line amounts stay as typed, in the new currency.
    void setCurrency(const QString& currency);
    void setFxConfirmed(bool confirmed);
    void setIssueDate(QDate date);
    void setSaleDate(QDate date);
    void setDueDate(QDate date);
    // Only stores the tick; does not mark the editor changed.
    void setPreviewConfirmed(bool confirmed);

    // Lines of earlier issued invoices in the editor's currency, one per name (the latest), the first five.
    QList<InvoiceLine> lineSuggestions() const;
    // The settings' service catalogue, offered for PLN documents only; empty otherwise.
    QList<InvoiceLine> catalogueEntries() const;

    // The document the editor shows. Throws when it cannot be built.
    Invoice buildDocument() const;
    // Sets changed, clears the preview tick and (re)starts the automatic save.
    void markChanged();
    // Stores the built draft on the device, after every save before it; completes when that save has ended.
    QCoro::Task<void> autosaveDraft();

    // ---- steps and actions ---------------------------------------------------------------------------------
    QStringList stepLabels() const;
    bool stepChipSelected(int chip) const;
    bool stepChipEnabled(int chip) const;
    void chooseStepChip(int chip);
    // Checks the fields on the screen and, where the whole document is shown, the document; false with the
    // messages set when something fails.
    bool validateStep();
    QString primaryLabel() const;
    bool primaryEnabled() const;
    // The primary button: the next step, or the issue on the preview.
    QCoro::Task<void> nextStep();
    // "Wstecz".
    void goBack();
    QCoro::Task<void> saveOrIssue(bool issue);
    // The close button and every attempt to leave: asks before dropping changes.
    QCoro::Task<void> requestClose();
    QCoro::Task<void> fetchExchangeRate();
    QCoro::Task<void> lookupBuyerByNip();
    QString title() const;

    // Asks "Zachować szkic?"; true for "Zachowaj i zamknij". Set by the dialog; without it a changed editor is kept.
    std::function<QCoro::Task<bool>()> askKeepDraft;
    // The stored document the editor closed with, or none.
    const std::optional<Invoice>& result() const noexcept { return m_result; }

signals:
    void changed();
    // A message for a few seconds, outside the error line.
    void notice(const QString& text);
    // A step was entered: the body goes back to its top.
    void stepEntered();
    // The editor is done: closing is set and result() holds what it closed with.
    void finished();

private:
    void notify();
    InvoiceLineEditorRow* rowById(int rowId);
    void appendRow(const InvoiceLine& line);
    // A line of one service at no price, in the settings' VAT: the start of a new row.
    InvoiceLine newLine(const QString& name) const;
    // Stores a held choice and marks the editor changed, when it differs.
    template<typename T>
    void changeHeld(T& held, const T& value)
    {
        if (held == value)
            return;
        held = value;
        markChanged();
    }
    QString defaultVat() const;
    void finish(std::optional<Invoice> result);
    QHash<QString, QString> formErrors() const;
    void checkDocument() const;
    void makeNewDraft();

    InvoiceEditorInputs m_inputs;
    Invoice m_document;
    QString m_kind = QStringLiteral("invoice");
    QString m_exemptionBasisType = QStringLiteral("A");
    QString m_method = QStringLiteral("Przelew");
    QString m_orderId;
    QString m_orderNumber;
    QDate m_issueDate;
    QDate m_saleDate;
    QDate m_dueDate;
    bool m_mpp = false;
    QString m_language = QStringLiteral("pl");
    QString m_currency = QStringLiteral("PLN");
    bool m_fxConfirmed = false;
    Json m_exchangeRate = Json::object();
    QHash<QString, QString> m_texts;
    QList<InvoiceLineEditorRow> m_rows;
    int m_nextRowId = 1;

    int m_step = clientStep;
    bool m_busy = false;
    bool m_lookupRunning = false;
    bool m_changed = false;
    bool m_closing = false;
    bool m_previewConfirmed = false;
    std::optional<QString> m_errorText;
    QString m_draftStatus;
    QHash<QString, QString> m_fieldErrors;
    bool m_wideLayout = false;
    bool m_recipientPanelOpen = false;
    bool m_moreOptionsOpen = false;
    bool m_shown = true;
    std::optional<Invoice> m_result;

    QTimer m_autosaveTimer;
    TaskChain m_saveChain;
};

} // namespace tinctoria
