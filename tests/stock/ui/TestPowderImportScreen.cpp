// "Import bazy farb" offscreen over a store without a reachable backend: who may see it, a file read with its rows,
// problems and preview, the choices that change the rows, the files it refuses, the result file and a saving that
// stops at its first row without a connection.

#include "support/PaintStockFixture.h"
#include "support/PowderImportDriver.h"
#include "support/StoreFixture.h"
#include "support/XlsxFixture.h"

#include "stock/ui/PowderImportScreen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>

namespace tinctoria::test {
namespace {

class TestPowderImportScreen : public AppStoreFixture {
protected:
    void load(const Json& extra = Json::object())
    {
        // The extra data goes into the sample data before it is written, which is how a test swaps
        // in a member with fewer rights.
        writeData(paintStockData(true, extra));
        runTask(m_store->loadLocalData());
    }

    std::unique_ptr<PowderImportScreen> open()
    {
        // The screen uses the fixture's store and file services; as a local of the test it is
        // destroyed before them.
        auto screen = std::make_unique<PowderImportScreen>(*m_store, m_files.services());
        screen->resize(1100, 900);
        // The screen has to be shown, even offscreen, as isVisible() is false for children of a
        // hidden window.
        screen->show();
        processPendingEvents();
        return screen;
    }

    void choose(PowderImportScreen& screen, const QString& name, const QByteArray& bytes)
    {
        // The pick is queued before chooseFile() runs, since that is the call that asks for a
        // file.
        m_files.pickNext(name, bytes);
        runTask(screen.chooseFile());
        processPendingEvents();
    }

    static QString text(PowderImportScreen& screen, const char* name)
    {
        auto* label = control<QLabel>(&screen, name);
        // A hidden or missing label reads as empty, so comparing with an empty string also checks
        // that no message is on view.
        return label && label->isVisibleTo(&screen) ? label->text() : QString();
    }

    static QStringList preview(PowderImportScreen& screen)
    {
        // Each item is one row of the file, with its number, status, paint and amounts on separate
        // lines of text.
        QStringList items;
        auto* list = control<QListWidget>(&screen, "import-preview");
        for (int i = 0; i < list->count(); ++i)
            items.append(list->item(i)->text());
        return items;
    }

