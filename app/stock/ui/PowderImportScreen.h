#pragma once
// "Import bazy farb": a wizard on one page that moves a workshop's powder list from a spreadsheet into the catalogue
// as new cards, saved one by one on the server. Opened over the "Farby" page; it shows the store afresh whenever it
// changes and cannot be left while it is busy.

#include "stock/PowderImportScreenState.h"
#include "stock/ui/PaintStockServices.h"

#include <QCoroTask>
#include <QDialog>
#include <QList>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace tinctoria {

class AppStore;

class PowderImportScreen : public QDialog {
    Q_OBJECT
public:
    PowderImportScreen(AppStore& store, PaintStockServices services, QWidget* parent = nullptr);

    const PowderImportScreenState& state() const noexcept { return m_state; }
    // The step behind each button, for the buttons and for tests that await them.
    QCoro::Task<void> chooseFile();
    QCoro::Task<void> saveTemplate();
    QCoro::Task<void> saveResult();
    QCoro::Task<void> startImport();

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void renderTable(const PowderImportRows& rows);
    void renderPreview(const QList<PowderImportRow>& rows);
    // Runs one step with the busy flag; a failure becomes the message. Nothing when a step already runs.
    QCoro::Task<void> runBusy(std::function<QCoro::Task<void>()> step);
    QCoro::Task<void> saveRows(QList<PowderImportRow> toSave);
    void setOption(bool PowderImportOptions::*option, bool on);

    AppStore& m_store;
    PaintStockServices m_services;
    PowderImportScreenState m_state;

    QLabel* m_noAccess;
    QWidget* m_content;
    QPushButton* m_choose;
    QPushButton* m_template;
    QPushButton* m_newImport;
    QPushButton* m_back;
    QProgressBar* m_progress;
    QLabel* m_message;
    QWidget* m_separatorBox;
    QComboBox* m_separator;
    QWidget* m_tableBox;
    QLabel* m_fileName;
    QComboBox* m_sheet;
    QComboBox* m_headerRow;
    QList<QComboBox*> m_fields;
    QCheckBox* m_allowMissingQuantity;
    QCheckBox* m_allowMissingPrice;
    QCheckBox* m_createSuppliers;
    QCheckBox* m_allPrimer;
    QLabel* m_allPrimerHint;
    QLabel* m_failure;
    QWidget* m_rowsBox;
    QLabel* m_summary;
    QLabel* m_progressSummary;
    QCheckBox* m_skipInvalid;
    QPushButton* m_start;
    QPushButton* m_saveResult;
    QListWidget* m_preview;
    QLabel* m_more;
    QList<QStringList> m_shownPreview;
};

} // namespace tinctoria
