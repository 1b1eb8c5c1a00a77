// The stock widgets offscreen: the RAL tile, the RAL search page, the stock paint drop-down and the paint demand
// tile.

#include "support/RunTask.h"
#include "support/TestSupport.h"

#include "stock/ui/OrderPaintCheckSheet.h"
#include "stock/ui/RalSearchPage.h"
#include "stock/ui/RalSwatch.h"
#include "stock/ui/StockPaintDropdown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

namespace tinctoria {
namespace {

using test::processPendingEvents;

// A code outside the palette gets the same fill as an empty code, so an unknown colour looks
// neutral instead of wrong. The tooltip adds the bullet and the finish just when a finish is
// given.
TEST(TestStockWidgets, SwatchFillsWithThePaletteColourOrANeutralTone)
{
    RalSwatch white(QStringLiteral("RAL 9010"), QString(), 46, 28);
    EXPECT_EQ(white.fill(), QColor(Qt::white));
    EXPECT_EQ(white.toolTip(), QStringLiteral("RAL 9010"));
    RalSwatch unknown(QStringLiteral("RAL 5000"), QStringLiteral("Mat"), 46, 28);
    RalSwatch empty(QString(), QString(), 46, 28);
    EXPECT_EQ(unknown.fill(), empty.fill());
    EXPECT_EQ(unknown.toolTip(), QStringLiteral("RAL 5000 • Mat"));
    EXPECT_EQ(unknown.size(), QSize(46, 28));

    // RAL 7035 and RAL 9018 have the same palette colour, so whole images can be compared: the
    // picture depends on the colour and not on the code. (23, 14) is the centre of the 46 x 28
    // tile, away from its edge.
    const QImage light = ralSwatchPixmap(QStringLiteral("RAL 7035"), QString(), QSize(46, 28)).toImage();
    EXPECT_EQ(light, ralSwatchPixmap(QStringLiteral("RAL 9018"), QString(), QSize(46, 28)).toImage());
    EXPECT_EQ(light.pixelColor(23, 14), QColor(0xD7, 0xD7, 0xD7));
    // A coarse finish puts a dot at (3.5, 3.5): the pixel there is darker than the plain fill.
    const QImage coarse =
        ralSwatchPixmap(QStringLiteral("RAL 7035"), QStringLiteral("Gruba struktura"), QSize(46, 28)).toImage();
    EXPECT_LT(coarse.pixelColor(3, 3).lightness(), light.pixelColor(3, 3).lightness());
}

TEST(TestStockWidgets, SearchPageListsMatchesAndReturnsTheTappedCode)
{
    QWidget window;
    window.resize(420, 700);
    window.show();
    // The outer optional tells whether the callback ran, the inner one what it reported: a code,
    // or nullopt when the user went back. A single optional could not tell "went back" from "not
    // answered yet".
    std::optional<std::optional<QString>> result;
    RalSearchPage* page = openRalSearch(&window, [&result](std::optional<QString> code) { result = code; });
    processPendingEvents();
    EXPECT_EQ(page->geometry(), window.rect());
    auto* query = page->findChild<QLineEdit*>(QStringLiteral("ral-search-query"));
    auto* list = page->findChild<QListWidget*>(QStringLiteral("ral-search-results"));
    auto* clear = page->findChild<QToolButton*>(QStringLiteral("ral-search-clear"));
    EXPECT_EQ(query->placeholderText(), QStringLiteral("Wpisz numer RAL"));
    // With an empty query the whole palette is listed, and clearing the query must bring back the
    // same 212 entries.
    EXPECT_EQ(list->count(), 212);
    EXPECT_FALSE(clear->isVisible());

    // Keys arrive one at a time, so the list is filtered for "1" and then for "16". The clear
    // button shows while there is text to clear.
    QTest::keyClicks(query, QStringLiteral("16"));
    EXPECT_EQ(list->count(), 6);
    EXPECT_TRUE(clear->isVisible());
    clear->click();
    EXPECT_TRUE(query->text().isEmpty());
    EXPECT_EQ(list->count(), 212);

    QTest::keyClicks(query, QStringLiteral("7016"));
    ASSERT_EQ(list->count(), 1);
    // The signal is emitted directly, so the check does not depend on where the row is drawn or on
    // mouse handling.
    emit list->itemClicked(list->item(0));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, QStringLiteral("RAL 7016"));

    // The first page's answer has to be dropped, otherwise has_value() below would be true even if
    // the back button reported nothing.
    result.reset();
    RalSearchPage* again = openRalSearch(&window, [&result](std::optional<QString> code) { result = code; });
    again->findChild<QToolButton*>(QStringLiteral("ral-search-back"))->click();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, std::nullopt);
    processPendingEvents();
}

