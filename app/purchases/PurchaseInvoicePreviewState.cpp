/*
 * Drives the preview of one received invoice: it hands out its PDF or XML, prints it, and passes
 * mark and payment requests to the prompts the page has set. The three outputs share one path,
 * hand(), and one busy flag, which editMark() also takes while it stores a mark. These coroutines
 * outlive a dialog or a PDF rendering, so after a wait they go through a QPointer and look again
 * at whether the page is shown and access still holds. Each change of state ends in rebuild(), the
 * one place that emits changed().
 */
#include "purchases/PurchaseInvoicePreviewState.h"

#include "base/Errors.h"
#include "purchases/PurchaseInvoiceStore.h"
#include "purchases/PurchaseMarkSave.h"
#include "store/AppStore.h"

#include <QPointer>

#include <stdexcept>

namespace tinctoria {

namespace {

// Shown for a failure of any of the three outputs; the text of the exception itself does not reach
// the user.
const QString previewNotSavedText = QStringLiteral("Nie zapisano dokumentu. Spróbuj ponownie lub zapisz XML.");

} // namespace

// m_content is built from m_inputs, not from the moved-from parameter, and relies on m_inputs
// being declared before it in the class. It is computed once; rebuild() does not refresh it.
PurchaseInvoicePreviewState::PurchaseInvoicePreviewState(Inputs inputs, QObject* parent)
    : QObject(parent)
    , m_inputs(std::move(inputs))
    , m_content(purchasePreviewContent(m_inputs.invoice, m_inputs.ksefNumber))
{
    if (m_inputs.store)
        connect(m_inputs.store, &AppStore::changed, this, &PurchaseInvoicePreviewState::rebuild);
    if (m_inputs.invoices)
        connect(m_inputs.invoices.get(), &PurchaseInvoiceStore::changed, this, &PurchaseInvoicePreviewState::rebuild);
}

PurchaseInvoicePreviewState::~PurchaseInvoicePreviewState() = default;

void PurchaseInvoicePreviewState::rebuild()
{
    // After close() the signal stays silent, so an operation that ends late can still reset its
    // flags without redrawing a page that has gone.
    if (m_shown)
        emit changed();
}

PurchaseInvoiceMark PurchaseInvoicePreviewState::mark() const
{
    // Both the store and the number are dereferenced below, so this check has to come first;
    // without them the default mark is returned.
    if (!showsMark())
        return {};
    return m_inputs.invoices->markOf(*m_inputs.ksefNumber);
}

QString PurchaseInvoicePreviewState::fileName(const QString& extension) const
{
    return purchasePreviewFileName(m_inputs.invoice, m_inputs.ksefNumber, extension);
}

QCoro::Task<void> PurchaseInvoicePreviewState::savePdf() { return hand(Output::pdf); }
QCoro::Task<void> PurchaseInvoicePreviewState::print() { return hand(Output::print); }
QCoro::Task<void> PurchaseInvoicePreviewState::saveXml() { return hand(Output::xml); }

QCoro::Task<void> PurchaseInvoicePreviewState::hand(Output output)
{
    // A second request made while one runs is dropped, not queued.
    if (m_busy || !hasAccess())
        co_return;
    QPointer<PurchaseInvoicePreviewState> self(this);
    // Copies: the page may go while the PDF is drawn or a dialog is open.
    const PurchaseFileServices files = m_inputs.files;
    const QString extension = output == Output::xml ? QStringLiteral("xml") : QStringLiteral("pdf");
    const QString name = fileName(extension);
    m_busy = true;
    m_errorText.reset();
    rebuild();
    bool failed = false;
    std::optional<QString> notice;
    try {
        QByteArray bytes;
        if (output == Output::xml) {
            bytes = m_inputs.xml;
        } else {
            if (!files.buildPreviewPdf)
                throw std::runtime_error("no preview PDF builder");
            QCoro::Task<QByteArray> building = files.buildPreviewPdf(m_inputs.invoice, m_inputs.ksefNumber);
            bytes = co_await std::move(building);
        }
        // Drawing the PDF may take a while. If the page was closed or access ended meanwhile, the
        // bytes are dropped without a notice or an error.
        if (self && self->m_shown && self->hasAccess()) {
            if (output == Output::print) {
                if (!files.print)
                    throw std::runtime_error("no printing on this device");
                // The printing result is not used: print leaves notice empty, so only a failure is
                // reported.
                QCoro::Task<bool> printing = files.print(std::move(bytes), name);
                co_await std::move(printing);
            } else {
                if (!files.saveBytesAs)
                    throw std::runtime_error("no save dialog on this device");
                QCoro::Task<std::optional<QString>> saving = files.saveBytesAs({extension}, std::move(bytes), name);
                // No path means the user cancelled, which gives a notice and not the error text.
                const std::optional<QString> path = co_await std::move(saving);
                notice =
                    path ? QStringLiteral("Plik zapisany w wybranym miejscu.") : QStringLiteral("Anulowano zapis.");
            }
        }
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    // Reset even when the page was closed meanwhile, as only the object's destruction ends the
    // coroutine earlier.
    self->m_busy = false;
    if (failed)
        self->m_errorText = previewNotSavedText;
    self->rebuild();
    if (notice && self->m_shown && self->hasAccess() && self->m_prompts.notify)
        self->m_prompts.notify(*notice);
}

QCoro::Task<void> PurchaseInvoicePreviewState::editMark()
{
    if (!showsMark() || m_busy || !hasAccess() || !m_prompts.editMark)
        co_return;
    QPointer<PurchaseInvoicePreviewState> self(this);
    // The shared pointer keeps the store alive across both waits, even if this object is destroyed
    // during them.
    const std::shared_ptr<PurchaseInvoiceStore> invoices = m_inputs.invoices;
    const QString number = *m_inputs.ksefNumber;
    // A copy: a prompt's captures must outlive the dialog even when the page goes meanwhile.
    const auto ask = m_prompts.editMark;
    QCoro::Task<std::optional<PurchaseInvoiceMark>> asking = ask(invoices->markOf(number));
    const std::optional<PurchaseInvoiceMark> edited = co_await std::move(asking);
    // The busy flag is not held while the question is open, so an output may have started since;
    // the answer is then discarded.
    if (!edited || !self || !self->m_shown || !self->hasAccess() || self->m_busy)
        co_return;
    self->m_busy = true;
    self->m_errorText.reset();
    self->rebuild();
    std::optional<QString> notice;
    try {
        QCoro::Task<QString> saving = saveOwnPurchaseMark(invoices, number, *edited);
        notice = co_await std::move(saving);
    } catch (const StateError& error) {
        if (self)
            self->m_errorText = error.message();
    }
    if (!self)
        co_return;
    self->m_busy = false;
    self->rebuild();
    if (notice && self->m_shown && self->hasAccess() && self->m_prompts.notify)
        self->m_prompts.notify(*notice);
}

QCoro::Task<void> PurchaseInvoicePreviewState::openPayments()
{
    if (!showsPayments() || m_busy || !hasAccess() || !m_prompts.openPayments)
        co_return;
    QPointer<PurchaseInvoicePreviewState> self(this);
    const auto open = m_prompts.openPayments;
    QCoro::Task<void> showing = open();
    // The busy flag is left alone here, so the outputs stay available while the payments page is
    // open.
    co_await std::move(showing);
    if (self)
        self->rebuild();
}

} // namespace tinctoria
