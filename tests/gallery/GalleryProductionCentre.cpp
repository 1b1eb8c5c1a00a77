// The production centre: the page (without access, on its dashboard, with a synchronisation note), its work areas
// with data, empty and for a reader, the line monitor's three modes, "Ustawienia", the record form of each kind, the
// dialogs, and the page "Przykładowa linia" in each of its situations.

#include "GalleryFixture.h"

#include "support/ProductionCentreWorkshop.h"

#include "base/Clock.h"
#include "orders/ui/labels/QrCodeView.h"
#include "production/centre/BatchQrPayload.h"
#include "production/centre/ProductionAccessRows.h"
#include "production/centre/RecordFormDraft.h"
#include "production/ui/centre/BatchLabelDialog.h"
#include "production/ui/centre/ProductionAccessDialog.h"
#include "production/ui/centre/ProductionCenterScreen.h"
#include "production/ui/centre/ProductionCopyDialog.h"
#include "production/ui/centre/ProductionExportDialog.h"
#include "production/ui/centre/ProductionRecordForm.h"
#include "production/ui/centre/QualityPhotoDialog.h"
#include "production/ui/monitor/LineDemoScreen.h"
#include "production/ui/monitor/LineMonitorScreen.h"
#include "shell/ui/ConfirmDialog.h"
#include "store/ProductionStore.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace tinctoria::test {
namespace {

// Fills in just the QR code factory and leaves the other members of the services at their default
// values. The view it creates has no parent, so it belongs to whoever asks for it.
ProductionCentreServices galleryCentreServices()
{
    ProductionCentreServices services;
    services.qrCode = [](const QString& text, int side, int padding) -> QWidget* {
        return new QrCodeView(text, side, padding);
    };
    return services;
}

// Fixture for the production centre scenes. It adds a fixed clock to the base gallery fixture, a
// way to load a described workshop into the store, and builders for the two widgets that several
// tests draw: the centre page and the record form.
class GalleryProductionCentre : public GalleryFixture {
protected:
    void SetUp() override
    {
        GalleryFixture::SetUp();
        // Fixed time keeps dates and shift hours the same from one run to the next. The result is
        // dereferenced at once, so these fields must name a real local time. centreAt selects the
        // same day, 4 May 2026; change the two together.
        Clock::setFixed(*Instant::fromLocalFields(2026, 5, 4, 9, 30));
    }
    void TearDown() override
    {
        // The fixed clock is shared by the whole process. Without this reset, tests that run later
        // in the same program would still see 4 May 2026.
        Clock::setFixed(std::nullopt);
        GalleryFixture::TearDown();
    }

    // Writes the workshop as the store's data file and then makes the store read it, in that
    // order, because the store would otherwise load the previous scene. A test may call it
    // repeatedly; pages built afterwards show the newest workshop.
    void loadCentre(const CentreWorkshop& workshop)
    {
        writeData(centreWorkshopData(workshop));
        runTask(m_store->loadLocalData());
    }

    // Builds a new page for each picture, so a choice made in one scene does not leak into the
    // next. The scenes below use area -1 for the dashboard with the line monitor, 0 to 6 for the
    // work areas in the order of the names in WorkAreas, and 7 for the settings.
    QWidget* centreAt(int area)
    {
        auto* screen = new ProductionCenterScreen(*m_store, galleryCentreServices());
        screen->state().setSelectedDay(QDate(2026, 5, 4));
        screen->state().setSelectedArea(area);
        return screen;
    }