TEST(TestStockWidgets, DropDownOffersTheLayersPaintsAndReportsTheChoice)
{
    Powder a;
    a.id = QStringLiteral("a");
    a.name = QStringLiteral("Antracyt");
    a.ralColor = QStringLiteral("RAL 7016");
    a.quantityKg = 6.5;
    // b starts as a copy of a and keeps its 6.5 kg, which is why the text for RAL 9005 below shows
    // 6.50 kg.
    Powder b = a;
    b.id = QStringLiteral("b");
    b.ralColor = QStringLiteral("RAL 9005");
    b.name = QStringLiteral("Czarny");
    // Nested as in the search test: the inner nullopt is the choice to assign a paint later, the
    // outer one means that nothing has been chosen.
    std::optional<std::optional<QString>> chosen;
    StockPaintDropdown dropdown(QStringLiteral("Klar z magazynu"), QStringLiteral("Przypiszę farbę później"), {a, b},
                                QStringLiteral("b"), [&chosen](std::optional<QString> id) { chosen = id; });
    QComboBox* field = dropdown.field();
    // The field's name is the label followed by the selected id, or by "null" without a selection,
    // so it changes with the selected paint.
    EXPECT_EQ(field->objectName(), QStringLiteral("Klar z magazynu-b"));
    // Two paints plus the "assign later" entry, which comes first. Index 0 therefore reports
    // nullopt and index 1 the first paint.
    EXPECT_EQ(field->count(), 3);
    EXPECT_EQ(field->currentText(), QStringLiteral("RAL 9005 • Czarny (6.50 kg)"));
    // QComboBox emits activated for a user's choice and not for a change made in code, so setting
    // the index would not reach the callback.
    emit field->activated(0);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, std::nullopt);
    emit field->activated(1);
    EXPECT_EQ(*chosen, QStringLiteral("a"));

    StockPaintDropdown none(QStringLiteral("Klar z magazynu"), QStringLiteral("Przypiszę farbę później"), {a},
                            std::nullopt, {});
    EXPECT_EQ(none.field()->objectName(), QStringLiteral("Klar z magazynu-null"));
    EXPECT_EQ(none.field()->currentText(), QStringLiteral("Przypiszę farbę później"));
}

// Follows one line through its states: short of stock, enough stock but an unknown need, enough
// for a known need, and no paint assigned. The tile is checked in the first state, and the text
// functions are called directly for the later ones.
TEST(TestStockWidgets, DemandTileTexts)
{
    PaintDemandEntry entry;
    entry.orderId = QStringLiteral("o-1");
    entry.orderNumber = QStringLiteral("ZL/2026/0001");
    entry.layer = PaintLayer::topcoat;
    entry.neededGrams = 2500;
    PaintDemandLine line;
    line.key = QStringLiteral("powder:a");
    Powder powder;
    powder.name = QStringLiteral("Antracyt");
    powder.ralColor = QStringLiteral("RAL 7016");
    powder.quantityKg = 1.0;
    line.powder = powder;
    // Copied before entry is marked partial and internal further down, so those marks reach
    // neither this copy nor the ones stored in the line.
    PaintDemandEntry unknown = entry;
    unknown.neededGrams.reset();
    line.entries = {entry, entry, unknown};

    OrderPaintCheckSheet tile(line, false, {});
    // The known needs add up to 2 * 2500 g = 5 kg against 1 kg in stock, so 4 kg are missing. The
    // third entry has no amount, which turns both the need and the shortage into "at least".
    EXPECT_EQ(tile.statusText(), QStringLiteral("Brakuje co najmniej 4,000 kg"));
    EXPECT_FALSE(tile.findChild<QCheckBox*>(QStringLiteral("powder:a-selected"))->isEnabled());
    EXPECT_EQ(demandNeedText(line), QStringLiteral("Potrzeba co najmniej: 5,000 kg"));
    EXPECT_EQ(demandStockText(line), QStringLiteral("Magazyn: 1,000 kg"));
    EXPECT_EQ(demandEntryText(unknown), QStringLiteral("Kolor • zużycie do uzupełnienia"));
    entry.partial = true;
    entry.isInternal = true;
    EXPECT_EQ(demandEntryText(entry), QStringLiteral("Kolor • co najmniej 2,500 kg • Produkcja własna"));

    // 10 kg would cover the known 5 kg, but with one amount unknown the line asks for the usage
    // instead of claiming that the stock is sufficient.
    line.powder->quantityKg = 10.0;
    EXPECT_EQ(demandStatusText(line), QStringLiteral("Uzupełnij zużycie"));
    line.entries = {entry};
    // The list holds its own copy of entry, so the partial mark is removed there. With 2.5 kg
    // fully known and 10 kg in stock, the state becomes sufficient.
    line.entries.first().partial = false;
    EXPECT_EQ(demandStatusText(line), QStringLiteral("Wystarczający stan"));
    // Without a paint there is no stock to compare, so the missing assignment decides the status
    // and the quantity becomes a dash.
    line.powder.reset();
    EXPECT_EQ(demandStatusText(line), QStringLiteral("Przypisz farbę"));
    EXPECT_EQ(demandStockText(line), QStringLiteral("Magazyn: —"));
}

} // namespace
} // namespace tinctoria
