#pragma once
// "Zakupy": the received invoices of the workshop's tax number kept on this device, the period and its download
// from KSeF, the search and filters, the deadlines and payment state of each document and the sums of what is
// visible. Rendered from its PurchasesState on every change.

#include "purchases/PurchasesState.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace tinctoria {

class PurchasesScreen : public QWidget {
    Q_OBJECT
public:
    // From this width of the window (the register's side panel takes part of it) the documents show as a table;
    // below it as tiles.
    static constexpr int tableFrom = 1100;
    // Rows made at a time; more follow as the list is scrolled towards its end.
    static constexpr int rowsPerStep = 25;

    // Makes the state over the prepared objects and starts its first load.
    explicit PurchasesScreen(PurchasesState::Inputs inputs, QWidget* parent = nullptr);
    ~PurchasesScreen() override;

    PurchasesState& state() const { return *m_state; }
    // Where "Import płatności zakupów CSV" lets the user pick the file; without one the import picks nothing.
    void setFilePicker(PurchaseFilePicker pick) { m_pickFile = std::move(pick); }
    // "Zakupy" became (or stopped being) the register's current workspace.
    void setActive(bool active);
    // The rows on screen now, in list order.
    const QList<PurchaseInvoiceMeta>& listed() const noexcept { return m_listed.rows; }
    int shownRows() const noexcept { return m_shown; }
    bool showsTable() const noexcept { return m_table; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildHeader(QVBoxLayout* column);
    void render();
    bool wantsTable() const;
    void renderHeader(const PurchaseListSummary& summary);
    void renderList(bool fromTop);
    // The rows' area as tall as its rows.
    void fitRowsHeight();
    void showRows(int count);
    void pickPeriod();
    void setPrompts();
    void buildAutoDownload(QVBoxLayout* column);
    void renderAutoDownload();
    // Nothing lies over the screen: no dialog, no page opened from it.
    bool isOnTop() const;
    // The screen came into view: a due automatic pass, then the marks step.
    void cameIntoView();

    PurchasesState* m_state;
    PurchaseVisibleList m_listed;
    int m_shown = 0;
    bool m_table = false;
    QString m_listKey;

    QLabel* m_denied = nullptr;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_nipLine = nullptr;
    QWidget* m_autoBox = nullptr;
    QCheckBox* m_autoSwitch = nullptr;
    QLabel* m_autoScope = nullptr;
    QLabel* m_autoMessage = nullptr;
    QLabel* m_autoSuccess = nullptr;
    QLineEdit* m_search = nullptr;
    QList<QPushButton*> m_monthChips;
    QPushButton* m_periodButton = nullptr;
    QPushButton* m_download = nullptr;
    QPushButton* m_downloadMore = nullptr;
    QPushButton* m_connection = nullptr;
    QPushButton* m_exportCsv = nullptr;
    QPushButton* m_exportZip = nullptr;
    QPushButton* m_bankImport = nullptr;
    PurchaseFilePicker m_pickFile;
    QPushButton* m_onlyNew = nullptr;
    QComboBox* m_statusFilter = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_warning = nullptr;
    QWidget* m_selectionRow = nullptr;
    QPushButton* m_selectVisible = nullptr;
    QPushButton* m_clearSelection = nullptr;
    QPushButton* m_markSelected = nullptr;
    QPushButton* m_zipSelected = nullptr;
    QLabel* m_packageProgress = nullptr;
    QPushButton* m_cancelZip = nullptr;
    QComboBox* m_paymentFilter = nullptr;
    QWidget* m_ownRegister = nullptr;
    QVBoxLayout* m_ownRegisterLines = nullptr;
    QWidget* m_grossSums = nullptr;
    QLabel* m_info = nullptr;
    QLabel* m_error = nullptr;
    QProgressBar* m_progress = nullptr;
    QWidget* m_empty = nullptr;
    QScrollArea* m_tableScroll = nullptr;
    QWidget* m_rowsBox = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QList<QWidget*> m_rowWidgets;
};

} // namespace tinctoria
