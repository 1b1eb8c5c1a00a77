// The work areas of the production centre offscreen: the day's plan, the batches with their search, scan and label,
// the quality checks, shifts and stoppages, the analysis, the lines and the customer portal, and the export.

#include "support/FakeFileDialogs.h"
#include "support/FakePrinting.h"
#include "support/PdfReading.h"
#include "support/ProductionCentreWorkshop.h"
#include "support/QrDecoding.h"
#include "support/StoreFixture.h"
#include "support/WidgetDriving.h"

#include "base/Clock.h"
#include "base/StartDetached.h"
#include "orders/ui/labels/QrCodeView.h"
#include "production/centre/BatchQrPayload.h"
#include "production/pdf/BatchLabelPdf.h"
#include "production/ui/ChipCloud.h"
#include "production/ui/centre/BatchLabelDialog.h"
#include "production/ui/centre/CentreCardList.h"
#include "production/ui/centre/ProductionBatchesArea.h"
#include "production/ui/centre/ProductionCenterScreen.h"
#include "production/ui/centre/ProductionCopyDialog.h"
#include "production/ui/centre/ProductionExportDialog.h"
#include "production/ui/centre/ProductionRecordForm.h"
#include "store/ProductionStore.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace tinctoria::test {
namespace {

// Fixture for the production centre at 09:30 on 4 May 2026, the day that open() also selects. The
// screen gets its file dialogs, printing and scanner through m_services, so tests set an answer
// beforehand and read the recorded requests afterwards. The QR view is the real one.
class TestProductionAreas : public AppStoreFixture {
protected:
    void SetUp() override
    {
        AppStoreFixture::SetUp();
        Clock::setFixed(*Instant::fromLocalFields(2026, 5, 4, 9, 30));
        m_services.fileDialogs = &m_dialogs;
        m_services.printing = &m_printing;
        m_services.qrCode = [](const QString& text, int side, int padding) -> QWidget* {
            return new QrCodeView(text, side, padding);
        };
        // The scanner gives whatever m_scanned holds when the scan runs, so a test can set a new
        // text before each press. Without one the result is nullopt.
        m_services.scanBatchLabel = [this](QWidget*) -> QCoro::Task<std::optional<QString>> {
            std::optional<QString> text = m_scanned;
            co_return text;
        };
    }

    void TearDown() override
    {
        // The order matters: dialogs close first, then the screen that works on the store is
        // destroyed, then the store finishes its sync, and only then does the base fixture take it
        // down.
        closeOpenDialogs();
        m_screen.reset();
        if (m_store)
            waitUntil([this] { return !m_store->productionWorkspace().isSyncBusy(); });
        Clock::setFixed(std::nullopt);
        AppStoreFixture::TearDown();
    }

    // Writes the workshop's data, loads it, signs in and shows the centre on one area: 0 plan, 1
    // batches, 2 quality, 3 shifts and stoppages, 4 lines, 5 analysis, 6 customer portal; the
    // export test passes -1. A test that calls it twice resets m_screen first, so the store is not
    // reloaded under a living screen.
    void open(const CentreWorkshop& workshop, int area)
    {
        writeData(centreWorkshopData(workshop));
        runTask(m_store->loadLocalData());
        signIn(*m_store);
        m_screen = std::make_unique<ProductionCenterScreen>(*m_store, m_services);
        m_screen->resize(1280, 900);
        m_screen->show();
        m_screen->state().setSelectedDay(QDate(2026, 5, 4));
        m_screen->state().setSelectedArea(area);
        processPendingEvents();
    }

    QFrame* card(const QString& name) { return m_screen->findChild<QFrame*>(name); }
    // For a card that was not found this gives "<brak karty>", so the comparison fails with a
    // readable text and no null pointer is followed.
    static QString bodyOf(QFrame* card)
    {
        return card ? card->findChild<QLabel*>(QStringLiteral("card-body"))->text() : QStringLiteral("<brak karty>");
    }
    static QString titleOf(QFrame* card)
    {
        return card ? card->findChild<QLabel*>(QStringLiteral("card-title"))->text() : QStringLiteral("<brak karty>");
    }
    // Gives the ids behind the batch tiles, the object names without their 11-character prefix,
    // sorted so that the order on the page does not matter. It sees the tiles made so far, which
    // in a list that fills while scrolling may be fewer than the list's count.
    QStringList batchTiles()
    {
        QStringList ids;
        for (QFrame* frame : m_screen->findChildren<QFrame*>()) {
            if (frame->objectName().startsWith(QStringLiteral("batch-tile-")))
                ids.append(frame->objectName().mid(11));
        }
        ids.sort();
        return ids;
    }

