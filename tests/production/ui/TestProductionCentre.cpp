// The production centre offscreen: the frame (access, selector, header), "Ustawienia" with taking the team's
// version, and the record form saving into the store and the data file.

#include "support/ProductionCentreWorkshop.h"
#include "support/StoreFixture.h"
#include "support/WidgetDriving.h"

#include "base/StartDetached.h"
#include "invoices/ui/DatePickerDialog.h"
#include "production/ui/centre/CentreCardList.h"
#include "production/ui/centre/ProductionAreaSelector.h"
#include "production/ui/centre/ProductionCenterScreen.h"
#include "production/ui/centre/ProductionRecordForm.h"
#include "production/ui/monitor/LineMonitorScreen.h"
#include "shell/UiFonts.h"
#include "shell/ui/AppTheme.h"
#include "shell/ui/ConfirmDialog.h"
#include "store/ProductionStore.h"

#include <QComboBox>
#include <QCoroSignal>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tinctoria::test {
namespace {

// Drives the production centre through its real widgets and checks what the user would see, the
// store's state and, after a save, the data file. Tests that need the whole screen call open(),
// which loads a made-up workshop into the store and builds the screen over it; the selector and
// card list tests build their widget bare. Actions are started detached, so a test goes on while a
// dialog or save is pending and polls with waitUntil or waitForWindow for the next state. The
// screen and its dialogs work on the fixture's store, so they have to go before it does.
class TestProductionCentre : public AppStoreFixture {
protected:
    // The order matters: open dialogs belong to actions still waiting on the screen, and the
    // screen holds a reference to the store. Taking the store down first would leave both pointing
    // at nothing.
    void TearDown() override
    {
        closeOpenDialogs();
        m_screen.reset();
        // A sync pass may still be running after the screen has gone, so the base class may take
        // the store down only once the pass is over.
        if (m_store)
            waitUntil([this] { return !m_store->productionWorkspace().isSyncBusy(); });
        AppStoreFixture::TearDown();
    }

    // The data file is written before the load that reads it, and the screen is built last, over a
    // loaded store with a member signed in. A test may call this again with another workshop, but
    // should reset the screen first.
    void open(const CentreWorkshop& workshop)
    {
        writeData(centreWorkshopData(workshop));
        runTask(m_store->loadLocalData());
        signIn(*m_store);
        m_screen = std::make_unique<ProductionCenterScreen>(*m_store, ProductionCentreServices{});
        m_screen->resize(1280, 900);
        m_screen->show();
        processPendingEvents();
    }

    ProductionStore& production() { return m_store->productionWorkspace(); }

    QLabel* label(const char* name) { return control<QLabel>(m_screen.get(), name); }

    // Without a record the form starts a new one of the given kind; with one it edits that record.
    // The task lasts as long as the form is open, so it is started detached and the window is
    // picked up by polling. Callers check the pointer before using it.
    ProductionRecordForm* openForm(const char* kind, std::optional<ProductionRecord> record = std::nullopt)
    {
        startDetached(openRecordForm(m_screen.get(), *m_store, {}, QString::fromLatin1(kind), std::move(record)),
                      m_screen.get());
        return waitForWindow<ProductionRecordForm>();
    }

