// The installation screens offscreen: the list's filters and rights, the editor's pickers, leave guard, overlap
// warning and offline save, and the tile on an own-production order's card.

#include "support/InstallationWorkshop.h"
#include "support/LocalZone.h"
#include "support/StoreFixture.h"
#include "support/WidgetDriving.h"

#include "base/Clock.h"
#include "base/StartDetached.h"
#include "invoices/ui/DatePickerDialog.h"
#include "production/ui/ClockDial.h"
#include "production/ui/InstallationCard.h"
#include "production/ui/InstallationEditorScreen.h"
#include "production/ui/InstallationsScreen.h"
#include "production/ui/OrderInstallationTile.h"
#include "production/ui/TimePickerDialog.h"
#include "store/InstallationStore.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace tinctoria::test {
namespace {

// Presses and lets go the dial at a value's place, as a finger would.
void tapDial(ClockDial* dial, int value)
{
    // The point comes from the dial itself, so a value's place depends on the mode the dial is in
    // when this runs: 10 is looked up on the hours face, 30 on the minutes face. Both events go
    // through sendEvent, which delivers them before it returns. The release carries NoButton as
    // its held buttons, as Qt reports a button that has just been let go.
    const QPointF at = dial->pointFor(value);
    QMouseEvent pressEvent(QEvent::MouseButtonPress, at, dial->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                           Qt::NoModifier);
    QApplication::sendEvent(dial, &pressEvent);
    QMouseEvent releaseEvent(QEvent::MouseButtonRelease, at, dial->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                             Qt::NoModifier);
    QApplication::sendEvent(dial, &releaseEvent);
    processPendingEvents();
}

// Fixture for the installation screens, with the clock held at noon on 5 March 2026. The dates in
// the tests are chosen around that moment: 4 March is past, 6 March is tomorrow, 9 March is later.
// A test calls load() first and then builds its screen on *m_store.
class TestInstallationScreens : public AppStoreFixture {
protected:
    void SetUp() override
    {
        AppStoreFixture::SetUp();
        // A fixed moment keeps "today" and "overdue" the same on whatever day the tests run. It is
        // set after the base SetUp and given back in TearDown.
        Clock::setFixed(localTime(2026, 3, 5, 12));
    }

    void TearDown() override
    {
        // Dialogs go first, because an editor still open works on the store that the base fixture
        // is about to take down.
        closeOpenDialogs();
        // The clock is static, so a fixed time left here would leak into the tests that follow in
        // the same process.
        Clock::setFixed(std::nullopt);
        AppStoreFixture::TearDown();
    }

    // Writes the workshop's data, loads it into the store, signs in and lets queued events run.
    // The write must come before loadLocalData, which would otherwise not see these appointments.
    // The two flags set the signed-in person's rights; by default it is an owner who may edit
    // orders.
    void load(const QList<InstallationAppointment>& appointments, bool owner = true, bool editOrders = true)
    {
        writeData(installationWorkshopData(appointments, owner, editOrders));
        runTask(m_store->loadLocalData());
        signIn(*m_store);
        processPendingEvents();
    }

    // Gives the order ids of the cards on show, taken from their object names:
    // "installation-card-o-gate" loses its first 18 characters and becomes "o-gate". The ids are
    // sorted, so a comparison says which cards there are and nothing about their order on the
    // screen.
    static QStringList cardOrders(QWidget& screen)
    {
        QStringList ids;
        for (QWidget* card : screen.findChildren<QWidget*>()) {
            // isHidden asks about the card's own flag, so this also works for a screen that was
            // not shown, where isVisible would be false for every card.
            if (card->objectName().startsWith(QStringLiteral("installation-card-")) && !card->isHidden())
                ids.append(card->objectName().mid(18));
        }
        ids.sort();
        return ids;
    }