    PowderImportFiles m_files;
};

TEST_F(TestPowderImportScreen, ShowsOnlyItsNoticeWithoutStockAndPriceRights)
{
    load(stockWorkerWithoutPrices());
    auto screen = open();
    EXPECT_TRUE(control<QLabel>(screen.get(), "import-no-access")->isVisible());
    EXPECT_FALSE(control(screen.get(), "import-choose-file")->isVisible());
}

// Follows one file through reading, correcting, saving the result and starting anew; each step
// works on the state left by the one before.
TEST_F(TestPowderImportScreen, ReadsAFileIntoCheckedRowsAndAPreview)
{
    load();
    auto screen = open();
    // Opening the screen must not ask for a file by itself.
    EXPECT_EQ(m_files.asked().size(), 0);
    // One row of each kind. The second matches a paint in stock despite "ral9005" without a space
    // and "GLADKA" without its Polish letter; the third has two faults, a RAL with a word after it
    // and a quantity with a unit.
    choose(*screen, QStringLiteral("baza.csv"),
           catalogueCsv({QStringLiteral("Nowa szarość;7016;Gładka matowa;12,5;40;2;;"),
                         QStringLiteral("tiger drylac;ral9005;GLADKA MATOWA;3;1;;;Tiger Coatings Polska"),
                         QStringLiteral("Zła;RAL 9005 mat;;25 kg;1;;;")}));
    EXPECT_EQ(m_files.asked().value(0), (QStringList{"xlsx", "csv", "tsv"}));
    EXPECT_EQ(text(*screen, "import-file-name"), QStringLiteral("baza.csv"));
    EXPECT_EQ(control<QPushButton>(screen.get(), "import-choose-file")->text(), QStringLiteral("Wybierz inny plik"));
    // The column is found from the header, and columns are numbered from 1 for the user: the
    // quantity is the fourth.
    EXPECT_EQ(control<QComboBox>(screen.get(), "import-field-quantity")->currentText(), QStringLiteral("4: Stan (kg)"));
    EXPECT_EQ(text(*screen, "import-summary"), QStringLiteral("Do zapisu: 1 · duplikaty: 1 · błędy: 1"));
    const QStringList shown = preview(*screen);
    ASSERT_EQ(shown.size(), 3);
    // Row numbers count the header as row 1, so the first paint is in row 2. The quantity "12,5"
    // is read as 12.5.
    EXPECT_EQ(shown.at(0), QStringLiteral("Wiersz 2 · Nowa szarość\nNowa farba\nRAL 7016 · Gładka matowa · "
                                          "Nawierzchniowa\n12.5 kg · 40.0 zł/kg · "));
    EXPECT_TRUE(shown.at(1).contains(QStringLiteral("Duplikat — pominiemy bez zmiany stanu")));
    // Both faults of the row are reported at once, each on its own line.
    EXPECT_TRUE(shown.at(2).contains(QStringLiteral("RAL: podaj 4 cyfry lub RAL 9005; inne oznaczenie wpisz w nazwie.\n"
                                                    "Stan (kg): wpisz nieujemną liczbę")));

    // An erroneous row holds the import back until it is to be skipped.
    auto* start = control<QPushButton>(screen.get(), "import-start");
    EXPECT_FALSE(start->isEnabled());
    control<QCheckBox>(screen.get(), "import-skip-invalid")->click();
    processPendingEvents();
    EXPECT_TRUE(start->isEnabled());

    // Unmapping the quantity leaves the mapping unusable until zero stocks are chosen explicitly.
    auto* quantity = control<QComboBox>(screen.get(), "import-field-quantity");
    quantity->setCurrentIndex(0);
    // Emitted by hand, as setCurrentIndex() does not send activated().
    emit quantity->activated(0);
    processPendingEvents();
    EXPECT_EQ(text(*screen, "import-failure"),
              QStringLiteral("Wskaż nazwę, ilość i cenę albo jawnie wybierz zerowe stany / brak wyceny."));
    control<QCheckBox>(screen.get(), "import-allow-missing-quantity")->click();
    processPendingEvents();
    EXPECT_EQ(text(*screen, "import-failure"), QString());
    // With its column unmapped the 12.5 kg of the file is no longer read, and the row counts as
    // zero stock.
    EXPECT_TRUE(preview(*screen).at(0).contains(QStringLiteral("0.0 kg")));

    // The result file covers every row.
    runTask(screen->saveResult());
    ASSERT_EQ(m_files.saves().size(), 1);
    EXPECT_EQ(m_files.saves().first().suggestedName, QStringLiteral("Tinctoria-wynik-importu-farb.csv"));
    EXPECT_EQ(QString::fromUtf8(m_files.saves().first().bytes).count(QStringLiteral("\r\n")), 3);

    // "Nowy import" drops the table but keeps the options.
    press(screen.get(), "import-new");
    EXPECT_FALSE(screen->state().table.has_value());
    EXPECT_TRUE(screen->state().options.allowMissingQuantity);
    EXPECT_TRUE(control(screen.get(), "import-separator")->isVisible());
}

// Reads two good files in different formats, then offers four bad ones, each turned away for a
// different reason.
TEST_F(TestPowderImportScreen, ReadsWorkbooksAndSeparatorLinesAndRefusesOtherFiles)
{
    load();
    auto screen = open();
    // The extension is in capitals: its case must not matter.
    choose(*screen, QStringLiteral("baza.XLSX"),
           simpleWorkbook({{"Nazwa", "RAL", "Stan", "Cena"}, {"Grafit", "7024", "5", "30"}}));
    EXPECT_EQ(control<QComboBox>(screen.get(), "import-sheet")->currentText(), QStringLiteral("Farby"));
    EXPECT_EQ(text(*screen, "import-summary"), QStringLiteral("Do zapisu: 1 · duplikaty: 0 · błędy: 0"));

    // The first line names the comma as separator and is not taken for the header. The quotes keep
    // "5,5" in one field, which then reads as 5.5.
    choose(*screen, QStringLiteral("przecinki.csv"),
           QByteArray("sep=,\nNazwa,RAL,Stan,Cena\nGrafit,7024,\"5,5\",30\n"));
    // Section 3 onwards skips the row, status and paint lines and leaves the amounts.
    EXPECT_EQ(preview(*screen).value(0).section(QLatin1Char('\n'), 3), QStringLiteral("5.5 kg · 30.0 zł/kg · "));

    // In turn: a wrong extension; a UTF-16 mark followed by half a character, as the constructor
    // stops at the zero byte and keeps FF FE 41; a byte B3 that is not valid UTF-8 after "Z"; and
    // one byte more than 10 MB.
    const QList<std::pair<QString, QByteArray>> refused{
        {QStringLiteral("baza.xls"), QByteArray("x")},
        {QStringLiteral("odd.csv"), QByteArray("\xFF\xFE\x41\x00\x42")},
        {QStringLiteral("cp1250.csv"), QByteArray("Nazwa;RAL\nZ\xB3oty;1023\n")},
        {QStringLiteral("huge.csv"), QByteArray(10 * 1024 * 1024 + 1, 'a')},
    };
    // Paired with the files above by index, so both lists must keep the same order.
    const QStringList messages{
        QStringLiteral("Wybierz XLSX, CSV lub TSV. Starszy XLS zapisz w Excelu jako XLSX."),
        QStringLiteral("Nieprawidłowy plik UTF-16."),
        QStringLiteral("Zapisz CSV w kodowaniu UTF-8 lub Unicode UTF-16 i wybierz ponownie."),
        QStringLiteral("Plik przekracza 10 MB."),
    };
    for (qsizetype i = 0; i < refused.size(); ++i) {
        choose(*screen, refused.at(i).first, refused.at(i).second);
        EXPECT_EQ(text(*screen, "import-message"), messages.at(i)) << refused.at(i).first.toStdString();
        // The table read before stays.
        EXPECT_EQ(screen->state().table->fileName, QStringLiteral("przecinki.csv"));
    }
}

// Confirms an import, lets it fail, and checks that the screen offers the same rows again with
// nothing counted as saved.
TEST_F(TestPowderImportScreen, WithoutAConnectionTheSavingStopsAtItsFirstRowAndCanBeRetried)
{
    load();
    signIn(*m_store);
    auto screen = open();
    // Just the first row names a supplier, one the stock does not have, so the confirmation counts
    // one new name for two paints.
    choose(*screen, QStringLiteral("baza.csv"),
           catalogueCsv(
               {QStringLiteral("Nowa szarość;7016;;1;40;;;Nowy dostawca"), QStringLiteral("Biel;9016;;1;40;;;")}));
    control<QCheckBox>(screen.get(), "import-create-suppliers")->click();
    processPendingEvents();
    press(screen.get(), "import-start");
    EXPECT_EQ(answerImportConfirmation(true),
              QStringLiteral("Do zapisania: 2 farb.\nNowe nazwy dostawców: 1.\nBłędne wiersze do pominięcia: 0.\n\n"
                             "Ilości zostaną zapisane jako stany początkowe nowych kartotek. Istniejące farby nie "
                             "zostaną nadpisane. To nie jest rejestracja dostawy."));
    // Saving goes on after the confirmation is answered, so the results are read once the screen
    // is no longer busy.
    waitUntil([&] { return !screen->state().busy; });
    // Row 2 is the first paint, the header being row 1.
    EXPECT_TRUE(text(*screen, "import-message").startsWith(QStringLiteral("Zatrzymano na wierszu 2. ")));
    EXPECT_TRUE(text(*screen, "import-message")
                    .endsWith(QStringLiteral("\nMożesz ponowić import. Zapisane farby nie zostaną dodane ponownie.")));
    EXPECT_EQ(control<QPushButton>(screen.get(), "import-start")->text(), QStringLiteral("Ponów pozostałe"));
    // The mapping is locked once saving has begun, so the rows left for the retry stay the ones
    // that were confirmed.
    EXPECT_FALSE(control<QComboBox>(screen.get(), "import-field-name")->isEnabled());
    EXPECT_EQ(text(*screen, "import-saved-summary"),
              QStringLiteral("Nowe zapisy potwierdzone: 0 · istniejące potwierdzone przez serwer: 0 · pozostało: 2"));
    // The failed row must not stay behind in the local data as if it had been saved.
    EXPECT_EQ(m_store->data().powders.size(), samplePaints().size());

    press(screen.get(), "import-start");
    // A retry asks for confirmation again, still for 2 paints as none was saved. It is declined
    // here, so the test does not begin a second saving.
    EXPECT_TRUE(answerImportConfirmation(false).startsWith(QStringLiteral("Do zapisania: 2 farb.")));
}

} // namespace
} // namespace tinctoria::test
