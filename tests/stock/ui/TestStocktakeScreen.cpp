/*
 * Drives the stocktake screen by its named controls, from creating a document through counting and
 * editing lines to approval and export. Each action may start work in the background, so the
 * helpers press a control and then wait until the screen's state is no longer busy before a test
 * looks at the result. What the screen shows is compared with its state, with the JSON file in the
 * support folder and with the files handed to the save service. Documents are written with a
 * revision, which several tests follow to see what was saved and what was refused.
 */
#include "base/Clock.h"
#include "stock/StocktakeFileStore.h"
#include "stock/StocktakeScreenState.h"
#include "stock/ui/StocktakeApprovalDialog.h"
#include "stock/ui/StocktakeHeaderDialog.h"
#include "stock/ui/StocktakeLineDialog.h"
#include "stock/ui/StocktakeLineModel.h"
#include "stock/ui/StocktakePdfPage.h"
#include "stock/ui/StocktakeScreen.h"
#include "support/AppDataOverride.h"
#include "support/PaintStockScreenDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListView>
#include <QPdfDocument>
#include <QPdfView>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace tinctoria {
namespace {

using namespace test;

// Records the name and bytes instead of writing a file, and answers with a path as if the user had
// chosen one. The parameters are taken by value so that the coroutine owns them and depends on no
// caller's variable.
QCoro::Task<std::optional<QString>> keepSaved(std::shared_ptr<QList<std::pair<QString, QByteArray>>> saved,
                                              QString name, QByteArray bytes)
{
    saved->append({name, bytes});
    co_return QStringLiteral("/tmp/") + name;
}

class TestStocktakeScreen : public PaintStockScreenTest {
protected:
    void TearDown() override
    {
        closeOpenDialogs();
        // m_window is a member and outlives TearDown, and so would its screens, which were given
        // *m_store. They are deleted here, after their dialogs and before the base fixture goes.
        for (StocktakeScreen* screen : m_window.findChildren<StocktakeScreen*>())
            delete screen;
        PaintStockScreenTest::TearDown();
    }

    StocktakeServices stocktakeServices()
    {
        StocktakeServices services;
        services.supportFolder = [this] { return m_dir.filePath(QStringLiteral("support")); };
        // The lambda is not a coroutine itself; it passes its captured list on to one. Captures of
        // a coroutine lambda live in the lambda object and would be lost if that object went away
        // while the task was suspended.
        services.saveBytesAs = [saved = m_saved](QStringList, QByteArray bytes, QString name) {
            return keepSaved(saved, std::move(name), std::move(bytes));
        };
        return services;
    }

    // Waits for the work that begins on opening, so the document list can be read on return.
    // Calling it twice gives two screens on the same store and support folder, as the test with
    // the stale save needs.
    StocktakeScreen* open()
    {
        m_window.resize(1280, 900);
        m_window.show();
        StocktakeScreen* screen = openStocktakeScreen(&m_window, *m_store, stocktakeServices());
        waitUntil([screen] { return !screen->state().busy(); });
        processPendingEvents();
        return screen;
    }

    // The first round of events lets a pressed control start its work; without it the wait could
    // see an idle screen and end at once. The last round lets the widgets take over the result.
    static void settle(StocktakeScreen* screen)
    {
        processPendingEvents();
        waitUntil([screen] { return !screen->state().busy(); });
        processPendingEvents();
    }

    StocktakeScreen* openNewDocument()
    {
        StocktakeScreen* screen = open();
        press(screen, "stocktake-create");
        settle(screen);
        return screen;
    }

    // Dereferences without a check, so a document must be open on the screen.
    static const StocktakeDocument& document(StocktakeScreen* screen) { return *screen->state().openDocument(); }

    // The row is a position in the list as it is shown, so with a filter on it can differ from the
    // line's position in the document. The result is null when no dialog appears in time.
    static StocktakeLineDialog* tapLine(StocktakeScreen* screen, int row)
    {
        auto* lines = control<QListView>(screen, "stocktake-lines");
        emit lines->clicked(lines->model()->index(row, 0));
        return waitForWindow<StocktakeLineDialog>();
    }

    // Counts the line as the user would: the quantity, the price checked, the dialog saved.
    static void countLine(StocktakeScreen* screen, int row, const QString& counted)
    {
        StocktakeLineDialog* dialog = tapLine(screen, row);
        // A failed ASSERT leaves this helper and not the calling test, which then carries on with
        // the line uncounted.
        ASSERT_TRUE(dialog);
        typeInto(control<QLineEdit>(dialog, "stocktake-line-counted"), counted);
        control<QCheckBox>(dialog, "stocktake-line-price-confirmed")->setChecked(true);
        press(dialog, "stocktake-line-save");
        settle(screen);
    }

