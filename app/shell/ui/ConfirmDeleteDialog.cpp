#include "shell/ui/ConfirmDeleteDialog.h"

#include <QCoroSignal>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace tinctoria {

QCoro::Task<bool> confirmDeleteDialog(QWidget* page, QString title, QString message)
{
    if (!page)
        co_return false;
    QPointer<QMessageBox> box = new QMessageBox(page->window());
    box->setObjectName(QStringLiteral("delete-confirmation"));
    box->setIcon(QMessageBox::NoIcon);
    box->setWindowTitle(title);
    box->setText(title);
    box->setInformativeText(message);
    box->addButton(QStringLiteral("Anuluj"), QMessageBox::RejectRole)->setObjectName(QStringLiteral("cancel"));
    QPushButton* confirm = box->addButton(QStringLiteral("Usuń"), QMessageBox::AcceptRole);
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
