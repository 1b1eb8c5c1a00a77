/*
 * Runs a check of a tax number and an optional account, with the work done by a VatWhiteListCheck
 * that the dialog owns. Typed text flows into the check, the main button starts it, and its
 * changed signal makes render() show the result and the running state. While a check runs the
 * dialog can be neither dismissed nor asked for a second one. When the dialog finishes, the check
 * is closed too.
 */
#include "invoices/ui/VatWhiteListDialog.h"

#include "base/StartDetached.h"
#include "invoices/lookups/VatWhiteListCheck.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/DialogResult.h"
#include "shell/ui/FormField.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

VatWhiteListDialog::VatWhiteListDialog(InvoiceRegisterStateBase& register_, QUrl host, QWidget* parent)
    : QDialog(parent)
    , m_check(new VatWhiteListCheck(register_, std::move(host), this))
{
    setObjectName(QStringLiteral("vat-white-list-dialog"));
    setWindowModality(Qt::WindowModal);
    auto* frame = new DialogFrame(this, QStringLiteral("Sprawdź wykaz VAT"), 530);
    QWidget* body = frame->body();
    QVBoxLayout* column = frame->bodyLayout();
    auto* nip = new FormField(QStringLiteral("vat-nip"), QStringLiteral("NIP kontrahenta"), {}, {}, body);
    auto* account = new FormField(QStringLiteral("vat-account"),
                                  QStringLiteral("Rachunek do sprawdzenia (opcjonalnie)"), {}, {}, body);
    m_nip = nip->edit();
    m_account = account->edit();
    connect(m_nip, &QLineEdit::textChanged, m_check, &VatWhiteListCheck::setNipText);
    connect(m_account, &QLineEdit::textChanged, m_check, &VatWhiteListCheck::setAccountText);
    column->addWidget(nip);
    column->addWidget(account);
    auto* note = new QLabel(QStringLiteral("Sprawdzenie na dzisiaj. NIP i data zapytania zostaną przekazane do "
                                           "publicznego API Ministerstwa Finansów."),
                            body);
    note->setProperty("textRole", QStringLiteral("secondary"));
    note->setWordWrap(true);
    column->addWidget(note);
    m_result = new QLabel(body);
    m_result->setObjectName(QStringLiteral("vat-result"));
    m_result->setWordWrap(true);
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_result);
    m_progress = new QProgressBar(body);
    m_progress->setObjectName(QStringLiteral("vat-progress"));
    // An empty range from 0 to 0 makes Qt show a moving busy bar, as there is no measurable
    // progress to report.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    column->addWidget(m_progress);
    column->addStretch(1);
    m_close = frame->addCancel(QStringLiteral("vat-close"), QStringLiteral("Zamknij"));
    m_run = frame->addMainAction(QStringLiteral("vat-check"), QStringLiteral("Sprawdź"));
    // The click handler does not wait for the check; its outcome comes back through the changed
    // signal connected below.
    connect(m_run, &QPushButton::clicked, this, [this] { startDetached(m_check->check(), this); });
    connect(m_check, &VatWhiteListCheck::changed, this, &VatWhiteListDialog::render);
    // QDialog emits finished after accept, reject and done alike, so the check is closed whichever
    // of them ends the dialog.
    connect(this, &QDialog::finished, m_check, &VatWhiteListCheck::close);
    // No changed signal has arrived yet, so this first call sets the starting state, including
    // whether the progress bar and result are visible.
    render();
}

// Disabling the close button does not stop Escape or the window's own close, which both end up in
// reject(). Ignoring the call here keeps the dialog open until the running check is over.
void VatWhiteListDialog::reject()
{
    if (m_check->checking())
        return;
    QDialog::reject();
}

void VatWhiteListDialog::render()
{
    const bool checking = m_check->checking();
    m_result->setText(m_check->resultText().value_or(QString()));
    // Hiding a label without a result keeps it from taking up space in the column.
    m_result->setVisible(m_check->resultText().has_value());
    m_progress->setVisible(checking);
    m_close->setEnabled(!checking);
    m_run->setEnabled(!checking);
}

QCoro::Task<void> openVatWhiteListDialog(QWidget* parent, InvoiceRegisterStateBase& register_, QUrl host)
{
    QCoro::Task<bool> showing =
        dialogResult<bool>(QPointer<VatWhiteListDialog>(new VatWhiteListDialog(register_, std::move(host), parent)),
                           [](VatWhiteListDialog&) { return true; });
    // The bool from dialogResult carries no information; awaiting it just marks the moment the
    // dialog has ended.
    co_await std::move(showing);
}

} // namespace tinctoria