    // Builds the path from the same support folder that the screen is given, plus the backend
    // address and company, so documents of different companies or servers can be kept apart. The
    // file is named after the document's id.
    QByteArray fileOf(const StocktakeDocument& document) const
    {
        const QString folder =
            stocktakeFolder(m_dir.filePath(QStringLiteral("support")), m_store->backendBaseUrl(), paintStockCompany);
        return readFile(folder + QLatin1Char('/') + document.id() + QStringLiteral(".json"));
    }

    QWidget m_window;
    // Shared with the save service, so the list lives on as long as a service or a running save
    // still refers to it.
    std::shared_ptr<QList<std::pair<QString, QByteArray>>> m_saved =
        std::make_shared<QList<std::pair<QString, QByteArray>>>();
};

// The refusal goes beyond hiding the content: the document store must not be opened for this user
// either.
TEST_F(TestStocktakeScreen, AWorkerWithoutPricesSeesOnlyTheAccessNotice)
{
    load(true, stockWorkerWithoutPrices());
    StocktakeScreen* screen = open();
    auto* notice = control<QLabel>(screen, "stocktake-no-access");
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), QStringLiteral("Remanent wymaga dostępu do magazynu i cen."));
    EXPECT_FALSE(control(screen, "stocktake-scroll")->isVisible());
    EXPECT_FALSE(screen->state().storeOpen());
}

TEST_F(TestStocktakeScreen, TheFarbyPageOpensTheScreen)
{
    load();
    // The page's own services find the application-support folder from the environment.
    const AppDataOverride appData(m_dir.filePath(QStringLiteral("appdata")).toUtf8());
    auto page = std::make_unique<PaintStockScreen>(*m_store, services());
    // The new screen is looked up through m_window, so the page has to belong to that window
    // before the button is pressed. The unique_ptr still deletes the page first, and Qt then takes
    // it off its parent's list.
    page->setParent(&m_window);
    m_window.show();
    press(page.get(), "paint-stocktake");
    auto* screen = m_window.findChild<StocktakeScreen*>();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->isVisible());
    settle(screen);
    EXPECT_TRUE(control(screen, "stocktake-list-empty")->isVisible());
    EXPECT_EQ(snackText(*page), QString());
}

// A new document gets one line for each of the five sample paints and is written at once as
// revision 1. Comparing the file with toJsonText() shows that the screen holds exactly what is on
// disk.
TEST_F(TestStocktakeScreen, CreatesADocumentFromTheStockAndListsIt)
{
    load();
    StocktakeScreen* screen = openNewDocument();
    ASSERT_TRUE(screen->state().openDocument());
    EXPECT_EQ(document(screen).revision(), 1);
    EXPECT_EQ(document(screen).lines().size(), 5);
    EXPECT_EQ(document(screen).preparedBy(), QStringLiteral("Anna Wiśniewska"));
    EXPECT_EQ(fileOf(document(screen)), document(screen).toJsonText());
    EXPECT_EQ(control<QListView>(screen, "stocktake-lines")->model()->rowCount(), 5);

    press(screen, "stocktake-back-to-list");
    ASSERT_EQ(screen->state().documents().size(), 1);
    // Cards are named by document id. On the card, 0/5 says that none of the five lines is
    // complete yet, which also makes the value zero.
    const QString cardName = QStringLiteral("stocktake-card-") + screen->state().documents()[0].id();
    auto* card = screen->findChild<QPushButton*>(cardName);
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->text().startsWith(QStringLiteral("Spis na ")));
    EXPECT_TRUE(card->text().endsWith(QStringLiteral("Szkic · 0/5 pozycji · 0,00 zł")));
}

TEST_F(TestStocktakeScreen, ANewDocumentOfAnEmptyStockHasNoLines)
{
    load(false);
    StocktakeScreen* screen = openNewDocument();
    ASSERT_TRUE(screen->state().openDocument());
    EXPECT_TRUE(document(screen).lines().isEmpty());
}