    // As a member it is constructed before SetUp asks for a local time and lives until after
    // TearDown.
    LocalZone m_zone;
};

TEST_F(TestInstallationScreens, TodayListsTheNightInstallationAndCountsIgnoreTheFilters)
{
    // The gate's work runs from 22:00 yesterday to 06:00 today, so it touches today though it
    // began the day before. The fence's ends at 23:59 yesterday and just misses it.
    load({appointmentAt(QStringLiteral("o-gate"), localTime(2026, 3, 4, 22), localTime(2026, 3, 5, 6)),
          appointmentAt(QStringLiteral("o-fence"), localTime(2026, 3, 4, 20), localTime(2026, 3, 4, 23, 59)),
          appointmentAt(QStringLiteral("o-rail"), localTime(2026, 3, 9, 8), localTime(2026, 3, 9, 12))});
    InstallationsScreen screen(*m_store, {});
    screen.resize(1100, 800);
    processPendingEvents();
    EXPECT_EQ(cardOrders(screen), (QStringList{"o-fence", "o-gate", "o-rail"}));

    press(&screen, "installation-filter-today");
    EXPECT_EQ(cardOrders(screen), QStringList{"o-gate"});
    // One card passes the filter, but the other two counts cover the whole list: three to do, and
    // two overdue because the gate ended at 06:00 and the fence yesterday, both before the fixed
    // noon.
    EXPECT_EQ(control<QLabel>(&screen, "installations-summary")->text(),
              QStringLiteral("Wyniki: 1 · do wykonania: 3 · po terminie: 2"));

    // A second press lets the filter go. Left on, it would hide the railing of 9 March from the
    // search below.
    press(&screen, "installation-filter-today");
    // The railing's order is PW/14/2026, so this also checks that the search ignores letter case
    // and takes part of a number.
    typeInto(control<QLineEdit>(&screen, "installation-search"), QStringLiteral("pw/14"));
    EXPECT_EQ(cardOrders(screen), QStringList{"o-rail"});
    typeInto(control<QLineEdit>(&screen, "installation-search"), QStringLiteral("nic takiego"));
    EXPECT_EQ(control<QLabel>(&screen, "installations-empty")->text(),
              QStringLiteral("Brak montaży dla tych filtrów."));
    // The screen is not shown in this test, so visibility is asked relative to it; isVisible would
    // be false whatever the label's state.
    EXPECT_TRUE(control<QLabel>(&screen, "installations-empty")->isVisibleTo(&screen));
}

TEST_F(TestInstallationScreens, ASearchRefillsTheCardsInViewWithTheFoundAppointments)
{
    load({appointmentAt(QStringLiteral("o-gate"), localTime(2026, 3, 6, 8), localTime(2026, 3, 6, 10),
                        QStringLiteral("Ekipa A")),
          appointmentAt(QStringLiteral("o-fence"), localTime(2026, 3, 7, 8), localTime(2026, 3, 7, 10)),
          appointmentAt(QStringLiteral("o-rail"), localTime(2026, 3, 9, 8), localTime(2026, 3, 9, 12),
                        QStringLiteral("Ekipa B"))});
    InstallationsScreen screen(*m_store, {});
    screen.resize(1100, 800);
    screen.show();
    processPendingEvents();
    // The pointers are kept to compare later. Equal lists mean the very same widgets in the same
    // child order, which equal texts alone would not prove.
    const QList<InstallationCard*> made = screen.findChildren<InstallationCard*>();
    ASSERT_EQ(made.size(), 3);
    // Returns the last card in view, or null if there is none. It names a definite card only when
    // the search has left exactly one.
    const auto shownCard = [&] {
        InstallationCard* shown = nullptr;
        for (InstallationCard* card : screen.findChildren<InstallationCard*>()) {
            if (card->isVisibleTo(&screen))
                shown = card;
        }
        return shown;
    };

    typeInto(control<QLineEdit>(&screen, "installation-search"), QStringLiteral("ekipa b"));
    EXPECT_EQ(cardOrders(screen), QStringList{"o-rail"});
    InstallationCard* rail = shownCard();
    ASSERT_NE(rail, nullptr);
    EXPECT_EQ(screen.findChildren<InstallationCard*>(), made) << "no card is made or deleted for a keystroke";
    // The card in the first place showed the gate (painted, with its crew); now every line is the railing's.
    EXPECT_EQ(rail->appointment().orderId, QStringLiteral("o-rail"));
    EXPECT_EQ(rail->lineText(QStringLiteral("installation-customer")), rail->appointment().customerName);
    EXPECT_EQ(rail->lineText(QStringLiteral("installation-time")), rail->appointment().timeRangeText());
    EXPECT_EQ(rail->lineText(QStringLiteral("installation-crew")), QStringLiteral("Ekipa: Ekipa B"));
    // The expected status is read from the third workshop order, the railing's, so the line is
    // checked against the order itself and not against a copied text.
    EXPECT_EQ(rail->lineText(QStringLiteral("installation-production")),
              QStringLiteral("Produkcja: ") + label(installationOrders().at(2).status));
    EXPECT_TRUE(rail->lineText(QStringLiteral("installation-production-warning")).has_value());
    EXPECT_EQ(rail->order()->number, QStringLiteral("PW/14/2026"));

    // Going from the railing to the gate tests the other direction: the warning line that was
    // there for the railing has to go, not just change its words.
    typeInto(control<QLineEdit>(&screen, "installation-search"), QStringLiteral("ekipa a"));
    InstallationCard* gate = shownCard();
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->appointment().orderId, QStringLiteral("o-gate"));
    // lineText gives an optional, and no value means that the card has no such line, which differs
    // from a line with empty text.
    EXPECT_FALSE(gate->lineText(QStringLiteral("installation-production-warning")).has_value())
        << "the gate is painted";
    EXPECT_EQ(gate->lineText(QStringLiteral("installation-crew")), QStringLiteral("Ekipa: Ekipa A"));

