// "Brakujące farby" offscreen: the device's report at once, the backend's report when it arrives, dropped and
// fetched again after a change of the store, late answers ignored, the CSV saved and copied, and the reorder page
// opened with the selected short paints.

#include "support/FakeFileDialogs.h"
#include "support/PaintDemandFixture.h"
#include "support/StoreFixture.h"
#include "support/WidgetDriving.h"

#include "base/Clock.h"
#include "base/Errors.h"
#include "stock/ui/OrderPaintCheckSheet.h"
#include "stock/ui/PaintDemandScreen.h"
#include "stock/ui/PaintReorderSheet.h"
#include "stock/ui/PaintStockScreen.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCoro/QCoroSignal>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

namespace tinctoria::test {
namespace {

// The backend's report as the test hands it over: at once, or once the gate fires; failing when told to.
struct FakeFetch {
    // Raised at the start of each fetch, so it also counts calls that still wait at the gate or
    // end in an error.
    int calls = 0;
    // Read once when a fetch begins. Setting it back to false lets later fetches through but does
    // not release one that is already waiting.
    bool gated = false;
    bool fail = false;
    // Nothing here starts the timer; a gated fetch stays suspended until the test starts it.
    QTimer gate;
    PaintDemandReport report;

    FakeFetch()
    {
        gate.setSingleShot(true);
        report.isServerReport = true;
        report.computedAt = *Instant::parseIso(u"2026-12-18T08:30:00.000Z");
        report.summary.orderCount = 1;
        PaintDemandLine line;
        // The report holds a single line, while the local data gives three visible ones. The
        // number of lines on the screen thus tells which of the two reports is shown.
        line.key = QStringLiteral("missing:topcoat:RAL 1021");
        line.colourText = QStringLiteral("RAL 1021");
        PaintDemandEntry entry;
        entry.orderNumber = QStringLiteral("ZL/2026/0999");
        entry.neededGrams = 1000;
        line.entries = {entry};
        report.summary.lines = {line};
    }
};

// Takes a pointer because the coroutine may outlive the call that started it; the fake must stay
// alive until a waiting fetch has finished. The fail flag is read after the wait, so it can still
// be set while the fetch is held at the gate.
QCoro::Task<PaintDemandReport> fetchFrom(FakeFetch* fake)
{
    ++fake->calls;
    if (fake->gated) {
        auto opened = qCoro(&fake->gate, &QTimer::timeout);
        co_await std::move(opened);
    }
    if (fake->fail)
        throw StateError(QStringLiteral("Brak połączenia"));
    // QCoro moves from a returned member; the next fetch must find the report again.
    PaintDemandReport report = fake->report;
    co_return report;
}

class TestPaintDemandScreen : public AppStoreFixture {
protected:
    // The window is shown here because the children placed in it count as visible only when all
    // their parents are shown. The fixed time makes the date in the suggested CSV name
    // predictable.
    void SetUp() override
    {
        AppStoreFixture::SetUp();
        Clock::setFixed(*Instant::parseIso(u"2026-12-18T09:00:00.000Z"));
        m_window.resize(1280, 900);
        m_window.show();
    }
    // Dialogs a test left open are closed while the store of the base fixture is still there. The
    // clock is released last, so the fixed time does not reach the tests that follow.
    void TearDown() override
    {
        closeOpenDialogs();
        AppStoreFixture::TearDown();
        Clock::setFixed(std::nullopt);
    }

    // Must run before open(), which builds the page over the store as it is at that moment. The
    // extra values go into the sample data, as the test with the worker role does.
    void load(const Json& extra = Json::object())
    {
        writeData(paintDemandData(extra));
        runTask(m_store->loadLocalData());
    }

    // With fake set to false no fetch service is given, which stands for being offline. Otherwise
    // each fetch reads m_fetch anew, so a test can change its flags between two fetches. The
    // window is the parent and owns the page.
    PaintDemandScreen* open(bool fake = true)
    {
        PaintDemandServices services;
        services.fileDialogs = &m_dialogs;
        if (fake)
            services.fetch = [this] { return fetchFrom(&m_fetch); };
        auto* screen = new PaintDemandScreen(*m_store, std::move(services), &m_window);
        screen->show();
        processPendingEvents();
        return screen;
    }