// Ticking the physical check saves revision 2 and the accepted line saves revision 3, so the final
// revision also proves that none of the refused attempts wrote anything.
TEST_F(TestStocktakeScreen, TheLineDialogRefusesBadNumbersAndSavingUnticksThePhysicalCheck)
{
    load();
    StocktakeScreen* screen = openNewDocument();
    control<QCheckBox>(screen, "stocktake-physical")->click();
    settle(screen);
    ASSERT_TRUE(document(screen).physicalConfirmed());

    StocktakeLineDialog* dialog = tapLine(screen, 1);
    ASSERT_TRUE(dialog);
    const struct {
        const char* counted;
        const char* price;
        const char* error;
    } refused[] = {{"12,3456", "30,00", "Wpisz liczbę nieujemną, do 3 miejsc po przecinku."},
                   {"", "30,00", "Wpisz liczbę nieujemną, do 3 miejsc po przecinku."},
                   {"12,345", "30,001", "Wpisz liczbę nieujemną, do 2 miejsc po przecinku."}};
    for (const auto& c : refused) {
        typeInto(control<QLineEdit>(dialog, "stocktake-line-counted"), QString::fromUtf8(c.counted));
        typeInto(control<QLineEdit>(dialog, "stocktake-line-price"), QString::fromUtf8(c.price));
        press(dialog, "stocktake-line-save");
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(control<QLabel>(dialog, "stocktake-line-error")->text(), QString::fromUtf8(c.error)) << c.counted;
    }
    // A foreign paint needs its owner.
    control<QCheckBox>(dialog, "stocktake-line-foreign")->setChecked(true);
    // The amount 12,345 left by the last case is valid, and with the price corrected the missing
    // owner is the one thing left to refuse.
    typeInto(control<QLineEdit>(dialog, "stocktake-line-price"), QStringLiteral("30,00"));
    press(dialog, "stocktake-line-save");
    EXPECT_EQ(control<QLabel>(dialog, "stocktake-line-error")->text(),
              QStringLiteral("Uzupełnij nazwę farby i właściciela farby obcej."));
    control<QCheckBox>(dialog, "stocktake-line-foreign")->setChecked(false);

    // Copies the book amount of 12 kg into the counted field, which is the 12000 g checked after
    // saving.
    press(dialog, "stocktake-line-copy-book");
    EXPECT_EQ(control<QLineEdit>(dialog, "stocktake-line-counted")->text(), QStringLiteral("12,000"));
    // The tick has to come before the new price, since the point is that typing a price removes
    // it. 28,5 is then stored as 2850 cents, still unconfirmed.
    control<QCheckBox>(dialog, "stocktake-line-price-confirmed")->setChecked(true);
    typeInto(control<QLineEdit>(dialog, "stocktake-line-price"), QStringLiteral("28,5"));
    EXPECT_FALSE(control<QCheckBox>(dialog, "stocktake-line-price-confirmed")->isChecked())
        << "a changed price is not checked yet";
    press(dialog, "stocktake-line-save");
    settle(screen);

    const StocktakeLine& line = document(screen).lines()[1];
    EXPECT_EQ(line.countedGrams(), 12000);
    EXPECT_EQ(line.priceCents(), 2850);
    EXPECT_FALSE(document(screen).physicalConfirmed());
    EXPECT_FALSE(control<QCheckBox>(screen, "stocktake-physical")->isChecked());
    EXPECT_EQ(document(screen).revision(), 3);
}

// Name and amount are enough to save; no price is entered. The blanks around the name are trimmed,
// 3,5 kg becomes 3500 g, and the line goes to the end of the document with an id of its own kind,
// as it has no stock card.
TEST_F(TestStocktakeScreen, AddsAMissingPaint)
{
    load();
    StocktakeScreen* screen = openNewDocument();
    press(screen, "stocktake-add-line");
    auto* dialog = waitForWindow<StocktakeLineDialog>();
    ASSERT_TRUE(dialog);
    typeInto(control<QLineEdit>(dialog, "stocktake-line-name"), QStringLiteral("  Klar akrylowy RAL 9016  "));
    typeInto(control<QLineEdit>(dialog, "stocktake-line-counted"), QStringLiteral("3,5"));
    press(dialog, "stocktake-line-save");
    settle(screen);
    ASSERT_EQ(document(screen).lines().size(), 6);
    const StocktakeLine& added = document(screen).lines().last();
    EXPECT_EQ(added.name(), QStringLiteral("Klar akrylowy RAL 9016"));
    EXPECT_EQ(added.category(), QStringLiteral("Dodana podczas spisu"));
    EXPECT_EQ(added.countedGrams(), 3500);
    EXPECT_TRUE(added.id().startsWith(QStringLiteral("manual-")));
}