    // Emptying the search brings back all three cards, again with the widgets made at the start.
    typeInto(control<QLineEdit>(&screen, "installation-search"), QString());
    EXPECT_EQ(cardOrders(screen), (QStringList{"o-fence", "o-gate", "o-rail"}));
    EXPECT_EQ(screen.findChildren<InstallationCard*>(), made);
    // A card leaves out the lines that do not apply: the fence has no phone, crew or notes.
    auto* fence = screen.findChild<InstallationCard*>(QStringLiteral("installation-card-o-fence"));
    ASSERT_NE(fence, nullptr);
    // The crew line stays on a card without a crew and says that none is assigned yet; the phone
    // and notes lines are the ones left out.
    EXPECT_EQ(fence->lineText(QStringLiteral("installation-crew")), QStringLiteral("Ekipa: jeszcze nieprzypisana"));
    EXPECT_FALSE(fence->lineText(QStringLiteral("installation-phone")).has_value());
    EXPECT_FALSE(fence->lineText(QStringLiteral("installation-notes")).has_value());
    EXPECT_EQ(fence->lineText(QStringLiteral("installation-order")),
              QStringLiteral("PW/13/2026 · Przęsła ogrodzenia · 8 szt."));
}

TEST_F(TestInstallationScreens, AMemberWithoutEditSeesTheListWithoutEditingAndADisabledTile)
{
    // The two false flags make a member who is no owner and may not edit orders. The start at
    // 09:30 and the status are what the tile's text is built from below.
    load({appointmentAt(QStringLiteral("o-gate"), localTime(2026, 3, 5, 9, 30), localTime(2026, 3, 5, 12), {},
                        InstallationStatus::inProgress)},
         false, false);
    // Both rights are asserted first, so that the test stands for reading without editing. With
    // access missing too, it would check the refusal instead.
    ASSERT_TRUE(m_store->canAccessInternalProduction());
    ASSERT_FALSE(m_store->canEditInternalProduction());
    InstallationsScreen screen(*m_store, {});
    processPendingEvents();
    EXPECT_EQ(cardOrders(screen), QStringList{"o-gate"});
    // Editing and comparing are absent altogether, as control finds no such button, while the
    // button for a new installation is there but disabled.
    EXPECT_EQ(control<QPushButton>(&screen, "installation-edit"), nullptr);
    EXPECT_EQ(control<QPushButton>(&screen, "installation-compare"), nullptr);
    EXPECT_FALSE(control<QPushButton>(&screen, "new-installation")->isEnabled());

    OrderInstallationTile tile(*m_store, installationOrders().first());
    EXPECT_EQ(tile.button()->text(), QStringLiteral("Montaż: 05.03 09:30 · W trakcie"));
    EXPECT_FALSE(tile.button()->isEnabled());
    // For the last workshop order the tile hides itself, so the code that places it need not ask
    // first.
    OrderInstallationTile customerTile(*m_store, installationOrders().last());
    EXPECT_TRUE(customerTile.isHidden());
}

TEST_F(TestInstallationScreens, WithoutOwnProductionOnlyTheRefusalShows)
{
    Json data = installationWorkshopData({}, false, true);
    // load() offers no flag for this right, so the data is changed by hand. It must happen before
    // writeData, since the store reads what was written.
    data["canManageInternalProduction"] = false;
    writeData(data);
    runTask(m_store->loadLocalData());
    InstallationsScreen screen(*m_store, {});
    EXPECT_FALSE(control<QLabel>(&screen, "installations-no-access")->isHidden());
    EXPECT_EQ(control<QLabel>(&screen, "installations-no-access")->text(), QStringLiteral("Brak dostępu do montażów."));
    // Either form of hiding will do: the button's own flag, or a hidden parent, which isHidden
    // does not report but isVisibleTo does.
    EXPECT_TRUE(control<QWidget>(&screen, "new-installation")->isHidden()
                || !control<QWidget>(&screen, "new-installation")->isVisibleTo(&screen));
}

