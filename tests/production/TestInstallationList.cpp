/*
 * Checks the list of installation appointments and the form that edits one, on plain values built
 * in the tests. The fixture sets up four appointments and a fixed noon; the list tests run them
 * through buildInstallationList() and read the rows shown, the counts and the texts made from the
 * view. The form tests start from startingAt(), change the form through applyPickedDateTime() or
 * prefill() and read its fields back. Times are local, so a LocalZone is held for as long as a
 * test computes with them.
 */
#include "support/InstallationFixtures.h"
#include "support/LocalZone.h"
#include "support/TestSupport.h"

#include "production/InstallationEditorForm.h"
#include "production/InstallationList.h"

namespace tinctoria::test {
namespace {

// Keeps the view's order, so comparing the result checks the order of the rows as well as their
// choice.
QStringList shownOrders(const InstallationListView& view)
{
    QStringList ids;
    for (const InstallationAppointment& appointment : view.shown)
        ids.append(appointment.orderId);
    return ids;
}

class TestInstallationList : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_orders = {internalOrder(QStringLiteral("night"), QStringLiteral("PW/7/2026"), QStringLiteral("Brama")),
                    internalOrder(QStringLiteral("ended"), QStringLiteral("PW/8/2026"), QStringLiteral("Furtka")),
                    internalOrder(QStringLiteral("later"), QStringLiteral("PW/9/2026"), QStringLiteral("Balustrada")),
                    internalOrder(QStringLiteral("done"), QStringLiteral("PW/10/2026"), QStringLiteral("Wiata"))};
        // Now: 5 March, 12:00. "night" runs from yesterday 22:00 to today 06:00, "ended" ended yesterday 23:59.
        m_visible = {
            appointmentAt(QStringLiteral("night"), localTime(2026, 3, 4, 22), localTime(2026, 3, 5, 6),
                          QStringLiteral("Ekipa Nocna")),
            appointmentAt(QStringLiteral("ended"), localTime(2026, 3, 4, 20), localTime(2026, 3, 4, 23, 59)),
            appointmentAt(QStringLiteral("later"), localTime(2026, 3, 9, 8), localTime(2026, 3, 9, 12),
                          QStringLiteral("Ekipa A"), InstallationStatus::inProgress),
            appointmentAt(QStringLiteral("done"), localTime(2026, 3, 1, 8), localTime(2026, 3, 1, 10), {},
                          InstallationStatus::done),
        };
        // The other three keep the customer that appointmentAt() fills in, Jan Kowalski, which the
        // search cases rely on.
        m_visible[2].customerName = QStringLiteral("Zofia Zając");
    }

    // The clock is fixed at noon on 5 March, so "today" and "overdue" do not depend on the day the
    // tests run.
    InstallationListView build(const InstallationListFilter& filter) const
    {
        return buildInstallationList(m_visible, ordersById(m_orders), filter, localTime(2026, 3, 5, 12));
    }

    LocalZone m_zone;
    QList<Order> m_orders;
    QList<InstallationAppointment> m_visible;
};

