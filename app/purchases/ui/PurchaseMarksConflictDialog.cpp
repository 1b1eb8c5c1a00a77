/*
 * Lays two marks of one invoice out as text and turns a click on one of two buttons into an
 * optional bool. askPurchaseMarksConflict creates the dialog and waits for it. The constructor
 * builds the text once, while render runs at the end of construction and again on each store
 * change to show or hide the text and the buttons. The clicks write m_answer before they close the
 * dialog, because the answer is read only afterwards.
 */
#include "purchases/ui/PurchaseMarksConflictDialog.h"

#include "shell/ui/DialogFrame.h"
#include "shell/ui/DialogResult.h"
#include "store/AppStore.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

constexpr int conflictBodyWidth = 420;

// An unread mark without a note gives the status label, "Nowa" and "Bez notatki", each on its own
// line; with read set the middle line is "Otwarta".
QString markLines(const PurchaseInvoiceMark& mark)
{
    return purchaseStatusLabel(mark.status) + u'\n' + (mark.read ? QStringLiteral("Otwarta") : QStringLiteral("Nowa"))
           + u'\n' + (mark.note.isEmpty() ? QStringLiteral("Bez notatki") : mark.note);
}

} // namespace

QString PurchaseMarksConflictDialog::comparisonText(const QString& invoiceNumber, const PurchaseInvoiceMark& device,
                                                    const PurchaseInvoiceMark& server)
{
    return invoiceNumber + QStringLiteral("\n\nNa tym urządzeniu:\n") + markLines(device)
           + QStringLiteral("\n\nNa serwerze:\n") + markLines(server);
}

PurchaseMarksConflictDialog::PurchaseMarksConflictDialog(QWidget* parent, AppStore* store,
                                                         std::function<bool()> hasAccess, const QString& invoiceNumber,
                                                         const PurchaseInvoiceMark& device,
                                                         const PurchaseInvoiceMarkRecord& server)
    : QDialog(parent)
    , m_hasAccess(std::move(hasAccess))
{
    setObjectName(QStringLiteral("purchase-conflict-dialog"));
    setWindowModality(Qt::WindowModal);
    m_frame = new DialogFrame(this, QStringLiteral("Porównaj oznaczenia"), conflictBodyWidth);
    m_text = new QLabel(comparisonText(invoiceNumber, device, server.mark), m_frame->body());
    m_text->setObjectName(QStringLiteral("purchase-conflict-text"));
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_frame->bodyLayout()->addWidget(m_text);
    // Cancel joins m_buttons too, so render hides all three buttons together. Nothing here sets
    // m_answer for it, so cancelling leaves the answer empty.
    m_buttons.append(m_frame->addCancel(QStringLiteral("purchase-conflict-cancel")));
    QPushButton* server_ =
        m_frame->addAction(QStringLiteral("purchase-conflict-server"), QStringLiteral("Użyj wersji z serwera"));
    QPushButton* keep =
        m_frame->addMainAction(QStringLiteral("purchase-conflict-keep"), QStringLiteral("Zachowaj moją wersję"));
    m_buttons.append({server_, keep});
    connect(server_, &QPushButton::clicked, this, [this] {
        m_answer = true;
        accept();
    });
    connect(keep, &QPushButton::clicked, this, [this] {
        m_answer = false;
        accept();
    });
    if (store)
        connect(store, &AppStore::changed, this, &PurchaseMarksConflictDialog::render);
    render();
}

// An empty access function counts as no access. Losing access also drops an answer already given,
// if the store changes before that answer is read.
void PurchaseMarksConflictDialog::render()
{
    const bool allowed = m_hasAccess && m_hasAccess();
    m_frame->setTitle(allowed ? QStringLiteral("Porównaj oznaczenia") : QStringLiteral("Brak dostępu do lakierni."));
    m_text->setVisible(allowed);
    for (QPushButton* button : std::as_const(m_buttons))
        button->setVisible(allowed);
    if (!allowed)
        m_answer.reset();
}

// The arguments come by value because the coroutine is suspended while the dialog is open and may
// outlive the objects its caller passed.
QCoro::Task<std::optional<bool>> askPurchaseMarksConflict(QWidget* parent, AppStore* store,
                                                          std::function<bool()> hasAccess, QString invoiceNumber,
                                                          PurchaseInvoiceMark device, PurchaseInvoiceMarkRecord server)
{
    QCoro::Task<std::optional<bool>> asking =
        dialogResult<std::optional<bool>>(QPointer<PurchaseMarksConflictDialog>(new PurchaseMarksConflictDialog(
                                              parent, store, std::move(hasAccess), invoiceNumber, device, server)),
                                          [](PurchaseMarksConflictDialog& dialog) { return dialog.answer(); });
    co_return co_await std::move(asking);
}

} // namespace tinctoria
