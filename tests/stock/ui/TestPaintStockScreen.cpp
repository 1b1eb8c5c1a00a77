// The "Farby" page offscreen: tiles, chips and tabs with their counts, the search and the filter panel as a user
// drives them, what a member without the prices right sees, the suppliers section, and that two thousand paints
// make only the tiles in view.

#include "support/PaintStockScreenDriver.h"

#include "base/StartDetached.h"
#include "shell/ui/EmptyStateView.h"
#include "shell/ui/RaisedCard.h"
#include "stock/ui/PaintSupplierEditor.h"
#include "stock/ui/PaintSupplierTile.h"
#include "stock/ui/PaintSuppliersDialog.h"
#include "stock/ui/SinglePaintOrderDialog.h"
#include "stock/ui/SupplierOrderSheet.h"

#include <QComboBox>
#include <QHash>
#include <QPaintEvent>
#include <QRegion>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

namespace tinctoria::test {
namespace {

// Paints "RAL 1000", "RAL 1001", … with stock from 0 to 6 kg.
Json manyPaints(int count)
{
    // Two thousand of these run from RAL 1000 to RAL 2999, four digits throughout, so the labels
    // sort alike as text and as numbers.
    Json powders = Json::array();
    for (int i = 0; i < count; ++i) {
        // The remainder makes the stock repeat every seven paints: i = 6 has 6 kg, i = 7 is back
        // at 0.
        Powder powder = samplePaint(QStringLiteral("00"), QStringLiteral("RAL %1").arg(1000 + i), QStringLiteral("P"),
                                    i % 7, 3, 40);
        // The id is set by hand to be unique and padded to four digits, so i = 7 becomes
        // "paint-0007".
        powder.id = QStringLiteral("paint-%1").arg(i, 4, 10, QLatin1Char('0'));
        powders.push_back(powder.toJson());
    }
    return powders;
}

using TestPaintStockScreen = PaintStockScreenTest;

// Reads the counts and tiles of the untouched screen first, then clicks tabs and categories. The
// clicks build on each other, so moving one changes what the later checks should find.
TEST_F(TestPaintStockScreen, TilesChipsAndTabsShowTheStock)
{
    load();
    auto screen = openScreen();
    EXPECT_EQ(shownRals(*screen), (QStringList{"RAL 7016", "RAL 7035", "RAL 9005", "RAL 9006", "RAL 9010"}));
    // Finds a button by its object name at each call. Category chips and tabs are both push
    // buttons, so it serves for either.
    const auto chip = [&screen](const char* name) { return child<QPushButton>(*screen, QString::fromLatin1(name)); };
    EXPECT_EQ(chip("paint-category-all")->text(), QStringLiteral("Wszystkie kategorie"));
    EXPECT_TRUE(chip("paint-category-all")->isChecked());
    // The categories split the stock, 3 + 1 + 1 + 0 = 5, and so do topcoat and primer, 4 + 1 = 5.
    // The low-stock tab cuts across them and is not part of either sum.
    EXPECT_EQ(chip("paint-category-powder")->text(), QStringLiteral("Farby proszkowe (3)"));
    EXPECT_EQ(chip("paint-category-liquid")->text(), QStringLiteral("Farby ciekłe (1)"));
    EXPECT_EQ(chip("paint-category-wheels")->text(), QStringLiteral("Farby do felg (1)"));
    EXPECT_EQ(chip("paint-category-clearcoat")->text(), QStringLiteral("Klar (0)"));
    EXPECT_EQ(chip("paint-tab-all")->text(), QStringLiteral("Wszystkie (5)"));
    EXPECT_EQ(chip("paint-tab-topcoat")->text(), QStringLiteral("Nawierzchniowe (4)"));
    EXPECT_EQ(chip("paint-tab-primer")->text(), QStringLiteral("Podkładowe (1)"));
    // 5 kg at a minimum of 5 is low; 0.4 kg above a minimum of 0 is not.
    EXPECT_EQ(chip("paint-tab-low")->text(), QStringLiteral("Niski stan (1)"));

    const QList<Powder> paints = samplePaints();
    PaintTile* white = tileOf(*screen, paints[4].id);
    // The checks below dereference the tile, so the test has to stop here if it was not made.
    ASSERT_NE(white, nullptr);
    // The order of the lines matters: later checks pick the coat by index 1, the supplier by index
    // 3 and the stock as the last line.
    EXPECT_EQ(white->lines(),
              (QStringList{"RAL 9010", "Farba nawierzchniowa", "Farby proszkowe • Biel połysk • Gładka matowa",
                           "Dostawca: Tiger Coatings Polska", "Średnia cena zakupu: 41.20 zł/kg",
                           "Niski stan — uzupełnij zapas", "5.0 kg dostępne • minimum 5.0 kg"}));
    // 5 kg at a minimum of 5 kg fills a third of the bar. The expected value is written 1.0 / 3
    // because 1 / 3 would be integer division and give 0.
    EXPECT_DOUBLE_EQ(white->barFraction(), 1.0 / 3);
    // Stock equal to the minimum already warns; it need not fall below it.
    EXPECT_TRUE(white->barWarns());
    PaintTile* black = tileOf(*screen, paints[2].id);
    EXPECT_EQ(black->lines().last(), QStringLiteral("25.0 kg dostępne • minimum 5.0 kg"));
    EXPECT_FALSE(black->barWarns());
    // A paint without a supplier gets a line that says so instead of losing the line, which keeps
    // the indexes of the other lines fixed.
    EXPECT_EQ(tileOf(*screen, paints[3].id)->lines()[3], QStringLiteral("Dostawca: Bez przypisanego dostawcy"));
    EXPECT_EQ(tileOf(*screen, paints[1].id)->lines()[1], QStringLiteral("Farba podkładowa"));
    EXPECT_EQ(white->width(), 330);

    // Tab and category narrow the list together. The low tab leaves RAL 9010; adding the wheels
    // category leaves nothing, as the one wheel paint, RAL 9006, is not low; going back to the
    // "all" tab keeps the category and brings RAL 9006 back.
    chip("paint-tab-low")->click();
    // Pending events are run before the tiles are read, so that work the click left in the queue
    // is done.
    processPendingEvents();
    EXPECT_EQ(shownRals(*screen), QStringList{"RAL 9010"});
    chip("paint-category-wheels")->click();
    processPendingEvents();
    EXPECT_EQ(shownRals(*screen), QStringList());
    EXPECT_TRUE(child<EmptyStateView>(*screen, QStringLiteral("paint-empty"))->isVisible());
    chip("paint-tab-all")->click();
    processPendingEvents();
    EXPECT_EQ(shownRals(*screen), QStringList{"RAL 9006"});
    // Tapping the chosen chip keeps it chosen; the counts stay those of the whole stock.
    chip("paint-category-wheels")->click();
    processPendingEvents();
    EXPECT_TRUE(chip("paint-category-wheels")->isChecked());
    EXPECT_EQ(chip("paint-tab-all")->text(), QStringLiteral("Wszystkie (5)"));
    EXPECT_EQ(chip("paint-category-powder")->text(), QStringLiteral("Farby proszkowe (3)"));
}

// Drives one screen from start to end, so each step inherits the search, filters and tab left by
// the step before. Text left in a field on purpose is checked again after the clearing near the
// end.
TEST_F(TestPaintStockScreen, SearchAndFilterPanelAsTyped)
{
    load();
    auto screen = openScreen();
    auto* search = child<QLineEdit>(*screen, QStringLiteral("paint-search"));
    EXPECT_EQ(search->placeholderText(), QStringLiteral("RAL, nazwa lub wykończenie"));
    // The query is in lower case and the label in upper case: the search ignores case.
    typeInto(search, QStringLiteral("ral 7016"));
    EXPECT_EQ(shownRals(*screen), QStringList{"RAL 7016"});
    // RAL 9010 is found by its name, "Biel połysk", though its finish is "Gładka matowa", so the
    // search looks beyond the finish.
    typeInto(search, QStringLiteral("połysk"));
    EXPECT_EQ(shownRals(*screen), (QStringList{"RAL 9006", "RAL 9010"}));
    // Emptied so that the filter checks below start from all five paints.
    typeInto(search, QString());

    auto* toggle = child<QPushButton>(*screen, QStringLiteral("paint-filters-toggle"));
    auto* clear = child<QPushButton>(*screen, QStringLiteral("paint-filters-clear"));
    auto* panel = child(*screen, QStringLiteral("paint-filter-panel"));
    EXPECT_EQ(toggle->text(), QStringLiteral("Więcej filtrów"));
    EXPECT_FALSE(panel->isVisible());
    // The clear button stays hidden until a filter is filled in, and the toggle's text tells the
    // same state in words.
    EXPECT_FALSE(clear->isVisible());
    toggle->click();
    processPendingEvents();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(child(*screen, QStringLiteral("paint-price-from"))->isVisible());

    // Both decimal signs are accepted and both bounds are inclusive: from "2,5" to "2.5" still
    // lets through the paint with exactly 2.5 kg.
    typeInto(child<QLineEdit>(*screen, QStringLiteral("paint-quantity-from")), QStringLiteral("2,5"));
    typeInto(child<QLineEdit>(*screen, QStringLiteral("paint-quantity-to")), QStringLiteral("2.5"));
    EXPECT_EQ(shownRals(*screen), QStringList{"RAL 7016"});
    EXPECT_EQ(child<QLabel>(*screen, QStringLiteral("paint-filter-results"))->text(), QStringLiteral("Wyniki: 1 z 5"));
    EXPECT_EQ(toggle->text(), QStringLiteral("Filtry aktywne"));

    // Text that is no number sets no bound, so all five paints return. The field is not blank,
    // though, so the filters still count as active and can be cleared.
    typeInto(child<QLineEdit>(*screen, QStringLiteral("paint-quantity-from")), QStringLiteral("abc"));
    typeInto(child<QLineEdit>(*screen, QStringLiteral("paint-quantity-to")), QString());
    EXPECT_EQ(shownRals(*screen).size(), 5);
    EXPECT_EQ(toggle->text(), QStringLiteral("Filtry aktywne"));
    EXPECT_TRUE(clear->isVisible());

    auto* finish = child<QComboBox>(*screen, QStringLiteral("paint-filter-finish"));
    QStringList finishes;
    for (int i = 0; i < finish->count(); ++i)
        finishes.append(finish->itemText(i));
    // The first entry stands for no restriction; the finishes follow it, each listed once.
    EXPECT_EQ(finishes, (QStringList{"Wszystkie", "Drobna struktura", "Gładka matowa", "Gładka połysk"}));
    finish->setCurrentIndex(1);
    // QComboBox emits activated() for a user's choice but not for setCurrentIndex(), so the test
    // emits it to act as the user would.
    emit finish->activated(1);
    processPendingEvents();
    EXPECT_EQ(shownRals(*screen), QStringList{"RAL 7016"});
    auto* supplier = child<QComboBox>(*screen, QStringLiteral("paint-filter-supplier"));
    EXPECT_EQ(supplier->itemText(1), QStringLiteral("Bez przypisanego dostawcy"));
    // Paints without a supplier have their own entry ahead of the suppliers: entry 0, that one and
    // the two suppliers of the sample stock make 4.
    EXPECT_EQ(supplier->count(), 4);

    // Closing the panel keeps its filters; "Wyczyść" empties them and leaves the tab and the search.
    child<QPushButton>(*screen, QStringLiteral("paint-tab-topcoat"))->click();
    // Every label contains "RAL", so this narrows nothing; it gives the search a text that must
    // survive the clearing.
    typeInto(search, QStringLiteral("RAL"));
    toggle->click();
    processPendingEvents();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(shownRals(*screen), QStringList{"RAL 7016"});
    clear->click();
    processPendingEvents();
    // This field still held "abc" from above, so the check proves that clearing also empties text
    // that never worked as a bound.
    EXPECT_EQ(child<QLineEdit>(*screen, QStringLiteral("paint-quantity-from"))->text(), QString());
    EXPECT_EQ(search->text(), QStringLiteral("RAL"));
    EXPECT_EQ(toggle->text(), QStringLiteral("Więcej filtrów"));
    // The topcoat tab is still on, which is why four paints come back and the primer, RAL 7035,
    // does not.
    EXPECT_EQ(shownRals(*screen), (QStringList{"RAL 7016", "RAL 9005", "RAL 9006", "RAL 9010"}));
}

// Looks for prices in the places where they could show: the lines of the tiles and the price
// fields of the filter panel. It also checks which action buttons this worker gets.
TEST_F(TestPaintStockScreen, WithoutThePricesRightNoPriceAppears)
{
    // The first argument keeps the sample paints in the stock; without them the loop over the
    // tiles would have nothing to check.
    load(true, stockWorkerWithoutPrices());
    auto screen = openScreen();
    for (PaintTile* tile : screen->tiles()->shownTiles()) {
        // With the right, a tile has the line "Średnia cena zakupu: 41.20 zł/kg", so looking for
        // "cena" catches it.
        for (const QString& line : tile->lines())
            EXPECT_FALSE(line.contains(QStringLiteral("cena"), Qt::CaseInsensitive)) << line.toStdString();
    }
    // The panel has to be open first: in a closed panel the price fields are invisible to
    // everyone. The visible quantity field proves that it did open.
    child<QPushButton>(*screen, QStringLiteral("paint-filters-toggle"))->click();
    processPendingEvents();
    EXPECT_TRUE(child(*screen, QStringLiteral("paint-quantity-from"))->isVisible());
    EXPECT_FALSE(child(*screen, QStringLiteral("paint-price-from"))->isVisible());
    EXPECT_FALSE(child(*screen, QStringLiteral("paint-price-to"))->isVisible());
    EXPECT_TRUE(child(*screen, QStringLiteral("paint-demand"))->isVisible());
    EXPECT_FALSE(child(*screen, QStringLiteral("paint-stocktake"))->isVisible());
    EXPECT_FALSE(child(*screen, QStringLiteral("paint-import"))->isVisible());
    EXPECT_TRUE(child(*screen, QStringLiteral("paint-add"))->isVisible());
}

// Covers a stock with neither paints nor suppliers: counts fall to zero instead of vanishing, and
// each of the two lists explains itself with a message.
TEST_F(TestPaintStockScreen, EmptyStockAndEmptySuppliers)
{
    load(false);
    auto screen = openScreen();
    EXPECT_EQ(child<QPushButton>(*screen, QStringLiteral("paint-tab-all"))->text(), QStringLiteral("Wszystkie (0)"));
    EXPECT_EQ(child<QPushButton>(*screen, QStringLiteral("paint-tab-low"))->text(), QStringLiteral("Niski stan (0)"));
    // The same view also appears when filters match nothing, hence a message that offers both
    // adding a paint and changing the filters.
    auto* empty = child<EmptyStateView>(*screen, QStringLiteral("paint-empty"));
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->message(), QStringLiteral("Brak farb. Dodaj farbę lub zmień filtry wyszukiwania."));
    auto* section = child<QToolButton>(*screen, QStringLiteral("paint-suppliers-section"));
    EXPECT_EQ(section->text(), QStringLiteral("Dostawcy i zamówienia"));
    auto* suppliersEmpty = child<EmptyStateView>(*screen, QStringLiteral("paint-suppliers-empty"));
    // The section starts folded, so its notice already exists but is not visible until the
    // section's button is clicked.
    EXPECT_FALSE(suppliersEmpty->isVisible());
    section->click();
    processPendingEvents();
    EXPECT_TRUE(suppliersEmpty->isVisible());
    EXPECT_EQ(suppliersEmpty->message(), QStringLiteral("Dodaj dostawcę, aby zamawiać farby przez SMS lub e-mail."));
}

// Opens the section, measures a tile, then starts an order and an edit from it, dismissing each
// window before the next is opened.
TEST_F(TestPaintStockScreen, SupplierTilesOrderAndEdit)
{
    load();
    auto screen = openScreen();
    child<QToolButton>(*screen, QStringLiteral("paint-suppliers-section"))->click();
    processPendingEvents();
    const QList<PaintSupplierTile*> tiles =
        child(*screen, QStringLiteral("paint-supplier-tiles"))->findChildren<PaintSupplierTile*>();
    // The tiles are addressed by index below, so a wrong number must end the test here.
    ASSERT_EQ(tiles.size(), 2);
    EXPECT_EQ(tiles[1]->findChild<QLabel*>(QStringLiteral("paint-supplier-name"))->text(),
              QStringLiteral("Tiger Coatings Polska"));
    EXPECT_EQ(tiles[1]->width(), 350);
    // The tile is as tall as its wrapped row of buttons: none is cut off at its bottom.
    for (const char* name : {"paint-supplier-order-sms", "paint-supplier-order-email", "paint-supplier-edit"}) {
        auto* button = control<QAbstractButton>(tiles[1], name);
        // The button may sit inside nested widgets, so its corner is mapped to the tile's
        // coordinates before the two rectangles are compared.
        const QRect place(button->mapTo(tiles[1], QPoint(0, 0)), button->size());
        EXPECT_TRUE(tiles[1]->rect().contains(place)) << name;
    }
    tiles[1]->findChild<QPushButton*>(QStringLiteral("paint-supplier-order-sms"))->click();
    auto* sheet = waitForWindow<SupplierOrderSheet>();
    ASSERT_NE(sheet, nullptr);
    // Rejected so that the sheet is gone before the edit button is pressed.
    sheet->reject();
    processPendingEvents();

    tiles[1]->findChild<QToolButton*>(QStringLiteral("paint-supplier-edit"))->click();
    auto* editor = waitForWindow<PaintSupplierEditor>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Edytuj dostawcę"));
    // The editor comes up filled from the supplier of this tile, not blank as for a new one.
    EXPECT_EQ(editor->fields().logoId, QStringLiteral("tiger"));
    editor->reject();
    processPendingEvents();
}

// Asks for the same order twice on one screen, first with no suppliers in the store and then with
// them, and expects a different dialog each time.
TEST_F(TestPaintStockScreen, OrderingWithoutASupplierOpensTheSuppliersFirst)
{
    Json data = paintStockData();
    // The paints stay and the suppliers go, so the paint to be ordered still exists. The plain
    // load() would bring the suppliers back.
    data["paintSuppliers"] = Json::array();
    writeData(data);
    runTask(m_store->loadLocalData());
    auto screen = openScreen();
    // Started detached because the order waits for its dialog, while the test has to go on to find
    // that dialog and answer it.
    startDetached(screen->onPaintOptionSelected(samplePaints()[2].id, QStringLiteral("order")), screen.get());
    auto* suppliers = waitForWindow<PaintSuppliersDialog>();
    ASSERT_NE(suppliers, nullptr);
    EXPECT_EQ(child<QLabel>(*suppliers, QStringLiteral("paint-suppliers-empty"))->text(),
              QStringLiteral("Nie dodano jeszcze dostawcy farb."));
    child<QPushButton>(*suppliers, QStringLiteral("paint-suppliers-close"))->click();
    processPendingEvents();
    // Closing the dialog without adding a supplier ends the order quietly, with no message on the
    // screen.
    EXPECT_EQ(snackText(*screen), QString());

    // The store is loaded again under the open screen, which has to work with the new suppliers
    // without being reopened.
    load();
    startDetached(screen->onPaintOptionSelected(samplePaints()[2].id, QStringLiteral("order")), screen.get());
    auto* order = waitForWindow<SinglePaintOrderDialog>();
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->supplierId(), *samplePaints()[2].supplierId); // the paint's own supplier
    order->reject();
    processPendingEvents();
}

