/*
 * Runs the state behind the purchases screen: period and filters, the first load, and the redraws.
 * start() subscribes to the stores and launches loadStores, which loads both, derives payment
 * terms from archived XML, ends the loading state and then goes on to mark syncing and automatic
 * download. Changes reach the screen through rebuild(), which emits changed() until dispose()
 * clears m_shown. Coroutines may outlive the object, so they hold the stores themselves and test a
 * QPointer after suspending.
 */
#include "purchases/PurchasesState.h"

#include "base/Clock.h"
#include "base/StartDetached.h"
#include "purchases/PurchaseInvoiceStore.h"
#include "purchases/PurchasePaymentStore.h"
#include "store/AppStore.h"

#include <QDate>

namespace tinctoria {

namespace {

constexpr std::chrono::seconds redrawEvery{60};
// Archived XML files read in one trip to a worker thread while terms are derived.
constexpr qsizetype deriveBatch = 64;

} // namespace

// Only a StateError carries a text meant for the user. Another exception, or a null pointer, gives
// the general message.
QString purchasesErrorText(const std::exception_ptr& failure)
{
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const StateError& error) {
        return error.message();
    } catch (...) {
    }
    return QStringLiteral("Nie odczytano faktur. Sprawdź połączenie i spróbuj ponownie.");
}

PurchasesState::PurchasesState(Inputs inputs, QObject* parent)
    : QObject(parent)
    , m_inputs(std::move(inputs))
{
    // The screen opens on the current month. setPeriod is used instead of periodChosen, as there
    // is nothing to reset or redraw yet.
    const PurchasePeriod period = monthsPeriod(1, Clock::nowLocal());
    setPeriod(period.from, period.to);
    m_timer.setInterval(redrawEvery);
    // Day counts of the deadlines follow the date while the screen stays open.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // A tick does nothing while the screen is hidden, inactive or in the background, or access
        // is gone. Without an onTop prompt the screen counts as being on top.
        if (!m_shown || !m_active || !m_foreground || !hasAccess() || (m_prompts.onTop && !m_prompts.onTop()))
            return;
        rebuild();
        startDetached(autoDownloadTick(), this);
    });
}

PurchasesState::~PurchasesState() { dispose(); }

void PurchasesState::start()
{
    if (m_inputs.store)
        connect(m_inputs.store, &AppStore::changed, this, &PurchasesState::rebuild);
    // Both stores tell their changes; each may come from another user of the same folder.
    connect(m_inputs.invoices.get(), &PurchaseInvoiceStore::changed, this, &PurchasesState::rebuild);
    // Connected before the load below starts, so changes made while loading are not missed.
    connect(m_inputs.payments.get(), &PurchasePaymentStore::changed, this, &PurchasesState::rebuild);
    m_timer.start();
    // The failure handler is empty because loadStores catches load errors itself and puts them in
    // m_errorText.
    startDetached(loadStores(), this, [](const std::exception_ptr&) {});
}

void PurchasesState::dispose()
{
    // Cleared first, since rebuild() and the running coroutines look at it to stop. Calling
    // dispose() again is harmless, which matters because the destructor calls it too.
    m_shown = false;
    m_timer.stop();
    // Drops the listeners of this object's own signals. Store signals can still arrive, and
    // rebuild() ignores them.
    disconnect();
}

// The wall-clock copies must change together with the instants; setting a period elsewhere would
// leave the two forms apart.
void PurchasesState::setPeriod(const Instant& from, const Instant& to)
{
    m_periodFrom = from;
    m_periodTo = to;
    m_periodFromWallClock = PurchaseInvoiceMeta::wallClockOf(from);
    m_periodToWallClock = PurchaseInvoiceMeta::wallClockOf(to);
}

void PurchasesState::rebuild()
{
    if (m_shown)
        emit changed();
}

// Common end of a user action. It is static and takes the guarded pointer because the state may be
// gone by then. A null failure leaves an earlier error text in place.
void PurchasesState::endAction(const QPointer<PurchasesState>& self, const std::exception_ptr& failure)
{
    if (!self || !self->m_shown)
        return;
    if (failure)
        self->m_errorText = purchasesErrorText(failure);
    self->m_busy = false;
    self->rebuild();
}