TEST_F(TestInstallationScreens, PickingANewStartMovesTheEndByAsMuch)
{
    // The appointment lasts three hours, 08:00 to 11:00. Moving the start to 10:30 is a shift of
    // two and a half hours, so the end must become 13:30 and the length stay three hours.
    InstallationAppointment stored =
        appointmentAt(QStringLiteral("o-gate"), localTime(2026, 3, 6, 8), localTime(2026, 3, 6, 11));
    load({stored});
    InstallationEditorScreen editor(*m_store, installationOrders().first());
    editor.show();
    EXPECT_EQ(control<QPushButton>(&editor, "installation-start")->text(),
              QStringLiteral("Początek: 06.03.2026 08:00"));

    press(&editor, "installation-start");
    QDialog* dayPicker = waitForDialog("datePicker");
    ASSERT_NE(dayPicker, nullptr);
    // Confirming the day untouched keeps 6 March, so the change below comes from the time alone.
    // The time picker opens only after this.
    press(dayPicker, "datePickerConfirm");
    auto* timePicker = qobject_cast<TimePickerDialog*>(waitForDialog("timePicker"));
    ASSERT_NE(timePicker, nullptr);
    EXPECT_EQ(timePicker->selectedTime(), QTime(8, 0));
    tapDial(timePicker->dial(), 10);
    EXPECT_EQ(timePicker->dial()->mode(), ClockDial::Mode::minutes) << "an hour chosen moves on to the minutes";
    // This tap needs the dial already on the minutes, because tapDial asks the dial for the place
    // of 30.
    tapDial(timePicker->dial(), 30);
    press(timePicker, "timePickerConfirm");
    // The editor takes the new time after the picker has closed, some events later, so the form is
    // read only once it reports a change.
    waitUntil([&] { return editor.isChanged(); });

    EXPECT_EQ(editor.form().start, localTime(2026, 3, 6, 10, 30));
    EXPECT_EQ(editor.form().end, localTime(2026, 3, 6, 13, 30));
    EXPECT_EQ(control<QPushButton>(&editor, "installation-end")->text(), QStringLiteral("Koniec: 06.03.2026 13:30"));
}

TEST_F(TestInstallationScreens, BackAfterOneLetterAsksAndWracaStaysOnTheForm)
{
    load({});
    InstallationEditorScreen editor(*m_store, installationOrders().first());
    editor.show();
    processPendingEvents();
    editor.reject();
    processPendingEvents();
    EXPECT_FALSE(editor.isVisible()) << "nothing changed: leaves at once";

    InstallationEditorScreen typed(*m_store, installationOrders().first());
    typed.show();
    QLineEdit* crew = control<QLineEdit>(&typed, "installation-crew");
    crew->setFocus();
    // A real key press goes through the field's own input handling, so the leave guard sees a
    // user's edit, here a single letter.
    QTest::keyClick(crew, Qt::Key_A);
    typed.reject();
    QDialog* question = waitForDialog("installation-leave");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(control<QLabel>(question, "installation-leave-text")->text(),
              QStringLiteral("Opuścić formularz bez zapisywania montażu?"));
    press(question, "installation-leave-cancel");
    processPendingEvents();
    EXPECT_TRUE(typed.isVisible());

    // Staying must not switch the guard off: the second attempt has to ask again. The question is
    // looked up anew, as the first dialog has been answered.
    typed.reject();
    question = waitForDialog("installation-leave");
    ASSERT_NE(question, nullptr);
    press(question, "installation-leave-confirm");
    waitUntil([&] { return !typed.isVisible(); });
    EXPECT_FALSE(typed.isVisible());
    // Leaving with a confirmed yes throws the typed letter away, and the store holds no
    // appointment.
    EXPECT_TRUE(m_store->installationsWorkspace().records().isEmpty());
}