// Compares the number of paints the grid knows with the number of tile widgets that exist, before
// and after scrolling.
TEST_F(TestPaintStockScreen, TwoThousandPaintsMakeOnlyTheTilesInView)
{
    Json data = paintStockData(false);
    data["powders"] = manyPaints(2000);
    writeData(data);
    runTask(m_store->loadLocalData());
    auto screen = openScreen();
    PaintTileGrid* grid = screen->tiles();
    EXPECT_EQ(grid->paintCount(), 2000);
    const qsizetype made = grid->findChildren<PaintTile*>().size();
    // A bound and not an exact number, since how many tiles fit depends on the size of the window.
    EXPECT_LT(made, 40);
    EXPECT_EQ(shownRals(*screen).first(), QStringLiteral("RAL 1000"));
    // Scrolled to the end, the last paints are in view, made from the same few tiles.
    auto* scroll = screen->findChild<QScrollArea*>();
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    processPendingEvents();
    EXPECT_TRUE(shownRals(*screen).contains(QStringLiteral("RAL 2999")));
    // Some extra tiles after the jump are allowed, but the number must stay far from 2000.
    EXPECT_LT(grid->findChildren<PaintTile*>().size(), 60);
}

// What every widget painted while it watched, in the widget's own coordinates.
class PaintCensus : public QObject {
public:
    // Installed on the application, the filter sees the events of every widget in its thread, so
    // the census need not be told which widgets to watch.
    PaintCensus() { QCoreApplication::instance()->installEventFilter(this); }
    // Watching ends with the object, so its scope sets the span of time that is measured.
    ~PaintCensus() override { QCoreApplication::instance()->removeEventFilter(this); }
    // A widget that was never painted yields an empty region, which lets callers test for "not
    // painted" with isEmpty().
    QRegion paintedOf(const QObject* widget) const { return m_painted.value(widget); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // One widget can get several paint events, so their regions are united instead of the last
        // one replacing the others.
        if (event->type() == QEvent::Paint)
            m_painted[watched] += static_cast<QPaintEvent*>(event)->region();
        // False passes the event on; true would swallow it and keep the widget from painting at
        // all.
        return false;
    }

private:
    // The pointers serve as keys and are never dereferenced.
    QHash<const QObject*, QRegion> m_painted;
};