QCoro::Task<void> PurchasesState::loadStores()
{
    // After each co_await the object may be destroyed, so members are reached through this pointer
    // and only after testing it.
    QPointer<PurchasesState> self(this);
    // The stores live as long as this run needs them, whatever happens to the screen.
    const std::shared_ptr<PurchaseInvoiceStore> invoices = m_inputs.invoices;
    const std::shared_ptr<PurchasePaymentStore> payments = m_inputs.payments;
    std::exception_ptr failure;
    try {
        // Thrown inside the try, so missing access is shown like a failed load.
        if (!hasAccess())
            throw StateError(QStringLiteral("Dostęp tylko dla właściciela lakierni."));
        QCoro::Task<void> loadingInvoices = invoices->load();
        co_await std::move(loadingInvoices);
        QCoro::Task<void> loadingPayments = payments->load();
        co_await std::move(loadingPayments);
        if (self) {
            // Held before it is read: a file that fails part-way leaves what was read up to there.
            self->m_autoSync =
                std::make_shared<PurchaseAutoSync>(invoices, self->m_inputs.client, self->m_inputs.pause);
            QCoro::Task<void> loadingProgress = self->m_autoSync->load();
            co_await std::move(loadingProgress);
        }
        // The terms of every document whose XML is on the device, so deadlines show before anything is opened.
        if (self) {
            QCoro::Task<void> deriving = self->derivePaymentTerms();
            co_await std::move(deriving);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Nothing may be written to a state that is gone or disposed.
    if (!self || !self->m_shown)
        co_return;
    if (failure)
        self->m_errorText = purchasesErrorText(failure);
    // Cleared after failure too, so the screen leaves its loading state and can show the error.
    self->m_loading = false;
    self->rebuild();
    // Syncing needs loaded stores, and access is asked again because it may have changed during
    // the load. The pointer is tested once more between the two steps.
    if (!failure && self->hasAccess()) {
        QCoro::Task<void> syncing = self->syncMarks();
        co_await std::move(syncing);
        if (self) {
            QCoro::Task<void> ticking = self->autoDownloadTick();
            co_await std::move(ticking);
        }
    }
}

// Reads the archived XML of each known invoice and keeps its terms. One bad document or batch sets
// a warning and the walk goes on; losing the screen ends it.
QCoro::Task<void> PurchasesState::derivePaymentTerms()
{
    QPointer<PurchasesState> self(this);
    const std::shared_ptr<PurchaseInvoiceStore> invoices = m_inputs.invoices;
    // A copy of the keys, since the rows may change while the walk is suspended. With 150 numbers
    // the batches hold 64, 64 and 22.
    const QList<QString> numbers = invoices->rows().keys();
    const auto cannotDerive = [self] {
        if (self)
            self->m_warningText =
                QStringLiteral("Nie ustalono terminów lub podstaw rozliczenia części dokumentów. Sprawdź ich XML.");
    };
    // Read in batches: one trip to a worker thread for many files keeps the UI thread free and the walk short.
    for (qsizetype start = 0; start < numbers.size(); start += deriveBatch) {
        if (!self || !self->mayContinue())
            co_return;
        QCoro::Task<QList<PurchaseXmlRead>> reading = invoices->readXmlDocuments(numbers.mid(start, deriveBatch));
        QList<PurchaseXmlRead> found;
        try {
            found = co_await std::move(reading);
        } catch (...) {
            cannotDerive();
            continue;
        }
        for (PurchaseXmlRead& read : found) {
            if (!self || !self->mayContinue())
                co_return;
            if (read.failed) {
                cannotDerive();
                continue;
            }
            // A document without XML is no failure, and a row may have vanished since the keys
            // were copied; the lookup below relies on this test.
            if (!read.invoice || !invoices->rows().contains(read.ksefNumber))
                continue;
            try {
                QCoro::Task<void> keeping = self->keepParsed(invoices->rows().at(read.ksefNumber), *read.invoice);
                co_await std::move(keeping);
            } catch (...) {
                cannotDerive();
            }
        }
    }
}

// Keeps the parsed document in memory first, then stores its payment basis. If storing fails, the
// document stays available and the exception passes to the caller. No member is touched after the
// suspension, so the state may go away meanwhile.
QCoro::Task<void> PurchasesState::keepParsed(const PurchaseInvoiceMeta& row, const FaXmlInvoice& invoice)
{
    m_parsedDocuments.insert(row.ksefNumber(), invoice);
    ++m_parsedRevision;
    const std::shared_ptr<PurchasePaymentStore> payments = m_inputs.payments;
    QCoro::Task<void> storing = payments->setBasis(row.ksefNumber(), PurchasePaymentBasis::fromXml(invoice));
    co_await std::move(storing);
}

void PurchasesState::selectMonths(int months)
{
    if (m_busy)
        return;
    // Counted from the present moment at each choice, so selecting the same chip on a later day
    // moves the end.
    const PurchasePeriod period = monthsPeriod(months, Clock::nowLocal());
    m_monthsChip = months;
    periodChosen(period.from, period.to);
}

void PurchasesState::selectRange(const QDate& first, const QDate& last)
{
    if (m_busy || !first.isValid() || !last.isValid())
        return;
    // A hand-picked range matches no month chip, so none stays selected.
    m_monthsChip.reset();
    // Both days are included: 1 to 3 March runs from 1 March 00:00:00 to 3 March 23:59:59.
    periodChosen(*Instant::fromLocalFields(first.year(), first.month(), first.day()),
                 *Instant::fromLocalFields(last.year(), last.month(), last.day(), 23, 59, 59));
}

void PurchasesState::periodChosen(const Instant& from, const Instant& to)
{
    // Another period drops the download of the last one and its messages.
    setPeriod(from, to);
    // The kept download belongs to the windows of the old period; continuing it would fetch the
    // wrong dates.
    m_rangeFetch.reset();
    m_hasMore = false;
    m_listFetched = false;
    m_errorText.reset();
    m_infoText.reset();
    rebuild();
}

void PurchasesState::setSearchText(const QString& text)
{
    // Unlike the filters below, searching stays possible while an action runs. An unchanged text
    // causes no redraw.
    if (m_searchText == text)
        return;
    m_searchText = text;
    rebuild();
}

void PurchasesState::setOnlyNew(bool onlyNew)
{
    if (m_busy || m_onlyNew == onlyNew)
        return;
    m_onlyNew = onlyNew;
    rebuild();
}

void PurchasesState::setStatusFilter(std::optional<PurchaseStatus> status)
{
    if (m_busy || m_statusFilter == status)
        return;
    m_statusFilter = status;
    rebuild();
}

void PurchasesState::setPaymentFilter(const QString& key)
{
    if (m_busy)
        return;
    // An empty key stands for no filter, so the member holds a non-empty key after this call.
    m_paymentFilter = key.isEmpty() ? QStringLiteral("all") : key;
    rebuild();
}

QString PurchasesState::formatDate(const Instant& value)
{
    return value.toLocal().toDateTime().date().toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace tinctoria
