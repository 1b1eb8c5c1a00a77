// The imports of the paint stock: the catalogue import screen (empty, with problems in its rows, frozen after a
// stopped saving, for a member without access) and both dialogs of the purchase invoice import.

#include "GalleryFixture.h"

#include "support/PaintStockFixture.h"
#include "support/PowderImportDriver.h"

#include "base/StartDetached.h"
#include "stock/ui/PowderImportScreen.h"
#include "stock/ui/PurchaseInvoiceDialogs.h"

#include <QCheckBox>

namespace tinctoria::test {
namespace {

class GalleryPowderImport : public GalleryFixture {
protected:
    // Gives a screen that has already read its file. The caller owns the returned screen, which
    // has no parent.
    PowderImportScreen* loadedScreen()
    {
        auto* screen = new PowderImportScreen(*m_store, m_files.services());
        // Each line has eight fields, with empty ones kept between the semicolons. The rows vary
        // on purpose: the colour comes with and without the RAL prefix, one colour cell also holds
        // a finish, one amount includes its unit, and one price has three decimals. Dropping a
        // semicolon would shift the later fields of that row.
        QStringList lines{QStringLiteral("Grafit strukturalny;7016;Drobna struktura;12,5;42,90;2;Nawierzchniowa;"
                                         "Tiger Coatings Polska"),
                          QStringLiteral("Tiger Drylac;RAL 9005;Gładka matowa;3;45,50;;;Hurtownia Lakierów Śląsk"),
                          QStringLiteral("Biel sygnałowa;9003 połysk;;25 kg;38,5;;;"),
                          QStringLiteral("Podkład cynkowy;7035;;10;31,505;;Podkładowa;Nowy Dostawca"),
                          QStringLiteral("Czerwień ognista;3000;Gładka połysk;4;55;1;;")};
        // The file is set up before chooseFile runs, because that is when the screen asks its
        // services for one.
        m_files.pickNext(QStringLiteral("Magazyn farb 2026.csv"), catalogueCsv(lines));
        runTask(screen->chooseFile());
        return screen;
    }

    // The screens work with services taken from this object, so it stays in the fixture for the
    // whole test.
    PowderImportFiles m_files;
};

TEST_F(GalleryPowderImport, CatalogueImportScreen)
{
    writeData(paintStockData());
    runTask(m_store->loadLocalData());
    render(QStringLiteral("stock-import-empty"),
           [this] { return new PowderImportScreen(*m_store, m_files.services()); });
    render(QStringLiteral("stock-import-problems"), [this] { return loadedScreen(); });
    render(QStringLiteral("stock-import-frozen"), [this] {
        PowderImportScreen* screen = loadedScreen();
        // The box is clicked so that the rows with problems are left out of the import started
        // below.
        screen->findChild<QCheckBox*>(QStringLiteral("import-skip-invalid"))->click();
        screen->show();
        // The import is started without waiting for it, because it needs an answer to its
        // confirmation. Running it to the end here would block before the next line could give
        // that answer. The wait that follows then holds the picture back until the screen is no
        // longer busy.
        startDetached(screen->startImport(), screen);
        answerImportConfirmation(true);
        waitUntil([screen] { return !screen->state().busy; });
        return screen;
    });
    // A new store takes over for the second member. The data are written before loadLocalData
    // reads them, so swapping those two steps would load the store without this member's data.
    m_store->dispose();
    m_store = makeStore();
    writeData(paintStockData(true, stockWorkerWithoutPrices()));
    runTask(m_store->loadLocalData());
    render(QStringLiteral("stock-import-no-access"),
           [this] { return new PowderImportScreen(*m_store, m_files.services()); });
}

TEST_F(GalleryPowderImport, PurchaseInvoiceDialogs)
{
    render(QStringLiteral("stock-invoice-text"), [] {
        return new PurchaseInvoiceTextDialog(QStringLiteral("FAKTURA VAT nr FV/2026/12/114\nSprzedawca: Proszki Śląsk "
                                                            "sp. z o.o.\nLp. Nazwa Ilość Cena netto\n1. Farba "
                                                            "proszkowa grafit 25 kilo 31,50 zł"));
    });
    render(QStringLiteral("stock-invoice-review"), [] {
        // The rows are filled by position, ending with the two numbers. The last row ends in 0, so
        // the dialog is also drawn with a zero among ordinary values.
        return new PurchaseInvoiceReviewDialog(
            {{QStringLiteral("Interpon D1036 grafit"), QStringLiteral("RAL 7016"), QStringLiteral("Drobna struktura"),
              25, 31.5},
             {QStringLiteral("Farba z faktury"), QStringLiteral("RAL 9005"), QStringLiteral("Gładka matowa"), 20, 32},
             {QStringLiteral("Tiger Drylac biel"), QStringLiteral("RAL 9010"), QStringLiteral("Gładka połysk"), 5, 0}});
    });
}

} // namespace
} // namespace tinctoria::test
