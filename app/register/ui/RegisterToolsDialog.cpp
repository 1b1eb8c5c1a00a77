#include "register/ui/RegisterToolsDialog.h"

#include "base/Clock.h"
#include "register/ui/ReceivablesPanel.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/DialogResult.h"
#include "shell/ui/ModuleIcon.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

RegisterToolsDialog::RegisterToolsDialog(QWidget* parent, const RegisterRows& visible, const QString& currency)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("invoice-tools-dialog"));
    setWindowModality(Qt::WindowModal);
    auto* frame = new DialogFrame(this, QStringLiteral("Narzędzia fakturowania"), 500);
    frame->bodyLayout()->addWidget(
        new ReceivablesPanel(visible.documents(), currency, Clock::nowLocal(), frame->body()));
    const auto addTool = [this, frame](const QString& key, const QString& label, const QString& icon) {
        auto* button = new QPushButton(label, frame->body());
        button->setObjectName(QStringLiteral("invoice-tools-") + key);
        button->setIcon(moduleButtonIcon(icon, 24, this));
        connect(button, &QPushButton::clicked, this, [this, key] {
            m_chosen = key;
            accept();
        });
        frame->bodyLayout()->addWidget(button);
    };
    addTool(QStringLiteral("access"), QStringLiteral("Dostęp księgowości"), QStringLiteral("accountant"));
    frame->addClose(QStringLiteral("invoice-tools-close"));
}

QCoro::Task<std::optional<QString>> chooseRegisterTool(QWidget* parent, const RegisterRows& visible,
                                                       const QString& currency)
{
    QCoro::Task<std::optional<QString>> choosing = dialogResult<std::optional<QString>>(
        QPointer<RegisterToolsDialog>(new RegisterToolsDialog(parent, visible, currency)),
        [](RegisterToolsDialog& dialog) { return dialog.chosenKey(); });
    co_return co_await std::move(choosing);
}

} // namespace tinctoria
