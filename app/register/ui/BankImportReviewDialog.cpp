/*
 * Shows the transfers read from a bank CSV, one row each, and books a payment only when the row's
 * button is pressed. importBankPayments() picks and reads the file, then keeps the dialog open
 * until it is closed. The state of the rows lives in m_review: readDocuments() feeds it the
 * register's documents, render() copies its rows into the widgets, and save() marks a transfer
 * there before booking it. Both coroutines can outlast the widgets they started from, so they
 * check guarded pointers after waiting.
 */
#include "register/ui/BankImportReviewDialog.h"

#include "base/Clock.h"
#include "base/StartDetached.h"
#include "invoices/store/InvoiceErrors.h"
#include "register/InvoiceRegisterState.h"
#include "register/bank/SalesBankCsv.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/DialogResult.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tinctoria {

// The transfers are moved into the review, along with the store's company id, or an empty string
// when the register has no store. save() looks the store up again, so a dialog built without one
// can still show its rows.
BankImportReviewDialog::BankImportReviewDialog(InvoiceRegisterState& state, QList<SalesBankTransfer> transfers,
                                               QWidget* parent)
    : QDialog(parent)
    , m_state(state)
    , m_review(std::make_shared<BankImportReview>(std::move(transfers),
                                                  state.invoiceStore() ? state.invoiceStore()->companyId() : QString()))
{
    setObjectName(QStringLiteral("bank-import-review"));
    setWindowModality(Qt::WindowModal);
    auto* frame = new DialogFrame(this, QStringLiteral("Sprawdź wpłaty przed zapisaniem"), 660);
    frame->scrollArea()->setMinimumHeight(420);
    auto* note = new QLabel(QStringLiteral("CSV w PLN: id;data;kwota;tytul. ID musi być stałym identyfikatorem "
                                           "operacji z banku. Zapis wymaga Twojego zatwierdzenia. Niejednoznaczne "
                                           "dopasowania pomijamy."),
                            frame->body());
    note->setObjectName(QStringLiteral("bank-import-note"));
    note->setWordWrap(true);
    frame->bodyLayout()->addWidget(note);
    // Rows are built once and in the order of transfers(). The same position therefore indexes
    // m_rows, the review's rows and the transfers, and it is what each save button captures;
    // reordering one list alone would book the wrong transfer.
    for (qsizetype at = 0; at < m_review->transfers().size(); ++at) {
        auto* row = new QWidget(frame->body());
        row->setObjectName(QStringLiteral("bank-transfer-%1").arg(at));
        auto* layout = new QVBoxLayout(row);
        layout->setContentsMargins(0, 8, 0, 8);
        layout->setSpacing(4);
        RowWidgets widgets{new QLabel(row), new QLabel(row), new QPushButton(QStringLiteral("Zapisz wpłatę"), row)};
        widgets.heading->setProperty("role", QStringLiteral("title"));
        widgets.body->setObjectName(QStringLiteral("bank-transfer-status-%1").arg(at));
        widgets.body->setWordWrap(true);
        // render() joins title and status with a newline. Plain text keeps that line break and
        // shows any markup in the texts literally.
        widgets.body->setTextFormat(Qt::PlainText);
        widgets.save->setObjectName(QStringLiteral("bank-transfer-save-%1").arg(at));
        connect(widgets.save, &QPushButton::clicked, this, [this, at] { startDetached(save(at), this); });
        layout->addWidget(widgets.heading);
        layout->addWidget(widgets.body);
        layout->addWidget(widgets.save, 0, Qt::AlignLeft);
        frame->bodyLayout()->addWidget(row);
        m_rows.append(widgets);
    }
    frame->addClose(QStringLiteral("bank-import-close"));
    // The review has to get the new documents before render(), which reads nothing but the review.
    connect(&state, &InvoiceRegisterState::documentsReplaced, this, [this] {
        readDocuments();
        render();
    });
    readDocuments();
    render();
}

void BankImportReviewDialog::readDocuments() { m_review->setDocuments(m_state.documents(), Clock::nowLocal()); }

void BankImportReviewDialog::render()
{
    for (qsizetype at = 0; at < m_rows.size(); ++at) {
        const BankTransferRow row = m_review->row(at);
        m_rows.at(at).heading->setText(row.heading);
        m_rows.at(at).body->setText(row.title + u'\n' + row.status);
        m_rows.at(at).save->setVisible(row.canSave());
    }
}

QCoro::Task<void> BankImportReviewDialog::save(qsizetype at)
{
    const BankTransferRow row = m_review->row(at);
    std::shared_ptr<InvoiceStore> store = m_state.sharedInvoiceStore();
    if (!row.proposal || !store)
        co_return;
    // The dialog may be closed while the payment is being written. The store is held by a shared
    // pointer and the transfer is copied, so the write needs nothing from the dialog; self and
    // state tell afterwards what is still there.
    QPointer<BankImportReviewDialog> self = this;
    QPointer<InvoiceRegisterState> state = &m_state;
    const SalesBankTransfer transfer = m_review->transfers().at(at);
    // Marked and drawn before the first wait, so the row already reflects the press while the
    // write is running.
    m_review->markSaved(transfer.id);
    render();
    std::optional<QString> failure;
    try {
        QCoro::Task<void> saving = saveBankPayment(store, transfer, row.proposal->id);
        co_await std::move(saving);
        if (state) {
            QCoro::Task<void> reloading = state->reload();
            co_await std::move(reloading);
        }
    } catch (const std::exception& error) {
        failure = invoiceErrorMessage(error);
    }
    if (failure) {
        // m_review is a member, so it can be reached only while the dialog exists. The message
        // needs just the register and appears even after the dialog has closed.
        if (self)
            m_review->unmarkSaved(transfer.id);
        if (state)
            state->showSnack(*failure);
    }
    if (self)
        render();
}

QCoro::Task<void> importBankPayments(QWidget* parent, InvoiceRegisterState& state)
{
    const LogoFilePicker pick = state.services().pickFile;
    if (!pick || !parent)
        co_return;
    QPointer<QWidget> context = parent;
    QPointer<InvoiceRegisterState> register_ = &state;
    std::optional<QString> failure;
    try {
        QCoro::Task<std::optional<PickedFile>> picking = pick({QStringLiteral("csv")});
        const std::optional<PickedFile> file = co_await std::move(picking);
        // A cancelled pick ends here without a message. The parent and the register are checked
        // again because either may have gone while the picker was open; state is used as a
        // reference right below.
        if (!file || !context || !register_)
            co_return;
        QList<SalesBankTransfer> transfers = readSalesBankFile(*file);
        QCoro::Task<void> showing = openUntilClosed(new BankImportReviewDialog(state, std::move(transfers), context));
        co_await std::move(showing);
    } catch (const std::exception& error) {
        failure = invoiceErrorMessage(error);
    }
    if (failure && register_)
        register_->showSnack(*failure);
}

} // namespace tinctoria