    FakeFileDialogs m_dialogs;
    FakePrinting m_printing;
    ProductionCentreServices m_services;
    std::optional<QString> m_scanned;
    std::unique_ptr<ProductionCenterScreen> m_screen;
};

TEST_F(TestProductionAreas, ThePlanShowsTheOverloadedStationTheWaitingColoursAndTheDaysBatches)
{
    CentreWorkshop workshop = sampleCentreWorkshop();
    // A third batch of the day on the line, cancelled: listed but not counted.
    Json cancelled = workshop.records[3].data();
    cancelled["code"] = "P-4400001";
    cancelled["status"] = "cancelled";
    // If the cancelled batch were counted, the line's load would be 540 + 200 = 740 minutes, not
    // the 540 expected below.
    cancelled["plannedMinutes"] = 200;
    // The copy gets an id of its own, so it is one more batch and does not stand for the one it
    // was copied from.
    workshop.records.append(centreRecord(QStringLiteral("b0000000-0000-4000-8000-000000000003"), "batch", cancelled));
    // These 3 pieces without a colour and the 4 of the sample order without one make the 7 in the
    // second chip.
    Order plain = productionOrder(QStringLiteral("0c000000-0000-4000-8000-000000000009"), 3);
    plain.number = QStringLiteral("ZL/2026/0420");
    workshop.orders.append(plain);
    open(workshop, 0);

    QFrame* line = card(QStringLiteral("plan-load-") + centreIds::line);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->findChild<QLabel*>(QStringLiteral("plan-load-text"))->text(),
              QStringLiteral("540 / 480 min • przekroczony plan"));
    auto* bar = line->findChild<QProgressBar*>(QStringLiteral("plan-load-bar"));
    // 540 minutes against 480 would run past the end, so the bar stops at its maximum; the text
    // and the "over" property tell that the plan is exceeded.
    EXPECT_EQ(bar->value(), bar->maximum());
    // Drawn in the theme's error colour.
    EXPECT_EQ(bar->property("centreLoad").toString(), QStringLiteral("over"));
    EXPECT_EQ(card(QStringLiteral("plan-load-") + centreIds::booth)
                  ->findChild<QLabel*>(QStringLiteral("plan-load-text"))
                  ->text(),
              QStringLiteral("0 / 420 min"));

    // Orders of 20 and 5 pieces in one colour, one of 3 without; the third sample order has none either.
    EXPECT_EQ(control<ChipCloud>(m_screen.get(), "plan-colours")->chips(),
              (QStringList{QStringLiteral("RAL 7016 • 25 szt."), QStringLiteral("Bez RAL • 7 szt.")}));
    // The day's three batches, the cancelled one included; the first ones are made at once, the rest as the page
    // scrolls.
    const QList<CentreCardList*> lists = m_screen->findChildren<CentreCardList*>();
    ASSERT_EQ(lists.size(), 2);
    // count() is the number of entries in the list, whether or not their tiles exist yet, so it
    // can be checked before showMore.
    EXPECT_EQ(lists[0]->count(), 2);
    EXPECT_EQ(lists[1]->count(), 3);
    lists[1]->showMore();
    EXPECT_EQ(batchTiles().size(), 3);
}

