#pragma once
// "Eksport produkcji": the summary of the batches for a spreadsheet, or the full data of the records.

#include <QCoroTask>
#include <QDialog>
#include <QString>

#include <optional>

namespace tinctoria {

class ProductionExportDialog : public QDialog {
    Q_OBJECT
public:
    explicit ProductionExportDialog(QWidget* parent);
    // "csv" or "json" once chosen.
    const std::optional<QString>& choice() const noexcept { return m_choice; }

private:
    std::optional<QString> m_choice;
};

// "csv", "json", or none when the dialog was closed without a choice.
QCoro::Task<std::optional<QString>> chooseProductionExport(QWidget* page);

} // namespace tinctoria