// Notes where the shadows lie before the search, records the painting the search causes, and
// requires that painting to cover the shadows of the tiles that left.
TEST_F(TestPaintStockScreen, ASearchRepaintsWhereTheTilesThatWentCastTheirShadows)
{
    load();
    // Low enough that the page scrolls, and the search makes it shorter.
    auto screen = openScreen(QSize(1280, 640));
    ASSERT_TRUE(screen->findChild<QScrollArea*>()->verticalScrollBar()->isVisible());
    PaintTileGrid* grid = screen->tiles();
    // A shadow reaches beyond the tile's own rectangle, so repainting just the tile's place would
    // leave a rim of it.
    const int reach = raisedCardShadowReach();
    QList<QRect> shadowsBefore;
    for (PaintTile* tile : grid->shownTiles())
        shadowsBefore.append(tile->geometry().adjusted(-reach, -reach, reach, reach).intersected(grid->rect()));
    ASSERT_GE(shadowsBefore.size(), 4);

    // Created after the first showing, so it records the painting of the search and not that of
    // opening the screen.
    PaintCensus census;
    typeInto(child<QLineEdit>(*screen, QStringLiteral("paint-search")), QStringLiteral("ral 7016"));
    ASSERT_EQ(shownRals(*screen), QStringList{"RAL 7016"});
    // Where the tiles that went cast their shadows is painted again, so none is left behind: by the grid, or below
    // it, where the grid got shorter, by the page's background.
    const QRegion gridPainted = census.paintedOf(grid);
    QWidget* background = screen->findChild<QScrollArea*>()->widget();
    const QRegion backgroundPainted = census.paintedOf(background);
    // Tile 0 is skipped: RAL 7016 is first in the list and stays when the search is done.
    for (qsizetype i = 1; i < shadowsBefore.size(); ++i) {
        // The grid has its new, shorter size by now. If it shrank from 600 to 300 high, a shadow
        // from 280 to 500 is checked against the grid's painting above 300 and against the
        // background's below it.
        const QRect onGrid = shadowsBefore.at(i).intersected(grid->rect());
        EXPECT_TRUE(QRegion(onGrid).subtracted(gridPainted).isEmpty()) << "tile " << i;
        // Each painted region is in its own widget's coordinates, so the grid's rectangles are
        // shifted by its place on the background before they are compared there.
        const QPoint gridAt = grid->mapTo(background, QPoint(0, 0));
        const QRegion belowGrid = QRegion(shadowsBefore.at(i).translated(gridAt))
                                      .subtracted(QRegion(grid->rect().translated(gridAt)))
                                      .intersected(background->visibleRegion());
        EXPECT_TRUE(belowGrid.subtracted(backgroundPainted).isEmpty()) << "tile " << i << " below the grid";
    }
}

