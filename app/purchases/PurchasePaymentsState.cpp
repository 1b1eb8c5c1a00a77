/*
 * Runs the payment history of one received invoice: it reads the basis from the invoice's XML and
 * the entries from the payment store, and turns the answers of prompts into new entries. start()
 * subscribes to changes and launches load(), which has to store the basis before addEntry() will
 * work. New payments, refunds and reversals all pass through saveEntry(), and the store commits
 * them. m_busy is raised while the store or the save dialog is at work. The coroutines can outlive
 * this object, so they look at a QPointer after a wait before touching members.
 */
#include "purchases/PurchasePaymentsState.h"

#include "base/Clock.h"
#include "base/Errors.h"
#include "base/Formatting.h"
#include "base/Ids.h"
#include "base/StartDetached.h"
#include "einvoicing/MoneyAmount.h"
#include "einvoicing/PurchaseInvoiceMeta.h"
#include "purchases/PurchasePaymentStore.h"
#include "store/AppStore.h"

#include <QPointer>

#include <stdexcept>

namespace tinctoria {

PurchasePaymentsState::PurchasePaymentsState(Inputs inputs, QObject* parent)
    : QObject(parent)
    , m_inputs(std::move(inputs))
{
}

PurchasePaymentsState::~PurchasePaymentsState() { dispose(); }

void PurchasePaymentsState::start()
{
    // The app store is optional, while the payment store is used without a test and must be set.
    if (m_inputs.store)
        connect(m_inputs.store, &AppStore::changed, this, &PurchasePaymentsState::rebuild);
    connect(m_inputs.payments.get(), &PurchasePaymentStore::changed, this, &PurchasePaymentsState::rebuild);
    // A QCoro task runs at once up to its first suspension, so the connections above must exist
    // before load() starts changing the store.
    startDetached(load(), this);
}

// Safe to run twice, as the destructor calls it again. A bare disconnect() cuts only the listeners
// of this object's own signals; the connections from the stores last until QObject is destroyed,
// and until then the cleared m_shown keeps rebuild() silent.
void PurchasePaymentsState::dispose()
{
    m_shown = false;
    disconnect();
}

void PurchasePaymentsState::rebuild()
{
    if (m_shown)
        emit changed();
}

QList<PurchasePaymentEntry> PurchasePaymentsState::entries() const
{
    return m_inputs.payments->committedEntries(m_inputs.ksefNumber);
}

const PurchasePaymentEntry* PurchasePaymentsState::pending() const
{
    return m_inputs.payments->pendingEntry(m_inputs.ksefNumber);
}

// Collects the ids that reversals point at: a payment "a" and a reversal with reverses "a" give
// {"a"}. The reversal's own id is not included.
QSet<QString> PurchasePaymentsState::reversedIds() const
{
    QSet<QString> out;
    for (const PurchasePaymentEntry& entry : entries()) {
        if (entry.reverses())
            out.insert(*entry.reverses());
    }
    return out;
}

// Parses the invoice's XML on each call and turns a failure into none, so the getters built on it
// do not throw for an unreadable basis.
std::optional<PurchasePaymentBasis> PurchasePaymentsState::basis() const
{
    try {
        return PurchasePaymentBasis::fromXml(m_inputs.invoice);
    } catch (...) {
        return std::nullopt;
    }
}

// Computed afresh from the XML basis and the committed entries, not taken from the store's kept
// balances. None covers both a missing basis and a history that compute() refuses.
std::optional<PurchasePaymentBalance> PurchasePaymentsState::balance() const
{
    const std::optional<PurchasePaymentBasis> from = basis();
    if (!from)
        return std::nullopt;
    try {
        return PurchasePaymentBalance::compute(*from, entries());
    } catch (...) {
        return std::nullopt;
    }
}

bool PurchasePaymentsState::canAdd() const
{
    if (m_busy || !m_ready || pending())
        return false;
    const std::optional<PurchasePaymentBalance> current = balance();
    // Only a gross amount of exactly zero is refused here; a negative one passes and is turned
    // down by canMarkPaid().
    return current && !current->basis().grossMinorUnits().isZero();
}

bool PurchasePaymentsState::canMarkPaid() const
{
    if (!canAdd())
        return false;
    // Has a value without a test, because canAdd() has just computed the same balance and nothing
    // suspends in between.
    const std::optional<PurchasePaymentBalance> current = balance();
    return current->amountDue() > BigInteger(0) && current->basis().grossMinorUnits() > BigInteger(0);
}

// Stores the basis, then retries an entry left pending earlier. Without access it returns at once
// and m_ready stays false, so nothing can be added.
QCoro::Task<void> PurchasePaymentsState::load()
{
    if (!hasAccess())
        co_return;
    QPointer<PurchasePaymentsState> self(this);
    // The store and the number are held by the coroutine itself, since members cannot be reached
    // once this object is gone.
    const std::shared_ptr<PurchasePaymentStore> store = m_inputs.payments;
    const QString number = m_inputs.ksefNumber;
    m_busy = true;
    rebuild();
    std::optional<QString> failure;
    try {
        QCoro::Task<void> storing = store->setBasis(number, PurchasePaymentBasis::fromXml(m_inputs.invoice));
        co_await std::move(storing);
        // Set between the two steps: a failed commit of an old pending entry still leaves the
        // history usable, while a failed setBasis() does not.
        if (self)
            self->m_ready = true;
        QCoro::Task<void> committing = store->commitPending({number}, [self] { return self && self->mayWrite(); });
        co_await std::move(committing);
    } catch (const AppError& error) {
        // Three outcomes share this value: none is success, a text is shown as it is, and an empty
        // string selects the general message below.
        failure = dynamic_cast<const StateError*>(&error) || dynamic_cast<const PurchasePaymentError*>(&error)
                      ? error.message()
                      : QString();
    } catch (...) {
        failure = QString();
    }
    if (!self || !self->m_shown)
        co_return;
    if (failure)
        self->m_statusMessage = failure->isEmpty() ? QStringLiteral("Nie odświeżono rejestru. Pokazano ostatnią "
                                                                    "zapisaną historię; oczekujące wpisy nie "
                                                                    "zmieniają salda.")
                                                   : *failure;
    else
        self->m_statusMessage.reset();
    self->m_busy = false;
    self->rebuild();
    // Offers the mark-as-paid form once. It has to follow the reset of m_busy, as addEntry()
    // returns while that is set, and the flag goes up before the wait so that another load does
    // not offer it again.
    if (self->m_inputs.openMarkPaid && !self->m_autoOpened && self->hasAccess() && self->m_ready) {
        const std::optional<PurchasePaymentBalance> current = self->balance();
        if (current && current->amountDue() > BigInteger(0) && !self->pending()) {
            self->m_autoOpened = true;
            QCoro::Task<void> offering = self->addEntry(false, true);
            co_await std::move(offering);
        }
    }
}

// Cash and card need the whole text to match, ignoring case, while "pobran" may stand anywhere.
// "Karta" gives "card", but "Gotówka, karta" matches nothing and falls to "bank".
QString PurchasePaymentsState::guessMethod(const QString& paymentForms)
{
    const QString text = paymentForms.toLower();
    if (text == u"gotówka")
        return QStringLiteral("cash");
    if (text == u"karta")
        return QStringLiteral("card");
    if (text.contains(u"pobran"))
        return QStringLiteral("cod");
    return QStringLiteral("bank");
}

// Builds a payment or refund from the filled form, throwing StateError with a text for the user
// when the amount is unusable. The amount is positive in both cases; the direction is carried by
// the kind alone.
PurchasePaymentEntry PurchasePaymentsState::entryFromForm(const PurchasePaymentDraft& draft,
                                                          const PurchasePaymentForm& form,
                                                          const PurchasePaymentBasis& basis)
{
    BigInteger amount;
    try {
        amount = parseMoneyAmount(form.amountText);
    } catch (...) {
        throw StateError(QStringLiteral("Podaj kwotę z maksymalnie 2 miejscami po przecinku."));
    }
    if (amount <= BigInteger(0))
        throw StateError(QStringLiteral("Podaj dodatnią kwotę."));
    PurchasePaymentEntry::Fields fields;
    fields.id = generateUuid();
    fields.kind = draft.refund ? QStringLiteral("refund") : QStringLiteral("payment");
    fields.amount = formatMinorUnitsBig(amount);
    fields.basis = basis;
    fields.paidOn = form.paidOn;
    fields.method = form.method;
    fields.reference = form.reference.trimmed();
    fields.note = form.note.trimmed();
    return PurchasePaymentEntry::create(std::move(fields));
}

QString PurchasePaymentsState::checkedReversalReason(const QString& text)
{
    const QString reason = text.trimmed();
    // Counted after trimming, so " ab " has 2 characters and is refused, while "abc" passes.
    if (reason.size() <= 2)
        throw StateError(QStringLiteral("Podaj przyczynę (minimum 3 znaki)."));
    return reason;
}

// Asks for an entry, warns about a likely duplicate or overpayment, then saves. Cancelling a
// prompt, or losing the right to write while it is open, ends the call with nothing stored.
QCoro::Task<void> PurchasePaymentsState::addEntry(bool refund, bool markPaid)
{
    if (m_busy || !m_ready || !hasAccess() || pending())
        co_return;
    const std::optional<PurchasePaymentBalance> current = balance();
    if (!current || !m_prompts.askEntry)
        co_return;
    QPointer<PurchasePaymentsState> self(this);
    const BigInteger prefill = refund ? current->amountToRecover() : current->amountDue();
    PurchasePaymentDraft draft;
    draft.refund = refund;
    draft.markPaid = markPaid;
    // With nothing due or recoverable the field stays empty rather than showing zero. The point
    // becomes a comma for the form, so "12.50" is offered as "12,50".
    if (prefill > BigInteger(0))
        draft.amountText = formatMinorUnitsBig(prefill).replace(u'.', u',');
    draft.paymentForms = m_inputs.invoice.paymentFormsText();
    draft.method = guessMethod(draft.paymentForms);
    draft.paidOn = isoDateString(Clock::nowLocal());
    draft.currency = current->basis().currency();
    QCoro::Task<std::optional<PurchasePaymentEntry>> asking = m_prompts.askEntry(draft, current->basis());
    const std::optional<PurchasePaymentEntry> entry = co_await std::move(asking);
    if (!entry || !self || !self->mayWrite())
        co_return;
    // Read again after the prompt, because the history may have changed while it was open.
    const QSet<QString> reversed = self->reversedIds();
    const QList<PurchasePaymentEntry> committed = self->entries();
    bool duplicate = false;
    for (const PurchasePaymentEntry& known : committed) {
        // Withdrawn entries are passed over, so a payment entered again after its reversal raises
        // no warning. Reference and note are not compared.
        if (!reversed.contains(known.id()) && known.kind() == entry->kind()
            && known.amountMinorUnits() == entry->amountMinorUnits() && known.paidOn() == entry->paidOn()
            && known.method() == entry->method())
            duplicate = true;
    }
    bool overpayment = false;
    try {
        const PurchasePaymentBalance after = PurchasePaymentBalance::compute(entry->basis(), committed + QList{*entry});
        const bool positive = entry->basis().grossMinorUnits() > BigInteger(0);
        // Overpaid means past zero, on the side away from the gross amount's sign: with 20.00 left
        // of 100.00, a payment of 30.00 takes the remainder below zero. For a negative gross the
        // test is mirrored.
        overpayment = positive ? after.remaining() < BigInteger(0) : after.remaining() > BigInteger(0);
    } catch (...) {
    }
    if (duplicate || overpayment) {
        QStringList parts;
        if (duplicate)
            parts.append(QStringLiteral("Podobny wpis z tą samą kwotą, datą i sposobem już istnieje. Sprawdź, czy nie "
                                        "zapisujesz go drugi raz.\n"));
        if (overpayment)
            parts.append(
                QStringLiteral("Wpis przekroczy kwotę dokumentu. Pozostanie różnica do zapłaty lub odzyskania.\n"));
        parts.append(QStringLiteral("Dodać kolejny wpis własnego rejestru?"));
        bool confirmed = false;
        // Without a confirmExtra prompt the answer stays no, and the doubtful entry is dropped.
        if (self->m_prompts.confirmExtra) {
            QCoro::Task<bool> confirming = self->m_prompts.confirmExtra(parts.join(u'\n'));
            confirmed = co_await std::move(confirming);
        }
        if (!confirmed || !self || !self->mayWrite())
            co_return;
    }
    // A flag that is true here has been confirmed by the user; both travel with the entry.
    QCoro::Task<void> saving = self->saveEntry(entry->copyWith(duplicate, overpayment));
    co_await std::move(saving);
}

QCoro::Task<void> PurchasePaymentsState::saveEntry(PurchasePaymentEntry entry)
{
    QPointer<PurchasePaymentsState> self(this);
    const std::shared_ptr<PurchasePaymentStore> store = m_inputs.payments;
    const QString number = m_inputs.ksefNumber;
    m_busy = true;
    rebuild();
    QString message = QStringLiteral("Rozliczenie zapisane na tym urządzeniu.");
    try {
        QCoro::Task<void> adding = store->addPending(number, entry, [self] { return self && self->mayWrite(); });
        co_await std::move(adding);
    } catch (const PurchasePaymentError& error) {
        message = QStringLiteral("Nie zapisano rozliczenia: ") + error.message();
    } catch (...) {
        // Whether the entry is still pending tells the two failures apart: if it is, it waits for
        // a retry and adding it again would double it; if not, nothing was kept.
        message = store->hasPending(number)
                      ? QStringLiteral("Nie potwierdzono zapisu. Wpis oczekuje — użyj „Ponów / odśwież”. Nie dodawaj "
                                       "go drugi raz.")
                      : QStringLiteral("Nie zapisano wpisu. Spróbuj ponownie.");
    }
    if (!self || !self->m_shown)
        co_return;
    self->m_statusMessage = message;
    self->m_busy = false;
    self->rebuild();
}

// Withdraws an entry by adding a reversal that points at it; the original stays in the history.
// The basis is copied from that entry, not read from the XML again.
QCoro::Task<void> PurchasePaymentsState::reverseEntry(PurchasePaymentEntry entry)
{
    if (m_busy || !hasAccess() || pending() || !m_prompts.askReversalReason)
        co_return;
    QPointer<PurchasePaymentsState> self(this);
    QCoro::Task<std::optional<QString>> asking = m_prompts.askReversalReason(entry);
    const std::optional<QString> reason = co_await std::move(asking);
    if (!reason || !self || !self->mayWrite())
        co_return;
    PurchasePaymentEntry::Fields fields;
    fields.id = generateUuid();
    fields.kind = QStringLiteral("reversal");
    fields.amount = QStringLiteral("0.00");
    fields.basis = entry.basis();
    fields.paidOn = isoDateString(Clock::nowLocal());
    fields.method = QStringLiteral("other");
    fields.note = *reason;
    fields.reverses = entry.id();
    QCoro::Task<void> saving = self->saveEntry(PurchasePaymentEntry::create(std::move(fields)));
    co_await std::move(saving);
}

QCoro::Task<void> PurchasePaymentsState::exportHistoryCsv()
{
    if (m_busy || !hasAccess())
        co_return;
    QPointer<PurchasePaymentsState> self(this);
    // Copied so that the callback stays alive through the wait even if this object does not.
    const auto save = m_inputs.saveBytesAs;
    const QString name = QStringLiteral("KSeF-TEST-platnosci-") + m_inputs.ksefNumber + QStringLiteral(".csv");
    m_busy = true;
    rebuild();
    bool failed = false;
    try {
        // A minimal row made for exportCsv(), which looks up the history by ksefNumber. Amount and
        // currency matter only when neither a committed entry nor the store supplies a basis.
        Json row = {{"ksefNumber", m_inputs.ksefNumber.toStdString()},
                    {"invoiceNumber", m_inputs.invoice.faText(u"P_2").toStdString()}};
        if (const std::optional<PurchasePaymentBasis> from = basis()) {
            row["grossAmount"] = from->grossAmount().toStdString();
            row["currency"] = from->currency().toStdString();
        }
        QByteArray bytes = m_inputs.payments->exportCsv({PurchaseInvoiceMeta::fromJson(row)});
        // Thrown inside the try so that a missing dialog ends in the same failure message as a
        // failed write.
        if (!save)
            throw std::runtime_error("no save dialog on this device");
        QCoro::Task<std::optional<QString>> saving = save({QStringLiteral("csv")}, std::move(bytes), name);
        const std::optional<QString> path = co_await std::move(saving);
        if (self && self->mayWrite())
            self->m_statusMessage =
                path ? QStringLiteral("Zapisano historię własnych rozliczeń.") : QStringLiteral("Anulowano zapis CSV.");
    } catch (...) {
        failed = true;
    }
    if (!self || !self->m_shown)
        co_return;
    if (failed)
        self->m_statusMessage = QStringLiteral("Nie zapisano CSV.");
    self->m_busy = false;
    self->rebuild();
}

} // namespace tinctoria