    // A change of the store's data: one more paint supplier, queued while offline.
    void changeStore()
    {
        PaintSupplier supplier;
        // The counter is raised here and padded to four digits, so the first change gives an id
        // ending in 0001 and the name "Nowy dostawca 1". A new id each time makes each call add a
        // supplier rather than overwrite the previous one.
        supplier.id = QStringLiteral("5d7c1a3e-1111-4b0a-9c1e-00000000%1").arg(++m_changes, 4, 10, QLatin1Char('0'));
        supplier.name = QStringLiteral("Nowy dostawca %1").arg(m_changes);
        ASSERT_EQ(runTask(m_store->savePaintSupplier(supplier)), std::nullopt);
        processPendingEvents();
    }

    static QString labelText(QWidget* root, const char* name) { return control<QLabel>(root, name)->text(); }

    QWidget m_window;
    FakeFileDialogs m_dialogs;
    FakeFetch m_fetch;
    int m_changes = 0;
};

TEST_F(TestPaintDemandScreen, OfflineShowsTheLocalReportAndWhyTheFullOneIsMissing)
{
    load();
    PaintDemandScreen* screen = open(false);
    ASSERT_TRUE(waitUntil([&] { return !screen->loading(); }));
    EXPECT_EQ(labelText(screen, "paint-demand-source"),
              QStringLiteral("Dane lokalne — zestawienie może być niepełne lub nieaktualne. Połącz z internetem i "
                             "odśwież."));
    EXPECT_EQ(
        labelText(screen, "paint-demand-error"),
        QStringLiteral("Nie pobrano pełnego zestawienia. Sprawdź połączenie i uprawnienia, a następnie odśwież."));
    // Two short paints and the top coat without a paint; the paint with enough stock is hidden but counted.
    EXPECT_EQ(screen->visibleLines().size(), 3);
    // The full text goes on after the bullet, so only the start with the number of accepted orders
    // is compared.
    EXPECT_TRUE(labelText(screen, "paint-demand-figures").startsWith(QStringLiteral("Przyjęte zlecenia: 4 • ")));
    EXPECT_EQ(labelText(screen, "paint-demand-count"), QStringLiteral("Widoczne pozycje: 3"));
    control<QCheckBox>(screen, "paint-demand-sufficient")->click();
    EXPECT_EQ(screen->visibleLines().size(), 4);
    // The spaces around the text and the lower case must not matter: the search still finds order
    // ZL/2026/0104. Its line is the one with a colour but no paint, hence the empty powder.
    typeInto(control<QLineEdit>(screen, "paint-demand-search"), QStringLiteral(" zl/2026/0104 "));
    ASSERT_EQ(screen->visibleLines().size(), 1);
    EXPECT_EQ(screen->visibleLines().first().powder, std::nullopt);
    typeInto(control<QLineEdit>(screen, "paint-demand-search"), QStringLiteral("nic takiego"));
    EXPECT_EQ(labelText(screen, "paint-demand-empty"), QStringLiteral("Brak wyników dla podanego wyszukiwania."));
    // With no visible line there is nothing to write, so saving is switched off.
    EXPECT_FALSE(control<QPushButton>(screen, "paint-demand-save")->isEnabled());
}

TEST_F(TestPaintDemandScreen, ASearchRefillsTheTilesInViewAndTheirOrderRowsFollowTheLine)
{
    load();
    PaintDemandScreen* screen = open(false);
    ASSERT_TRUE(waitUntil([&] { return !screen->loading(); }));
    // One tile exists for each of the three visible lines. The pointers are kept to compare them
    // with the tiles found after the search.
    const QList<OrderPaintCheckSheet*> made = screen->findChildren<OrderPaintCheckSheet*>();
    ASSERT_EQ(made.size(), 3);
    // Collects the order numbers a tile shows: a label such as "ZL/2026/0101 • ..." is cut at the
    // first bullet. isVisibleTo leaves out rows the tile has hidden but kept for reuse. Sorting
    // makes the result independent of the order in which the labels were created.
    const auto orderRows = [](OrderPaintCheckSheet* tile) {
        QStringList rows;
        for (QLabel* label : tile->findChildren<QLabel*>()) {
            if (label->isVisibleTo(tile) && label->text().startsWith(QStringLiteral("ZL/")))
                rows.append(label->text().section(QStringLiteral(" • "), 0, 0));
        }
        rows.sort();
        return rows;
    };
    OrderPaintCheckSheet* first = made.first();
    first->setExpanded(true);
    const QStringList rowsBefore = orderRows(first);
    ASSERT_FALSE(rowsBefore.isEmpty());
    const QString keyBefore = first->line().key;

    // The black paint of ZL/2026/0103 is not the first tile's line.
    typeInto(control<QLineEdit>(screen, "paint-demand-search"), QStringLiteral("zl/2026/0103"));
    ASSERT_EQ(screen->visibleCount(), 1);
    EXPECT_EQ(screen->findChildren<OrderPaintCheckSheet*>(), made) << "no tile is made or deleted for a keystroke";
    const PaintDemandLine line = screen->visibleLines().first();
    ASSERT_NE(line.key, keyBefore);
    // The single match is put into the first tile, and the second one is only hidden. That is why
    // the list of tiles can stay the same while the number of lines falls from three to one.
    EXPECT_TRUE(first->isVisibleTo(screen));
    EXPECT_FALSE(made.at(1)->isVisibleTo(screen));
    // The object name has to move with the line; otherwise the reused tile would still be found
    // under the key of the paint it showed before.
    EXPECT_EQ(first->objectName(), line.key);
    EXPECT_EQ(first->statusText(), demandStatusText(line));
    EXPECT_FALSE(first->isExpanded()) << "another line starts closed";
    first->setExpanded(true);
    QStringList expected;
    for (const PaintDemandEntry& entry : line.entries)
        expected.append(entry.orderNumber);
    expected.sort();
    EXPECT_EQ(orderRows(first), expected);
    EXPECT_NE(orderRows(first), rowsBefore);
}

TEST_F(TestPaintDemandScreen, TwoStoreChangesWithinTheDelayLeadToOneFetch)
{
    load();
    PaintDemandScreen* screen = open();
    ASSERT_TRUE(waitUntil([&] { return screen->serverReport().has_value(); }));
    EXPECT_EQ(m_fetch.calls, 1);
    EXPECT_TRUE(labelText(screen, "paint-demand-source").startsWith(QStringLiteral("Pełne zestawienie • 18.12.2026 ")));

    // A long delay makes "within the delay" certain on a loaded machine; the rule is the same at 300 ms.
    screen->setRefreshDelayMs(1500);
    // The first change drops the fetched report and starts the delay; the second falls within the
    // same delay. The count must stay at 1 until the delay is over and then rise to 2 once, not
    // once per change.
    changeStore();
    EXPECT_FALSE(screen->serverReport().has_value()); // the local figures show at once
    changeStore();
    EXPECT_EQ(m_fetch.calls, 1);
    ASSERT_TRUE(waitUntil([&] { return m_fetch.calls == 2; }));
    ASSERT_TRUE(waitUntil([&] { return screen->serverReport().has_value(); }));
    // The condition is never true, so this only lets events run for 300 ms. A third fetch caused
    // by the second change would have time to show up in the count.
    waitUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(m_fetch.calls, 2);
}

TEST_F(TestPaintDemandScreen, AnAnswerAfterAStoreChangeIsDropped)
{
    load();
    // Set before the page is opened, because the page starts its first fetch on opening.
    m_fetch.gated = true;
    PaintDemandScreen* screen = open();
    ASSERT_TRUE(screen->loading());
    // A delay of one minute keeps the automatic fetch out of this test, so the count of 2 at the
    // end comes from the opening and the button alone.
    screen->setRefreshDelayMs(60000);
    changeStore();
    // The change ends the loading state although the old fetch is still waiting at the gate.
    EXPECT_FALSE(screen->loading());

    // Releases the fetch that began before the change. The timer turns inactive when it fires, and
    // the pending events are then run so that the late answer has reached the page before the
    // checks.
    m_fetch.gate.start(0);
    ASSERT_TRUE(waitUntil([&] { return !m_fetch.gate.isActive(); }));
    processPendingEvents();
    EXPECT_FALSE(screen->serverReport().has_value());
    EXPECT_TRUE(labelText(screen, "paint-demand-source").startsWith(QStringLiteral("Dane lokalne")));

    m_fetch.gated = false;
    // The button fetches at once, without waiting for the delay. The one visible line that follows
    // is the backend's, in place of the three local ones.
    press(screen, "paint-demand-refresh");
    ASSERT_TRUE(waitUntil([&] { return screen->serverReport().has_value(); }));
    EXPECT_EQ(m_fetch.calls, 2);
    EXPECT_EQ(screen->visibleLines().size(), 1);
}

TEST_F(TestPaintDemandScreen, SavesAndCopiesTheVisibleLinesAsCsv)
{
    load();
    // The failing fetch keeps the local report on the page, and its three lines are what the CSV
    // is checked against.
    m_fetch.fail = true;
    PaintDemandScreen* screen = open();
    ASSERT_TRUE(waitUntil([&] { return !screen->loading(); }));
    QTemporaryDir folder;
    m_dialogs.saveAnswer = folder.filePath(QStringLiteral("lista.csv"));
    press(screen, "paint-demand-save");
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(*m_dialogs.saveAnswer); }));
    ASSERT_TRUE(waitUntil([&] { return snackText(*screen) == QStringLiteral("Zapisano zestawienie CSV."); }));
    ASSERT_EQ(m_dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(m_dialogs.saveRequests.front().suggestedName, QStringLiteral("Brakujace-farby-2026-12-18.csv"));
    const QByteArray bytes = readFile(*m_dialogs.saveAnswer);
    // The file begins with the UTF-8 byte order mark, followed by quoted fields separated by
    // semicolons.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF\"Farba\";"));
    EXPECT_EQ(bytes.count("\r\n"), 4); // the header and three lines
    EXPECT_TRUE(bytes.contains(QStringLiteral("\"Kolor — RAL 3020\";\"Kolor\";\"\";\"1,500\";\"\";\"\";").toUtf8()));

    press(screen, "paint-demand-copy");
    EXPECT_EQ(snackText(*screen), QStringLiteral("Skopiowano widoczne pozycje zestawienia."));
    // The clipboard text turned back into UTF-8 equals the file byte for byte, so it carries the
    // byte order mark and the line ends as well.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toUtf8(), bytes);

    // A file that cannot be written: the list stays and the user is told.
    m_dialogs.saveAnswer = folder.filePath(QStringLiteral("brak/lista.csv"));
    press(screen, "paint-demand-save");
    ASSERT_TRUE(waitUntil(
        [&] { return snackText(*screen) == QStringLiteral("Nie udało się zapisać zestawienia. Spróbuj ponownie."); }));
    EXPECT_EQ(screen->visibleLines().size(), 3);
}

