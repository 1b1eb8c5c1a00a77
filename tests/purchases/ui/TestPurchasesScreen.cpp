/*
 * Drives the purchases tab offscreen against real stores kept in a temporary data folder. A test
 * usually fills that archive first, then opens the tab, which finds the same folder through the
 * company id and tax number, and works its controls by object name. Results are read from the page
 * and from the stores. The order matters: the role, the archive and replaced file services have to
 * be ready before the tab opens, and dialogs and saves finish asynchronously, so the tests wait
 * for a state before they check it. The clock stands at 20 March 2025, which fixes the period and
 * the deadlines.
 */
#include "support/AppDataOverride.h"
#include "support/FaXmlFixture.h"
#include "support/LocalZone.h"
#include "support/StoreFixture.h"
#include "support/WidgetDriving.h"

#include "base/Clock.h"
#include "purchases/PurchaseAutoSync.h"
#include "purchases/PurchaseInvoiceStore.h"
#include "purchases/PurchasePaymentStore.h"
#include "purchases/PurchaseStores.h"
#include "purchases/PurchasesTabState.h"
#include "purchases/ui/PurchaseDeadlineBadge.h"
#include "purchases/ui/PurchaseFileDialogs.h"
#include "purchases/ui/PurchasePeriodDialog.h"
#include "purchases/ui/PurchasesScreen.h"
#include "purchases/ui/PurchasesTab.h"
#include "sync/ApplicationSupportFolder.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

using namespace tinctoria;
using test::runTask;

namespace test_purchases_screen {

const QString nip = QStringLiteral("7792389217");
// The tax number here must equal nip above: archive() builds its folder from nip and the tab from
// these settings, and with different values the tab would open another archive.
const Json settings = {{"sellerNip", "7792389217"}};

class TestPurchasesScreen : public test::AppStoreFixture {
protected:
    void SetUp() override
    {
        AppStoreFixture::SetUp();
        // Needs m_dir, so it comes after the base SetUp. It comes before any call to
        // applicationSupportFolder(), so that the archive lands in the test's own folder.
        m_appData.emplace(m_dir.filePath(QStringLiteral("appdata")).toUtf8());
        Clock::setFixed(*Instant::fromLocalFields(2025, 3, 20, 10));
        workshop(QStringLiteral("owner"));
    }
    void TearDown() override
    {
        // The tab goes first, as it was built on *m_store and on a callback into this fixture. The
        // stores follow, and only then the base fixture.
        m_tab.reset();
        m_stores = {};
        Clock::setFixed(std::nullopt);
        AppStoreFixture::TearDown();
    }

    // Also called with the tab already open: the data is written and loaded again into the same
    // m_store, which is how a test changes the role under a running screen.
    void workshop(const QString& role)
    {
        writeData({{"companyId", "firma-1"}, {"memberRole", role.toStdString()}});
        runTask(m_store->loadLocalData());
    }

    // Rows of the current month in the archive the tab will open, each due on the given day.
    void archive(int count, const QString& due = QStringLiteral("2025-03-21"))
    {
        // While m_stores holds this pair, the tab works on the same stores, so tests can read the
        // outcome of a click straight from m_stores.
        m_stores = purchaseStoresFor(purchaseFolder(applicationSupportFolder(), QStringLiteral("firma-1"), nip),
                                     QStringLiteral("firma-1"), nip);
        runTask(m_stores.invoices->load());
        runTask(m_stores.payments->load());
        QList<PurchaseInvoiceMeta> rows;
        for (int i = 0; i < count; ++i) {
            // The index becomes four hexadecimal digits in capitals, so numbers stay unique and
            // equally long: row 10 gives 5261041727-20250310-0A1B2C3D000A-9A. The date inside is
            // the same for all rows and need not match the issue date.
            const QString number =
                QStringLiteral("5261041727-20250310-0A1B2C3D%1-9A").arg(i, 4, 16, QLatin1Char('0')).toUpper();
            // Rows with an even index are issued on the 12th and odd ones on the 10th; indexes
            // divisible by 3 are from "Proszki Kraków", the rest from "Łódź Farby". Of six rows, 0
            // and 3 are therefore from Kraków. The filter tests count on this pattern.
            rows.append(
                PurchaseInvoiceMeta::fromJson({{"ksefNumber", number.toStdString()},
                                               {"invoiceNumber", QStringLiteral("FV/%1/2025").arg(i + 1).toStdString()},
                                               {"issueDate", i % 2 ? "2025-03-10" : "2025-03-12"},
                                               {"seller", i % 3 ? "Łódź Farby Sp. z o.o." : "Proszki Kraków"},
                                               {"sellerNip", "5261041727"},
                                               {"grossAmount", "1230.00"},
                                               {"currency", "PLN"}}));
            // The amount and due date are put in the payment store directly, so the list can show
            // deadlines and sums without an XML file for the row.
            runTask(m_stores.payments->setBasis(
                number, PurchasePaymentBasis::init(QStringLiteral("1230.00"), QStringLiteral("PLN"), due)));
        }
        runTask(m_stores.invoices->putRows(rows));
    }

