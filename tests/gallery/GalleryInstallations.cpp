// The installations: the "Montaże" page (with appointments, empty, filtered, with changes waiting and a sync message,
// for a member without edit), the editor new and existing, its dialogs, the time picker and both faces of the tile.

#include "GalleryFixture.h"

#include "support/InstallationWorkshop.h"

#include "base/Clock.h"
#include "production/InstallationEditorForm.h"
#include "production/ui/ClockDial.h"
#include "production/ui/InstallationDialogs.h"
#include "production/ui/InstallationEditorScreen.h"
#include "production/ui/InstallationsScreen.h"
#include "production/ui/OrderInstallationTile.h"
#include "production/ui/TimePickerDialog.h"
#include "store/InstallationStore.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria::test {
namespace {

// The tests share the fixture's store, and a scene is chosen by calling loadInstallations with
// other arguments before the next render. The order of loads and renders within a test therefore
// decides what each picture shows.
class GalleryInstallations : public GalleryFixture {
protected:
    void SetUp() override
    {
        GalleryFixture::SetUp();
        // Noon on 5 March 2026 falls inside the gate appointment (9:30 to 14:00), two days after
        // the fence one and five days before the rail one. Without a pinned clock these relations
        // would shift with the day the gallery is run.
        Clock::setFixed(localTime(2026, 3, 5, 12));
    }
    void TearDown() override
    {
        // The fixed time is set through a static call and would outlive this fixture, so it is
        // taken back here. Otherwise the next test in the same process would still run on 5 March
        // 2026.
        Clock::setFixed(std::nullopt);
        GalleryFixture::TearDown();
    }

    // The gate must stay first: the tests take it with first() for the waiting change, the crew
    // overlap and the comparison. The list is not in date order; it runs 5, 3 and 10 March.
    static QList<InstallationAppointment> appointments()
    {
        InstallationAppointment gate =
            appointmentAt(QStringLiteral("o-gate"), localTime(2026, 3, 5, 9, 30), localTime(2026, 3, 5, 14),
                          QStringLiteral("Ekipa Marka"), InstallationStatus::inProgress);
        gate.customerName = QStringLiteral("Piotr Nowak");
        gate.address = QStringLiteral("ul. Leśna 4, 05-500 Piaseczno");
        gate.phone = QStringLiteral("601 202 303");
        gate.notes = QStringLiteral("Wjazd od strony lasu, zabrać kotwy chemiczne.");
        gate.revision = 2;
        // No crew or status is passed for the fence, so it shows whatever appointmentAt gives by
        // default, unlike the two appointments of "Ekipa Marka".
        InstallationAppointment fence =
            appointmentAt(QStringLiteral("o-fence"), localTime(2026, 3, 3, 8), localTime(2026, 3, 3, 12));
        fence.customerName = QStringLiteral("Zofia Zając");
        fence.address = QStringLiteral("ul. Różana 18, Łódź");
        InstallationAppointment rail =
            appointmentAt(QStringLiteral("o-rail"), localTime(2026, 3, 10, 7), localTime(2026, 3, 10, 15),
                          QStringLiteral("Ekipa Marka"), InstallationStatus::done);
        return {gate, fence, rail};
    }

