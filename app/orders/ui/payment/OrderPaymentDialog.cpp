/*
 * Lets the user edit an order's payment and its settlement amounts in two dialogs that follow the
 * same course. Each dialog works on its own copy of the order, fills its fields from it, and on
 * save parses the typed text, raises a saving flag, waits for the store, then closes or shows the
 * returned error. The flag links the save coroutine, the button states and reject, so a dialog
 * cannot be rejected while its save is running. The coroutines hold a guarded pointer to the
 * dialog, because it may be destroyed while they wait.
 */
#include "orders/ui/payment/OrderPaymentDialog.h"

#include "base/Clock.h"
#include "base/StartDetached.h"
#include "invoices/ui/DatePickerDialog.h"
#include "orders/OrderPaymentForm.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/FormField.h"
#include "store/AppStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

// A money field with its "zł" after it.
QLineEdit* moneyField(const QString& name, const QString& text, QWidget* parent, QVBoxLayout* column)
{
    // The row is appended to the column right away, so the order of the calls fixes the order of
    // the fields on the form.
    auto* row = new QHBoxLayout;
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    // This is only a hint for on-screen keyboards and rejects nothing, which is why both dialogs
    // still parse the text when saving.
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    row->addWidget(edit, 1);
    row->addWidget(new QLabel(QStringLiteral("zł"), parent));
    column->addLayout(row);
    return edit;
}

// The error line and the "Anuluj" and save buttons of both dialogs, named after the dialog.
QLabel* actionRow(DialogFrame& frame, const QString& prefix, const QString& saveText, QPushButton*& cancel,
                  QPushButton*& save)
{
    // The prefix gives the parts distinct object names: "order-payment" yields
    // "order-payment-error", "order-payment-cancel" and "order-payment-save".
    QLabel* error = frame.errorLine(prefix + QStringLiteral("-error"));
    cancel = frame.addCancel(prefix + QStringLiteral("-cancel"));
    save = frame.addMainAction(prefix + QStringLiteral("-save"), saveText);
    return error;
}

} // namespace

// ---- payment ----------------------------------------------------------------------------------------------------