    PurchasesTab& openTab(const Json& invoiceSettings = settings, QSize size = {1280, 900})
    {
        // m_files is handed over here, so a test that replaces a file service does so before
        // calling openTab().
        m_tab = std::make_unique<PurchasesTab>(
            *m_store, invoiceSettings, [this] { ++m_settingsOpened; }, m_files);
        m_tab->resize(size);
        m_tab->show();
        // A tab that fails to prepare has no screen, so the wait ends there as well; otherwise it
        // lasts until the list has loaded. The result is not asserted, and a timeout shows in the
        // test's own checks.
        test::waitUntil([this] {
            return m_tab->state().phase() != PurchasesTabState::Phase::preparing
                   && (!m_tab->screen() || !m_tab->screen()->state().loading());
        });
        test::processPendingEvents();
        return *m_tab;
    }

    QString numberAt(int i) const
    {
        // Must follow the same pattern as archive(), otherwise tests would look for rows that do
        // not exist.
        return QStringLiteral("5261041727-20250310-0A1B2C3D%1-9A").arg(i, 4, 16, QLatin1Char('0')).toUpper();
    }

    // A mark conflict in the saved archive, as the tab will read it: the device's mark waiting on revision 3 and the
    // server's version on revision 8.
    void seedConflict(const QString& number, const PurchaseInvoiceMark& device, const PurchaseInvoiceMarkRecord& server)
    {
        // Needs archive() to have run. The mark goes through the store so that the index has its
        // usual shape, and only the revision and the conflict are written into the JSON by hand.
        runTask(m_stores.invoices->setMark(number, device));
        Json index = json::parse(m_stores.invoices->encodeIndex());
        index["revisions"][number.toStdString()] = 3;
        index["conflicts"][number.toStdString()] = server.toJson();
        // Taken before the stores are released, since the path comes from the invoice store. After
        // this helper m_stores is empty, and a test has to reach the store through the screen's
        // state.
        const QString path = m_stores.invoices->indexFile();
        // Nobody holds the pair any more: the tab reads the file afresh.
        m_stores = {};
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray::fromStdString(index.dump()));
    }

    // For labels without an object name of their own. The text must match in full, and the first
    // match at any depth is returned, or null.
    static QLabel* labelWithText(QWidget* root, const QString& wanted)
    {
        for (QLabel* label : root->findChildren<QLabel*>()) {
            if (label->text() == wanted)
                return label;
        }
        return nullptr;
    }

    QString text(const char* name) const
    {
        auto* label = test::control<QLabel>(m_tab.get(), name);
        return label ? label->text() : QStringLiteral("<none>");
    }

    const test::LocalZone m_zone;
    // Optional because it can be created only once m_dir exists. TearDown does not reset it, so
    // the override still holds while the tab and the stores are being released.
    std::optional<test::AppDataOverride> m_appData;
    PurchaseStores m_stores;
    std::unique_ptr<PurchasesTab> m_tab;
    // Counts the calls of the tab's settings callback, which shows that one press asks for the
    // settings exactly once.
    int m_settingsOpened = 0;
    PurchaseFileServices m_files;
};

TEST_F(TestPurchasesScreen, WithoutATaxNumberTheTabOffersTheSettingsAndAnotherTry)
{
    // Empty settings carry no tax number, so the tab stops at its failure text and builds no
    // screen. Trying again with the same settings has to end in the same place.
    PurchasesTab& tab = openTab(Json::object());
    EXPECT_EQ(text("purchases-failure"), QStringLiteral("Uzupełnij poprawny NIP lakierni w ustawieniach faktur."));
    EXPECT_EQ(tab.screen(), nullptr);
    test::press(&tab, "purchases-open-settings");
    EXPECT_EQ(m_settingsOpened, 1);
    test::press(&tab, "purchases-retry");
    ASSERT_TRUE(test::waitUntil([&tab] { return tab.state().phase() == PurchasesTabState::Phase::failed; }));
    EXPECT_EQ(tab.screen(), nullptr);
}