    // Opens a form the way the draft code prepares it. The starting values come from the store's
    // present orders, the current user's name and the fixed clock, so loadCentre has to run first.
    // Without a record the form is for a new one; with a record it edits that one.
    QWidget* form(const char* kind, std::optional<ProductionRecord> record = std::nullopt)
    {
        ProductionStore& production = m_store->productionWorkspace();
        const NewProductionRecordInputs inputs = RecordFormDraft::newRecordInputs(
            production, m_store->data().orders, m_store->currentUserDisplayName(), Clock::nowLocal());
        return new ProductionRecordForm(*m_store, RecordFormDraft::open(QString::fromLatin1(kind), record, {}, inputs),
                                        {}, nullptr);
    }
};

TEST_F(GalleryProductionCentre, Page)
{
    loadCentre(sampleCentreWorkshop());
    render(QStringLiteral("production-centre"), [this] { return centreAt(-1); });
    render(QStringLiteral("production-centre-settings"), [this] { return centreAt(7); });

    // The note is about synchronisation, so this scene needs more than data: three records are
    // marked as pending, the store is signed in, and one sync runs to its end before the page is
    // built.
    CentreWorkshop waiting = sampleCentreWorkshop();
    waiting.pending = {centreIds::batch, centreIds::shift, centreIds::recipe};
    loadCentre(waiting);
    signIn(*m_store);
    runTask(m_store->productionWorkspace().sync());
    render(QStringLiteral("production-centre-sync-note"), [this] { return centreAt(7); });

    // Taking away ownership alone still leaves a page to show, as the editor scene below does.
    // Read access has to go as well to reach the text for a person without access.
    CentreWorkshop worker = sampleCentreWorkshop();
    worker.owner = false;
    worker.readable = false;
    loadCentre(worker);
    render(QStringLiteral("production-centre-no-access"), [this] { return centreAt(-1); });

    CentreWorkshop editor = sampleCentreWorkshop();
    editor.owner = false;
    loadCentre(editor);
    render(QStringLiteral("production-centre-settings-editor"), [this] { return centreAt(7); });
}

TEST_F(GalleryProductionCentre, WorkAreas)
{
    // The position in this array is the area number passed to centreAt, so the order matters: 0
    // gives "plan" and 6 gives "portal". A changed order would store pictures under the wrong
    // names without any test failing.
    const char* const names[] = {"plan", "batches", "quality", "shifts", "lines", "analysis", "portal"};
    CentreWorkshop busy = sampleCentreWorkshop();
    // Gives the batch a recipe snapshot made from the record at position 2. The snapshot is stored
    // as a string holding the dumped JSON, not as a nested object. Positions 2, 3 and 7 depend on
    // the order of records in sampleCentreWorkshop, so adding a record before them there moves
    // these edits to the wrong ones.
    Json withRecipe = busy.records[3].data();
    withRecipe["recipeSnapshot"] = json::utf8(QString::fromUtf8(json::dump(busy.records[2].data())));
    busy.records[3] = centreRecord(centreIds::batch, "batch", withRecipe);
    Json withPhoto = busy.records[7].data();
    // The path starts with the company's id, followed by the file name. The record is then rebuilt
    // under its old id and kind, so links from other records still find it.
    withPhoto["photoPath"] = json::utf8(centreCompany + QStringLiteral("/zdjecie.jpg"));
    busy.records[7] = centreRecord(centreIds::check, "quality", withPhoto);
    loadCentre(busy);
    for (int area = 0; area < 7; ++area)
        render(QStringLiteral("production-area-%1").arg(QString::fromLatin1(names[area])),
               [this, area] { return centreAt(area); });

    // A default workshop without the sample's records. The same seven areas are drawn again, and
    // the suffix in the name keeps these pictures apart from the full ones.
    CentreWorkshop empty;
    loadCentre(empty);
    for (int area = 0; area < 7; ++area)
        render(QStringLiteral("production-area-%1-empty").arg(QString::fromLatin1(names[area])),
               [this, area] { return centreAt(area); });

    // A person who may read but neither edit nor see prices. Plan (0) and quality (2) get no
    // picture in this role; the list in the loop has to name an area for it to be drawn.
    CentreWorkshop reader = sampleCentreWorkshop();
    reader.owner = false;
    reader.editable = false;
    reader.viewPrices = false;
    loadCentre(reader);
    for (const int area : {1, 3, 4, 5, 6})
        render(QStringLiteral("production-area-%1-reader").arg(QString::fromLatin1(names[area])),
               [this, area] { return centreAt(area); });
}

TEST_F(GalleryProductionCentre, AreaDialogs)
{
    loadCentre(sampleCentreWorkshop());
    ProductionCenterState state(QDate(2026, 5, 4));
    const CentreContext context{*m_store, state, galleryCentreServices(), nullptr, nullptr, {}};
    // The record is dereferenced without a check, so the sample must contain this batch. The QR
    // payload is built from the company and the same batch id, which keeps the code in step with
    // the record on the label.
    render(QStringLiteral("production-batch-label-dialog"), [this, context] {
        return new BatchLabelDialog(context, *m_store->productionWorkspace().recordById(centreIds::batch),
                                    QStringLiteral("ZL/2026/0412"),
                                    buildBatchQrPayload(centreCompany, centreIds::batch));
    });
    render(QStringLiteral("production-export-dialog"), [] { return new ProductionExportDialog(nullptr); });
    // The address points back at this machine and not at a real photo, so the scene depends on no
    // outside server.
    render(QStringLiteral("production-quality-photo-dialog"),
           [this] { return new QualityPhotoDialog(*m_store, QStringLiteral("http://127.0.0.1:9/brak.jpg"), nullptr); });
    // The raw literals are joined into one JSON text, and some of the cuts fall in the middle of a
    // sentence. The space before a closing parenthesis is therefore part of the message: without
    // it "Klucz" and "jest" would run together. The false argument leaves out the QR code, unlike
    // the scene with "-qr" in its name.
    render(QStringLiteral("production-gateway-key-dialog"), [] {
        return new ProductionCopyDialog(
            QStringLiteral("Klucz bramki — zapisz teraz"),
            QStringLiteral(
                R"({"line_id":"a0000000-0000-4000-8000-000000000001","key":"5f0c2b9e4d7a1c3e8b6f0a2d4c6e8f1a",)"
                R"("expires_at":"2026-08-02T09:30:00+00:00","url":"http://127.0.0.1:54321","info":"Klucz )"
                R"(jest widoczny tylko teraz. Generowanie następnego unieważni poprzedni. Wygaśnięcie po )"
                R"(90 dniach."})"),
            false, galleryCentreServices(), nullptr);
    });
}

