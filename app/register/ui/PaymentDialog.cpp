/*
 * Records one payment or refund by binding a form to a PaymentDialogState that the caller owns.
 * Edits go straight into the state, and its changed signal brings render() back to refresh the
 * date, the error, the button text and what is enabled. save() submits the state and closes the
 * dialog only on success, while pickDate() asks for a day in a second dialog. While the state is
 * busy the fields are locked and reject() is refused.
 */
#include "register/ui/PaymentDialog.h"

#include "base/Errors.h"
#include "base/Formatting.h"
#include "base/StartDetached.h"
#include "invoices/store/PaymentDialogState.h"
#include "invoices/ui/DatePickerDialog.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/DialogResult.h"
#include "shell/ui/FormField.h"
#include "shell/ui/ModuleIcon.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

QLabel* paymentLine(const QString& text, const QString& name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

// Gives the currency used in the labels. A document whose currency cannot be read raises
// FormatError, which is turned into PLN here so that the dialog still opens.
QString currencyOf(const Invoice& document)
{
    try {
        return document.currency();
    } catch (const FormatError&) {
        return QStringLiteral("PLN");
    }
}

} // namespace

// The state is held by reference, so it must outlive the dialog. Whether this is a refund is read
// here for the title and icon, which render() does not update later.
PaymentDialog::PaymentDialog(PaymentDialogState& state, QWidget* parent)
    : QDialog(parent)
    , m_state(state)
    , m_frame(new DialogFrame(
          this, state.refund() ? QStringLiteral("Zarejestruj zwrot") : QStringLiteral("Zarejestruj wpłatę"), 440))
{
    m_frame->setTitleIcon(new ModuleIcon(state.refund() ? QStringLiteral("refund") : QStringLiteral("wallet"), 32));
    setObjectName(QStringLiteral("payment-dialog"));
    setWindowModality(Qt::WindowModal);
    QWidget* body = m_frame->body();
    QVBoxLayout* column = m_frame->bodyLayout();
    const Invoice& document = state.document();
    const QString currency = currencyOf(document);
    // The caption depends on the state: an unassigned payment is named as money to return,
    // anything else as what remains. Both show limit() in the document's currency.
    column->addWidget(paymentLine(
        (state.unassigned() ? QStringLiteral("Nieprzypisana wpłata do zwrotu") : QStringLiteral("Pozostało"))
            + QStringLiteral(": ") + formatMoney(state.limit(), currency),
        QStringLiteral("payment-limit"), body));
    column->addWidget(paymentLine(QStringLiteral("Sposób płatności na fakturze: ") + document.method,
                                  QStringLiteral("payment-method"), body));
    // Compares the stored method text exactly, so another spelling of the same method shows no
    // warning. Refunds skip it too.
    if (!state.refund() && document.method == u"Pobranie") {
        QLabel* warning = paymentLine(QStringLiteral("Zapisz wpłatę dopiero po potwierdzeniu rozliczenia pobrania."),
                                      QStringLiteral("payment-cod-warning"), body);
        warning->setProperty("textRole", QStringLiteral("secondary"));
        column->addWidget(warning);
    }
    auto* amount = new FormField(QStringLiteral("payment-amount"), QStringLiteral("Kwota ") + currency, {}, {}, body);
    m_amount = amount->edit();
    m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_amount->setText(state.amountText());
    // textEdited fires only for the user's typing, not for setText, so filling in the starting
    // amount above does not write back into the state.
    connect(m_amount, &QLineEdit::textEdited, this, [this](const QString& text) { m_state.setAmountText(text); });
    column->addWidget(amount);
    auto* note = new FormField(QStringLiteral("payment-note"), QStringLiteral("Notatka (opcjonalnie)"), {}, {}, body);
    m_note = note->edit();
    connect(m_note, &QLineEdit::textEdited, this, [this](const QString& text) { m_state.setNoteText(text); });
    column->addWidget(note);
    // Created without text; render() puts the chosen date on it.
    m_date = new QPushButton(moduleButtonIcon(QStringLiteral("calendar"), 24, this), QString(), body);
    m_date->setObjectName(QStringLiteral("payment-date"));
    m_date->setProperty("variant", QStringLiteral("text"));
    m_date->setIconSize(QSize(24, 24));
    connect(m_date, &QPushButton::clicked, this, [this] { startDetached(pickDate(), this); });
    column->addWidget(m_date, 0, Qt::AlignLeft);
    if (!document.orderId.isEmpty()) {
        QLabel* order = paymentLine(QStringLiteral("Wpłata zostanie uwzględniona również w powiązanym zleceniu."),
                                    QStringLiteral("payment-order-note"), body);
        order->setProperty("textRole", QStringLiteral("secondary"));
        column->addWidget(order);
    }
    m_frame->errorLine(QStringLiteral("payment-error"));
    m_cancel = m_frame->addCancel(QStringLiteral("payment-cancel"));
    m_save = m_frame->addMainAction(QStringLiteral("payment-save"), QString());
    connect(m_save, &QPushButton::clicked, this, [this] { startDetached(save(), this); });
    connect(&m_state, &PaymentDialogState::changed, this, &PaymentDialog::render);
    // Needs every widget above to exist, and has to be called by hand once because changed reports
    // only later changes.
    render();
}

// Escape and the window's close button both end up here, so this one check keeps the dialog open
// while a submit is running. accept() does not pass through it, which lets save() close the
// dialog.
void PaymentDialog::reject()
{
    if (m_state.busy())
        return;
    QDialog::reject();
}

void PaymentDialog::render()
{
    const bool busy = m_state.busy();
    m_amount->setEnabled(!busy);
    m_note->setEnabled(!busy);
    m_date->setText(formatDatePl(formatDateIso(m_state.date())));
    m_date->setEnabled(!busy);
    m_frame->showError(m_state.errorText().value_or(QString()));
    m_cancel->setEnabled(!busy);
    m_save->setEnabled(!busy);
    // Busy is tested first, so a refund being saved also reads "Zapisywanie…".
    m_save->setText(busy               ? QStringLiteral("Zapisywanie…")
                    : m_state.refund() ? QStringLiteral("Zapisz zwrot")
                                       : QStringLiteral("Zapisz wpłatę"));
}

QCoro::Task<void> PaymentDialog::pickDate()
{
    // The dialog may be destroyed while the picker is open. The guarded pointer turns null then,
    // and m_state must not be touched through this after that; dismissing the picker leaves the
    // date as it was.
    QPointer<PaymentDialog> self = this;
    QCoro::Task<std::optional<QDate>> asking =
        showDatePickerDialog(this, m_state.firstDay(), m_state.date(), m_state.lastDay());
    const std::optional<QDate> picked = co_await std::move(asking);
    if (self && picked)
        m_state.setDate(*picked);
}

QCoro::Task<void> PaymentDialog::save()
{
    QPointer<PaymentDialog> self = this;
    QCoro::Task<bool> saving = m_state.submit();
    // A false result leaves the dialog open with what was typed, so the user can correct it and
    // try again.
    const bool saved = co_await std::move(saving);
    if (self && saved)
        accept();
}

// The state is taken by reference and must stay alive until this task completes. The bool only
// gives dialogResult a value to carry and is dropped; a caller that needs to know the outcome has
// to look at the state.
QCoro::Task<void> showPaymentDialog(QWidget* parent, PaymentDialogState& state)
{
    QCoro::Task<bool> showing = dialogResult<bool>(QPointer<PaymentDialog>(new PaymentDialog(state, parent)),
                                                   [](PaymentDialog&) { return true; });
    co_await std::move(showing);
}

} // namespace tinctoria
