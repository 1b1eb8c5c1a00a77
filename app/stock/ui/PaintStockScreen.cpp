/*
 * Shows the paint stock page: action buttons beside the title, filters over a grid of paint tiles,
 * and a section of suppliers that folds. The page keeps the view state, and both a change in the
 * store and a change in the filters lead to render, which filters the powders anew and hands the
 * result to the child widgets. Most buttons and tile actions start a coroutine and return at once;
 * what it changes in the store reaches the page through the store's changed signal. Supplier tiles
 * are rebuilt only when the supplier list differs from the one last shown.
 */
#include "stock/ui/PaintStockScreen.h"

#include "base/StartDetached.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/EmptyStateView.h"
#include "shell/ui/PageLayout.h"
#include "shell/ui/SnackBar.h"
#include "shell/ui/WrapLayout.h"
#include "stock/StockTexts.h"
#include "stock/ui/PaintDemandScreen.h"
#include "stock/ui/PaintEditorDialog.h"
#include "stock/ui/PaintOptions.h"
#include "stock/ui/PaintStockFilters.h"
#include "stock/ui/PaintSupplierEditor.h"
#include "stock/ui/PaintSupplierTile.h"
#include "stock/ui/PaintTile.h"
#include "stock/ui/PaintTileGrid.h"
#include "stock/ui/PowderImportScreen.h"
#include "stock/ui/PurchaseInvoiceDialogs.h"
#include "stock/ui/StocktakeScreen.h"
#include "stock/ui/SupplierOrderSheet.h"
#include "store/AppStore.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

QLabel* paintStockHeading(const QString& text, QWidget* parent)
{
    auto* heading = new QLabel(text, parent);
    heading->setStyleSheet(QStringLiteral("font-family: \"TinctoriaSegoeBold\"; font-weight: 700; font-size: 20px;"));
    return heading;
}

// A tile's width: its own on a usual window, the window's width less 32 on one narrower than the tile and 60 px.
int paintStockTileWidth(int windowWidth, int wideWidth)
{
    // For a tile 400 px wide the limit is 460: a window of 460 gives 400, one of 459 gives 427,
    // and one of 380 gives 348. Just under the limit the tile therefore grows, and it falls below
    // its own width only when the window is narrower than 432.
    return windowWidth < wideWidth + 60 ? windowWidth - 32 : wideWidth;
}

constexpr int paintStockHeaderWidth = 680;

} // namespace