TEST_F(TestProductionAreas, TheSearchFindsABatchWhoseOrderIsGoneAndATypedLabel)
{
    CentreWorkshop workshop = sampleCentreWorkshop();
    workshop.orders.removeFirst(); // the gate's order was deleted
    open(workshop, 1);
    EXPECT_EQ(batchTiles(), (QStringList{centreIds::batch, centreIds::releasedBatch}));
    // With the order gone there is no order name to show, and the tile falls back to the plain
    // word "Zlecenie".
    EXPECT_EQ(titleOf(card(QStringLiteral("batch-tile-") + centreIds::batch)), QStringLiteral("P-4412345 • Zlecenie"));
    auto* search = control<QLineEdit>(m_screen.get(), "batch-search");
    // The fallback word can be searched for, so a batch without its order is still found.
    typeInto(search, QStringLiteral("zlecenie"));
    EXPECT_EQ(batchTiles().size(), 2);
    // The whole text of a label, prefix, company and batch id joined by colons, is understood when
    // typed and leads to that one batch.
    typeInto(search, QStringLiteral("kb1:") + centreCompany + QLatin1Char(':') + centreIds::releasedBatch);
    EXPECT_EQ(batchTiles(), (QStringList{centreIds::releasedBatch}));
    typeInto(search, QStringLiteral("P-9999"));
    EXPECT_TRUE(batchTiles().isEmpty());
    EXPECT_TRUE(control(m_screen.get(), "batches-no-match")->isVisible());
}

TEST_F(TestProductionAreas, AScannedLabelShowsItsBatchOrSaysItNamesNoneAndLeavesTheSearch)
{
    open(sampleCentreWorkshop(), 1);
    auto* search = control<QLineEdit>(m_screen.get(), "batch-search");
    // Text is put into the search first, so that the loop can show that a refused scan leaves it
    // as it was.
    typeInto(search, QStringLiteral("p-44"));
    // The payload is right in itself; the refused texts each spoil one thing: a part too many at
    // the end, the id of a quality check where a batch belongs, and the id of another company.
    const QString payload = buildBatchQrPayload(centreCompany, centreIds::batch);
    for (const QString& refused :
         QStringList{payload + QStringLiteral(":x"), buildBatchQrPayload(centreCompany, centreIds::check),
                     buildBatchQrPayload(QStringLiteral("11111111-2222-4333-8444-555555555555"), centreIds::batch)}) {
        m_scanned = refused;
        press(m_screen.get(), "batches-scan");
        EXPECT_TRUE(waitUntil([&] {
            return snackText(*m_screen) == QStringLiteral("Kod nie wskazuje dostępnej partii tej lakierni.");
        })) << refused.toStdString();
        EXPECT_EQ(search->text(), QStringLiteral("p-44"));
    }
    // The same payload unspoiled is accepted, which shows that the refusals came from the changes
    // and not from the way the test scans.
    m_scanned = payload;
    press(m_screen.get(), "batches-scan");
    EXPECT_TRUE(waitUntil([&] { return batchTiles() == QStringList{centreIds::batch}; }));
}

TEST_F(TestProductionAreas, ABatchTileOffersWhatItsStageAndRecipeAllow)
{
    CentreWorkshop workshop = sampleCentreWorkshop();
    Json withRecipe = workshop.records[3].data();
    // The batch carries its recipe as JSON dumped into one text field, not as a nested object and
    // not as a reference to the recipe's record.
    withRecipe["recipeSnapshot"] = json::utf8(QString::fromUtf8(json::dump(workshop.records[2].data())));
    // The id stays the same, so this replaces the running batch and does not add a second one.
    workshop.records[3] = centreRecord(centreIds::batch, "batch", withRecipe);
    open(workshop, 1);
    QFrame* running = card(QStringLiteral("batch-tile-") + centreIds::batch);
    QFrame* released = card(QStringLiteral("batch-tile-") + centreIds::releasedBatch);
    ASSERT_TRUE(running && released);
    EXPECT_TRUE(running->findChild<QPushButton*>(QStringLiteral("card-edit")));
    // The released batch may not be edited any more, and it was given no recipe copy, so both
    // buttons are missing and not merely disabled.
    EXPECT_FALSE(released->findChild<QPushButton*>(QStringLiteral("card-edit")));
    EXPECT_FALSE(released->findChild<QPushButton*>(QStringLiteral("batch-recipe")));
    // Takes the first line of the body: stage, pieces and day. The lines after it are not part of
    // this check.
    EXPECT_EQ(bodyOf(running).section(QLatin1Char('\n'), 0, 0), QStringLiteral("W realizacji • 6 szt. • 04.05.2026"));

    running->findChild<QPushButton*>(QStringLiteral("batch-recipe"))->click();
    auto* snapshot = waitForWindow<ProductionCopyDialog>();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->text(), QStringLiteral("Antracyt struktura • wersja 3\nZatwierdził: Anna Wiśniewska\n"
                                               "Wygrzewanie 190 °C przez 12 min, grubość 70–90 µm."));
    snapshot->close();

    running->findChild<QPushButton*>(QStringLiteral("batch-quality"))->click();
    auto* form = waitForWindow<ProductionRecordForm>();
    ASSERT_TRUE(form);
    // The form opens with the tile's batch already chosen. The id is compared through the item's
    // data, as the shown text is a title.
    EXPECT_EQ(form->findChild<QComboBox*>(QStringLiteral("record-field-batchId"))->currentData().toString(),
              centreIds::batch);
}