TEST_F(GalleryProductionCentre, LineMonitor)
{
    loadCentre(sampleCentreWorkshop());
    // Builds the whole centre page, lets the caller adjust the monitor inside it, and returns the
    // page, so the picture includes the surroundings. The cast is unchecked and holds because area
    // -1 shows a LineMonitorScreen; with another area number it would be undefined behaviour.
    const auto monitorIn = [this](const std::function<void(LineMonitorScreen&)>& choose) {
        auto* screen = static_cast<ProductionCenterScreen*>(centreAt(-1));
        choose(*static_cast<LineMonitorScreen*>(screen->areaWidget()));
        return screen;
    };
    for (int mode = 0; mode < 3; ++mode) {
        render(QStringLiteral("production-monitor-mode-%1").arg(mode),
               [&] { return monitorIn([mode](LineMonitorScreen& monitor) { monitor.selectMode(mode); }); });
    }
    render(QStringLiteral("production-monitor-offline"), [&] {
        return monitorIn([](LineMonitorScreen& monitor) { monitor.selectScenario(LineDemoScenario::offline); });
    });
    // Combines two choices on one monitor: the stoppage scenario first, then mode 1, so the
    // picture shows that mode's view of a stopped line.
    render(QStringLiteral("production-monitor-shift-stoppage"), [&] {
        return monitorIn([](LineMonitorScreen& monitor) {
            monitor.selectScenario(LineDemoScenario::stoppage);
            monitor.selectMode(1);
        });
    });
    render(QStringLiteral("production-monitor-vendor-path"), [&] {
        return monitorIn([](LineMonitorScreen& monitor) {
            monitor.selectMode(2);
            monitor.selectConnection(2);
        });
    });
}