    // Built over *m_store by reference, so it must never outlive the store; TearDown() resets it
    // explicitly for that reason.
    std::unique_ptr<ProductionCenterScreen> m_screen;
};

TEST_F(TestProductionCentre, TheSelectorIsADropDownUpTo679AndChipsFrom680)
{
    // The selector given exactly that width by its container.
    QWidget host;
    // With no margins the selector is exactly as wide as the host, so resizing the host to 679 or
    // 680 tests the boundary itself. The width assertions guard that assumption.
    auto* column = new QVBoxLayout(&host);
    column->setContentsMargins(0, 0, 0, 0);
    auto* selector = new ProductionAreaSelector(-1, &host);
    column->addWidget(selector);
    host.resize(679, 300);
    host.show();
    processPendingEvents();
    ASSERT_EQ(selector->width(), 679);
    EXPECT_FALSE(selector->showsChips());
    EXPECT_TRUE(selector->dropDown()->isVisible());
    EXPECT_EQ(selector->dropDown()->objectName(), QStringLiteral("production-area--1"));
    // The areas run from -1, the dashboard, to 7, which makes nine entries. An entry's index is
    // therefore its area plus one.
    EXPECT_EQ(selector->dropDown()->count(), 9);
    EXPECT_FALSE(control(&host, "production-area-chips")->isVisible());

    host.resize(680, 300);
    processPendingEvents();
    ASSERT_EQ(selector->width(), 680);
    EXPECT_TRUE(selector->showsChips());
    EXPECT_TRUE(control(&host, "production-area-chips")->isVisible());
    EXPECT_FALSE(selector->dropDown()->isVisible());

    // Chosen in the drop-down, the area is named in its key.
    host.resize(600, 300);
    processPendingEvents();
    // Setting the index in code does not emit activated, which Qt keeps for a choice made by the
    // user, so the signal is emitted by hand. Index 8 gives area 8 - 1 = 7, and the object name
    // follows it.
    selector->dropDown()->setCurrentIndex(8);
    emit selector->dropDown()->activated(8);
    EXPECT_EQ(selector->area(), 7);
    EXPECT_EQ(selector->dropDown()->objectName(), QStringLiteral("production-area-7"));
}

TEST_F(TestProductionCentre, ANarrowWindowGetsTheDropDown)
{
    // The window starts 1280 wide with the chips, so both directions of the switch are covered:
    // down to 420 and back up.
    open(sampleCentreWorkshop());
    m_screen->resize(420, 860);
    processPendingEvents();
    EXPECT_TRUE(m_screen->areaSelector()->dropDown()->isVisible());
    m_screen->resize(1280, 860);
    processPendingEvents();
    EXPECT_FALSE(m_screen->areaSelector()->dropDown()->isVisible());
}

TEST_F(TestProductionCentre, TheDashboardLeadsToTheLinesAndThePlan)
{
    open(sampleCentreWorkshop());
    ASSERT_TRUE(control(m_screen.get(), "production-visuals"));
    // A mode and a situation chosen on the dashboard are gone when it is shown again.
    press(m_screen.get(), "visual-view-1");
    // Choosing a mode and a scenario moves the monitor's state away from its default; without
    // that, the comparison with a fresh LineMonitorState further down would prove nothing.
    press(m_screen.get(), "visual-scenario-offline");
    press(m_screen.get(), "visual-configure");
    EXPECT_EQ(m_screen->state().selectedArea(), 4);
    EXPECT_TRUE(control<QPushButton>(m_screen.get(), "production-chip-4")->isChecked());
    EXPECT_FALSE(control(m_screen.get(), "production-visuals")->isVisible());

    press(m_screen.get(), "production-chip--1");
    // Looked up again after coming back, since a pointer taken before the area changed might
    // belong to a monitor that has been replaced.
    auto* monitor = control<LineMonitorScreen>(m_screen.get(), "production-visuals");
    ASSERT_TRUE(monitor && monitor->isVisible());
    EXPECT_EQ(monitor->state(), LineMonitorState());
    EXPECT_TRUE(control(m_screen.get(), "visual-preview"));
    press(m_screen.get(), "visual-plan");
    EXPECT_EQ(m_screen->state().selectedArea(), 0);
    EXPECT_EQ(control<QComboBox>(m_screen.get(), "production-area-0")->currentText(), QStringLiteral("Plan pracy"));
}

TEST_F(TestProductionCentre, TheChipCountsTheChangesWaiting)
{
    open(sampleCentreWorkshop());
    EXPECT_FALSE(label("production-pending")->isVisible());

    CentreWorkshop waiting = sampleCentreWorkshop();
    waiting.pending = {centreIds::batch, centreIds::recipe, centreIds::shift};
    // The old screen goes before open() reloads the store, so it is not left watching data that
    // changes under it.
    m_screen.reset();
    open(waiting);
    EXPECT_TRUE(label("production-pending")->isVisible());
    EXPECT_EQ(label("production-pending")->text(), QStringLiteral("Lokalnie: 3 zmian"));
}

TEST_F(TestProductionCentre, AMemberWithoutReadAccessSeesOnlyTheExplanation)
{
    CentreWorkshop workshop = sampleCentreWorkshop();
    workshop.owner = false;
    workshop.readable = false;
    open(workshop);
    // The records are in the store all the same, so the explanation is shown because of the
    // missing access and not because there is nothing to show.
    EXPECT_FALSE(production().records().isEmpty());
    EXPECT_TRUE(control(m_screen.get(), "production-no-access")->isVisible());
    EXPECT_EQ(label("production-no-access-text")->text(),
              QStringLiteral("Planowanie stanowisk, partie zleceń, jakość, raporty zmianowe i przygotowanie połączeń z "
                             "liniami.\nDostęp pracownikom nadaje właściciel."));
    EXPECT_FALSE(control(m_screen.get(), "production-area-selector")->isVisible());
    // The dashboard must not exist at all here, whereas the selector is only hidden.
    EXPECT_FALSE(control(m_screen.get(), "production-visuals"));
}

// An action that counts its start and then stays suspended until the object is renamed, which lets
// the test decide when it ends. Both pointers must stay valid until then.
QCoro::Task<void> untilNamed(QObject* release, int* runs)
{
    ++*runs;
    co_await qCoro(release, &QObject::objectNameChanged);
}

TEST_F(TestProductionCentre, ASecondActionWhileOneRunsIsDroppedAndTheBarShowsMeanwhile)
{
    open(sampleCentreWorkshop());
    QObject release;
    int runs = 0;
    startDetached(m_screen->runAction([&] { return untilNamed(&release, &runs); }), m_screen.get());
    // Waiting for the bar proves that the first action is under way before the second is tried.
    ASSERT_TRUE(waitUntil([&] { return control(m_screen.get(), "production-busy")->isVisible(); }));
    startDetached(m_screen->runAction([&] { return untilNamed(&release, &runs); }), m_screen.get());
    // Gives a second action that was wrongly accepted the chance to start and raise the count to
    // 2.
    processPendingEvents();
    EXPECT_EQ(runs, 1);
    release.setObjectName(QStringLiteral("go"));
    EXPECT_TRUE(waitUntil([&] { return !control(m_screen.get(), "production-busy")->isVisible(); }));
    // Still 1 after the first has ended: the second action was dropped, not queued to run later.
    EXPECT_EQ(runs, 1);
}

TEST_F(TestProductionCentre, ADoneMaintenancePlanSaysWhenAndTheOwnerMayEditIt)
{
    open(sampleCentreWorkshop());
    // Area 7 is set straight on the state, and the screen follows it once the events are
    // processed.
    m_screen->state().setSelectedArea(7);
    processPendingEvents();
    auto* card = m_screen->findChild<QFrame*>(QStringLiteral("maintenance-card-") + centreIds::donePlan);
    ASSERT_TRUE(card);
    const QString body = card->findChild<QLabel*>(QStringLiteral("card-body"))->text();
    EXPECT_TRUE(body.contains(QStringLiteral("Wykonano: 04.05.2026"))) << body.toStdString();
    EXPECT_TRUE(body.startsWith(QStringLiteral("Kabina ręczna • termin 01.05.2026 • próg 0.0 h")))
        << body.toStdString();
    auto* recipe = m_screen->findChild<QFrame*>(QStringLiteral("recipe-card-") + centreIds::recipe);
    ASSERT_TRUE(recipe);
    EXPECT_EQ(recipe->findChild<QLabel*>(QStringLiteral("card-title"))->text(),
              QStringLiteral("Antracyt struktura • wersja 3"));
    EXPECT_TRUE(recipe->findChild<QPushButton*>(QStringLiteral("card-edit"))->isEnabled());
    EXPECT_TRUE(control(m_screen.get(), "settings-access")->isVisible());
}

TEST_F(TestProductionCentre, AnEditorWhoIsNotTheOwnerGetsNoOwnerButtons)
{
    CentreWorkshop workshop = sampleCentreWorkshop();
    workshop.owner = false;
    open(workshop);
    m_screen->state().setSelectedArea(7);
    processPendingEvents();
    EXPECT_FALSE(control(m_screen.get(), "settings-add-recipe")->isVisible());
    EXPECT_FALSE(control(m_screen.get(), "settings-access")->isVisible());
    auto* recipe = m_screen->findChild<QFrame*>(QStringLiteral("recipe-card-") + centreIds::recipe);
    ASSERT_TRUE(recipe);
    // The edit button is not made at all for this member, while the two settings buttons above
    // exist but are hidden. That is why one check looks for a null pointer and the others for
    // visibility.
    EXPECT_FALSE(recipe->findChild<QPushButton*>(QStringLiteral("card-edit")));
}

TEST_F(TestProductionCentre, TakingTheTeamsVersionAsksFirstAndDropsThePendingChangesOnlyOnYes)
{
    CentreWorkshop workshop = sampleCentreWorkshop();
    workshop.pending = {centreIds::batch, centreIds::shift};
    open(workshop);
    m_screen->state().setSelectedArea(7);
    processPendingEvents();
    // Two waiting changes alone do not offer the team's version; the button appears only after a
    // sync pass has left a message.
    EXPECT_FALSE(control(m_screen.get(), "settings-resolve-conflict")->isVisible());

    // The backend cannot be reached: the pass keeps the changes and says so.
    press(m_screen.get(), "production-refresh");
    // Both conditions are needed: the message alone could be seen while the pass is still
    // finishing, and an idle store alone could be one whose pass has not begun.
    ASSERT_TRUE(waitUntil([&] { return production().syncMessage().has_value() && !production().isSyncBusy(); }));
    processPendingEvents();
    EXPECT_TRUE(label("production-sync-note")->isVisible());
    EXPECT_TRUE(label("production-sync-note")
                    ->text()
                    .endsWith(QStringLiteral(
                        "\nPrzed uzgodnieniem konfliktu wyeksportuj dane. Zmiany oczekujące nie są jeszcze "
                        "potwierdzone przez serwer.")));
    ASSERT_TRUE(control(m_screen.get(), "settings-resolve-conflict")->isVisible());

    press(m_screen.get(), "settings-resolve-conflict");
    ConfirmDialog* question = waitForWindow<ConfirmDialog>();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->text(),
              QStringLiteral("Niewysłane zmiany lokalne zostaną odrzucone. Najpierw zachowaj eksport danych."));
    press(question, "conflict-cancel");
    // The action stays busy while its question is open, so the end of busy means the answer has
    // been dealt with.
    ASSERT_TRUE(waitUntil([&] { return !m_screen->state().busy(); }));
    EXPECT_EQ(production().pending(), (QStringList{centreIds::batch, centreIds::shift}));
    EXPECT_EQ(label("production-pending")->text(), QStringLiteral("Lokalnie: 2 zmian"));

