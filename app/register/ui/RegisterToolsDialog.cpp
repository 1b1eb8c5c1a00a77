/*
 * Shows a window-modal dialog with a receivables panel above a column of tool buttons, and turns a
 * click into a key. The click stores the key in m_chosen and accepts the dialog;
 * chooseRegisterTool() hands that key back once the dialog has finished, so the tool itself is run
 * by the caller. Closing without a choice leaves the optional empty.
 */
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

RegisterToolsDialog::RegisterToolsDialog(QWidget* parent, const RegisterRows& visible, const QString& currency,
                                         RegisterToolsOffer offer)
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
        // The key is copied into the handler, since addTool's parameter refers to a temporary
        // string that ends with the call.
        connect(button, &QPushButton::clicked, this, [this, key] {
            // Set before accept(), whose signals may wake a reader of chosenKey() at once.
            m_chosen = key;
            accept();
        });
        frame->bodyLayout()->addWidget(button);
    };
    addTool(QStringLiteral("access"), QStringLiteral("Dostęp księgowości"), QStringLiteral("accountant"));
    if (offer.accountantView)
        addTool(QStringLiteral("portal"), QStringLiteral("Widok księgowości"), QStringLiteral("accountant"));
    addTool(QStringLiteral("csv"), QStringLiteral("Eksport dla księgowości CSV"), QStringLiteral("download"));
    addTool(QStringLiteral("json-save"), QStringLiteral("Zapisz kopię JSON"), QStringLiteral("copy"));
    addTool(QStringLiteral("json-restore"), QStringLiteral("Odtwórz z kopii JSON"), QStringLiteral("copy"));
    if (offer.moveToShared)
        addTool(QStringLiteral("move"), QStringLiteral("Przenieś do wspólnego rejestru"), QStringLiteral("cloud"));
    frame->addClose(QStringLiteral("invoice-tools-close"));
}

QCoro::Task<std::optional<QString>> chooseRegisterTool(QWidget* parent, const RegisterRows& visible,
                                                       const QString& currency, RegisterToolsOffer offer)
{
    // This coroutine reads visible and currency only here, before it first suspends. They are
    // references, so a read after the co_await would need the caller to keep both alive until the
    // dialog closes.
    QCoro::Task<std::optional<QString>> choosing = dialogResult<std::optional<QString>>(
        QPointer<RegisterToolsDialog>(new RegisterToolsDialog(parent, visible, currency, offer)),
        [](RegisterToolsDialog& dialog) { return dialog.chosenKey(); });
    co_return co_await std::move(choosing);
}

} // namespace tinctoria