TEST_F(TestInstallationScreens, SavingOfflineClosesWithTheWaitingNoticeAfterTheOverlapQuestion)
{
    load({appointmentAt(QStringLiteral("o-fence"), localTime(2026, 3, 6, 9), localTime(2026, 3, 6, 12),
                        QStringLiteral("Ekipa A"))});
    InstallationsScreen screen(*m_store, {});
    screen.resize(1100, 800);
    screen.show();
    // The editor's task is started detached, so the test can go on and drive the editor it opens.
    // Without an order given, the choice of order is left to the form.
    startDetached(openInstallationEditor(&screen, *m_store, std::nullopt), &screen);
    auto* editor = qobject_cast<InstallationEditorScreen*>(waitForDialog("installation-editor"));
    ASSERT_NE(editor, nullptr);

    // Saving the untouched form puts an error at the order and at the customer, and the editor
    // stays open for the steps below.
    press(editor, "save-installation");
    EXPECT_EQ(control<QLabel>(editor, "installation-order-error")->text(), QStringLiteral("Wybierz zlecenie."));
    EXPECT_EQ(control<QLabel>(editor, "installation-customer-error")->text(), QStringLiteral("Uzupełnij to pole."));

    auto* order = control<QComboBox>(editor, "installation-order");
    order->setCurrentIndex(order->findData(QStringLiteral("o-gate")));
    // setCurrentIndex does not send activated, which Qt keeps for a choice made by the user, so it
    // is sent by hand for the editor to react as it would to a click.
    Q_EMIT order->activated(order->currentIndex());
    typeInto(control<QLineEdit>(editor, "installation-customer"), QStringLiteral("Piotr Nowak"));
    control<QPlainTextEdit>(editor, "installation-address")->setPlainText(QStringLiteral("ul. Leśna 4"));
    // The stored crew is "Ekipa A". Lower case and outer spaces here check that the overlap search
    // treats both as one crew.
    typeInto(control<QLineEdit>(editor, "installation-crew"), QStringLiteral(" ekipa a "));
    // Tomorrow 08:00–10:00 collides with the fence at 09:00–12:00.
    press(editor, "save-installation");
    QDialog* overlap = waitForDialog("installation-overlap");
    ASSERT_NE(overlap, nullptr);
    EXPECT_TRUE(
        control<QLabel>(overlap, "installation-overlap-text")->text().startsWith(QStringLiteral("Ekipa „ekipa a” ma")));
    press(overlap, "installation-overlap-cancel");
    // The save is still under way while the question is open. Waiting for it to end makes sure
    // that the count below is taken after the refusal was handled.
    waitUntil([&] { return !editor->isSaving(); });
    EXPECT_TRUE(m_store->installationsWorkspace().records().size() == 1) << "nothing stored";

    press(editor, "save-installation");
    overlap = waitForDialog("installation-overlap");
    ASSERT_NE(overlap, nullptr);
    press(overlap, "installation-overlap-confirm");
    waitUntil([&] { return !snackText(screen).isEmpty(); }, std::chrono::seconds(20));
    EXPECT_EQ(snackText(screen), QStringLiteral("Montaż zapisano na tym urządzeniu. Oczekuje na synchronizację."));
    InstallationStore& installations = m_store->installationsWorkspace();
    // Asserted before the optional is dereferenced below.
    ASSERT_TRUE(installations.appointmentForOrder(QStringLiteral("o-gate")).has_value());
    // The outer spaces are gone but the letters stay as typed; the crew is not changed to the
    // spelling of the other appointment.
    EXPECT_EQ(installations.appointmentForOrder(QStringLiteral("o-gate"))->crew, QStringLiteral("ekipa a"));
    EXPECT_TRUE(installations.hasPendingFor(QStringLiteral("o-gate")));
    // The failed sync attempt redraws the list; a layout shows its new cards one event later.
    waitUntil([&] { return cardOrders(screen).size() == 2; });
    EXPECT_EQ(cardOrders(screen), (QStringList{"o-fence", "o-gate"}));
    EXPECT_EQ(control<QLabel>(&screen, "installations-pending")->text(),
              QStringLiteral("Na tym urządzeniu: 1 zmian oczekuje na synchronizację."));
    // Read from the written data and not from the store's memory: one change waits to be sent, so
    // it would survive a restart.
    EXPECT_EQ(readData()["installationsWorkspace"]["outbox"].size(), 1u);
}

TEST_F(TestInstallationScreens, TheTileOpensTheEditorForItsOrder)
{
    load({});
    OrderInstallationTile tile(*m_store, installationOrders().first());
    tile.show();
    EXPECT_EQ(tile.button()->text(), QStringLiteral("Umów montaż"));
    EXPECT_TRUE(tile.button()->isEnabled());
    // The click leads to the same editor dialog as on the list, but with the tile's order already
    // filled in.
    tile.button()->click();
    auto* editor = qobject_cast<InstallationEditorScreen*>(waitForDialog("installation-editor"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->form().orderId, QStringLiteral("o-gate"));
    // The order is given by the tile, so the choice is locked; an editor opened from the list
    // without an order lets the user choose.
    EXPECT_FALSE(control<QComboBox>(editor, "installation-order")->isEnabled());
}

} // namespace
} // namespace tinctoria::test