    press(m_screen.get(), "settings-resolve-conflict");
    question = waitForWindow<ConfirmDialog>();
    ASSERT_TRUE(question);
    press(question, "conflict-confirm");
    ASSERT_TRUE(waitUntil([&] { return !m_screen->state().busy() && !production().isSyncBusy(); }));
    processPendingEvents();
    EXPECT_TRUE(production().pending().isEmpty());
    EXPECT_FALSE(label("production-pending")->isVisible());
    // The file is checked as well as the store, since changes left in it would come back at the
    // next load.
    EXPECT_TRUE(readData()["productionWorkspace"]["pending"].empty());
}

TEST_F(TestProductionCentre, ANarrowWindowFitsEveryModeOfTheDashboardAndEveryArea)
{
    // With the application's theme, whose fonts and paddings make every text wider.
    registerApplicationFonts();
    applyAppTheme(*qApp);
    open(sampleCentreWorkshop());
    m_screen->resize(420, 860);
    processPendingEvents();
    auto* scroll = m_screen->findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    // Pending events run first so that the layout has settled. Content wider than the viewport
    // would mean scrolling sideways, which counts as not fitting.
    const auto fits = [&] {
        processPendingEvents();
        return scroll->widget()->width() <= scroll->viewport()->width();
    };
    for (int mode = 0; mode < 3; ++mode) {
        auto* monitor = qobject_cast<LineMonitorScreen*>(m_screen->areaWidget());
        ASSERT_TRUE(monitor);
        monitor->selectMode(mode);
        for (const LineDemoScenario scenario : allValues<LineDemoScenario>()) {
            monitor->selectScenario(scenario);
            EXPECT_TRUE(fits()) << mode << " " << name(scenario).toStdString();
        }
    }
    // Starts at 0 because the dashboard, area -1, has been covered by the loop over its modes.
    for (int area = 0; area <= 7; ++area) {
        m_screen->state().setSelectedArea(area);
        EXPECT_TRUE(fits()) << area;
    }
    // The style sheet belongs to the whole application, so it is cleared here to keep the theme's
    // wider texts out of tests that run later in the same process.
    qApp->setStyleSheet(QString());
}