// Builds the action row and the body first, since the page layout takes both, and renders last.
// The services are moved into the member, so the handlers read m_services and the parameter must
// not be used after that.
PaintStockScreen::PaintStockScreen(AppStore& store, PaintStockServices services, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_services(std::move(services))
{
    setObjectName(QStringLiteral("paint-stock-screen"));
    auto* actions = new QWidget(this);
    // Beside the title the six buttons take two rows rather than squeeze the title into two lines.
    new WrapLayout(8, 8, actions);
    actions->setMaximumWidth(paintStockHeaderWidth);
    m_demand =
        headerButton(QStringLiteral("paint-demand"), QStringLiteral("Brakujące farby"), QStringLiteral("warning"));
    m_stocktake =
        headerButton(QStringLiteral("paint-stocktake"), QStringLiteral("Remanent"), QStringLiteral("receipt"));
    m_import =
        headerButton(QStringLiteral("paint-import"), QStringLiteral("Import Excel / CSV"), QStringLiteral("swap"));
    QPushButton* addSupplier =
        headerButton(QStringLiteral("paint-add-supplier"), QStringLiteral("Dodaj dostawcę"), QStringLiteral("truck"));
    QPushButton* invoice = headerButton(QStringLiteral("paint-invoice-import"), QStringLiteral("Faktura / PDF"),
                                        QStringLiteral("receipt"));
    // Passes no icon name, so headerButton leaves the icon out and a white one can be set here for
    // the filled button.
    QPushButton* addPaint = headerButton(QStringLiteral("paint-add"), QStringLiteral("Dodaj farbę"), QString());
    addPaint->setIcon(appIcon(QStringLiteral("add"), Qt::white));
    addPaint->setProperty("variant", QStringLiteral("filled"));
    // The buttons were created as children of the page; adding them to this layout moves them
    // under the action row. The list also fixes their order from left to right.
    for (QPushButton* button : {m_demand, m_stocktake, m_import, addSupplier, invoice, addPaint})
        actions->layout()->addWidget(button);
    connect(m_stocktake, &QPushButton::clicked, this,
            [this] { openStocktakeScreen(this, m_store, m_services.stocktake); });
    connect(m_import, &QPushButton::clicked, this, &PaintStockScreen::openPowderImport);
    // The handler is not a coroutine itself: it creates the task and hands it over, so the
    // lambda's captures need not outlive the click. The other handlers that start a task follow
    // the same pattern.
    connect(invoice, &QPushButton::clicked, this, [this] {
        QCoro::Task<void> flow = importPurchaseInvoice(this, m_store, m_services.pickFile);
        startDetached(std::move(flow), this);
    });
    connect(m_demand, &QPushButton::clicked, this, [this] {
        QCoro::Task<void> demand = showPowderDemandSheet(this, m_store, m_services.fileDialogs, m_services.openUrl);
        startDetached(std::move(demand), this);
    });
    // Passing no supplier opens the editor for a new one; the edit action of a supplier tile calls
    // the same function with its supplier.
    connect(addSupplier, &QPushButton::clicked, this, [this] {
        QCoro::Task<void> editor = openPaintSupplierEditor(this, m_store, std::nullopt);
        startDetached(std::move(editor), this);
    });
    connect(addPaint, &QPushButton::clicked, this, [this] {
        QCoro::Task<void> editor = openPaintEditor(this, m_store, std::nullopt, m_services);
        startDetached(std::move(editor), this);
    });

    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(paintStockHeading(QStringLiteral("Magazyn farb"), body));
    // The filters write straight into the page's m_state, and the signal carries no data; render
    // reads the state afterwards.
    m_filters = new PaintStockFilters(m_state, body);
    connect(m_filters, &PaintStockFilters::stateChanged, this, &PaintStockScreen::render);
    column->addWidget(m_filters);
    m_grid = new PaintTileGrid(body);
    // The grid reports the paint's id, not the paint, and the handler looks it up again in the
    // store, so it works with the current record.
    connect(m_grid, &PaintTileGrid::optionChosen, this, [this](const QString& powderId, const QString& value) {
        QCoro::Task<void> option = onPaintOptionSelected(powderId, value);
        startDetached(std::move(option), this);
    });
    column->addWidget(m_grid);
    m_empty = new EmptyStateView(QStringLiteral("inbox"),
                                 QStringLiteral("Brak farb. Dodaj farbę lub zmień filtry wyszukiwania."), body);
    m_empty->setObjectName(QStringLiteral("paint-empty"));
    column->addWidget(m_empty);

    m_suppliersToggle = new QToolButton(body);
    m_suppliersToggle->setObjectName(QStringLiteral("paint-suppliers-section"));
    m_suppliersToggle->setText(QStringLiteral("Dostawcy i zamówienia"));
    m_suppliersToggle->setCheckable(true);
    m_suppliersToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_suppliersToggle->setArrowType(Qt::RightArrow);
    m_suppliersToggle->setAutoRaise(true);
    m_suppliersToggle->setStyleSheet(
        QStringLiteral("QToolButton { font-family: \"TinctoriaSegoeBold\"; font-weight: 700; font-size: 17px; "
                       "padding: 8px 4px; border: none; }"));
    column->addWidget(m_suppliersToggle);
    m_suppliersBody = new QWidget(body);
    auto* suppliersColumn = new QVBoxLayout(m_suppliersBody);
    suppliersColumn->setContentsMargins(0, 0, 0, 0);
    suppliersColumn->setSpacing(12);
    suppliersColumn->addWidget(paintStockHeading(QStringLiteral("Dostawcy farb"), m_suppliersBody));
    m_supplierTiles = new QWidget(m_suppliersBody);
    m_supplierTiles->setObjectName(QStringLiteral("paint-supplier-tiles"));
    new WrapLayout(12, 12, m_supplierTiles);
    suppliersColumn->addWidget(m_supplierTiles);
    m_suppliersEmpty =
        new EmptyStateView(QStringLiteral("truck"),
                           QStringLiteral("Dodaj dostawcę, aby zamawiać farby przez SMS lub e-mail."), m_suppliersBody);
    m_suppliersEmpty->setObjectName(QStringLiteral("paint-suppliers-empty"));
    suppliersColumn->addWidget(m_suppliersEmpty);
    // The section starts folded, which matches the unchecked button and its right arrow. The three
    // must agree here, because the handler below runs only on a later toggle.
    m_suppliersBody->hide();
    column->addWidget(m_suppliersBody);
    column->addStretch(1);
    // Only arrow and visibility change here. The tiles are kept up to date by render even while
    // the section is folded, so opening it needs no refresh.
    connect(m_suppliersToggle, &QToolButton::toggled, this, [this](bool open) {
        m_suppliersToggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        m_suppliersBody->setVisible(open);
    });

    m_page = new PageLayout(QStringLiteral("Farby i dostawcy"),
                            QStringLiteral("Kategorie farb, stany magazynowe i dostawcy."), body, actions, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);

    // From here on each change in the store redraws the page. The first render is called by hand,
    // after every widget it touches exists, because the chips and combos have no content before
    // it.
    connect(&m_store, &AppStore::changed, this, &PaintStockScreen::render);
    render();
}

// An empty icon name leaves the button without an icon. The page is only the first parent; the
// action row takes the button over when it is added there.
QPushButton* PaintStockScreen::headerButton(const QString& objectName, const QString& text, const QString& icon)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(objectName);
    if (!icon.isEmpty())
        button->setIcon(appIcon(icon, colors::primary));
    return button;
}

void PaintStockScreen::showInPreparation() { showSnackBar(this, stocktexts::inPreparation); }