TEST_F(TestInstallationList, FiltersByKeyTodayAndSearchWhileTheCountsIgnoreThem)
{
    struct Row {
        const char* name;
        InstallationListFilter filter;
        QStringList shown;
    };
    const auto filter = [](const char* key, bool today = false, const char* search = "") {
        return InstallationListFilter{QString::fromUtf8(search), QString::fromLatin1(key), today};
    };
    // "active" leaves out the finished appointment, "all" takes it in, and a status's own key
    // picks that status alone. Today asks for an overlap with 5 March: 22:00 to 06:00 reaches into
    // it, 20:00 to 23:59 on the 4th does not. "kowalskiul." finds nothing because a blank
    // separates the customer from the address in the searched text.
    const Row rows[] = {
        {"active", filter("active"), {"night", "ended", "later"}},
        {"all", filter("all"), {"night", "ended", "later", "done"}},
        {"one status", filter("inProgress"), {"later"}},
        {"closed status", filter("done"), {"done"}},
        {"today: the night that ends this morning, not the evening that ended yesterday",
         filter("active", true),
         {"night"}},
        {"part of the order number, any case", filter("all", false, "pw/9"), {"later"}},
        {"item name", filter("all", false, "FURT"), {"ended"}},
        {"crew with blanks around", filter("all", false, "  ekipa nocna "), {"night"}},
        {"polish letters in any case", filter("all", false, "ZAJĄC"), {"later"}},
        // The texts are searched as one, joined by single spaces.
        {"across customer and address", filter("all", false, "kowalski UL. polna"), {"night", "ended", "done"}},
        {"across crew and order number", filter("all", false, "ekipa a pw/9"), {"later"}},
        {"no text ends where another begins", filter("all", false, "kowalskiul."), {}},
        {"nothing", filter("all", false, "xyz"), {}},
    };
    for (const Row& row : rows) {
        const InstallationListView view = build(row.filter);
        EXPECT_EQ(shownOrders(view), row.shown) << row.name;
        // The counts cover the whole list. Open are the three not done. Overdue are "night", over
        // since 06:00, and "ended"; "done" lies in the past too but is closed, and "later" is
        // still ahead.
        EXPECT_EQ(view.visible, 4) << row.name;
        EXPECT_EQ(view.open, 3) << row.name;
        EXPECT_EQ(view.overdue, 2) << row.name;
    }
    // The first number is that of the rows shown, so it follows the filter while the other two do
    // not.
    EXPECT_EQ(installationSummaryText(build(filter("active", true))),
              QStringLiteral("Wyniki: 1 · do wykonania: 3 · po terminie: 2"));
}

TEST_F(TestInstallationList, TheEmptyTextSaysWhetherAnythingIsScheduledAtAll)
{
    // This view has four appointments and shows none, so the text points to the filters; with no
    // appointments at all it asks to schedule one.
    InstallationListFilter none;
    none.search = QStringLiteral("xyz");
    EXPECT_EQ(installationEmptyText(build(none)), QStringLiteral("Brak montaży dla tych filtrów."));
    EXPECT_EQ(
        installationEmptyText(buildInstallationList({}, {}, {}, localTime(2026, 3, 5, 12))),
        QStringLiteral("Nie umówiono jeszcze montażu. Wybierz „Umów montaż” i wskaż zlecenie produkcji własnej."));
}

TEST(TestInstallationEditorForm, StartsTomorrowAtEightAndMovesTheEndWithTheStart)
{
    LocalZone zone;
    // The hour of opening, 17:45, plays no part: the start is eight o'clock on the next day and
    // the end two hours later.
    InstallationEditorForm form = InstallationEditorForm::startingAt(localTime(2026, 3, 4, 17, 45));
    EXPECT_EQ(form.start, localTime(2026, 3, 5, 8));
    EXPECT_EQ(form.end, localTime(2026, 3, 5, 10));

    form.start = localTime(2026, 3, 5, 8);
    form.end = localTime(2026, 3, 5, 11);
    // Moving the start keeps the length: 8:00 to 11:00 is three hours, so a start at 10:30 puts
    // the end at 13:30.
    form.applyPickedDateTime(true, QDate(2026, 3, 5), QTime(10, 30));
    EXPECT_EQ(form.start, localTime(2026, 3, 5, 10, 30));
    EXPECT_EQ(form.end, localTime(2026, 3, 5, 13, 30));

    form.start = localTime(2026, 3, 5, 10);
    form.end = localTime(2026, 3, 5, 12);
    form.applyPickedDateTime(true, QDate(2026, 3, 5), QTime(14, 0));
    EXPECT_EQ(form.end, localTime(2026, 3, 5, 16));
    // With false the end alone is set and the start stays, so the length changes from two hours to
    // one.
    form.applyPickedDateTime(false, QDate(2026, 3, 5), QTime(15, 0));
    EXPECT_EQ(form.start, localTime(2026, 3, 5, 14));
    EXPECT_EQ(form.end, localTime(2026, 3, 5, 15));
    // An end before the start is taken here; the validation refuses it at saving.
    form.applyPickedDateTime(false, QDate(2026, 3, 5), QTime(9, 0));
    EXPECT_EQ(form.end, localTime(2026, 3, 5, 9));
}

