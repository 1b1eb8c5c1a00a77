// The installation screens against the local backend: a member with own production schedules an installation from
// the "Montaże" page and moves it from its card while another device changed it; the conflict is resolved through
// the comparison with the server's copy, and both devices end with the server's appointment.

#include "support/InstallationFixtures.h"
#include "support/InstallationServerRows.h"
#include "support/LocalZone.h"
#include "support/TwoSidedStoreTest.h"
#include "support/WidgetDriving.h"

#include "base/Clock.h"
#include "base/StartDetached.h"
#include "production/ui/InstallationsScreen.h"
#include "store/InstallationStore.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tinctoria::test {
namespace {

class TestBackendInstallationScreens : public TwoSidedStoreTest {
protected:
    void SetUp() override
    {
        TwoSidedStoreTest::SetUp();
        Clock::setFixed(localTime(2026, 3, 5, 12));
        m_orderId = newId();
        server().sql(QStringLiteral("insert into public.orders (id, company_id, order_number, is_internal) "
                                    "values ($1::uuid, $2::uuid, 'PW/7/2026', true)"),
                     {utf8(m_orderId), utf8(m_companyId)});
    }

    void TearDown() override
    {
        closeOpenDialogs();
        Clock::setFixed(std::nullopt);
        TwoSidedStoreTest::TearDown();
    }

    QList<InstallationAppointment> serverAppointments() const
    {
        return serverInstallationAppointments(server(), m_companyId);
    }

    // The editor's save, pressed once its form is filled, and the notice the page shows after it.
    static QString saveEditor(QDialog* editor, InstallationsScreen& screen)
    {
        press(editor, "save-installation");
        waitUntil([&] { return !snackText(screen).isEmpty(); }, std::chrono::seconds(30));
        return snackText(screen);
    }

    LocalZone m_zone;
    QString m_orderId;
};

TEST_F(TestBackendInstallationScreens, ScheduledFromTheListMovedAgainstAnotherDeviceAndResolvedByComparison)
{
    const Person fitter = createPerson(QStringLiteral("monter"));
    addMember(m_companyId, fitter, QStringLiteral("worker"),
              Json{{"can_manage_internal_production", true}, {"can_edit_orders", true}});
    AppStore& owner = openDevice(m_owner, QStringLiteral("owner.json"));
    AppStore& other = openDevice(fitter, QStringLiteral("fitter.json"));
    InstallationsScreen screen(owner, {});
    screen.resize(1100, 800);
    screen.show();

    // A new installation, online: saved and sent at once.
    press(&screen, "new-installation");
    QDialog* editor = waitForDialog("installation-editor");
    ASSERT_NE(editor, nullptr);
    auto* order = control<QComboBox>(editor, "installation-order");
    order->setCurrentIndex(order->findData(m_orderId));
    Q_EMIT order->activated(order->currentIndex());
    typeInto(control<QLineEdit>(editor, "installation-customer"), QStringLiteral("Piotr Nowak"));
    control<QPlainTextEdit>(editor, "installation-address")->setPlainText(QStringLiteral("ul. Leśna 4, Piaseczno"));
    typeInto(control<QLineEdit>(editor, "installation-crew"), QStringLiteral("Ekipa Marka"));
    EXPECT_EQ(saveEditor(editor, screen), QStringLiteral("Montaż zapisany."));
    ASSERT_EQ(serverAppointments().size(), 1);
    EXPECT_EQ(serverAppointments()[0].revision, 1);
    EXPECT_EQ(serverAppointments()[0].crew, QStringLiteral("Ekipa Marka"));
    syncOnce(other);
    ASSERT_EQ(other.installationsWorkspace().records(), serverAppointments());

    // The other device moves it first; the owner's move from the card then meets a newer server copy.
    InstallationAppointment moved = *other.installationsWorkspace().appointmentForOrder(m_orderId);
    moved.crew = QStringLiteral("Ekipa Jana");
    runTask(other.installationsWorkspace().saveAppointment(moved));
    ASSERT_EQ(serverAppointments()[0].revision, 2);
    waitUntil([&] { return snackText(screen).isEmpty(); }, std::chrono::seconds(10));
    press(&screen, "installation-edit");
    editor = waitForDialog("installation-editor");
    ASSERT_NE(editor, nullptr);
    typeInto(control<QLineEdit>(editor, "installation-crew"), QStringLiteral("Ekipa właściciela"));
    EXPECT_EQ(saveEditor(editor, screen),
              QStringLiteral("Montaż zapisano na tym urządzeniu. Oczekuje na synchronizację."));
    InstallationStore& installations = owner.installationsWorkspace();
    EXPECT_EQ(installations.syncMessage(), InstallationStore::conflictMessage);
    EXPECT_EQ(control<QLabel>(&screen, "installations-sync-message")->text(),
              QStringLiteral("Ten montaż zmieniono na innym urządzeniu. Zachowano Twoją wersję lokalną. Porównaj ją "
                             "z zapisem serwera."));
    EXPECT_EQ(installations.appointmentForOrder(m_orderId)->crew, QStringLiteral("Ekipa właściciela"));

    // "Porównaj z serwerem" shows both copies; "Pobierz zapis serwera" takes the server's.
    ASSERT_TRUE(waitUntil([&] { return control<QPushButton>(&screen, "installation-compare") != nullptr; }));
    press(&screen, "installation-compare");
    QDialog* comparison = waitForDialog("installation-compare", std::chrono::seconds(20));
    ASSERT_NE(comparison, nullptr);
    const QString shown = control<QLabel>(comparison, "installation-compare-text")->text();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Na tym urządzeniu:\nPiotr Nowak"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Ekipa właściciela"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Na serwerze:\nPiotr Nowak"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Ekipa Jana"))) << shown.toStdString();
    press(comparison, "installation-compare-confirm");
    // The take-over ends by clearing the message, after its save of the data file.
    ASSERT_TRUE(waitUntil([&] { return !installations.hasPendingFor(m_orderId) && !installations.syncMessage(); },
                          std::chrono::seconds(20)));
    EXPECT_TRUE(waitUntil([&] { return control<QLabel>(&screen, "installations-sync-message")->isHidden(); }));
    EXPECT_EQ(installations.appointmentForOrder(m_orderId)->crew, QStringLiteral("Ekipa Jana"));
    EXPECT_EQ(installations.records(), serverAppointments());
    syncOnce(other);
    EXPECT_EQ(other.installationsWorkspace().records(), serverAppointments());
}

} // namespace
} // namespace tinctoria::test