TEST_F(TestProductionCentre, ALongListShowsAStepAtATimeAndKeepsWhatItShowedWhenMadeAgain)
{
    QScrollArea scroll;
    auto* list = new CentreCardList(&scroll);
    scroll.setWidget(list);
    scroll.setWidgetResizable(true);
    int made = 0;
    // Counts the cards really built, so the test can tell a list that makes one step of widgets
    // from one that makes all 1000 and hides the rest.
    const auto card = [&made](int i) {
        ++made;
        auto* label = new QLabel(QString::number(i));
        label->setFixedHeight(200);
        return label;
    };
    list->setCards(1000, card);
    EXPECT_EQ(list->shown(), CentreCardList::step);
    EXPECT_EQ(made, CentreCardList::step);
    list->showMore();
    EXPECT_EQ(list->shown(), 2 * CentreCardList::step);
    // Counting starts afresh, so the next figure is the cost of the rebuild alone: two steps, the
    // length reached before it.
    made = 0;
    list->setCards(1000, card);
    EXPECT_EQ(list->shown(), 2 * CentreCardList::step);
    EXPECT_EQ(made, 2 * CentreCardList::step);
    // The remembered length is cut to the number of cards there are, here 3.
    list->setCards(3, card);
    EXPECT_EQ(list->shown(), 3);
}

