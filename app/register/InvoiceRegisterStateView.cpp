// The owner's view of the register: its changes, the view file and the visible documents.

#include "register/InvoiceRegisterState.h"

#include "base/StartDetached.h"
#include "register/RegisterViewFile.h"
#include "register/VisibleInvoices.h"
#include "sync/WorkerTask.h"

#include <QCoroFuture>
#include <QPointer>

namespace tinctoria {

void InvoiceRegisterState::readViewFileOnce()
{
    if (m_viewStateRead || !invoiceStore())
        return;
    // Set before the read, so a missing file is not tried again and later reloads cannot overwrite
    // what the owner has changed since.
    m_viewStateRead = true;
    const std::optional<RegisterView> stored =
        readRegisterViewFileNow(registerViewFile(invoiceStore()->registerFile()));
    if (!stored)
        return;
    m_view = *stored;
    if (m_view.workspace == registerViewValues::purchasesWorkspace())
        m_purchasesOpened = true;
}

void InvoiceRegisterState::updateViewState(const std::function<void(RegisterView&)>& change)
{
    // A copy, because `change` edits the view in place and the comparison below needs the old
    // value.
    const QString currencyBefore = m_view.currency;
    change(m_view);
    if (m_view.workspace == registerViewValues::purchasesWorkspace())
        m_purchasesOpened = true;
    notify();
    // Restarts a running countdown: changes at 0, 100 and 200 ms lead to one timed write at about
    // 550 ms. A currency change does not rely on this timer, which close() stops.
    m_viewSaveTimer.start();
    if (m_view.currency != currencyBefore)
        startDetached(saveViewState(), this);
}

void InvoiceRegisterState::clearFilters() { updateViewState(&clearFilterFields); }

void InvoiceRegisterState::selectWorkspace(const QString& workspace)
{
    if (m_acting)
        return;
    updateViewState([&workspace](RegisterView& view) {
        view.workspace = workspace;
        view.filter = registerViewValues::allFilter();
        view.ksefFilter = registerViewValues::allKsef();
    });
}

void InvoiceRegisterState::sortBy(int column)
{
    updateViewState([column](RegisterView& view) {
        // Sorted by column 2 ascending, a click on 2 gives descending, a click on 3 gives 3
        // ascending, and going back to 2 starts ascending again.
        if (view.sortColumn == column) {
            view.ascending = !view.ascending;
        } else {
            view.sortColumn = column;
            view.ascending = true;
        }
    });
}

void InvoiceRegisterState::select(std::optional<QString> documentId)
{
    // Selecting the same document again causes neither a redraw nor a write.
    if (documentId == m_view.selectedId)
        return;
    updateViewState([&documentId](RegisterView& view) { view.selectedId = std::move(documentId); });
}

QCoro::Task<void> InvoiceRegisterState::saveViewState()
{
    if (!invoiceStore())
        co_return;
    const QString path = registerViewFile(invoiceStore()->registerFile());
    // The view is copied before the write is queued, and the queued work holds only the path and
    // this copy. It therefore writes the view as it was at the call, and needs nothing from the
    // state if that is destroyed meanwhile.
    const RegisterView view = m_view;
    QPointer<InvoiceRegisterState> self = this;
    QCoro::Task<void> writing = m_viewWrites.run([path, view]() -> QCoro::Task<void> {
        try {
            QFuture<void> written = runOnWorker([path, view] { writeRegisterViewFileNow(path, view); });
            co_await written;
        } catch (const std::exception&) {
            // A view that cannot be kept costs the owner nothing but the same view next time.
        }
    });
    co_await std::move(writing);
    if (self)
        ++m_viewFileWrites;
}

std::shared_ptr<const RegisterIndex> InvoiceRegisterState::index() const
{
    // The date is part of the key, so the first call after midnight rebuilds the index even when
    // no load has run.
    const IndexKey key{m_documentsRevision, m_statusesRevision, today()};
    if (!m_index || !(key == m_indexKey)) {
        // Callers that still hold the old index keep it alive through their own shared pointer.
        releaseOnWorker(std::exchange(m_index, nullptr));
        m_index = std::make_shared<const RegisterIndex>(m_documents, m_ksefStatuses, m_statusesUnavailable, key.today,
                                                        m_order ? std::optional<QString>(m_order->id) : std::nullopt);
        m_indexKey = key;
        // The cached rows are positions in the old index and mean nothing in the new one.
        m_rowsView.reset();
    }
    return m_index;
}

RegisterRows InvoiceRegisterState::rows() const
{
    std::shared_ptr<const RegisterIndex> current = index();
    // A change of filter or sort only picks the visible rows again; the index is reused. With the
    // same view and index the cached rows are returned.
    if (!m_rowsView || !(*m_rowsView == m_view) || m_rows.index != current) {
        m_rows.index = current;
        m_rows.visible = tinctoria::visibleInvoices(*current, m_view);
        m_rowsView = m_view;
    }
    return m_rows;
}

QList<Invoice> InvoiceRegisterState::visibleDocuments() const
{
    const RegisterRows shown = rows();
    QList<Invoice> out;
    out.reserve(shown.count());
    for (int row = 0; row < shown.count(); ++row)
        out.append(shown.document(row));
    return out;
}

std::optional<Invoice> InvoiceRegisterState::selectedDocument() const
{
    if (!m_view.selectedId)
        return std::nullopt;
    const RegisterRows shown = rows();
    const int row = shown.rowOf(*m_view.selectedId);
    // The selected id stays in the view while a filter hides the document, so the selection comes
    // back once the filter lets it through.
    if (row < 0)
        return std::nullopt;
    return shown.document(row);
}

} // namespace tinctoria