OrderPaymentDialog::OrderPaymentDialog(AppStore& store, Order order, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
    , m_order(std::move(order))
{
    setObjectName(QStringLiteral("order-payment"));
    // The instant is turned into local time before its date is taken. For example, 23:30 UTC in a
    // UTC+1 zone gives the following day. Without a stored due date the deadline stays empty.
    if (m_order.paymentDueAt)
        m_deadline = m_order.paymentDueAt->toLocal().toDateTime().date();

    auto* frame = new DialogFrame(this, QStringLiteral("Płatność ") + m_order.number, 380);
    QVBoxLayout* column = frame->bodyLayout();
    auto* gross = new QLabel(QStringLiteral("Wartość zlecenia: %1 zł").arg(moneyText(m_order.revenueGross)), this);
    gross->setObjectName(QStringLiteral("order-payment-gross"));
    column->addWidget(gross);
    auto* outstanding =
        new QLabel(QStringLiteral("Pozostało do zapłaty: %1 zł").arg(moneyText(m_order.outstandingAmount())), this);
    outstanding->setObjectName(QStringLiteral("order-payment-outstanding"));
    column->addWidget(outstanding);

    column->addSpacing(8);
    column->addWidget(fieldCaption(QStringLiteral("Zapłacono"), this));
    m_amount = moneyField(QStringLiteral("order-payment-amount"), moneyText(m_order.amountPaid), this, column);

    m_paidInFull = new QPushButton(QStringLiteral("✓ Klient zapłacił całość"), this);
    m_paidInFull->setObjectName(QStringLiteral("order-payment-full"));
    m_paidInFull->setProperty("variant", QStringLiteral("tonal"));
    // This only fills the field. Nothing is stored until save runs, and it parses this text the
    // same way as typed input.
    connect(m_paidInFull, &QPushButton::clicked, this, [this] { m_amount->setText(moneyText(m_order.revenueGross)); });
    column->addWidget(m_paidInFull);

    m_deadlineButton = new QPushButton(this);
    m_deadlineButton->setObjectName(QStringLiteral("order-payment-deadline"));
    m_deadlineButton->setProperty("variant", QStringLiteral("outlined"));
    connect(m_deadlineButton, &QPushButton::clicked, this, [this] {
        // A click handler is an ordinary function and cannot await, so the coroutine is handed
        // over to startDetached.
        QCoro::Task<void> picking = pickDeadline();
        startDetached(std::move(picking), this);
    });
    column->addWidget(m_deadlineButton);
    // Setting the member to its own value gives the new button its first caption, so this must
    // come after the button is created.
    setDeadline(m_deadline);

    column->addStretch(1);
    m_error = actionRow(*frame, QStringLiteral("order-payment"), QStringLiteral("Zapisz"), m_cancel, m_save);
    connect(m_save, &QPushButton::clicked, this, [this] {
        QCoro::Task<void> saving = save();
        startDetached(std::move(saving), this);
    });
}

void OrderPaymentDialog::setDeadline(std::optional<QDate> deadline)
{
    m_deadline = deadline;
    m_deadlineButton->setText(paymentDeadlineText(deadline));
}

// Visibility also depends on the dialog, so this is empty while the dialog is not shown, even if
// an error text has been set.
QString OrderPaymentDialog::errorText() const { return m_error->isVisible() ? m_error->text() : QString(); }

// Escape and closing the window reach a QDialog through this method, so returning early keeps it
// open until the save has reported back.
void OrderPaymentDialog::reject()
{
    if (m_saving)
        return;
    QDialog::reject();
}

void OrderPaymentDialog::showError(const QString& text)
{
    // An empty text hides the line, which is how save clears an earlier error.
    m_error->setText(text);
    m_error->setVisible(!text.isEmpty());
}

void OrderPaymentDialog::setSaving(bool saving)
{
    // The amount field is not disabled here; a save in progress uses the number it parsed
    // beforehand, so later typing does not reach it.
    m_saving = saving;
    for (QPushButton* button : {m_save, m_cancel, m_paidInFull, m_deadlineButton})
        button->setEnabled(!saving);
}

QCoro::Task<void> OrderPaymentDialog::pickDeadline()
{
    // The offered days depend on the deadline already set as well as on today's local date.
    const DayRange range = paymentDuePickerRange(m_deadline, Clock::nowLocal().toDateTime().date());
    QPointer<OrderPaymentDialog> self = this;
    QCoro::Task<std::optional<QDate>> picking = showDatePickerDialog(this, range.first, range.initial, range.last);
    // An empty result leaves the deadline as it was, so the picker can replace a date but not
    // remove one. The pointer is tested first, since the dialog may be gone by now.
    const std::optional<QDate> picked = co_await std::move(picking);
    if (self && picked)
        setDeadline(picked);
}

QCoro::Task<void> OrderPaymentDialog::save()
{
    // A repeated call, or one made while the store is busy with another action, ends silently
    // without touching the error line.
    if (m_saving || m_store.actionBusy())
        co_return;
    // Parsing comes before the dialog is locked, so a refused amount leaves the buttons usable and
    // the typed text in place.
    const std::optional<double> amount = parsePaymentAmount(m_amount->text());
    if (!amount) {
        showError(paymentAmountInvalid);
        co_return;
    }
    showError(QString());
    setSaving(true);
    QPointer<OrderPaymentDialog> self = this;
    QCoro::Task<std::optional<QString>> saving = m_store.saveOrderPayment(m_order, *amount, m_deadline);
    const std::optional<QString> error = co_await std::move(saving);
    // No member may be touched after the wait until this check has passed.
    if (!self)
        co_return;
    // Unlocking comes before the error branch, so that the user can correct the input and try
    // again after a failure.
    setSaving(false);
    if (error) {
        showError(*error);
        co_return;
    }
    accept();
}

// ---- settlement -------------------------------------------------------------------------------------------------

OrderSettlementDialog::OrderSettlementDialog(AppStore& store, Order order, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
    , m_order(std::move(order))
{
    setObjectName(QStringLiteral("order-settlement"));
    auto* frame = new DialogFrame(this, QStringLiteral("Rozliczenie ") + m_order.number, 380);
    QWidget* content = frame->body();
    QVBoxLayout* column = frame->bodyLayout();
    column->addWidget(fieldCaption(QStringLiteral("Przychód brutto"), content));
    m_revenueGross =
        moneyField(QStringLiteral("order-settlement-gross"), moneyTextOrEmpty(m_order.revenueGross), content, column);
    auto* note = new QLabel(QStringLiteral("Kwota zaliczana do statystyk miesiąca wydania."), content);
    note->setProperty("textRole", QStringLiteral("hint"));
    note->setWordWrap(true);
    column->addWidget(note);
    column->addSpacing(8);
    auto* costs = new QLabel(QStringLiteral("Koszty zlecenia"), content);
    costs->setStyleSheet(QStringLiteral("font-weight: bold;"));
    column->addWidget(costs);
    column->addWidget(fieldCaption(QStringLiteral("Koszt: Farba"), content));
    m_powderCost =
        moneyField(QStringLiteral("order-settlement-powder"), moneyTextOrEmpty(m_order.powderCost), content, column);
    column->addWidget(fieldCaption(QStringLiteral("Koszt: Robocizna"), content));
    m_laborCost =
        moneyField(QStringLiteral("order-settlement-labor"), moneyTextOrEmpty(m_order.laborCost), content, column);
    column->addWidget(fieldCaption(QStringLiteral("Koszt: Pozostałe"), content));
    m_otherCost =
        moneyField(QStringLiteral("order-settlement-other"), moneyTextOrEmpty(m_order.otherCost), content, column);
    column->addStretch(1);
    m_error =
        actionRow(*frame, QStringLiteral("order-settlement"), QStringLiteral("Zapisz rozliczenie"), m_cancel, m_save);
    connect(m_save, &QPushButton::clicked, this, [this] {
        QCoro::Task<void> saving = save();
        startDetached(std::move(saving), this);
    });
    // The store can become busy or free while the dialog is open. The dialog's own flag is tested
    // too, otherwise a store change during this save could enable the button again.
    connect(&m_store, &AppStore::changed, this, [this] { m_save->setEnabled(!m_saving && !m_store.actionBusy()); });
}

QString OrderSettlementDialog::errorText() const { return m_error->isVisible() ? m_error->text() : QString(); }

void OrderSettlementDialog::reject()
{
    if (m_saving)
        return;
    QDialog::reject();
}

void OrderSettlementDialog::showError(const QString& text)
{
    m_error->setText(text);
    m_error->setVisible(!text.isEmpty());
}

void OrderSettlementDialog::setSaving(bool saving)
{
    m_saving = saving;
    // The end of a save does not by itself enable the button: if the store is still busy, the
    // handler of its changed signal does so later.
    m_save->setEnabled(!saving && !m_store.actionBusy());
    m_cancel->setEnabled(!saving);
}

QCoro::Task<void> OrderSettlementDialog::save()
{
    if (m_saving || m_store.actionBusy())
        co_return;
    // The four texts are accepted or refused together, so one bad field stops the save and no
    // partial set reaches the store.
    const std::optional<SettlementAmounts> amounts =
        parseSettlementAmounts(m_revenueGross->text(), m_powderCost->text(), m_laborCost->text(), m_otherCost->text());
    if (!amounts) {
        showError(settlementAmountsInvalid);
        co_return;
    }
    showError(QString());
    setSaving(true);
    QPointer<OrderSettlementDialog> self = this;
    QCoro::Task<std::optional<QString>> saving = m_store.saveOrderSettlement(
        m_order, amounts->revenueGross, amounts->powderCost, amounts->laborCost, amounts->otherCost);
    const std::optional<QString> error = co_await std::move(saving);
    // The dialog may have been destroyed during the wait, so this check precedes every use of its
    // members.
    if (!self)
        co_return;
    setSaving(false);
    if (error) {
        showError(*error);
        co_return;
    }
    accept();
}

} // namespace tinctoria