// ---- the record form ------------------------------------------------------------------------------------------

void setText(ProductionRecordForm* form, const char* key, const QString& text)
{
    // The key is the end of the field's object name, so "quantity" finds record-field-quantity. A
    // failed assertion leaves only this helper, not the test that called it.
    auto* edit = form->findChild<QLineEdit*>(QStringLiteral("record-field-") + QString::fromLatin1(key));
    ASSERT_TRUE(edit) << key;
    typeInto(edit, text);
}

// Gives the data of the first record of the kind that is not one of the two sample batches, or
// null when there is none. The pointer leads into the given file, which must therefore outlive it.
const Json* storedData(const Json& file, const QString& kind)
{
    for (const Json& record : file["productionWorkspace"]["records"]) {
        if (record["kind"] == json::utf8(kind) && record["id"] != json::utf8(centreIds::batch)
            && record["id"] != json::utf8(centreIds::releasedBatch))
            return &record["data"];
    }
    return nullptr;
}

TEST_F(TestProductionCentre, ANewBatchIsTitledByItsKindAndStoresWhatWasTyped)
{
    open(sampleCentreWorkshop());
    ProductionRecordForm* form = openForm("batch");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("dialog-title"))->text(), QStringLiteral("Dodaj • partię"));

    // An emptied quantity must be refused with the field's label in the message, and the form must
    // stay open for the correction.
    setText(form, "quantity", QString());
    press(form, "record-form-save");
    ASSERT_TRUE(waitUntil([&] { return !form->isSaving(); }));
    EXPECT_EQ(form->message(), QStringLiteral("Nieprawidłowa wartość: Liczba sztuk"));
    EXPECT_TRUE(form->isVisible());

    setText(form, "quantity", QStringLiteral("4"));
    setText(form, "areaM2", QStringLiteral("12,5"));
    setText(form, "plannedMinutes", QStringLiteral("12"));
    press(form, "record-form-save");
    ASSERT_TRUE(waitUntil([&] { return !visibleWindow<ProductionRecordForm>(); }));
    EXPECT_EQ(snackText(*m_screen), QStringLiteral("Zapisano lokalnie. Synchronizacja potwierdzi zapis w bazie."));

    const Json file = readData();
    const Json* data = storedData(file, QStringLiteral("batch"));
    ASSERT_TRUE(data);
    // Comparing the dumped text also checks the type: the typed "12,5" must be stored as the
    // number 12.5, as a string would be dumped with quotes around it.
    EXPECT_EQ(data->at("areaM2").dump(), "12.5");
    EXPECT_EQ(data->at("plannedMinutes").dump(), "12");
    EXPECT_EQ(data->at("quantity").dump(), "4");
    // The default recipe is none, so the snapshot is empty.
    EXPECT_EQ(data->at("recipeSnapshot"), "");
    // The sample workshop has nothing waiting, so the single pending change is the new batch.
    EXPECT_EQ(production().pendingCount(), 1);
}

