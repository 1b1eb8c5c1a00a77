#include "shell/ui/ConfirmDeleteDialog.h"

#include <QCoroSignal>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace tinctoria {

QCoro::Task<bool> confirmDeleteDialog(QWidget* page, QString title, QString message)
{
    return confirmChoiceDialog(page, QStringLiteral("delete-confirmation"), std::move(title), std::move(message),
                               QStringLiteral("Anuluj"), QStringLiteral("Usuń"));
}

QCoro::Task<bool> confirmChoiceDialog(QWidget* page, QString objectName, QString title, QString message,
                                      QString cancelText, QString confirmText)
{
    if (!page)
        co_return false;
    QPointer<QMessageBox> box = new QMessageBox(page->window());
    box->setObjectName(objectName);
    box->setIcon(QMessageBox::NoIcon);
    box->setWindowTitle(title);
    box->setText(title);
    box->setInformativeText(message);
    box->addButton(cancelText, QMessageBox::RejectRole)->setObjectName(QStringLiteral("cancel"));
    QPushButton* confirm = box->addButton(confirmText, QMessageBox::AcceptRole);
    confirm->setObjectName(QStringLiteral("confirm"));
    confirm->setProperty("variant", QStringLiteral("filled"));
    box->open();
    auto finished = qCoro(box.data(), &QDialog::finished);
    co_await std::move(finished);
    if (!box)
        co_return false;
    const bool confirmed = box->clickedButton() == confirm;
    box->deleteLater();
    co_return confirmed;
}

} // namespace tinctoria