TEST_F(GalleryProductionCentre, LineDemo)
{
    for (const LineDemoScenario scenario : allValues<LineDemoScenario>()) {
        // The picture is named after the scenario. The demo is a bare widget here, so it is put in
        // a scroll area, which becomes its parent and deletes it. The resizable setting lets the
        // demo follow the width of the view.
        render(QStringLiteral("production-line-demo-") + name(scenario), [scenario] {
            auto* demo = new LineDemoScreen();
            demo->chooseScenario(scenario);
            auto* scroll = new QScrollArea();
            scroll->setWidgetResizable(true);
            scroll->setWidget(demo);
            return scroll;
        });
    }
    render(QStringLiteral("production-line-demo-json"), [] {
        auto* demo = new LineDemoScreen();
        demo->chooseConnection(LineDemoConnection::json);
        demo->setStep(3);
        auto* scroll = new QScrollArea();
        scroll->setWidgetResizable(true);
        scroll->setWidget(demo);
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        return scroll;
    });
}

TEST_F(GalleryProductionCentre, RecordForms)
{
    loadCentre(sampleCentreWorkshop());
    // The temporary Latin-1 bytes live until the call to form returns, and form has turned them
    // into a QString by then, so the pointer is not used after its data is gone.
    for (const QString& kind : productionKinds())
        render(QStringLiteral("production-form-") + kind, [this, kind] { return form(kind.toLatin1().constData()); });
    render(QStringLiteral("production-form-batch-edit"),
           [this] { return form("batch", m_store->productionWorkspace().recordById(centreIds::batch)); });
    // Reaches the error through the form's own controls: the quantity of a new batch is emptied
    // and the save button pressed, so the form's own check produces the message. Both children are
    // found by object name; renaming either gives a null pointer here. Pending events run before
    // the picture so that the layout has settled.
    render(QStringLiteral("production-form-error"), [this] {
        QWidget* dialog = form("batch");
        auto* quantity = dialog->findChild<QLineEdit*>(QStringLiteral("record-field-quantity"));
        quantity->clear();
        static_cast<ProductionRecordForm*>(dialog)
            ->findChild<QPushButton*>(QStringLiteral("record-form-save"))
            ->click();
        processPendingEvents();
        return dialog;
    });
}

TEST_F(GalleryProductionCentre, Dialogs)
{
    loadCentre(sampleCentreWorkshop());
    // One row for each of the levels edit, read and none, so that the dialog shows the three
    // choices side by side.
    const QList<ProductionAccessRow> rows = {
        {QStringLiteral("u-2"), QStringLiteral("Marek Zając"), ProductionAccessLevel::edit},
        {QStringLiteral("u-3"), QStringLiteral("Katarzyna Lewandowska"), ProductionAccessLevel::read},
        {QStringLiteral("u-4"), QStringLiteral("worker"), ProductionAccessLevel::none}};
    render(QStringLiteral("production-access-dialog"),
           [this, rows] { return new ProductionAccessDialog(m_store->productionWorkspace(), rows, nullptr); });
    // The dialog is built directly with the texts written here, without causing a conflict in the
    // store. The picture shows the look of the question and does not test when it is asked.
    render(QStringLiteral("production-conflict-dialog"), [] {
        ConfirmAnswers answers;
        answers.confirmText = QStringLiteral("Pobierz wersję zespołu");
        return new ConfirmDialog(
            nullptr, QStringLiteral("production-conflict-dialog"), QStringLiteral("Pobrać wersję zespołu?"),
            QStringLiteral("Niewysłane zmiany lokalne zostaną odrzucone. Najpierw zachowaj eksport "
                           "danych."),
            {}, answers);
    });
    render(QStringLiteral("production-copy-dialog-qr"), [] {
        return new ProductionCopyDialog(QStringLiteral("Link ważny 7 dni"),
                                        QStringLiteral("https://tinctoria.example/status-zlecenia/#a1b2c3d4e5f6"), true,
                                        galleryCentreServices(), nullptr);
    });
    render(QStringLiteral("production-copy-dialog"), [] {
        return new ProductionCopyDialog(QStringLiteral("Receptura przypisana do partii"),
                                        QStringLiteral("Antracyt struktura • wersja 3\nZatwierdził: Anna Wiśniewska\n"
                                                       "Wygrzewanie 190 °C przez 12 min, grubość 70–90 µm."),
                                        false, galleryCentreServices(), nullptr);
    });
}

} // namespace
} // namespace tinctoria::test