TEST(TestInstallationEditorForm, FillsFromTheAppointmentElseTheCustomerAndReplacesWhatWasTyped)
{
    LocalZone zone;
    const Order order = internalOrder(QStringLiteral("o1"));
    Customer customer;
    customer.name = QStringLiteral("Piotr Nowak");
    customer.address = QStringLiteral("ul. Leśna 4");
    customer.phone = QStringLiteral("601 202 303");

    InstallationEditorForm form = InstallationEditorForm::startingAt(localTime(2026, 3, 4, 9));
    // Typed before prefill() to show that it does not survive; the times do, as long as there is
    // no appointment to take them from.
    form.crew = QStringLiteral("wpisane wcześniej");
    form.prefill(order, std::nullopt, customer);
    EXPECT_EQ(form.orderId, QStringLiteral("o1"));
    EXPECT_EQ(form.revision, 0);
    EXPECT_EQ(form.customerName, customer.name);
    EXPECT_EQ(form.address, customer.address);
    EXPECT_EQ(form.phone, customer.phone);
    EXPECT_TRUE(form.crew.isEmpty());
    EXPECT_EQ(form.start, localTime(2026, 3, 5, 8)) << "the times stay";

    form.prefill(order, std::nullopt, std::nullopt);
    EXPECT_TRUE(form.customerName.isEmpty()) << "a member without customers gets empty fields";

    InstallationAppointment stored =
        appointmentAt(QStringLiteral("o1"), localTime(2026, 3, 9, 7), localTime(2026, 3, 9, 15),
                      QStringLiteral("Ekipa A"), InstallationStatus::inProgress);
    // Revision 4 and an empty phone differ from what the customer alone would give, so the checks
    // show which source the form used.
    stored.revision = 4;
    stored.phone.clear();
    form.prefill(order, stored, customer);
    EXPECT_EQ(form.revision, 4);
    EXPECT_EQ(form.customerName, stored.customerName);
    EXPECT_TRUE(form.phone.isEmpty()) << "the appointment's own empty phone wins over the customer's";
    EXPECT_EQ(form.status, InstallationStatus::inProgress);
    EXPECT_EQ(form.start, stored.start);
    // With the revision set, the appointment built from the form must equal the stored one, so a
    // field lost between prefill() and appointment() shows up here.
    EXPECT_EQ(form.appointment().withRevision(4), stored);
}

TEST(TestInstallationEditorForm, TextsOfTheDialogsAndTheTile)
{
    LocalZone zone;
    InstallationAppointment appointment =
        appointmentAt(QStringLiteral("o1"), localTime(2026, 3, 5, 9, 30), localTime(2026, 3, 5, 12),
                      QStringLiteral("Ekipa A"), InstallationStatus::inProgress);
    EXPECT_EQ(installationTileText(appointment), QStringLiteral("Montaż: 05.03 09:30 · W trakcie"));
    EXPECT_EQ(installationTileText(std::nullopt), QStringLiteral("Umów montaż"));

    InstallationAppointment other = appointment;
    other.orderId = QStringLiteral("o2");
    other.customerName = QStringLiteral("Zofia Zając");
    EXPECT_EQ(crewConflictText(appointment, {other}),
              QStringLiteral("Ekipa „Ekipa A” ma już montaż w tym czasie:\nZofia Zając · 05.03.2026 09:30 – 05.03.2026 "
                             "12:00\nZapisać mimo tego?"));
    // The list holds the appointment itself as well, which is no conflict with itself: the one
    // counted is o2.
    EXPECT_EQ(crewConflicts(appointment, {appointment, other}).size(), 1);

    // With no appointment on the server, its half of the text says so in words instead of listing
    // empty fields.
    const QString comparison = installationComparisonText(appointment, std::nullopt);
    EXPECT_TRUE(comparison.startsWith(QStringLiteral("Na tym urządzeniu:\nJan Kowalski\n")));
    EXPECT_TRUE(comparison.contains(QStringLiteral("\n\nNa serwerze:\nBrak zapisu\n\n")));
    EXPECT_TRUE(comparison.contains(QStringLiteral("W trakcie · Ekipa A")));
    EXPECT_TRUE(comparison.endsWith(
        QStringLiteral("Pobranie zapisu serwera zastąpi lokalne, niewysłane zmiany tego montażu.")));
}

} // namespace
} // namespace tinctoria::test