TEST_F(TestStocktakeScreen, ABasisChangeUnticksEveryPrice)
{
    load();
    StocktakeScreen* screen = openNewDocument();
    countLine(screen, 0, QStringLiteral("2,5"));
    countLine(screen, 2, QStringLiteral("25"));
    // Makes sure that a confirmed price exists, otherwise finding none confirmed after the change
    // would prove nothing.
    ASSERT_TRUE(document(screen).lines()[0].priceConfirmed());

    press(screen, "stocktake-header");
    auto* dialog = waitForWindow<StocktakeHeaderDialog>();
    ASSERT_TRUE(dialog);
    typeInto(control<QLineEdit>(dialog, "stocktake-header-prepared-by"), QStringLiteral("  Jan Nowak "));
    control<QComboBox>(dialog, "stocktake-header-basis")->setCurrentText(QStringLiteral("Uzgodniona z księgową"));
    press(dialog, "stocktake-header-save");
    settle(screen);

    EXPECT_EQ(document(screen).preparedBy(), QStringLiteral("Jan Nowak"));
    EXPECT_EQ(document(screen).priceBasis(), QStringLiteral("Uzgodniona z księgową"));
    for (const StocktakeLine& line : document(screen).lines())
        EXPECT_FALSE(line.priceConfirmed()) << line.name().toStdString();
    EXPECT_TRUE(document(screen).issues().contains(QStringLiteral("Poz. 1: Sprawdź i potwierdź cenę.")));
}

TEST_F(TestStocktakeScreen, ApprovalListsFiveIssuesThenClosesTheDocument)
{
    load();
    StocktakeScreen* screen = openNewDocument();
    press(screen, "stocktake-approve");
    // No dialog is expected, so the wait is kept short and a null result is the success. The
    // screen shows the first five issues instead, and the ASSERT on more than five makes sure that
    // the list is really cut.
    EXPECT_FALSE(waitForWindow<StocktakeApprovalDialog>(std::chrono::milliseconds(100)));
    const QStringList issues = document(screen).issues();
    ASSERT_GT(issues.size(), 5);
    EXPECT_EQ(control<QLabel>(screen, "stocktake-error")->text(), issues.mid(0, 5).join(QLatin1Char('\n')));

    // With 1 kg counted on each line, the expected 256,70 zł is simply the sum of the five prices
    // per kg.
    for (int row = 0; row < 5; ++row)
        countLine(screen, row, QStringLiteral("1"));
    // Ticked after the counting, because saving a line removes this tick and approval would then
    // be refused.
    control<QCheckBox>(screen, "stocktake-physical")->click();
    settle(screen);
    press(screen, "stocktake-approve");
    auto* ask = waitForWindow<StocktakeApprovalDialog>();
    ASSERT_TRUE(ask);
    EXPECT_TRUE(control<QLabel>(ask, "stocktake-approval-text")
                    ->text()
                    .startsWith(QStringLiteral("Wartość własnych farb: 256,70 zł.\n")));
    press(ask, "stocktake-approval-confirm");
    settle(screen);

    // Approval is written to disk and closes every way to edit: the buttons for approval, header
    // and sheet are gone, the rows report themselves locked, and a click on one opens no dialog.
    EXPECT_TRUE(document(screen).isApproved());
    EXPECT_EQ(fileOf(document(screen)), document(screen).toJsonText());
    EXPECT_FALSE(control(screen, "stocktake-approve")->isVisible());
    EXPECT_FALSE(control(screen, "stocktake-header")->isVisible());
    EXPECT_FALSE(control(screen, "stocktake-sheet")->isVisible());
    auto* lines = control<QListView>(screen, "stocktake-lines");
    EXPECT_TRUE(lines->model()->index(0, 0).data(StocktakeLineModel::LockedRole).toBool());
    emit lines->clicked(lines->model()->index(0, 0));
    EXPECT_FALSE(waitForWindow<StocktakeLineDialog>(std::chrono::milliseconds(100)));
}

// The JSON copy must match the stored file byte for byte, while the CSV starts with the UTF-8 byte
// order mark. Settling after each export keeps the two saves apart and in this order.
TEST_F(TestStocktakeScreen, SavesTheCsvAndAJsonCopyEqualToTheFile)
{
    load();
    StocktakeScreen* screen = openNewDocument();
    countLine(screen, 0, QStringLiteral("2,5"));
    press(screen, "stocktake-json");
    settle(screen);
    press(screen, "stocktake-csv");
    settle(screen);
    ASSERT_EQ(m_saved->size(), 2);
    const QString base = QStringLiteral("Tinctoria-Remanent-") + document(screen).day() + QLatin1Char('-')
                         + document(screen).id().left(8);
    EXPECT_EQ((*m_saved)[0].first, base + QStringLiteral(".json"));
    EXPECT_EQ((*m_saved)[0].second, fileOf(document(screen)));
    EXPECT_EQ((*m_saved)[1].first, base + QStringLiteral(".csv"));
    EXPECT_TRUE((*m_saved)[1].second.startsWith(QByteArrayLiteral("\xEF\xBB\xBF\"Remanent magazynu farb\"")));
    EXPECT_EQ(snackText(*screen), QStringLiteral("Plik zapisany."));
}

