#pragma once
// The own payments page of one received invoice: its basis from the XML, the balance of its committed entries, the
// pending entry, and the flows that add a payment or refund (with the duplicate and overpayment questions) or
// reverse a wrong entry. Widget-free: the page renders it on changed() and answers its prompts.

#include "einvoicing/FaXmlInvoice.h"
#include "purchases/PurchasePaymentBalance.h"
#include "purchases/PurchasePaymentEntry.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tinctoria {

class AppStore;
class PurchasePaymentStore;

// What the add dialog starts with and shows.
struct PurchasePaymentDraft {
    bool refund = false;
    bool markPaid = false;
    // The prefilled amount with a decimal comma ("1230,00"), or empty.
    QString amountText;
    QString method;
    // "yyyy-MM-dd".
    QString paidOn;
    QString currency;
    QString paymentForms;
};

// What the add dialog gives back when it is saved: the texts as typed.
struct PurchasePaymentForm {
    QString amountText;
    QString method;
    QString paidOn;
    QString reference;
    QString note;
};

class PurchasePaymentsState : public QObject {
    Q_OBJECT
public:
    struct Inputs {
        std::shared_ptr<PurchasePaymentStore> payments;
        QString ksefNumber;
        FaXmlInvoice invoice;
        std::function<bool()> hasAccess;
        AppStore* store = nullptr;
        // Offer the mark-as-paid dialog once, after the first load, when an amount is due and nothing is pending.
        bool openMarkPaid = false;
        // The save dialog of "Eksport historii CSV": the path written, or none when cancelled; missing: the export
        // fails with its message.
        std::function<QCoro::Task<std::optional<QString>>(QStringList extensions, QByteArray bytes, QString name)>
            saveBytesAs = {};
    };
    // What the state asks the user; an unset question is answered no.
    struct Prompts {
        std::function<QCoro::Task<std::optional<PurchasePaymentEntry>>(PurchasePaymentDraft draft,
                                                                       PurchasePaymentBasis basis)>
            askEntry;
        // "Sprawdź rozliczenie" with this text: true to save anyway.
        std::function<QCoro::Task<bool>(QString text)> confirmExtra;
        // The reason of a reversal, trimmed, or none.
        std::function<QCoro::Task<std::optional<QString>>(PurchasePaymentEntry entry)> askReversalReason;
    };

    explicit PurchasePaymentsState(Inputs inputs, QObject* parent = nullptr);
    ~PurchasePaymentsState() override;

    void setPrompts(Prompts prompts) { m_prompts = std::move(prompts); }
    // Listens to the central store and to the register, and runs the first load (not awaited).
    void start();
    void dispose();
    bool isShown() const noexcept { return m_shown; }
    bool hasAccess() const { return m_inputs.hasAccess && m_inputs.hasAccess(); }
    const Inputs& inputs() const noexcept { return m_inputs; }

    bool busy() const noexcept { return m_busy; }
    bool ready() const noexcept { return m_ready; }
    const std::optional<QString>& statusMessage() const noexcept { return m_statusMessage; }

    // The committed entries of the document, in commit order.
    QList<PurchasePaymentEntry> entries() const;
    const PurchasePaymentEntry* pending() const;
    QSet<QString> reversedIds() const;
    // The basis read from the XML, or none when it cannot be read.
    std::optional<PurchasePaymentBasis> basis() const;
    // The balance of the XML's basis over the committed entries, or none when either cannot be made.
    std::optional<PurchasePaymentBalance> balance() const;
    // Which add buttons may run now.
    bool canMarkPaid() const;
    bool canAdd() const;
    bool canReverse() const { return !m_busy && pending() == nullptr; }

    // Stores the basis, commits the pending entry; bound to "Ponów / odśwież".
    QCoro::Task<void> load();
    QCoro::Task<void> addEntry(bool refund, bool markPaid = false);
    QCoro::Task<void> saveEntry(PurchasePaymentEntry entry);
    QCoro::Task<void> reverseEntry(PurchasePaymentEntry entry);
    // "Eksport historii CSV": the document's register as CSV, saved where the user chooses.
    QCoro::Task<void> exportHistoryCsv();
    bool canExport() const { return !m_busy && balance().has_value(); }

    // The method the invoice's payment forms suggest: "gotówka" cash, "karta" card, anything with "pobran" cash on
    // delivery, else bank.
    static QString guessMethod(const QString& paymentForms);
    // The entry of a saved form: "Podaj kwotę z maksymalnie 2 miejscami po przecinku." for an amount that cannot be
    // read, "Podaj dodatnią kwotę." for zero or less (both StateError).
    static PurchasePaymentEntry entryFromForm(const PurchasePaymentDraft& draft, const PurchasePaymentForm& form,
                                              const PurchasePaymentBasis& basis);
    // A reversal reason needs more than two characters after trimming: "Podaj przyczynę (minimum 3 znaki)." (a
    // StateError) otherwise; gives the trimmed reason.
    static QString checkedReversalReason(const QString& text);

Q_SIGNALS:
    void changed();

private:
    void rebuild();
    bool mayWrite() const { return m_shown && hasAccess(); }

    Inputs m_inputs;
    Prompts m_prompts;
    bool m_shown = true;
    bool m_busy = true;
    bool m_ready = false;
    bool m_autoOpened = false;
    std::optional<QString> m_statusMessage;
};

} // namespace tinctoria
