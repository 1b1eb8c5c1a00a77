// The manual download of a period: its windows read page by page, every listed document's XML checked and its
// settlement basis kept.

#include "purchases/PurchasesState.h"

#include "einvoicing/PurchaseQueryClient.h"
#include "purchases/PurchaseInvoiceStore.h"
#include "purchases/PurchasePaymentStore.h"

namespace tinctoria {

namespace {

// Throws instead of returning false, so that lost access leaves fetchRange at any depth and
// reaches the catch in downloadPeriod. It is called again after awaits because the screen or the
// access can change while the coroutine is suspended.
void requireAllowed(const std::function<bool()>& mayContinue)
{
    if (!mayContinue())
        throw StateError(QStringLiteral("Pobieranie przerwane — dostęp do lakierni zmienił się."));
}

} // namespace

// The body uses its parameters alone, and these are held by value in the coroutine frame, so it
// can finish or throw after the screen is gone. A turn of the loop either asks for one page when
// the queue is empty or handles the document at its front. Progress lives in the shared fetch, so
// a later call with the same object resumes where this one stopped.
QCoro::Task<void> PurchasesState::fetchRange(std::shared_ptr<PurchaseRangeFetch> fetch,
                                             std::function<bool()> mayContinue,
                                             std::shared_ptr<PurchaseInvoiceStore> store,
                                             std::shared_ptr<PurchaseQueryClient> client, ParsedHandler onParsed,
                                             std::function<void(const QString&)> onProgress)
{
    int queries = 0;
    for (;;) {
        if (fetch->isComplete())
            co_return;
        requireAllowed(mayContinue);
        // The query limit is tested here alone, with the queue empty, so the documents of the last
        // page are still checked before a run stops at the limit. Stopping there is no error: the
        // fetch stays incomplete and downloadPeriod offers to continue.
        if (fetch->queue.isEmpty()) {
            if (fetch->windowIndex == fetch->windows.size() || queries >= maxQueriesPerRun)
                co_return;
            onProgress(QStringLiteral("Pobieranie zakresu %1/%2, strona %3…")
                           .arg(fetch->windowIndex + 1)
                           .arg(fetch->windows.size())
                           .arg(fetch->page + 1));
            const PurchasePeriod window = fetch->windows.at(fetch->windowIndex);
            QCoro::Task<PurchaseQueryPage> querying = client->query(window.from, window.to, fetch->page);
            PurchaseQueryPage answer = co_await std::move(querying);
            requireAllowed(mayContinue);
            // A truncated answer is refused before its rows are stored or the page moves on, so
            // the fetch never counts this window as done.
            if (answer.isTruncated)
                throw StateError(
                    QStringLiteral("KSeF ograniczył wyniki. Zawęź okres pobierania; lista jest niepełna."));
            // An answer that promises more but brings no rows, or runs past the last page, would
            // otherwise keep the loop asking without an end.
            if (answer.hasMore && (answer.invoices.isEmpty() || fetch->page > lastPage))
                throw StateError(QStringLiteral("Nie można pobrać kolejnej strony KSeF. Zawęź okres."));
            // The rows go to the store before the queue and the page counter change. If storing
            // throws, the same page is asked for again when the run is resumed.
            QCoro::Task<void> storing = store->putRows(answer.invoices);
            co_await std::move(storing);
            requireAllowed(mayContinue);
            fetch->queue.append(answer.invoices);
            // With two pages in window 0, page 0 has more and leads to page 1; page 1 has no more
            // and leads to window 1, page 0.
            if (answer.hasMore) {
                ++fetch->page;
            } else {
                ++fetch->windowIndex;
                fetch->page = 0;
            }
            ++queries;
            continue;
        }
        requireAllowed(mayContinue);
        // The row is copied because the queue is changed further down. The document itself stays
        // at the front until all its steps have succeeded, so after a failure the next run starts
        // with it again.
        const PurchaseInvoiceMeta row = fetch->queue.first();
        const QString number = row.ksefNumber();
        // A number can be listed more than once, for example when a page is asked for again; a
        // document already checked is dropped without reading its XML.
        if (fetch->checkedSet.contains(number)) {
            fetch->queue.removeFirst();
            continue;
        }
        // The archive is asked first, so a document that is already saved costs no download.
        QCoro::Task<std::optional<std::pair<QByteArray, FaXmlInvoice>>> reading = store->readXmlDocument(number);
        std::optional<std::pair<QByteArray, FaXmlInvoice>> saved = co_await std::move(reading);
        std::optional<FaXmlInvoice> invoice;
        if (saved) {
            invoice = std::move(saved->second);
        } else {
            QCoro::Task<QByteArray> downloading = client->download(number);
            const QByteArray bytes = co_await std::move(downloading);
            // Access is checked between the download and the write, so bytes that arrive after
            // access was lost are not archived.
            requireAllowed(mayContinue);
            // The archive checks the bytes as an invoice of the workshop before it writes them.
            QCoro::Task<FaXmlInvoice> writing = store->writeXml(number, bytes);
            invoice = co_await std::move(writing);
        }
        requireAllowed(mayContinue);
        // Both branches above have filled the invoice or thrown, so it holds a value here.
        QCoro::Task<void> handing = onParsed(row, *invoice);
        co_await std::move(handing);
        requireAllowed(mayContinue);
        // Nothing suspends between these two steps, so a document leaves the queue and becomes
        // checked together.
        fetch->queue.removeFirst();
        fetch->markChecked(number);
        onProgress(QStringLiteral("Sprawdzono płatności: %1 faktur.").arg(fetch->checkedCount()));
    }
}

// With next unset a new fetch is made for the chosen period; with next set the kept fetch goes on,
// and a new one is made only if there is none.
QCoro::Task<void> PurchasesState::downloadPeriod(bool next)
{
    if (!hasAccess() || m_busy)
        co_return;
    QPointer<PurchasesState> self(this);
    m_busy = true;
    m_errorText.reset();
    m_infoText.reset();
    rebuild();
    // The exception is carried out of the handler so that success and failure share the ending
    // below.
    std::exception_ptr failure;
    try {
        if (!next || !m_rangeFetch)
            m_rangeFetch = std::make_shared<PurchaseRangeFetch>(PurchasePeriod{m_periodFrom, m_periodTo});
        // The QPointer turns null when the screen is destroyed, so this then answers false and
        // fetchRange stops by throwing.
        const std::function<bool()> mayContinue = [self] { return self && self->mayContinue(); };
        // This lambda is a coroutine, and its captured self lives in the closure, not in the
        // coroutine frame. The closure is moved into fetchRange, which awaits the call before
        // going on, so the capture outlives it.
        ParsedHandler onParsed = [self](const PurchaseInvoiceMeta& row,
                                        const FaXmlInvoice& invoice) -> QCoro::Task<void> {
            if (!self)
                co_return;
            QCoro::Task<void> keeping = self->keepParsed(row, invoice);
            co_await std::move(keeping);
        };
        const auto onProgress = [self](const QString& text) {
            if (self && self->m_shown) {
                self->m_infoText = text;
                self->rebuild();
            }
        };
        QCoro::Task<void> running =
            fetchRange(m_rangeFetch, mayContinue, m_inputs.invoices, m_inputs.client, std::move(onParsed), onProgress);
        co_await std::move(running);
        // Marks stay on the device: there is nothing to exchange after a run.
        if (self && self->m_shown) {
            const std::shared_ptr<PurchaseRangeFetch>& fetch = self->m_rangeFetch;
            self->m_listFetched = true;
            self->m_hasMore = !fetch->isComplete();
            self->m_infoText =
                fetch->isComplete()
                    ? QStringLiteral("Pobrano cały wybrany okres. Sprawdzono płatności %1 faktur na podstawie XML. "
                                     "Brak informacji o zapłacie nie oznacza potwierdzonej zaległości.")
                          .arg(fetch->checkedCount())
                    : QStringLiteral("Sprawdzono %1 faktur. Wybierz „Pobierz kolejne”, aby kontynuować.")
                          .arg(fetch->checkedCount());
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !self->m_shown)
        co_return;
    if (failure) {
        self->m_errorText = purchasesErrorText(failure);
        // After a failure the fetch is kept, so the user can continue from the document that
        // failed instead of starting the period again.
        self->m_hasMore = self->m_rangeFetch && !self->m_rangeFetch->isComplete();
    }
    self->m_busy = false;
    self->rebuild();
}

} // namespace tinctoria