// Changes the length of a long list three times and requires that widgets outside the list get no
// paint event at all.
TEST_F(TestPaintStockScreen, ASearchInALongListRepaintsNothingAboveTheList)
{
    Json data = paintStockData(false);
    data["powders"] = manyPaints(2000);
    writeData(data);
    runTask(m_store->loadLocalData());
    auto screen = openScreen();
    auto* search = child<QLineEdit>(*screen, QStringLiteral("paint-search"));
    // By their labels, "ral 2" leaves 1000 paints, RAL 2000 to 2999, "ral 19" leaves 100, RAL 1900
    // to 1999, and the empty query brings back all 2000: the list shrinks twice and then grows.
    for (const QString& query : {QStringLiteral("ral 2"), QStringLiteral("ral 19"), QString()}) {
        // A new census for each query, so painting from the previous one is not counted again.
        PaintCensus census;
        typeInto(search, query);
        // The list got longer or shorter; the header, its buttons and the chips were not drawn again.
        for (const char* name : {"paint-add", "paint-demand", "page-title", "paint-tab-all"})
            EXPECT_TRUE(census.paintedOf(child(*screen, QString::fromLatin1(name))).isEmpty())
                << name << " after \"" << qPrintable(query) << '"';
    }
}

} // namespace
} // namespace tinctoria::test
