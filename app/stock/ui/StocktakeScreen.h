#pragma once
// "Remanent magazynu farb": the company's stocktakes on this device, one opened for counting, its approval and its
// four outputs. Laid over the window from the "Farby" page; the back arrow returns there.

#include "stock/StocktakeDocument.h"
#include "stock/ui/StocktakeServices.h"
#include "stock/ui/WindowOverlay.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace tinctoria {

class AppStore;
class StocktakeLineModel;
class StocktakeScreenState;

enum class StocktakeOutput { finalPdf, countingSheet, csv, json };

class StocktakeScreen : public WindowOverlay {
    Q_OBJECT
public:
    StocktakeScreen(AppStore& store, StocktakeServices services, QWidget* window);

    StocktakeScreenState& state() const { return *m_state; }
    // Reads the list of documents (with access only).
    void load();
    void close();

signals:
    void closed();

private:
    void render();
    void renderList();
    void renderDocument(const StocktakeDocument& document);
    QWidget* buildListView();
    QWidget* buildDocumentView();
    QPushButton* actionButton(const QString& objectName, const QString& text, QWidget* parent);

    QCoro::Task<void> editLine(std::optional<int> position);
    QCoro::Task<void> editHeader();
    QCoro::Task<void> approve();
    QCoro::Task<void> produce(StocktakeOutput output);

    AppStore& m_store;
    StocktakeServices m_services;
    StocktakeScreenState* m_state;
    bool m_closed = false;

    QLabel* m_noAccess;
    QScrollArea* m_scroll;
    QLabel* m_error;
    QProgressBar* m_progress;

    QWidget* m_listView;
    QPushButton* m_create;
    QLabel* m_listEmpty;
    QWidget* m_cards;
    QString m_shownCards;

    QWidget* m_documentView;
    QList<QPushButton*> m_documentButtons;
    QPushButton* m_headerButton;
    QPushButton* m_sheetButton;
    QLabel* m_documentTitle;
    QLabel* m_documentBasis;
    QLabel* m_documentValue;
    QLineEdit* m_search;
    QCheckBox* m_differences;
    StocktakeLineModel* m_lineModel;
    QListView* m_lines;
    QString m_shownLines;
    QWidget* m_draftControls;
    QPushButton* m_addLine;
    QCheckBox* m_physical;
    QPushButton* m_approve;
};

// Lays the screen over the window of `page` and starts reading its documents.
StocktakeScreen* openStocktakeScreen(QWidget* page, AppStore& store, StocktakeServices services);

} // namespace tinctoria