TEST_F(TestProductionAreas, TheLabelDialogPrintsOneSquarePageWhoseCodeReadsBackAsThePayload)
{
    open(sampleCentreWorkshop(), 1);
    card(QStringLiteral("batch-tile-") + centreIds::batch)
        ->findChild<QPushButton*>(QStringLiteral("batch-label"))
        ->click();
    auto* dialog = waitForWindow<BatchLabelDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("dialog-title"))->text(), QStringLiteral("Partia P-4412345"));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("batch-label-order"))->text(),
              QStringLiteral("ZL/2026/0412 • 6 szt."));
    // The print goes to the fake, which keeps the finished PDF in its list of jobs, so the checks
    // below read exactly what a printer would get.
    press(dialog, "batch-label-print");
    ASSERT_TRUE(waitUntil([&] { return m_printing.jobs.size() == 1; }));
    const engine::PrintJob& job = m_printing.jobs.first();
    EXPECT_EQ(job.jobName, QStringLiteral("Tinctoria-partia"));
    ReadPdf pdf(job.pdf);
    ASSERT_TRUE(pdf.isReady());
    ASSERT_EQ(pdf.pageCount(), 1);
    // PDF lengths are in points, 72 to an inch: 50 mm is 50 / 25.4 × 72 = 141.7323. Width and
    // height are the same, so the page is square.
    EXPECT_NEAR(pdf.pageSize(0).width(), 141.7323, 0.0005);
    EXPECT_NEAR(pdf.pageSize(0).height(), 141.7323, 0.0005);
    // The code is read from the rendered page and not from the text it was made of, so this covers
    // the whole way from the ids to a picture that can be scanned.
    EXPECT_EQ(decodeQr(pdf.render(0, 432.0)), buildBatchQrPayload(centreCompany, centreIds::batch));
    const QString text = pdf.pageText(0);
    // The printed label separates its parts with a slash, where the dialog above uses a dot.
    EXPECT_TRUE(text.contains(QStringLiteral("Tinctoria / P-4412345"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ZL/2026/0412 / 6 szt."))) << text.toStdString();
}

TEST(TestBatchLabelPdf, IdsThatAreNoUuidsMakeNoLabel)
{
    try {
        // The company id is a good one and "b-1" is not a UUID, so the error must come from the
        // batch id. Reaching the line after the call counts as a failure, and any other type of
        // exception fails the test too.
        buildBatchLabelPdf(centreCompany, QStringLiteral("b-1"), QStringLiteral("P-1"), QStringLiteral("ZL/1"), 1);
        ADD_FAILURE() << "a label was made";
    } catch (const FormatError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Nieprawidłowy identyfikator partii."));
    }
}

TEST_F(TestProductionAreas, QualityChecksComeNewestFirstAndATextFileIsNoPhoto)
{
    open(sampleCentreWorkshop(), 2);
    QFrame* check = card(QStringLiteral("quality-card-") + centreIds::check);
    ASSERT_TRUE(check);
    EXPECT_EQ(titleOf(check), QStringLiteral("P-4419876 • Przyjęta"));
    // This check has no photo, so there is no button to open one.
    EXPECT_FALSE(check->findChild<QPushButton*>(QStringLiteral("quality-photo-open")));

    press(m_screen.get(), "quality-add");
    auto* form = waitForWindow<ProductionRecordForm>();
    ASSERT_TRUE(form);
    // The name ends in .png but the content is plain text, so a refusal has to come from looking
    // at the content.
    const QString text = m_dir.filePath(QStringLiteral("a.png"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("to jest tekst, nie obraz");
    // Closed before the form reads it, so that the text has really reached the file.
    file.close();
    m_dialogs.answer = text;
    press(form, "record-form-photo");
    EXPECT_TRUE(waitUntil(
        [&] { return form->message() == QStringLiteral("Nie dodano zdjęcia. Sprawdź połączenie i uprawnienia."); }));
    // After the refusal the draft holds no photo path, so saving the form could not refer to a
    // picture that was not taken.
    EXPECT_EQ(form->draft().data().at("photoPath"), "");
    ASSERT_EQ(m_dialogs.requests.back().filters.size(), 1u);
    // The dialog offers one filter with three patterns; the refusal above shows that a matching
    // name alone is not enough.
    EXPECT_EQ(m_dialogs.requests.back().filters.front().patterns, (QStringList{"*.jpg", "*.jpeg", "*.png"}));
}

TEST_F(TestProductionAreas, ShiftsComeBeforeStoppagesAndAReaderMayNotRecordAStoppage)
{
    CentreWorkshop workshop = sampleCentreWorkshop();
    // A reader: neither owner nor allowed to edit.
    workshop.owner = false;
    workshop.editable = false;
    open(workshop, 3);
    EXPECT_EQ(titleOf(card(QStringLiteral("shift-card-") + centreIds::shift)), QStringLiteral("04.05.2026 • Ranna"));
    QFrame* stop = card(QStringLiteral("downtime-card-") + centreIds::stop);
    EXPECT_EQ(titleOf(stop), QStringLiteral("Linia proszkowa 1 • Zmiana koloru"));
    // The trailing line break is part of the text: the second line of the body is there but empty.
    EXPECT_EQ(bodyOf(stop), QStringLiteral("04.05.2026 • 45 min\n"));
    // Two kinds of refusal side by side: the button for a stoppage is out of sight, while adding a
    // shift and editing a card stay in view but disabled.
    EXPECT_FALSE(control(m_screen.get(), "shifts-add-downtime")->isVisible());
    EXPECT_FALSE(control<QPushButton>(m_screen.get(), "shifts-add")->isEnabled());
    EXPECT_FALSE(stop->findChild<QPushButton*>(QStringLiteral("card-edit"))->isEnabled());
}

TEST_F(TestProductionAreas, TheAnalysisShowsCostsOnlyToMembersWhoMaySeePrices)
{
    open(sampleCentreWorkshop(), 5);
    // The planned 540 minutes are the same as the line's load in the plan.
    EXPECT_EQ(bodyOf(card(QStringLiteral("analysis-minutes"))), QStringLiteral("Plan: 540 min • wykonanie: 250 min"));
    EXPECT_TRUE(card(QStringLiteral("analysis-costs"))->isVisible());
    EXPECT_EQ(bodyOf(card(QStringLiteral("cost-card-") + centreIds::cost)),
              QStringLiteral("Plan: 120.0 zł • wykonanie: 135.5 zł"));
    // The first screen must go before open() writes other data and loads the store anew.
    m_screen.reset();

    CentreWorkshop worker = sampleCentreWorkshop();
    worker.owner = false;
    worker.viewPrices = false;
    open(worker, 5);
    // The costs section exists and is hidden, but the cost card itself is not made at all, so no
    // amount sits in a hidden widget.
    EXPECT_FALSE(card(QStringLiteral("analysis-costs"))->isVisible());
    EXPECT_FALSE(card(QStringLiteral("cost-card-") + centreIds::cost));
}

TEST_F(TestProductionAreas, AStationWaitingToBeSentGetsNoKeyAndAnOrderNoLinkWhileChangesWait)
{
    CentreWorkshop workshop = sampleCentreWorkshop();
    // Marks the line's record as a change still waiting to be sent, which both refusals in this
    // test rest on.
    workshop.pending = {centreIds::line};
    open(workshop, 4);
    QFrame* line = card(QStringLiteral("line-tile-") + centreIds::line);
    ASSERT_TRUE(line);
    EXPECT_TRUE(bodyOf(line).contains(QStringLiteral("Oczekuje na podłączenie")));
    // The backend cannot be reached: the change stays and the key is refused.
    line->findChild<QPushButton*>(QStringLiteral("line-key"))->click();
    EXPECT_TRUE(
        waitUntil([&] { return snackText(*m_screen) == QStringLiteral("Najpierw zsynchronizuj stanowisko."); }));
    // The attempt to send must be over before the next action, since the next step uses the same
    // screen state.
    ASSERT_TRUE(waitUntil([&] { return !m_screen->state().busy(); }));

    m_screen->state().setSelectedArea(6);
    processPendingEvents();
    QFrame* order = card(QStringLiteral("portal-order-") + centreOrders()[0].id);
    ASSERT_TRUE(order);
    EXPECT_EQ(titleOf(order), QStringLiteral("ZL/2026/0412 • Brama przesuwna"));
    // The waiting change concerns a station, not this order, and still no link is given out: any
    // unsent change is enough.
    order->findChild<QPushButton*>(QStringLiteral("portal-link"))->click();
    EXPECT_TRUE(waitUntil([&] { return snackText(*m_screen) == QStringLiteral("Najpierw zsynchronizuj zmiany."); }));
}

TEST_F(TestProductionAreas, OnlyTheOwnerSharesOrdersAndInternalOrdersNeverGetACard)
{
    CentreWorkshop workshop = sampleCentreWorkshop();
    // The second order becomes internal for both halves of the test; only the owner flag differs
    // between them.
    workshop.orders[1].isInternal = true;
    workshop.owner = false;
    open(workshop, 6);
    EXPECT_TRUE(control(m_screen.get(), "portal-owners-only")->isVisible());
    EXPECT_FALSE(card(QStringLiteral("portal-order-") + centreOrders()[0].id));
    m_screen.reset();

    // The same data with the owner signed in: the first order gets its card, the internal one does
    // not, so its absence is not a matter of rights.
    workshop.owner = true;
    open(workshop, 6);
    EXPECT_FALSE(control(m_screen.get(), "portal-owners-only")->isVisible());
    EXPECT_TRUE(card(QStringLiteral("portal-order-") + centreOrders()[0].id));
    EXPECT_FALSE(card(QStringLiteral("portal-order-") + centreOrders()[1].id));
}

TEST_F(TestProductionAreas, TheExportOffersOneChoiceAtATimeAndSavesTheSummaryWithItsMark)
{
    open(sampleCentreWorkshop(), -1);
    press(m_screen.get(), "production-export");
    // The second press comes while the choice is already open and must not open another one; the
    // count below proves it.
    press(m_screen.get(), "production-export");
    auto* choice = waitForWindow<ProductionExportDialog>();
    ASSERT_TRUE(choice);
    int dialogs = 0;
    // The whole condition, right type and visible, is what the conditional operator tests, so each
    // open export dialog adds one. Hidden ones are skipped.
    for (QWidget* widget : QApplication::topLevelWidgets())
        dialogs += qobject_cast<ProductionExportDialog*>(widget) && widget->isVisible() ? 1 : 0;
    EXPECT_EQ(dialogs, 1);
    const QString target = m_dir.filePath(QStringLiteral("eksport.csv"));
    m_dialogs.saveAnswer = target;
    press(choice, "export-csv");
    // Writing happens some events after the press, so the test waits for the file to appear.
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(target); }));
    ASSERT_EQ(m_dialogs.saveRequests.size(), 1u);
    const QString suggested = m_dialogs.saveRequests.front().suggestedName;
    EXPECT_TRUE(suggested.startsWith(QStringLiteral("Tinctoria-produkcja-"))) << suggested.toStdString();
    EXPECT_TRUE(suggested.endsWith(QStringLiteral(".csv")));
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    // The file starts with the UTF-8 byte order mark, EF BB BF, by which spreadsheet programs
    // recognise the encoding and show Polish letters correctly. Fields are quoted and separated by
    // semicolons.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF\"Partia\";\"Zlecenie\""));
    // The pieces are written as a decimal number, "6.0", not as the "6 szt." of the tiles.
    EXPECT_TRUE(bytes.contains("\"P-4412345\";\"ZL/2026/0412\";\"Linia proszkowa 1\";\"W realizacji\";\"6.0\""));
}

} // namespace
} // namespace tinctoria::test