void PaintStockScreen::openPowderImport()
{
    // A page of its own over the whole window; it ends when the user goes back.
    auto* screen = new PowderImportScreen(m_store, m_services, this);
    // The screen is deleted when it closes, so no pointer to it is kept, and each click builds a
    // new one.
    screen->setAttribute(Qt::WA_DeleteOnClose);
    screen->open();
}

// Redraws the page from the store and the view state, and runs on every filter change, including
// each typed character. The rights are read each time, so the buttons follow a change of rights
// once the store reports it.
void PaintStockScreen::render()
{
    const WorkshopData& data = m_store.data();
    const bool prices = m_store.canViewPrices();
    m_demand->setVisible(m_store.canManageInventory());
    m_stocktake->setVisible(m_store.canAccessStocktake());
    m_import->setVisible(m_store.canAccessStocktake());

    // The same price right goes to the filtering, the panel and the tiles, so the three agree on
    // whether prices count.
    const QList<Powder> shown = m_state.filteredPowders(data.powders, prices, m_searchTexts);
    // The filters get the full list for their counts and choices, and only the size of the
    // filtered one.
    m_filters->render(data.powders, data.paintSuppliers, prices, shown.size());
    m_grid->setPaints(shown, data.paintSuppliers, prices);
    // Exactly one of the grid and the empty view is visible. The empty view stands both for a
    // store without paints and for filters that let nothing through, which is why its text names
    // both remedies.
    m_grid->setVisible(!shown.isEmpty());
    m_empty->setVisible(shown.isEmpty());
    renderSuppliers();
}

void PaintStockScreen::renderSuppliers()
{
    const QList<PaintSupplier>& suppliers = m_store.data().paintSuppliers;
    // Typing in the search field also leads here, and without this check every keystroke would
    // rebuild all supplier tiles. The flag covers the first call: an empty supplier list equals
    // the still empty m_shownSuppliers, and the empty view would not be set.
    if (m_suppliersRendered && suppliers == m_shownSuppliers)
        return;
    m_suppliersRendered = true;
    m_shownSuppliers = suppliers;
    QLayout* row = m_supplierTiles->layout();
    // takeAt passes ownership of the layout item to the caller, but the item does not own its
    // widget, so both are freed. The tile goes through deleteLater because it may still be
    // handling the signal that led to this rebuild.
    while (QLayoutItem* item = row->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    for (const PaintSupplier& supplier : suppliers) {
        auto* tile = new PaintSupplierTile(supplier, m_supplierTiles);
        // The lambda keeps its own copy of the supplier, as the loop's reference would not last
        // until the click. A changed list builds new tiles, which renews the copy. Only the
        // channel "email" passes true to the sheet; any other text passes false.
        connect(tile, &PaintSupplierTile::orderRequested, this, [this, supplier](const QString& channel) {
            QCoro::Task<void> sheet =
                openSupplierOrderSheet(this, m_store, supplier, channel == QLatin1String("email"), m_services.openUrl);
            startDetached(std::move(sheet), this);
        });
        connect(tile, &PaintSupplierTile::editRequested, this, [this, supplier] {
            QCoro::Task<void> editor = openPaintSupplierEditor(this, m_store, supplier);
            startDetached(std::move(editor), this);
        });
        row->addWidget(tile);
    }
    m_supplierTiles->setVisible(!suppliers.isEmpty());
    m_suppliersEmpty->setVisible(suppliers.isEmpty());
    // New tiles have not been given their width yet, and no resize event need follow a rebuild.
    applyTileWidths();
}

void PaintStockScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyTileWidths();
}

// Measures the whole window, not this page. The call made during construction may see a window
// that has not reached its final size; the resize event that follows sets the widths again.
void PaintStockScreen::applyTileWidths()
{
    const int windowWidth = window()->width();
    m_grid->setTileWidth(paintStockTileWidth(windowWidth, PaintTile::wideWidth));
    const int supplierWidth = paintStockTileWidth(windowWidth, PaintSupplierTile::wideWidth);
    // Tiles waiting for deleteLater are still children of the container, so this loop can meet
    // them along with the new ones.
    for (QWidget* tile : m_supplierTiles->findChildren<PaintSupplierTile*>(Qt::FindDirectChildrenOnly))
        tile->setFixedWidth(supplierWidth);
}

// Takes both strings by value, so the coroutine owns them and they stay valid after it suspends,
// when the signal's arguments may be gone.
QCoro::Task<void> PaintStockScreen::onPaintOptionSelected(QString powderId, QString value)
{
    // The paint can have left the store since its tile was drawn; the choice is then dropped
    // without a message.
    const std::optional<Powder> paint = m_store.powderById(powderId);
    if (!paint)
        co_return;
    // The namespace is spelled out because the member of the same name would otherwise hide the
    // free function. Awaiting the action keeps the local copy of the paint alive until it has
    // finished.
    QCoro::Task<void> action = tinctoria::onPaintOptionSelected(this, m_store, *paint, value, m_services);
    co_await std::move(action);
}

} // namespace tinctoria