TEST_F(TestProductionCentre, AFailedWriteOfTheDataFileSaysSoAndSavingAgainChangesTheSameRecord)
{
    open(sampleCentreWorkshop());
    ProductionRecordForm* form = openForm("shift");
    ASSERT_TRUE(form);
    setText(form, "name", QStringLiteral("Nocna"));
    const qsizetype before = production().recordsOfKind(QStringLiteral("shift")).size();
    // The data file's new version cannot be written beside it.
    ASSERT_TRUE(QDir().mkpath(m_path + QStringLiteral(".next")));
    press(form, "record-form-save");
    ASSERT_TRUE(waitUntil([&] { return !form->isSaving(); }));
    EXPECT_EQ(form->message(), QStringLiteral("Operacja nie została zakończona. Sprawdź połączenie i synchronizację."));
    ASSERT_TRUE(form->isVisible());
    // The record already waits on the device.
    const QString id = form->draft().recordId();
    ASSERT_TRUE(production().recordById(id).has_value());
    EXPECT_EQ(production().recordsOfKind(QStringLiteral("shift")).size(), before + 1);

    ASSERT_TRUE(QDir(m_path + QStringLiteral(".next")).removeRecursively());
    press(form, "record-form-save");
    ASSERT_TRUE(waitUntil([&] { return !visibleWindow<ProductionRecordForm>(); }));
    EXPECT_EQ(production().recordsOfKind(QStringLiteral("shift")).size(), before + 1);
    // The first save already put the record into the store; the second raises the same record to
    // generation 2, and the count stays at before + 1.
    EXPECT_EQ(production().recordById(id)->generation(), 2);
    EXPECT_EQ(production().recordById(id)->text("name"), QStringLiteral("Nocna"));
}

TEST_F(TestProductionCentre, ADateFrom2019OpensThePickerOnTheFirstDayOf2020)
{
    CentreWorkshop workshop = sampleCentreWorkshop();
    // Index 3 has to be the batch in the sample's records. It is rebuilt under the same id with
    // only the planned start changed, so recordById finds the old-dated version.
    Json old = workshop.records[3].data();
    old["plannedStart"] = "2019-03-01T08:00:00.000";
    workshop.records[3] = centreRecord(centreIds::batch, "batch", old);
    open(workshop);
    ProductionRecordForm* form = openForm("batch", production().recordById(centreIds::batch));
    ASSERT_TRUE(form);
    auto* field = form->findChild<QLineEdit*>(QStringLiteral("record-field-plannedStart"));
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->isReadOnly());
    // The field cannot be typed into, so the picker is opened through the form's own method, which
    // takes the field's position. That position is found by its value, which works as long as no
    // earlier field holds the same text.
    startDetached(form->pickDateTime(int(form->texts().indexOf(QStringLiteral("2019-03-01T08:00:00.000")))), form);
    DatePickerDialog* picker = waitForWindow<DatePickerDialog>();
    ASSERT_TRUE(picker);
    // The 2019 date lies before the earliest day the picker offers, so it opens on that day
    // instead.
    EXPECT_EQ(picker->selectedDate(), QDate(2020, 1, 1));
}

} // namespace
} // namespace tinctoria::test
