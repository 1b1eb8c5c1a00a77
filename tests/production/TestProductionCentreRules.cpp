// The production centre's rules without its screen: the areas and their selector, the page's action runner, the
// cards of "Ustawienia" with whether a maintenance plan is due, and the rows of the team's access dialog.

#include "support/RunTask.h"
#include "support/TestSupport.h"

#include "base/Errors.h"
#include "production/centre/ProductionAccessRows.h"
#include "production/centre/ProductionAreas.h"
#include "production/centre/ProductionCenterState.h"
#include "production/centre/SettingsCards.h"

#include <QCoroSignal>

namespace tinctoria::test {
namespace {

// Joining each area's number to its label lets one list comparison pin count, order, numbering and
// text together. The numbers start at -1, so a value is not an index into the list: "0 Plan pracy"
// stands second.
TEST(TestProductionCentreRules, TheSelectorOffersNineAreasAndTurnsIntoChipsAt680)
{
    QStringList labels;
    for (const ProductionArea& area : productionAreas())
        labels.append(QString::number(area.value) + QLatin1Char(' ') + area.label);
    EXPECT_EQ(labels, (QStringList{"-1 Pulpit i integracje", "0 Plan pracy", "1 Partie i QR", "2 Jakość",
                                   "3 Zmiany i przestoje", "4 Linie i stanowiska", "5 Analiza", "6 Portal klienta",
                                   "7 Ustawienia"}));
    // 679 and 680 are the two sides of the limit, which itself already counts as wide enough for
    // chips.
    EXPECT_FALSE(productionAreaSelectorUsesChips(679));
    EXPECT_TRUE(productionAreaSelectorUsesChips(680));
}

TEST(TestProductionCentreRules, ThePageOpensOnTheDashboardAndKeepsTheSearchInLowerCase)
{
    ProductionCenterState state(QDate(2026, 5, 4));
    EXPECT_EQ(state.selectedArea(), productionDashboardArea);
    EXPECT_EQ(state.selectedDay(), QDate(2026, 5, 4));
    // The text is lowered when it is set, so whatever is matched against batchSearch() with a
    // case-sensitive comparison has to be lowered too.
    state.setBatchSearch(QStringLiteral("KB1:ABC"));
    EXPECT_EQ(state.batchSearch(), QStringLiteral("kb1:abc"));
    // 12 lies outside the areas -1 to 7 and must not become the selection. The dashboard was
    // selected before the call as well, so the check does not tell an ignored value from one
    // replaced by the dashboard.
    state.setSelectedArea(12);
    EXPECT_EQ(state.selectedArea(), productionDashboardArea);
    state.setSelectedArea(productionSettingsArea);
    EXPECT_EQ(state.selectedArea(), productionSettingsArea);
}

// An action that waits for the test to let it go.
QCoro::Task<void> waitFor(QObject* release, int* runs)
{
    // Counted before the wait, so the counter shows that the action was entered even while it is
    // still suspended.
    ++*runs;
    // setObjectName emits this signal only when the name really changes, so the releasing test has
    // to set a name different from the current, empty one.
    co_await qCoro(release, &QObject::objectNameChanged);
}

TEST(TestProductionCentreRules, ASecondActionWhileOneRunsDoesNothing)
{
    ProductionCenterState state(QDate(2026, 5, 4));
    QObject release;
    int runs = 0;
    QCoro::Task<std::optional<QString>> first = state.runAction([&] { return waitFor(&release, &runs); });
    bool firstDone = false;
    std::optional<QString> firstResult;
    // A coroutine lambda keeps its captures in the lambda object, not in the coroutine frame. The
    // lambda is therefore a named local that outlives the wait; called as a temporary, it would
    // leave the resumed body with dangling references.
    auto watch = [&]() -> QCoro::Task<void> {
        firstResult = co_await std::move(first);
        firstDone = true;
    };
    QCoro::Task<void> watching = watch();
    // The first action must be seen running before the second is tried, or the second could be the
    // one that gets to run.
    ASSERT_TRUE(waitUntil([&] { return state.busy(); }));

    int secondRuns = 0;
    // runTask returns here although the first action is still suspended, so the second call is
    // turned away and not queued. A queued one would wait for a release that comes only further
    // down.
    const std::optional<QString> second = runTask(state.runAction([&]() -> QCoro::Task<void> {
        ++secondRuns;
        co_return;
    }));
    // An empty result means "no message" and also follows a success, as the first action shows
    // below. Only secondRuns proves that the second body was not entered.
    EXPECT_FALSE(second.has_value());
    EXPECT_EQ(secondRuns, 0);
    // The refused call must leave the flag of the running action alone.
    EXPECT_TRUE(state.busy());

    release.setObjectName(QStringLiteral("go"));
    // firstDone is set after firstResult is assigned, so once this wait ends the result can be
    // read.
    ASSERT_TRUE(waitUntil([&] { return firstDone; }));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(firstResult.has_value());
    EXPECT_FALSE(state.busy());
}

TEST(TestProductionCentreRules, AFailedActionGivesOneSentence)
{
    // Format and state errors carry a sentence meant for the user and pass through unchanged. The
    // network error and the plain runtime error share one general sentence, so technical texts
    // such as "socket" or "x" do not reach the page.
    const struct {
        std::exception_ptr failure;
        QString message;
    } cases[] = {
        {std::make_exception_ptr(FormatError(QStringLiteral("Plik JSON musi mieć mniej niż 20 kB."))),
         QStringLiteral("Plik JSON musi mieć mniej niż 20 kB.")},
        {std::make_exception_ptr(StateError(QStringLiteral("Najpierw zsynchronizuj zmiany."))),
         QStringLiteral("Najpierw zsynchronizuj zmiany.")},
        {std::make_exception_ptr(NetworkError(NetworkErrorKind::Socket, QStringLiteral("socket"))),
         QStringLiteral("Operacja nie została zakończona. Sprawdź połączenie i synchronizację.")},
        {std::make_exception_ptr(std::runtime_error("x")),
         QStringLiteral("Operacja nie została zakończona. Sprawdź połączenie i synchronizację.")},
    };
    for (const auto& row : cases) {
        ProductionCenterState state(QDate(2026, 5, 4));
        // The exception pointer is copied into the lambda, and the co_return after the throw,
        // though not reached, is what makes the lambda a coroutine. Without it the exception would
        // leave the call itself instead of being stored in the returned task.
        const std::optional<QString> message = runTask(state.runAction([failure = row.failure]() -> QCoro::Task<void> {
            std::rethrow_exception(failure);
            co_return;
        }));
        EXPECT_EQ(message, row.message);
        // The flag must fall after a failure too, or the page would refuse every later action.
        EXPECT_FALSE(state.busy());
    }
}

ProductionRecord plan(Json data)
{
    return ProductionRecord(QStringLiteral("m-1"), QStringLiteral("maintenance"), data, 1, 1);
}

struct DueCase {
    const char* name;
    Json data;
    // The hours reached so far, compared with dueHours from the plan's data.
    double counter;
    const char* status;
};

TEST(TestProductionCentreRules, AMaintenancePlanIsDueByItsDayOrByTheCounter)
{
    const Instant now = *Instant::fromLocalFields(2026, 5, 10, 12, 0);
    // A filled completedAt wins over a day long past, while an empty one counts as not done. The
    // day and the counter work separately: 251 of 250 hours is due although the day is in
    // September, and 249 is not. With dueHours 0 the counter is ignored, even at 9999. A day that
    // cannot be read leaves the plan scheduled instead of failing.
    const DueCase cases[] = {
        {"Done", Json{{"completedAt", "2026-05-04T10:00:00.000"}, {"dueAt", "2026-01-01T00:00:00.000"}}, 0,
         "Wykonano: 04.05.2026"},
        {"CounterReached", Json{{"dueAt", "2026-09-01T00:00:00.000"}, {"dueHours", 250}, {"completedAt", ""}}, 251,
         "Przegląd do wykonania — sprawdź termin i ostatni licznik"},
        {"CounterShort", Json{{"dueAt", "2026-09-01T00:00:00.000"}, {"dueHours", 250}}, 249, "Zaplanowany przegląd"},
        {"DayPassed", Json{{"dueAt", "2026-05-09T08:00:00.000"}, {"dueHours", 0}}, 0,
         "Przegląd do wykonania — sprawdź termin i ostatni licznik"},
        {"DateOnlyIgnoresTheCounter", Json{{"dueAt", "2026-09-01T00:00:00.000"}, {"dueHours", 0}}, 9999,
         "Zaplanowany przegląd"},
        {"UnreadableDay", Json{{"dueAt", "wkrótce"}}, 0, "Zaplanowany przegląd"},
    };
    for (const DueCase& row : cases)
        EXPECT_EQ(maintenanceStatusText(plan(row.data), row.counter, now), QString::fromUtf8(row.status)) << row.name;
}

TEST(TestProductionCentreRules, TheCounterIsTheLatestReadingBeforeTheHandKeptOne)
{
    const ProductionRecord station(QStringLiteral("r-1"), QStringLiteral("resource"), Json{{"currentHours", 120}}, 1,
                                   1);
    // The "counter" entry is there to be passed over: the hours come from runtime_hours, and 251
    // wins over the station's own 120.
    const Json reading{{"line_id", "r-1"}, {"readings", {{"counter", 5}, {"runtime_hours", 251}}}};
    // The same number as text does not count as a reading, so the station's 120 is used.
    const Json textReading{{"line_id", "r-1"}, {"readings", {{"runtime_hours", "251"}}}};
    EXPECT_EQ(maintenanceCounterHours(reading, station), 251);
    EXPECT_EQ(maintenanceCounterHours(textReading, station), 120);
    EXPECT_EQ(maintenanceCounterHours(std::nullopt, station), 120);
    EXPECT_EQ(maintenanceCounterHours(std::nullopt, std::nullopt), 0);
}

TEST(TestProductionCentreRules, SettingsCardsSpellTheirFields)
{
    const ProductionRecord recipe(QStringLiteral("p-1"), QStringLiteral("recipe"),
                                  Json{{"name", "Czarny mat"},
                                       {"color", "9005"},
                                       {"version", "2"},
                                       {"instructions", "190 °C, 12 min"},
                                       {"approvedBy", "Anna"}},
                                  1, 1);
    const CentreCardText recipeText = recipeCardText(recipe);
    EXPECT_EQ(recipeText.title, QStringLiteral("Czarny mat • wersja 2"));
    EXPECT_EQ(recipeText.body, QStringLiteral("RAL 9005 • zatwierdził: Anna\n190 °C, 12 min"));

    const Instant now = *Instant::fromLocalFields(2026, 5, 1);
    // The counter 10 is below 250 and 1 May is before the due day, hence the scheduled status. The
    // whole number 250 is still printed with one decimal.
    const CentreCardText planText = maintenanceCardText(plan(Json{{"name", "Wymiana filtrów"},
                                                                  {"dueAt", "2026-06-01T08:00:00.000"},
                                                                  {"dueHours", 250},
                                                                  {"notes", "Filtry w magazynie"}}),
                                                        QStringLiteral("Kabina 1"), 10, now);
    EXPECT_EQ(planText.title, QStringLiteral("Wymiana filtrów"));
    EXPECT_EQ(planText.body,
              QStringLiteral("Kabina 1 • termin 01.06.2026 • próg 250.0 h\nZaplanowany przegląd\nFiltry w magazynie"));
    // Missing values keep their places: the empty station name leaves the leading separator, the
    // missing day becomes a dash, the missing limit 0.0, and the missing notes leave an empty last
    // line.
    EXPECT_EQ(maintenanceCardText(plan(Json{{"name", "X"}}), QString(), 0, now).body,
              QStringLiteral(" • termin — • próg 0.0 h\nZaplanowany przegląd\n"));
}

TEST(TestProductionCentreRules, TheAccessDialogListsTheTeamButTheOwner)
{
    // The null display name makes the viewer's row fall back to the role, "manager". Celina has no
    // grant, like the owner, yet stays in the list, so it is the role that removes the owner.
    const QList<Json> members = {
        Json{{"user_id", "u-owner"}, {"display_name", "Anna"}, {"role", "owner"}},
        Json{{"user_id", "u-editor"}, {"display_name", "Bartek"}, {"role", "worker"}},
        Json{{"user_id", "u-viewer"}, {"display_name", nullptr}, {"role", "manager"}},
        Json{{"user_id", "u-none"}, {"display_name", "Celina"}, {"role", "worker"}},
    };
    // A grant gives at least reading, and can_edit raises it to editing; a member without one gets
    // none. The rows keep the order of the members.
    const QList<Json> granted = {Json{{"company_id", "c"}, {"user_id", "u-editor"}, {"can_edit", true}},
                                 Json{{"company_id", "c"}, {"user_id", "u-viewer"}, {"can_edit", false}}};
    EXPECT_EQ(productionAccessRows(members, granted),
              (QList<ProductionAccessRow>{
                  {QStringLiteral("u-editor"), QStringLiteral("Bartek"), ProductionAccessLevel::edit},
                  {QStringLiteral("u-viewer"), QStringLiteral("manager"), ProductionAccessLevel::read},
                  {QStringLiteral("u-none"), QStringLiteral("Celina"), ProductionAccessLevel::none}}));
    EXPECT_EQ(productionAccessLevelLabel(ProductionAccessLevel::read), QStringLiteral("Podgląd"));
    EXPECT_EQ(productionAccessLevelLabel(ProductionAccessLevel::edit), QStringLiteral("Podgląd i edycja"));
}

} // namespace
} // namespace tinctoria::test