TEST_F(TestPurchasesScreen, AMemberWhoIsNotTheOwnerIsToldToChooseAsOwner)
{
    // Replaces the owner role set in SetUp before the tab opens, so the refusal comes while the
    // tab is preparing.
    workshop(QStringLiteral("manager"));
    openTab();
    EXPECT_EQ(text("purchases-failure"), QStringLiteral("Wybierz lakiernię jako właściciel."));
}

TEST_F(TestPurchasesScreen, AWideWindowShowsTheTableAndANarrowOneTheTiles)
{
    archive(3);
    PurchasesTab& tab = openTab();
    ASSERT_NE(tab.screen(), nullptr);
    PurchasesScreen& screen = *tab.screen();
    EXPECT_TRUE(screen.showsTable());
    EXPECT_EQ(screen.shownRows(), 3);
    EXPECT_NE(test::control<QWidget>(&tab, "purchase-table-header"), nullptr);
    EXPECT_EQ(text("purchases-count"), QStringLiteral("Widoczne zapisane faktury: 3 · Nowe: 3"));
    EXPECT_EQ(text("purchases-nip"), QStringLiteral("Faktury wystawione na NIP 7792389217"));
    // Three rows of 1230,00 make 3 690,00. Nothing has been paid, so the own register below shows
    // the same sum as still to pay.
    EXPECT_EQ(text("purchases-gross-PLN"), QStringLiteral("Brutto PLN: 3 690,00"));
    EXPECT_EQ(text("purchases-own-register-PLN"),
              QStringLiteral("Własny rejestr PLN · Do zapłaty: 3 690,00 · Do odzyskania: 0,00"));
    // The number is remembered here because the same row is looked up again after the switch to
    // tiles.
    const QString first = screen.listed().front().ksefNumber();
    auto* badge = tab.findChild<PurchaseDeadlineBadge*>(QStringLiteral("purchase-due-") + first);
    ASSERT_NE(badge, nullptr);
    // From the fixed 20 March to the due date of 21 March is one day.
    EXPECT_EQ(badge->lines(), (QStringList{QStringLiteral("21.03.2025"), QStringLiteral("1 dzień do terminu")}));
    // Wider than the screen, the table scrolls sideways in its own area; the page above it does not.
    auto* page = test::control<QScrollArea>(&tab, "purchases-scroll");
    auto* table = test::control<QScrollArea>(&tab, "purchases-table-scroll");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(page->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(table->horizontalScrollBar()->maximum(), 0);
    // The table's area is at least as tall as its rows, so up and down scrolling is left to the
    // page and the table scrolls only sideways.
    EXPECT_GE(table->height(), test::control<QWidget>(&tab, "purchases-rows")->sizeHint().height());

    // The same screen object changes its layout on the resize. The table header must be gone and
    // not just hidden, since the lookup by name has to return null.
    tab.resize(420, 860);
    test::processPendingEvents();
    EXPECT_FALSE(screen.showsTable());
    EXPECT_EQ(test::control<QWidget>(&tab, "purchase-table-header"), nullptr);
    auto* seller = tab.findChild<QLabel*>(QStringLiteral("purchase-seller-") + first);
    ASSERT_NE(seller, nullptr);
    EXPECT_EQ(seller->font().weight(), QFont::Bold);
}

TEST_F(TestPurchasesScreen, SearchFiltersAndChipsChangeWhatIsListed)
{
    archive(6);
    PurchasesTab& tab = openTab();
    PurchasesScreen& screen = *tab.screen();
    // The stored name is "Proszki Kraków", so the match ignores case, the accented letter
    // included. Two of the six rows fit, and the counter follows the filtered list.
    test::typeInto(test::control<QLineEdit>(&tab, "purchases-search"), QStringLiteral("KRAKÓW"));
    EXPECT_EQ(screen.listed().size(), 2);
    EXPECT_EQ(text("purchases-count"), QStringLiteral("Widoczne zapisane faktury: 2 · Nowe: 2"));
    test::typeInto(test::control<QLineEdit>(&tab, "purchases-search"), QString());
    EXPECT_EQ(screen.listed().size(), 6);

    auto* period = test::control<QPushButton>(&tab, "purchases-period");
    EXPECT_EQ(period->text(), QStringLiteral("01.03.2025 – 20.03.2025"));
    auto* download = test::control<QPushButton>(&tab, "purchases-download");
    EXPECT_EQ(download->text(), QStringLiteral("Pobierz z KSeF"));
    EXPECT_TRUE(download->isEnabled());
    // Three months count the current one: January, February and March up to today. The earlier
    // choice of one month began on 1 March.
    test::press(&tab, "purchases-months-3");
    EXPECT_EQ(period->text(), QStringLiteral("01.01.2025 – 20.03.2025"));
    EXPECT_TRUE(test::control<QPushButton>(&tab, "purchases-months-3")->isChecked());
    EXPECT_FALSE(test::control<QPushButton>(&tab, "purchases-months-1")->isChecked());
    EXPECT_FALSE(test::control<QPushButton>(&tab, "purchases-download-more")->isVisible());
}

TEST_F(TestPurchasesScreen, ARangePickedInTheCalendarsBecomesThePeriod)
{
    archive(2);
    PurchasesTab& tab = openTab();
    test::press(&tab, "purchases-period");
    auto* dialog = test::waitForWindow<PurchasePeriodDialog>();
    ASSERT_NE(dialog, nullptr);
    // The calendars start at the period shown.
    EXPECT_EQ(test::control<QCalendarWidget>(dialog, "purchase-period-from")->selectedDate(), QDate(2025, 3, 1));
    EXPECT_EQ(test::control<QCalendarWidget>(dialog, "purchase-period-to")->selectedDate(), QDate(2025, 3, 20));
    // The start is set later than the end on purpose. The two dates must be put in order, so 11
    // and 5 March become the period 05.03 to 11.03.
    test::control<QCalendarWidget>(dialog, "purchase-period-from")->setSelectedDate(QDate(2025, 3, 11));
    test::control<QCalendarWidget>(dialog, "purchase-period-to")->setSelectedDate(QDate(2025, 3, 5));
    test::press(dialog, "purchase-period-confirm");
    // A range picked by hand matches no month button, so none may stay chosen.
    ASSERT_TRUE(test::waitUntil([&tab] { return !tab.screen()->state().monthsChip(); }));
    EXPECT_EQ(test::control<QPushButton>(&tab, "purchases-period")->text(), QStringLiteral("05.03.2025 – 11.03.2025"));
    EXPECT_FALSE(test::control<QPushButton>(&tab, "purchases-months-1")->isChecked());
    // Only the row issued on the 10th is in the period.
    EXPECT_EQ(tab.screen()->listed().size(), 1);

    // The dialog is opened a second time and cancelled, which must keep the range from the first
    // visit.
    test::press(&tab, "purchases-period");
    dialog = test::waitForWindow<PurchasePeriodDialog>();
    ASSERT_NE(dialog, nullptr);
    test::press(dialog, "purchase-period-cancel");
    test::processPendingEvents();
    EXPECT_EQ(test::control<QPushButton>(&tab, "purchases-period")->text(), QStringLiteral("05.03.2025 – 11.03.2025"));
}

TEST_F(TestPurchasesScreen, ALongListGrowsAsItIsScrolled)
{
    archive(60);
    PurchasesTab& tab = openTab(settings, {420, 860});
    PurchasesScreen& screen = *tab.screen();
    EXPECT_EQ(screen.listed().size(), 60);
    // The list knows all 60 rows at once but builds widgets only for the first step, so the two
    // counts differ on purpose.
    EXPECT_EQ(screen.shownRows(), PurchasesScreen::rowsPerStep);
    auto* scroll = test::control<QScrollArea>(&tab, "purchases-scroll");
    // Reaching the bottom is what makes the screen add rows, so the test moves the scroll bar
    // there and waits for more than the first step.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    ASSERT_TRUE(test::waitUntil([&screen] { return screen.shownRows() > PurchasesScreen::rowsPerStep; }));
}

TEST_F(TestPurchasesScreen, LosingOwnerAccessHidesEverything)
{
    archive(1);
    PurchasesTab& tab = openTab();
    // The role changes while the tab is open. The page has to react to the store's reload without
    // being opened again.
    workshop(QStringLiteral("worker"));
    test::processPendingEvents();
    auto* denied = test::control<QLabel>(&tab, "purchases-denied");
    ASSERT_NE(denied, nullptr);
    EXPECT_TRUE(denied->isVisible());
    EXPECT_EQ(denied->text(), QStringLiteral("Dostęp tylko dla właściciela lakierni."));
    EXPECT_FALSE(test::control<QWidget>(&tab, "purchases-scroll")->isVisible());
}

TEST_F(TestPurchasesScreen, BulkMarkingAsksFirstAndMarksOnlyTheVisibleSelection)
{
    archive(3);
    PurchasesTab& tab = openTab(settings, {420, 860});
    PurchasesScreen& screen = *tab.screen();
    const QString first = screen.listed().at(0).ksefNumber();
    const QString second = screen.listed().at(1).ksefNumber();
    const QString third = screen.listed().at(2).ksefNumber();
    auto* markButton = test::control<QPushButton>(&tab, "purchases-mark-selected");
    // With nothing selected the button exists but stays hidden, so its pointer can be kept and
    // checked again after the selection and after the marking.
    EXPECT_FALSE(markButton->isVisible());
    for (const QString& number : {first, second}) {
        test::control<QCheckBox>(&tab, (QStringLiteral("purchase-select-") + number).toLatin1().constData())->click();
        // The events of one click are let through before the next box is looked up, so the second
        // click works on the list as the first one left it.
        test::processPendingEvents();
    }
    EXPECT_TRUE(markButton->isVisible());
    EXPECT_EQ(markButton->text(), QStringLiteral("Oznacz zaznaczone (2)"));
    // Checked after the second click as well, so selecting another row must not have cleared the
    // first.
    EXPECT_TRUE(test::control<QCheckBox>(&tab, (QStringLiteral("purchase-select-") + first).toLatin1().constData())
                    ->isChecked());

    // The action is triggered directly, without opening the menu it belongs to.
    tab.findChild<QAction*>(QStringLiteral("purchases-mark-accountant"))->trigger();
    QDialog* dialog = test::waitForDialog("purchase-bulk-dialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(labelWithText(dialog, QStringLiteral("Oznaczyć 2 faktur: Przekazana księgowości?")), nullptr);
    test::press(dialog, "purchase-bulk-confirm");
    // The screen must be free and the message set; either condition alone could be met before the
    // marking is complete.
    ASSERT_TRUE(test::waitUntil([&] { return !screen.state().busy() && screen.state().infoText().has_value(); }));

    EXPECT_EQ(m_stores.invoices->markOf(first).status, PurchaseStatus::accountant);
    EXPECT_EQ(m_stores.invoices->markOf(second).status, PurchaseStatus::accountant);
    // Checks for a stored mark and not for its status, as an invoice without a mark also reads as
    // having the default one.
    EXPECT_FALSE(m_stores.invoices->hasMark(third));
    EXPECT_EQ(text("purchases-info"), QStringLiteral("Zapisano oznaczenia: 2. Nie wysłano wiadomości ani dokumentów."));
    EXPECT_FALSE(markButton->isVisible());
    // A document without a mark reads as new and under review.
    auto* details = test::control<QLabel>(&tab, (QStringLiteral("purchase-details-") + third).toLatin1().constData());
    ASSERT_NE(details, nullptr);
    EXPECT_TRUE(details->text().contains(QStringLiteral("\nNowa · Do weryfikacji\n")));
}

TEST_F(TestPurchasesScreen, ACancelledBulkQuestionChangesNothing)
{
    archive(2);
    PurchasesTab& tab = openTab(settings, {420, 860});
    PurchasesScreen& screen = *tab.screen();
    test::press(&tab, "purchases-select-visible");
    EXPECT_EQ(screen.state().selection().size(), 2);
    tab.findChild<QAction*>(QStringLiteral("purchases-mark-disputed"))->trigger();
    QDialog* dialog = test::waitForDialog("purchase-bulk-dialog");
    ASSERT_NE(dialog, nullptr);
    // Closes the question the way Escape does. Nothing may be written, and the selection is kept
    // so that the user can choose another action.
    dialog->reject();
    ASSERT_TRUE(
        test::waitUntil([] { return !test::waitForDialog("purchase-bulk-dialog", std::chrono::milliseconds(0)); }));
    test::processPendingEvents();
    EXPECT_TRUE(m_stores.invoices->marks().isEmpty());
    EXPECT_EQ(screen.state().selection().size(), 2);
    test::press(&tab, "purchases-clear-selection");
    EXPECT_TRUE(screen.state().selection().isEmpty());
}

TEST_F(TestPurchasesScreen, TheConflictButtonComparesBothVersionsAndSettlesTheConflict)
{
    archive(1);
    const QString number = numberAt(0);
    const PurchaseInvoiceMark device{true, PurchaseStatus::accepted, QString()};
    // Disagrees with the device's mark in status and note, so the test can tell which side was
    // kept. The 8 is the server's revision, ahead of the device's 3.
    const PurchaseInvoiceMarkRecord server{{true, PurchaseStatus::disputed, QStringLiteral("cena")}, 8};
    // The conflict is in the index file before the tab opens, so the tab meets it while loading,
    // as after a restart.
    seedConflict(number, device, server);
    PurchasesTab& tab = openTab();
    PurchasesState& state = tab.screen()->state();
    auto* compare =
        test::control<QToolButton>(&tab, (QStringLiteral("purchase-conflict-") + number).toLatin1().constData());
    ASSERT_NE(compare, nullptr);
    EXPECT_EQ(compare->toolTip(), QStringLiteral("Porównaj konflikt oznaczeń"));
    compare->click();
    QDialog* dialog = test::waitForDialog("purchase-conflict-dialog");
    ASSERT_NE(dialog, nullptr);
    // Both marks begin with true, which reads as "Otwarta" on either side, and the device's empty
    // note is spelled out as "Bez notatki", so no line of the comparison is left blank.
    EXPECT_EQ(test::control<QLabel>(dialog, "purchase-conflict-text")->text(),
              QStringLiteral("FV/1/2025\n\nNa tym urządzeniu:\nSprawdzona\nOtwarta\nBez notatki\n\nNa serwerze:\n"
                             "Do wyjaśnienia\nOtwarta\ncena"));
    test::press(dialog, "purchase-conflict-server");
    // Read through the screen's state, since seedConflict() has emptied m_stores.
    ASSERT_TRUE(test::waitUntil([&] { return state.invoiceStore().conflicts().isEmpty() && !state.busy(); }));
    EXPECT_EQ(state.invoiceStore().markOf(number), server.mark);
    test::processPendingEvents();
    // Once the conflict is settled, the row no longer offers the comparison but can be opened
    // again.
    EXPECT_EQ(test::control<QToolButton>(&tab, (QStringLiteral("purchase-conflict-") + number).toLatin1().constData()),
              nullptr);
    EXPECT_NE(test::control<QToolButton>(&tab, (QStringLiteral("purchase-open-") + number).toLatin1().constData()),
              nullptr);
}

TEST_F(TestPurchasesScreen, TappingATileOpensThePreviewWhoseMarkDialogStoresTheMark)
{
    archive(1);
    const QString number = numberAt(0);
    // With the XML already in the archive, the preview can be built from the file on disk.
    runTask(m_stores.invoices->writeXml(number, test::FaXmlFixture().bytes()));
    PurchasesTab& tab = openTab(settings, {420, 860});
    PurchasesState& state = tab.screen()->state();
    auto* tile = test::control<QWidget>(&tab, (QStringLiteral("purchase-row-") + number).toLatin1().constData());
    ASSERT_NE(tile, nullptr);
    // A real mouse click at half the tile's width and 12 pixels below its top edge, so the tile
    // itself is tested and not one of its buttons.
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(tile->width() / 2, 12));
    ASSERT_TRUE(test::waitUntil([&] { return test::control<QWidget>(&tab, "purchase-preview") != nullptr; }));
    // The list counts as busy for as long as the preview is open and is freed by the way back
    // further down. The invoice is already recorded as read at this point.
    EXPECT_TRUE(state.busy());
    EXPECT_TRUE(m_stores.invoices->isRead(number));
    QWidget* preview = test::control<QWidget>(&tab, "purchase-preview");
    EXPECT_EQ(test::control<QLabel>(preview, "purchase-preview-status")->text(),
              QStringLiteral("Status własny: Do weryfikacji"));

    test::press(preview, "purchase-preview-mark");
    QDialog* dialog = test::waitForDialog("purchase-mark-dialog");
    ASSERT_NE(dialog, nullptr);
    // Opening the invoice made it read, so the dialog no longer has it ticked as new.
    EXPECT_FALSE(test::control<QCheckBox>(dialog, "purchase-mark-new")->isChecked());
    auto* status = test::control<QComboBox>(dialog, "purchase-mark-status");
    // The entry is found by its stored key, so the test does not depend on the order or the
    // wording of the list.
    status->setCurrentIndex(status->findData(QStringLiteral("disputed")));
    // The spaces around the note are there to be trimmed: the stored mark and the preview must
    // hold "rabat z dostawcą" alone.
    test::control<QPlainTextEdit>(dialog, "purchase-mark-note")->setPlainText(QStringLiteral("  rabat z dostawcą  "));
    test::press(dialog, "purchase-mark-save");
    ASSERT_TRUE(test::waitUntil([&] { return m_stores.invoices->markOf(number).status == PurchaseStatus::disputed; }));
    EXPECT_EQ(m_stores.invoices->markOf(number),
              (PurchaseInvoiceMark{true, PurchaseStatus::disputed, QStringLiteral("rabat z dostawcą")}));
    ASSERT_TRUE(
        test::waitUntil([&] { return test::snackText(*preview) == QStringLiteral("Zapisano własne oznaczenie."); }));
    EXPECT_EQ(test::control<QLabel>(preview, "purchase-preview-note")->text(),
              QStringLiteral("Notatka: rabat z dostawcą"));

    test::press(preview, "overlay-back");
    // The way back frees the list, and only then is the row read again: it must show the new
    // status without the tab being reopened.
    ASSERT_TRUE(test::waitUntil([&] { return !state.busy(); }));
    auto* details = test::control<QLabel>(&tab, (QStringLiteral("purchase-details-") + number).toLatin1().constData());
    ASSERT_NE(details, nullptr);
    EXPECT_TRUE(details->text().contains(QStringLiteral("Otwarta · Do wyjaśnienia")));
}

TEST_F(TestPurchasesScreen, TheSwitchTurnsTheAutomaticDownloadOnFromThePeriodStart)
{
    archive(1);
    PurchasesTab& tab = openTab();
    PurchasesState& state = tab.screen()->state();
    auto* autoSwitch = test::control<QCheckBox>(&tab, "purchases-auto-switch");
    ASSERT_NE(autoSwitch, nullptr);
    EXPECT_TRUE(autoSwitch->isVisible());
    EXPECT_FALSE(autoSwitch->isChecked());
    test::press(&tab, "purchases-auto-scope-toggle");
    // Before the switch is on, the text announces where the download would begin, which is the
    // first day of the period shown.
    EXPECT_TRUE(
        text("purchases-auto-scope").startsWith(QStringLiteral("Początek: 01.03.2025. Pobieranie listy i XML")));

    autoSwitch->click();
    // The first pass starts at once; whatever the endpoint answers, it ends with a message and the screen free.
    ASSERT_TRUE(test::waitUntil([&] { return state.autoSync()->message().has_value() && !state.busy(); }));
    EXPECT_TRUE(state.autoSync()->enabled());
    // The cursor is kept in UTC but stands for local midnight on 1 March, so the expected value is
    // built from local fields and then converted.
    EXPECT_EQ(state.autoSync()->cursor(), Instant::fromLocalFields(2025, 3, 1)->toUtc());
    EXPECT_TRUE(QFile::exists(state.autoSync()->file()));
    EXPECT_TRUE(autoSwitch->isChecked());
    EXPECT_EQ(text("purchases-auto-message"), *state.autoSync()->message());
    // After switching on, the text shows the stored starting point with its time, no longer the
    // plain date of the period.
    EXPECT_TRUE(text("purchases-auto-scope").startsWith(QStringLiteral("Początek: 2025-03-01 00:00:00.000.")));
}

TEST_F(TestPurchasesScreen, MarkAsPaidInTheListOpensThePaymentsPageWithItsDialogAtOnce)
{
    archive(1);
    const QString number = numberAt(0);
    // The payments page is built from the invoice's XML, so the file must be in the archive before
    // the button is pressed.
    runTask(m_stores.invoices->writeXml(number, test::FaXmlFixture().bytes()));
    PurchasesTab& tab = openTab();
    PurchasesState& state = tab.screen()->state();
    test::press(&tab, (QStringLiteral("purchase-mark-paid-") + number).toLatin1().constData());
    QDialog* dialog = test::waitForDialog("purchase-payment-entry-dialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(labelWithText(dialog, QStringLiteral("Oznacz fakturę jako zapłaconą")), nullptr);
    auto* amount = test::control<QLineEdit>(dialog, "purchase-payment-amount");
    EXPECT_EQ(amount->text(), QStringLiteral("1230,00"));
    // Marking as paid means paying the whole amount due, so the sum is fixed, unlike in the dialog
    // for adding a payment, where it can be edited.
    EXPECT_TRUE(amount->isReadOnly());
    test::press(dialog, "purchase-payment-save");
    ASSERT_TRUE(test::waitUntil([&] { return m_stores.payments->committedEntries(number).size() == 1; }));

    // The page lies beneath its dialog and stays open after the save, so the test leaves it before
    // it looks at the list.
    QWidget* page = test::control<QWidget>(&tab, "purchase-payments");
    ASSERT_NE(page, nullptr);
    test::press(page, "overlay-back");
    ASSERT_TRUE(test::waitUntil([&] { return !state.busy(); }));
    EXPECT_EQ(text((QStringLiteral("purchase-payment-status-") + number).toLatin1().constData()),
              QStringLiteral("Zapłacona"));
    // Nothing is due any more: the list no longer offers it.
    EXPECT_EQ(test::control<QPushButton>(&tab, (QStringLiteral("purchase-mark-paid-") + number).toLatin1().constData()),
              nullptr);
}

TEST_F(TestPurchasesScreen, TheListAndTheVisibleSelectionAreSavedAsCsvAndZip)
{
    archive(2);
    // The first is from "Proszki Kraków", the second from "Łódź Farby".
    runTask(m_stores.invoices->writeXml(numberAt(0), test::FaXmlFixture().bytes()));
    QList<std::pair<QString, QByteArray>> saved;
    // Real services with only the saving replaced. The list of saved files shows the order too:
    // the CSV comes first and the package second.
    m_files = purchaseFileServices(nullptr, nullptr);
    m_files.saveBytesAs = [&saved](QStringList, QByteArray bytes, QString name) -> QCoro::Task<std::optional<QString>> {
        saved.append({name, bytes});
        co_return name;
    };
    PurchasesTab& tab = openTab();
    PurchasesState& state = tab.screen()->state();
    ASSERT_NE(test::control<QPushButton>(&tab, "purchases-connection"), nullptr);

    test::press(&tab, "purchases-export-csv");
    ASSERT_TRUE(test::waitUntil([&] { return saved.size() == 1 && !state.busy(); }));
    EXPECT_EQ(saved[0].first, QStringLiteral("KSeF-TEST-zakupy-2025-03.csv"));
    // The second invoice has no XML in the archive and must still be in the CSV, which is made
    // from the list and not from the documents.
    EXPECT_TRUE(saved[0].second.contains(numberAt(1).toLatin1()));
    EXPECT_EQ(test::snackText(tab),
              QStringLiteral("Zapisano 2 pozycji widocznej listy. To zestawienie pomocnicze, bez oryginałów XML."));

    // Both rows are selected first and the search then hides one. The package must hold what is
    // selected and visible, one invoice, while the other stays selected but out of sight.
    state.selectVisible();
    test::control<QLineEdit>(&tab, "purchases-search")->setText(QStringLiteral("Proszki"));
    test::processPendingEvents();
    EXPECT_EQ(test::control<QPushButton>(&tab, "purchases-zip-selected")->text(), QStringLiteral("ZIP zaznaczonych"));
    test::press(&tab, "purchases-zip-selected");
    QDialog* dialog = test::waitForDialog("purchase-zip-dialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(test::control<QLabel>(dialog, "dialog-title")->text(), QStringLiteral("Paczka 1 faktur"));
    test::press(dialog, "purchase-zip-confirm");
    // Building the package gets a longer limit than the other waits.
    ASSERT_TRUE(test::waitUntil([&] { return saved.size() == 2 && !state.busy(); }, std::chrono::seconds(20)));
    EXPECT_EQ(saved[1].first, QStringLiteral("Tinctoria-KSeF-TEST-zakupy.zip"));
    // ZIP files begin with "PK", and the format stores entry names uncompressed, so an invoice
    // number in a name can be found by searching the raw bytes.
    EXPECT_TRUE(saved[1].second.startsWith("PK"));
    // The hidden selected document stays out of the package.
    EXPECT_TRUE(saved[1].second.contains(numberAt(0).toLatin1()));
    EXPECT_FALSE(saved[1].second.contains(numberAt(1).toLatin1()));
    test::processPendingEvents();
    EXPECT_EQ(text("purchases-info"), QStringLiteral("Zapisano paczkę 1 faktur z widocznej listy."));
    // The progress and the cancel button belong to a running package and must be out of sight once
    // it is saved.
    EXPECT_EQ(test::shownControl<QWidget>(&tab, "purchases-package-progress"), nullptr);
    EXPECT_EQ(test::shownControl<QWidget>(&tab, "purchases-cancel-zip"), nullptr);
}

TEST_F(TestPurchasesScreen, TheConnectionButtonOpensTheKsefConnectionScreen)
{
    archive(1);
    PurchasesTab& tab = openTab();
    test::press(&tab, "purchases-connection");
    // The connection screen is looked for inside the tab, since it opens as a page within it and
    // not as a window of its own.
    ASSERT_TRUE(test::waitUntil([&] { return test::control<QWidget>(&tab, "ksef-connection") != nullptr; }));
    QWidget* page = test::control<QWidget>(&tab, "ksef-connection");
    EXPECT_TRUE(page->isVisible());
    EXPECT_FALSE(test::control<QLabel>(page, "ksef-connection-company")->text().isEmpty());
}

} // namespace test_purchases_screen