TEST_F(TestPaintDemandScreen, SelectedShortPaintsOpenTheReorderPage)
{
    load();
    m_fetch.fail = true;
    PaintDemandScreen* screen = open();
    ASSERT_TRUE(waitUntil([&] { return !screen->loading(); }));
    auto* order = control<QPushButton>(screen, "paint-demand-order");
    EXPECT_EQ(order->text(), QStringLiteral("Zamów zaznaczone (0)"));
    EXPECT_FALSE(order->isEnabled());
    // Marks two of the three visible lines. The third is the colour without a paint, so there is
    // no paint to reorder for it.
    press(screen, "paint-demand-mark-short");
    EXPECT_EQ(order->text(), QStringLiteral("Zamów zaznaczone (2)"));
    EXPECT_TRUE(control<QPushButton>(screen, "paint-demand-clear")->isVisible());
    press(screen, "paint-demand-order");
    auto* reorder = m_window.findChild<PaintReorderSheet*>();
    ASSERT_NE(reorder, nullptr);
    EXPECT_EQ(reorder->reorderLines().size(), 2);
    press(screen, "paint-demand-clear");
    EXPECT_EQ(order->text(), QStringLiteral("Zamów zaznaczone (0)"));
}

TEST_F(TestPaintDemandScreen, WithoutTheInventoryRightOnlyTheRefusalShows)
{
    // The fake backend is available here, so a count of zero shows that the page does not even ask
    // for the report when the right is missing.
    load(Json{{"memberRole", "worker"}, {"canManageInventory", false}});
    PaintDemandScreen* screen = open();
    EXPECT_TRUE(control<QLabel>(screen, "paint-demand-denied")->isVisible());
    EXPECT_EQ(m_fetch.calls, 0);
}

TEST_F(TestPaintDemandScreen, StockPageOpensThePage)
{
    load();
    // Lives on the stack although it has a parent. It is destroyed at the end of the test, before
    // the window, and takes itself off the window's list of children, so it is not deleted twice.
    PaintStockScreen stock(*m_store, PaintStockServices{}, &m_window);
    stock.show();
    processPendingEvents();
    press(&stock, "paint-demand");
    ASSERT_TRUE(waitUntil([&] { return m_window.findChild<PaintDemandScreen*>() != nullptr; }));
    auto* screen = m_window.findChild<PaintDemandScreen*>();
    EXPECT_TRUE(screen->isVisible());
    ASSERT_TRUE(waitUntil([&] { return !screen->loading(); }));
    // Becomes null when the page is deleted, so the checks after "back" never touch a dead object.
    // The first one accepts a page that is already gone as well as one that is only hidden.
    QPointer<PaintDemandScreen> shown = screen;
    press(screen, "overlay-back");
    EXPECT_FALSE(shown && shown->isVisible());
    // A deletion asked for with deleteLater waits for the event loop to reach it. Sending those
    // events by hand makes the deletion happen now, so the null check does not depend on timing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull());
}

} // namespace
} // namespace tinctoria::test