TEST_F(TestStocktakeScreen, ThePdfPageHoldsTheScreenBusyUntilClosed)
{
    load();
    StocktakeScreen* screen = openNewDocument();
    press(screen, "stocktake-sheet");
    // settle() would not do here: it waits for the screen to be idle, and the screen stays busy
    // for as long as the PDF page is open.
    processPendingEvents();
    auto* page = m_window.findChild<StocktakePdfPage*>();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(control<QLabel>(page, "stocktake-pdf-name")->text(),
              QStringLiteral("Tinctoria-Remanent-") + document(screen).day() + QLatin1Char('-')
                  + document(screen).id().left(8) + QStringLiteral("-arkusz.pdf"));
    // The preview holds the document itself, read from memory.
    QPdfDocument* shown = control<QPdfView>(page, "stocktake-pdf-view")->document();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(waitUntil([shown] { return shown->status() == QPdfDocument::Status::Ready; }));
    EXPECT_EQ(shown->pageCount(), 1);
    EXPECT_TRUE(screen->state().busy());
    press(page, "stocktake-pdf-save");
    // The save service finishes without suspending, so the entry can be checked right after the
    // press.
    ASSERT_EQ(m_saved->size(), 1);
    EXPECT_TRUE((*m_saved)[0].second.startsWith(QByteArrayLiteral("%PDF")));
    page->close();
    settle(screen);
    EXPECT_FALSE(screen->state().busy());
}

// Both screens open the same document at revision 1. The second saves first and moves the file on,
// so the first screen's save rests on an outdated revision and is refused. Its own document stays
// at revision 1 and the file keeps the second screen's bytes.
TEST_F(TestStocktakeScreen, ASecondWindowsStaleSaveIsRefused)
{
    load();
    StocktakeScreen* first = openNewDocument();
    press(first, "stocktake-back-to-list");
    StocktakeScreen* second = open();
    ASSERT_EQ(second->state().documents().size(), 1);
    press(second, (QStringLiteral("stocktake-card-") + second->state().documents()[0].id()).toLatin1().constData());
    press(first, (QStringLiteral("stocktake-card-") + first->state().documents()[0].id()).toLatin1().constData());

    countLine(second, 0, QStringLiteral("1"));
    const QByteArray secondVersion = fileOf(document(second));
    countLine(first, 0, QStringLiteral("2"));
    EXPECT_EQ(control<QLabel>(first, "stocktake-error")->text(),
              QStringLiteral("Spis zmienił się w innym oknie. Otwórz go ponownie."));
    EXPECT_EQ(document(first).revision(), 1);
    EXPECT_EQ(fileOf(document(first)), secondVersion);
}

TEST_F(TestStocktakeScreen, FiltersLinesBySearchAndDifferences)
{
    load();
    StocktakeScreen* screen = openNewDocument();
    countLine(screen, 0, QStringLiteral("2,5")); // as on record
    countLine(screen, 2, QStringLiteral("20"));  // 5 kg short
    auto* lines = control<QListView>(screen, "stocktake-lines");
    typeInto(control<QLineEdit>(screen, "stocktake-search"), QStringLiteral("TIGER"));
    // Three of the five lines match the search. It is emptied again before the next step so that
    // the differences filter is checked alone.
    EXPECT_EQ(lines->model()->rowCount(), 3);
    typeInto(control<QLineEdit>(screen, "stocktake-search"), QString());
    control<QCheckBox>(screen, "stocktake-differences")->click();
    processPendingEvents();
    ASSERT_EQ(lines->model()->rowCount(), 1);
    EXPECT_EQ(lines->model()->index(0, 0).data(StocktakeLineModel::LinePositionRole).toInt(), 2);
    EXPECT_EQ(lines->model()->index(0, 0).data(StocktakeLineModel::LinesRole).toStringList().value(1),
              QStringLiteral("Program: 25,000 kg · Spis: 20,000 kg"));
}

} // namespace
} // namespace tinctoria