    void loadInstallations(const QList<InstallationAppointment>& list, bool owner = true, bool editOrders = true,
                           const Json& outbox = Json::array())
    {
        // The data has to be written before loadLocalData() reads it, and signing in comes last,
        // on the loaded store. Calling this again within a test changes the scene for the widgets
        // built afterwards.
        writeData(installationWorkshopData(list, owner, editOrders, outbox));
        runTask(m_store->loadLocalData());
        signIn(*m_store);
    }
};

TEST_F(GalleryInstallations, List)
{
    loadInstallations(appointments());
    render(QStringLiteral("installations"), [this] { return new InstallationsScreen(*m_store, {}); });
    render(QStringLiteral("installations-filtered"), [this] {
        auto* screen = new InstallationsScreen(*m_store, {});
        // "nikogo" occurs in none of the names, addresses or notes set above, so the search leaves
        // nothing to list. The field is found by its object name; if that is renamed, findChild
        // returns null and this line crashes.
        screen->findChild<QLineEdit*>(QStringLiteral("installation-search"))->setText(QStringLiteral("nikogo"));
        return screen;
    });

    // A change waits on the device and the last pass found a conflict.
    const InstallationAppointment gate = appointments().first();
    // The waiting change is based on revision 1 while the loaded gate already carries revision 2,
    // so the device and the stored record disagree about where the edit started.
    const Json entry{{"orderId", "o-gate"}, {"base", 1}, {"mutation", "m-1"}, {"record", gate.toJson()}};
    loadInstallations(appointments(), true, true, Json::array({entry}));
    render(QStringLiteral("installations-pending"), [this] {
        auto* screen = new InstallationsScreen(*m_store, {});
        // The sync pass runs after the screen is built and before it is returned, so the picture
        // is taken with the outcome of that pass already known to the workspace.
        runTask(m_store->installationsWorkspace().syncExclusive());
        return screen;
    });

    // The same appointments are loaded with both the owner and the edit flag off, so this picture
    // differs from the first one by the member's rights and not by the data.
    loadInstallations(appointments(), false, false);
    render(QStringLiteral("installations-no-edit"), [this] { return new InstallationsScreen(*m_store, {}); });

    loadInstallations({});
    render(QStringLiteral("installations-empty"), [this] { return new InstallationsScreen(*m_store, {}); });
}

TEST_F(GalleryInstallations, Editor)
{
    loadInstallations(appointments());
    render(QStringLiteral("installation-editor-new"),
           [this] { return new InstallationEditorScreen(*m_store, std::nullopt); });
    render(QStringLiteral("installation-editor-edit"),
           [this] { return new InstallationEditorScreen(*m_store, installationOrders().first()); });
    render(QStringLiteral("installation-time-picker"),
           [] { return new TimePickerDialog(nullptr, QTime(9, 30), QString()); });
    render(QStringLiteral("installation-time-picker-minutes"), [] {
        auto* picker = new TimePickerDialog(nullptr, QTime(9, 30), QString());
        // click() runs the connected slots before it returns, so the picker has already moved on
        // to the minutes when it is handed over. The time stays 9:30, as in the picture before.
        picker->findChild<QPushButton*>(QStringLiteral("timePickerMinute"))->click();
        return picker;
    });

    const QList<InstallationAppointment> list = appointments();
    // A copy of the gate under another order id keeps the crew and the hours, so the two
    // appointments overlap for the whole of 9:30 to 14:00 and the conflict text has something to
    // report.
    InstallationAppointment moved = list.first();
    moved.orderId = QStringLiteral("o-rail");
    moved.status = InstallationStatus::planned;
    render(QStringLiteral("installation-overlap"), [moved, list] {
        return buildInstallationQuestion(
            nullptr, QStringLiteral("installation-overlap"), QStringLiteral("Nakładające się terminy ekipy"),
            crewConflictText(moved, {list.first()}), QStringLiteral("Popraw termin"), QStringLiteral("Zapisz mimo to"));
    });
    render(QStringLiteral("installation-leave"), [] {
        return buildInstallationQuestion(nullptr, QStringLiteral("installation-leave"),
                                         QStringLiteral("Niezapisane zmiany"),
                                         QStringLiteral("Opuścić formularz bez zapisywania montażu?"),
                                         QStringLiteral("Wróć"), QStringLiteral("Opuść"));
    });
    render(QStringLiteral("installation-compare"), [list] {
        InstallationAppointment server = list.first();
        server.crew = QStringLiteral("Ekipa Tomka");
        // Adding 86400 seconds to both ends moves the server's version by one day, from 5 March
        // 9:30 to 6 March 9:30, and keeps its length of four and a half hours. Together with the
        // crew, the comparison has two kinds of difference to show.
        server.start = server.start.addSecs(86400);
        server.end = server.end.addSecs(86400);
        return buildInstallationQuestion(nullptr, QStringLiteral("installation-compare"),
                                         QStringLiteral("Porównaj montaż"),
                                         installationComparisonText(list.first(), server),
                                         QStringLiteral("Zachowaj lokalne"), QStringLiteral("Pobierz zapis serwera"));
    });
    render(QStringLiteral("installation-customer-picker"),
           [] { return buildInstallationCustomerPicker(nullptr, installationCustomers()); });
    render(QStringLiteral("installation-order"),
           [] { return buildInstallationOrderDialog(nullptr, installationOrders().first()); });
}

TEST_F(GalleryInstallations, Tiles)
{
    loadInstallations(appointments());
    // One factory serves both renders. It reads the store when it is called, not when it is
    // defined, so the second render picks up the rights loaded just before it.
    const auto tiles = [this] {
        auto* panel = new QWidget;
        auto* column = new QVBoxLayout(panel);
        column->addWidget(new OrderInstallationTile(*m_store, installationOrders()[0], panel));
        // The order id "o-new" matches none of the three appointments, which gives the tile of an
        // order that has no installation yet.
        const Order unscheduled =
            internalOrder(QStringLiteral("o-new"), QStringLiteral("PW/15/2026"), QStringLiteral("Zadaszenie tarasu"));
        column->addWidget(new OrderInstallationTile(*m_store, unscheduled, panel));
        // The stretch takes up the spare height, so the tiles stay at the top in their natural
        // size instead of being pulled apart.
        column->addStretch(1);
        return panel;
    };
    render(QStringLiteral("installation-tiles"), tiles);
    loadInstallations(appointments(), false, false);
    render(QStringLiteral("installation-tiles-no-edit"), tiles);
}

} // namespace
} // namespace tinctoria::test
