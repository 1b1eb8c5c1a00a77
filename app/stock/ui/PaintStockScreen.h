#pragma once
// "Farby i dostawcy", the page "Farby" of the main menu: the paint cards as tiles that can be searched and filtered,
// the tools of the stock in the header and the paint suppliers in a section that opens on demand. The page keeps
// only its view state and shows the store afresh whenever it changes.

#include "records/PaintSupplier.h"
#include "stock/PaintStockScreenState.h"
#include "stock/ui/PaintStockServices.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;

namespace tinctoria {

class AppStore;
class EmptyStateView;
class PageLayout;
class PaintStockFilters;
class PaintTileGrid;

class PaintStockScreen : public QWidget {
    Q_OBJECT
public:
    explicit PaintStockScreen(AppStore& store, PaintStockServices services = {}, QWidget* parent = nullptr);

    const PaintStockScreenState& state() const noexcept { return m_state; }
    PaintTileGrid* tiles() const { return m_grid; }
    // The action of a tile's menu entry for the paint the store holds with that id (nothing when it has gone).
    QCoro::Task<void> onPaintOptionSelected(QString powderId, QString value);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void renderSuppliers();
    void applyTileWidths();
    QPushButton* headerButton(const QString& objectName, const QString& text, const QString& icon);
    void showInPreparation();
    void openPowderImport();

    AppStore& m_store;
    PaintStockServices m_services;
    PaintStockScreenState m_state;
    PaintSearchTexts m_searchTexts;
    PageLayout* m_page;
    QPushButton* m_demand;
    QPushButton* m_stocktake;
    QPushButton* m_import;
    PaintStockFilters* m_filters;
    PaintTileGrid* m_grid;
    EmptyStateView* m_empty;
    QToolButton* m_suppliersToggle;
    QWidget* m_suppliersBody;
    QWidget* m_supplierTiles;
    EmptyStateView* m_suppliersEmpty;
    QList<PaintSupplier> m_shownSuppliers;
    bool m_suppliersRendered = false;
};

} // namespace tinctoria
