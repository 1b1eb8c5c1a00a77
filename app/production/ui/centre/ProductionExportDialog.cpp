/*
 * Asks for an export format and answers with "csv" or "json". A format button stores its answer
 * and accepts the dialog, which lets chooseProductionExport() go on from its wait, read the choice
 * and schedule the dialog's deletion. Without a page the answer is empty and no dialog is shown.
 */
#include "production/ui/centre/ProductionExportDialog.h"

#include "production/ui/CentreParts.h"
#include "shell/ui/DialogFrame.h"

#include <QCoroSignal>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

ProductionExportDialog::ProductionExportDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("production-export-dialog"));
    auto* frame = new DialogFrame(this, QStringLiteral("Eksport produkcji"), 420);
    const std::pair<const char*, QString> entries[] = {{"csv", QStringLiteral("Zestawienie partii — CSV")},
                                                       {"json", QStringLiteral("Pełne dane — JSON")}};
    // The format is both the answer returned and the end of the button's object name: "csv" gives
    // "export-csv".
    for (const auto& [format, label] : entries) {
        QPushButton* button = centreButton(label, QStringLiteral("production/download"),
                                           QStringLiteral("export-") + QString::fromLatin1(format), frame->body());
        connect(button, &QPushButton::clicked, this, [this, answer = QString::fromLatin1(format)] {
            // Stored before accept(), because accepting emits the finished signal on which the
            // waiting coroutine reads the choice.
            m_choice = answer;
            accept();
        });
        frame->bodyLayout()->addWidget(button);
    }
    frame->addCancel(QStringLiteral("export-cancel"));
}

QCoro::Task<std::optional<QString>> chooseProductionExport(QWidget* page)
{
    if (!page)
        co_return std::nullopt;
    QPointer<ProductionExportDialog> dialog = new ProductionExportDialog(page->window());
    dialog->open();
    auto finished = qCoro(dialog.data(), &QDialog::finished);
    co_await std::move(finished);
    // Stays empty if the dialog was destroyed during the wait; otherwise the choice is copied out
    // before the dialog is given up for deletion.
    std::optional<QString> choice;
    if (dialog) {
        choice = dialog->choice();
        dialog->deleteLater();
    }
    co_return choice;
}

} // namespace tinctoria
