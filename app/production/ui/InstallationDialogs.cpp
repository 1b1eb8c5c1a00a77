/*
 * Builds the small modal dialogs of the installation screens and lets coroutines await their
 * answers. The build functions only create a dialog and return it unopened; the awaiting functions
 * open it through closedWith(), read the result and schedule the deletion. Each dialog is held in
 * a QPointer across the wait, because a parent destroyed in the meantime takes the dialog with it.
 */
#include "production/ui/InstallationDialogs.h"

#include "production/InstallationEditorForm.h"
#include "shell/ui/DialogFrame.h"

#include <QCoroSignal>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

// Plain text keeps names or notes containing angle brackets from being read as markup. The text
// can be selected with the mouse for copying.
QLabel* wrappedText(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Waits for the dialog to close and gives its result; a dialog destroyed meanwhile counts as dismissed.
QCoro::Task<int> closedWith(QPointer<QDialog> dialog)
{
    // open() returns without waiting for an answer, so the signal can be awaited right after it.
    // The dialog must still exist here; only after the wait may the pointer be null.
    dialog->open();
    auto finished = qCoro(dialog.data(), &QDialog::finished);
    const int result = co_await finished;
    co_return dialog ? result : int(QDialog::Rejected);
}

} // namespace

QDialog* buildInstallationQuestion(QWidget* parent, const QString& objectName, const QString& title,
                                   const QString& text, const QString& cancelText, const QString& confirmText)
{
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(objectName);
    dialog->setWindowModality(Qt::WindowModal);
    auto* frame = new DialogFrame(dialog, title, 440);
    auto* label = wrappedText(text, frame->body());
    // The parts are named after the dialog: "installation-leave" gives "installation-leave-text",
    // "-cancel" and "-confirm".
    label->setObjectName(objectName + QStringLiteral("-text"));
    frame->bodyLayout()->addWidget(label);
    frame->addCancel(objectName + QStringLiteral("-cancel"), cancelText);
    QPushButton* confirm = frame->addMainAction(objectName + QStringLiteral("-confirm"), confirmText);
    QObject::connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    return dialog;
}

QDialog* buildInstallationCustomerPicker(QWidget* parent, const QList<Customer>& customers)
{
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("installation-customer-picker"));
    dialog->setWindowModality(Qt::WindowModal);
    auto* frame = new DialogFrame(dialog, QStringLiteral("Wybierz klienta"), 420);
    auto* list = new QListWidget(frame->body());
    list->setObjectName(QStringLiteral("installation-customer-list"));
    list->setMinimumHeight(260);
    // Rows follow the order of the customers, and pickInstallationCustomer() uses the row as an
    // index into the same list. Sorting or filtering the rows would make it return the wrong
    // customer.
    for (const Customer& customer : customers)
        list->addItem(customer.name);
    frame->bodyLayout()->addWidget(list);
    frame->addCancel(QStringLiteral("installation-customer-cancel"));
    // One click on a name both selects it and closes the dialog, so there is no confirming button.
    QObject::connect(list, &QListWidget::itemClicked, dialog, &QDialog::accept);
    return dialog;
}

QDialog* buildInstallationOrderDialog(QWidget* parent, const Order& order)
{
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("installation-order-dialog"));
    dialog->setWindowModality(Qt::WindowModal);
    auto* frame = new DialogFrame(dialog, order.number, 420);
    auto* text = wrappedText(installationOrderText(order), frame->body());
    text->setObjectName(QStringLiteral("installation-order-text"));
    frame->bodyLayout()->addWidget(text);
    frame->addClose(QStringLiteral("installation-order-close"));
    return dialog;
}

QCoro::Task<bool> askInstallationQuestion(QWidget* parent, QString objectName, QString title, QString text,
                                          QString cancelText, QString confirmText)
{
    QPointer<QDialog> dialog = buildInstallationQuestion(parent, objectName, title, text, cancelText, confirmText);
    QCoro::Task<int> closing = closedWith(dialog);
    const int result = co_await std::move(closing);
    // The dialog is not deleted by closing, so it is released here unless its parent has already
    // done so.
    if (dialog)
        dialog->deleteLater();
    co_return result == QDialog::Accepted;
}

// The list is taken by value because it is read again after the wait, when the caller's list may
// have changed.
QCoro::Task<std::optional<Customer>> pickInstallationCustomer(QWidget* parent, QList<Customer> customers)
{
    QPointer<QDialog> dialog = buildInstallationCustomerPicker(parent, customers);
    auto* list = dialog->findChild<QListWidget*>(QStringLiteral("installation-customer-list"));
    QCoro::Task<int> closing = closedWith(dialog);
    const int result = co_await std::move(closing);
    // The list widget belongs to the dialog, so its pointer may be used only once the dialog is
    // known to exist.
    if (!dialog)
        co_return std::nullopt;
    const int row = list->currentRow();
    dialog->deleteLater();
    // Cancelling gives no customer even when a row is current, and a row of -1 means that none is.
    if (result != QDialog::Accepted || row < 0 || row >= customers.size())
        co_return std::nullopt;
    co_return customers.at(row);
}

QCoro::Task<void> showInstallationOrder(QWidget* parent, Order order)
{
    QPointer<QDialog> dialog = buildInstallationOrderDialog(parent, order);
    QCoro::Task<int> closing = closedWith(dialog);
    // There is nothing to answer, so the result is dropped and only the closing matters.
    co_await std::move(closing);
    if (dialog)
        dialog->deleteLater();
}

} // namespace tinctoria
