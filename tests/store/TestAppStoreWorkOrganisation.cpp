// Work-organisation operations on a store whose server cannot be reached: who may call them, their checks in
// order, the queued payloads and what the store holds afterwards.

#include "support/OrdersFixture.h"

#include "base/Clock.h"
#include "base/Ids.h"
#include "store/AppStore.h"

namespace tinctoria::test {
namespace {

// Runs the store's work-organisation calls one after another against a fixed clock and compares
// three results of each: the returned text (std::nullopt means accepted), the last queued payload,
// and the data the store holds afterwards. A test loads a workshop as JSON, often through
// memberData() to pick the caller's role and rights, and then acts on it. Refusals are usually
// tested before successes, so an empty queue proves that a refused call queued nothing. The state
// carries over between calls within a test, so later expectations depend on the earlier ones;
// loading again starts the next part from fresh data.
const Instant now = *Instant::parseIso(u"2026-03-02T08:15:00.000Z");

// The helpers build values that pass the store's own checks, so a test changes just the one thing
// it wants refused.
class TestAppStoreWorkOrganisation : public OrdersFixture {
protected:
    void SetUp() override
    {
        // The fixture is set up first and the clock is fixed afterwards, so the test body runs at
        // the fixed instant and times such as assignedAt can be compared exactly.
        OrdersFixture::SetUp();
        Clock::setFixed(now);
    }
    // The fixed time is static state of Clock and would otherwise leak into the tests that run
    // later in the same process.
    void TearDown() override { Clock::setFixed(std::nullopt); }

    // The fixture's workshop seen by a member with the given role and rights.
    Json memberData(const char* role, const Json& rights = Json::object()) const
    {
        // The display name set here is the one the workspace tests expect back as updatedName, and
        // the user id the one they expect as the payload's principal.
        Json data = baseData();
        data["memberRole"] = role;
        data["memberUserId"] = "u-me";
        data["memberDisplayName"] = "Ola";
        // Each flag is written out, and one missing from rights becomes false, so nothing is
        // inherited from baseData(). This holds for the role "owner" too. The contains() test must
        // come first, because operator[] on a const Json must not be given a missing key.
        for (const char* flag : {"canViewStatistics", "canViewPrices", "canManageCustomers", "canManageInventory",
                                 "canEditOrders", "canManageInternalProduction", "canManageEmployees"})
            data[flag] = rights.contains(flag) && rights[flag].get<bool>();
        return data;
    }

    // A template the store accepts: saving it under a new id and a free name succeeds, so a
    // refusal comes from the id, name, items or role the test has changed.
    static OrderTemplate gateTemplate(const QString& id, const QString& name)
    {
        OrderTemplate value;
        value.id = id;
        value.name = name;
        OrderItem line;
        line.name = QStringLiteral("Brama");
        line.quantity = 1;
        line.areaM2 = 4;
        value.items = {line};
        value.topcoat = true;
        value.paintingMode = value.primerMode = value.clearcoatMode = QStringLiteral("m2");
        value.sandblastingMode = value.preparationMode = QStringLiteral("m2");
        value.dueDays = 7;
        return value;
    }

    // Two calls with the same id and microns give equal measurements, since the time comes from
    // the fixed clock. A different microns value under the same id makes the clash that the limit
    // test needs.
    static CoatingMeasurement measurement(const QString& id, double microns = 80)
    {
        CoatingMeasurement value;
        value.id = id;
        value.inspector = QStringLiteral("Ola");
        value.measuredAt = now.toLocal();
        value.points = {CoatingMeasurementPoint{QStringLiteral("Rama"), microns}};
        return value;
    }

    // Ala and Jan differ in the last flag, the access to internal production: Ala is refused for
    // an internal order because of it.
    static Json assignees()
    {
        return Json::array({OrderAssignee{QStringLiteral("u-ala"), QStringLiteral("Ala"), true, false}.toJson(),
                            OrderAssignee{QStringLiteral("u-jan"), QStringLiteral("Jan"), true, true}.toJson()});
    }
};

// The caller breaks two rules at once, being a worker and having no company. The owner text must
// win, and the right to edit orders does not help.
TEST_F(TestAppStoreWorkOrganisation, LayoutSettingsAreTheOwnersAndTheOwnerTextComesFirst)
{
    Json data = memberData("worker", Json{{"canEditOrders", true}});
    data.erase("companyId");
    load(data);
    EXPECT_EQ(runTask(m_store->saveMenuPreferences(MenuPreferences{})),
              QStringLiteral("Tylko właściciel może zmieniać menu lakierni."));
    EXPECT_EQ(runTask(m_store->saveOrderFormPreferences(OrderFormPreferences{})),
              QStringLiteral("Tylko właściciel może zmieniać wygląd zleceń."));
    EXPECT_TRUE(m_store->data().pendingOperations.isEmpty());
}

TEST_F(TestAppStoreWorkOrganisation, LayoutSettingsNeedACompanyAndAreHeldAfterTheWrite)
{
    // Here the caller may change the layout, so the missing company is the only thing left to
    // refuse.
    Json data = baseData();
    data.erase("companyId");
    load(data);
    EXPECT_EQ(runTask(m_store->saveMenuPreferences(MenuPreferences{})), QStringLiteral("Wybierz lakiernię."));

    load();
    // Taken from the table of pages, so the test does not depend on a particular page id.
    const int hidden = hideableMenuPages().first().id;
    MenuPreferences menu;
    menu.hiddenPages = {hidden, 999};
    EXPECT_EQ(runTask(m_store->saveMenuPreferences(menu)), std::nullopt);
    EXPECT_EQ(lastPayload(), (Json{{"company_id", companyA.toStdString()}, {"preferences", menu.toJson()}}));
    EXPECT_EQ(m_store->data().menuPreferences.hiddenPages, (std::set<int>{hidden})); // only known pages survive

    // The second save must add its own operation behind the menu's, not replace it, which the
    // order of the queued types shows.
    OrderFormPreferences form;
    form.weight = false;
    EXPECT_EQ(runTask(m_store->saveOrderFormPreferences(form)), std::nullopt);
    EXPECT_EQ(queuedTypes(), (QStringList{"menu_preferences", "order_form_preferences"}));
    // Checked both in the store's data and in what readData() returns, so a change held in just
    // one of the two places would fail.
    EXPECT_EQ(m_store->data().orderFormPreferences, form);
    EXPECT_EQ(readData()["orderFormPreferences"]["weight"], false);
}

// Each call below breaks the rule under test while the rules before it are met, so the text
// returned tells which check stopped it.
TEST_F(TestAppStoreWorkOrganisation, AssignmentChecksComeInOrder)
{
    Order internal = gateOrder(QStringLiteral("44444444-4444-4444-8444-444444444442"));
    internal.isInternal = true;
    internal.customerId.clear();
    // The right to internal production is left out here and granted further down, which moves the
    // refusal from the caller to the assignee.
    Json data = memberData("manager", Json{{"canManageEmployees", true}, {"canEditOrders", true}});
    data["orderAssignees"] = assignees();
    loadWithOrders({gateOrder(), internal}, data);
    const auto ala = OrderAssignee{QStringLiteral("u-ala"), QStringLiteral("Ala"), true, false};
    const auto stranger = OrderAssignee{QStringLiteral("u-x"), QStringLiteral("X"), true, true};

    EXPECT_EQ(runTask(m_store->assignOrder(gateOrder(QStringLiteral("brak")), ala)),
              QStringLiteral("Zlecenie nie jest dostępne."));
    // Ala has no access to internal production either, yet the text is about the caller: the
    // caller's right is checked before the assignee's.
    EXPECT_EQ(runTask(m_store->assignOrder(internal, ala)), QStringLiteral("Brak dostępu do produkcji własnej."));
    // The stranger carries both flags as true and is still refused, because membership is decided
    // by the stored team and not by the value passed in.
    EXPECT_EQ(runTask(m_store->assignOrder(gateOrder(), stranger)),
              QStringLiteral("Wybierz osobę z zespołu lakierni."));
    EXPECT_TRUE(m_store->data().pendingOperations.isEmpty());

    // With the caller's right granted, the same call gets one check further and stops at Ala's own
    // flag.
    data["canManageInternalProduction"] = true;
    loadWithOrders({gateOrder(), internal}, data);
    EXPECT_EQ(runTask(m_store->assignOrder(internal, ala)),
              QStringLiteral("Ta osoba nie ma dostępu do produkcji własnej."));

    // The right to edit orders is still set, so this shows that it does not replace the right to
    // manage employees.
    data["canManageEmployees"] = false;
    loadWithOrders({gateOrder(), internal}, data);
    EXPECT_EQ(runTask(m_store->assignOrder(gateOrder(), ala)),
              QStringLiteral("Brak uprawnień do przydzielania zleceń."));
    EXPECT_TRUE(m_store->data().pendingOperations.isEmpty());
}

TEST_F(TestAppStoreWorkOrganisation, TheStoredTeamStaysStoredWhenItIsHandedOutOffline)
{
    Json data = baseData();
    data["orderAssignees"] = assignees();
    loadWithOrders({gateOrder()}, data);
    // Handing the list out must leave the stored one intact. If it were moved out, the second load
    // would come back empty and the assignment below would be refused as outside the team.
    const QList<OrderAssignee> first = runTask(m_store->loadAssignableMembers());
    ASSERT_EQ(first.size(), 2);
    // A second load and an assignment to a member of it both still find the team.
    EXPECT_EQ(runTask(m_store->loadAssignableMembers()), first);
    EXPECT_EQ(m_store->data().orderAssignees, first);
    // The last member is Jan, since the stored order is kept.
    EXPECT_EQ(runTask(m_store->assignOrder(gateOrder(), first.last())), std::nullopt);

    // The same without a connection but with a session: the network failure falls back to the stored team.
    signIn(*m_store);
    EXPECT_EQ(runTask(m_store->loadAssignableMembers()), first);
    EXPECT_EQ(m_store->data().orderAssignees, first);
}

// The expected assignee in the payload is the one the store held before the call: null for the
// first assignment, u-jan for the removal.
TEST_F(TestAppStoreWorkOrganisation, OfflineAssignmentShowsTheAssigneeAtOnceAndUnassigningSendsNull)
{
    Json data = baseData();
    data["orderAssignees"] = assignees();
    loadWithOrders({gateOrder()}, data);
    const auto jan = OrderAssignee{QStringLiteral("u-jan"), QStringLiteral("Jan"), true, true};
    EXPECT_EQ(runTask(m_store->assignOrder(gateOrder(), jan)), std::nullopt);
    EXPECT_EQ(lastPayload(), (Json{{"target_company_id", companyA.toStdString()},
                                   {"target_order_id", gateOrder().id.toStdString()},
                                   {"assignee_user_id", "u-jan"},
                                   {"expected_assignee_user_id", nullptr}}));
    // The assignment is readable straight after the call, while the operation is still queued.
    const std::optional<OrderAssignment> held = m_store->assignmentForOrder(gateOrder().id);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->assignedName, QStringLiteral("Jan"));
    EXPECT_TRUE(held->assignedAt.isSameMoment(now));

    // The order passed in is the same value as before, so u-jan in the second payload can come
    // only from the assignment the store holds. An empty assignee is sent as an explicit null, not
    // left out.
    EXPECT_EQ(runTask(m_store->assignOrder(gateOrder(), std::nullopt)), std::nullopt);
    EXPECT_TRUE(lastPayload()["assignee_user_id"].is_null());
    EXPECT_EQ(lastPayload()["expected_assignee_user_id"], "u-jan");
    EXPECT_FALSE(m_store->assignmentForOrder(gateOrder().id).has_value());
}

TEST_F(TestAppStoreWorkOrganisation, TemplatesOwnerOnlyNamesUniqueUnlessArchivedAndPresetsProtected)
{
    Json data = baseData();
    data["orderTemplates"] = Json::array({gateTemplate(QStringLiteral("t-1"), QStringLiteral("Brama")).toJson()});
    load(data);
    // Names are compared without outer spaces and without regard to case: " brama " under the id
    // t-2 clashes with the stored "Brama" of t-1.
    EXPECT_EQ(runTask(m_store->saveOrderTemplate(gateTemplate(QStringLiteral("t-2"), QStringLiteral(" brama ")))),
              QStringLiteral("Szablon o tej nazwie już istnieje."));
    // The name is free here, so it is the preset id that gets refused.
    EXPECT_EQ(runTask(m_store->saveOrderTemplate(gateTemplate(QStringLiteral("preset-gate"), QStringLiteral("Inna")))),
              QStringLiteral("Zapisz własną kopię przykładowego szablonu."));
    OrderTemplate empty = gateTemplate(QStringLiteral("t-3"), QStringLiteral("Pusty"));
    empty.items.clear();
    EXPECT_EQ(runTask(m_store->saveOrderTemplate(empty)), OrderTemplate::invalidMessage());
    EXPECT_TRUE(m_store->data().pendingOperations.isEmpty());

    // Archiving a template whose name another one has is allowed, and takes it off the list.
    EXPECT_EQ(runTask(m_store->saveOrderTemplate(gateTemplate(QStringLiteral("t-2"), QStringLiteral("Brama")), true)),
              std::nullopt);
    // The expected payload is the template's own JSON with two keys added, the archived flag and
    // the company.
    Json archived = gateTemplate(QStringLiteral("t-2"), QStringLiteral("Brama")).toJson();
    archived["archived"] = true;
    archived["company_id"] = companyA.toStdString();
    EXPECT_EQ(lastPayload(), archived);
    // The one left is t-1. The archived t-2 was never on the list and must not be added to it.
    EXPECT_EQ(m_store->data().orderTemplates.size(), 1);

    EXPECT_EQ(runTask(m_store->saveOrderTemplate(gateTemplate(QStringLiteral("t-4"), QStringLiteral("Felgi")))),
              std::nullopt);
    ASSERT_EQ(m_store->data().orderTemplates.size(), 2);
    EXPECT_EQ(m_store->data().orderTemplates.last().name, QStringLiteral("Felgi"));

    // Same data and an unused name, so only the role can cause the refusal.
    data["memberRole"] = "manager";
    load(data);
    EXPECT_EQ(runTask(m_store->saveOrderTemplate(gateTemplate(QStringLiteral("t-5"), QStringLiteral("X")))),
              QStringLiteral("Tylko właściciel zarządza szablonami."));
}

// At the limit the other checks still answer first: a repeat succeeds, a clash and an invalid id
// get their own texts, and only a new valid measurement meets the limit.
TEST_F(TestAppStoreWorkOrganisation, MeasurementsRepeatSilentlyRefuseAClashAndStopAtAHundred)
{
    Order full = gateOrder();
    // 99 stored measurements leave room for exactly one more, so the next append is the last that
    // fits.
    for (int i = 0; i < 99; ++i)
        full.coatingMeasurements.append(measurement(generateUuid()));
    loadWithOrders({full});

    const CoatingMeasurement hundredth = measurement(generateUuid());
    // The local variable full keeps its 99 entries and is passed again below. The later answers
    // therefore depend on the store's own copy of the order, which now has 100.
    EXPECT_EQ(runTask(m_store->appendCoatingMeasurement(full, hundredth)), std::nullopt);
    EXPECT_EQ(m_store->orderById(full.id)->coatingMeasurements.size(), 100);
    EXPECT_EQ(lastPayload(), (Json{{"target_company_id", companyA.toStdString()},
                                   {"target_order_id", full.id.toStdString()},
                                   {"measurement", hundredth.toJson()}}));
    // The same measurement again: nothing at all happens.
    EXPECT_EQ(runTask(m_store->appendCoatingMeasurement(full, hundredth)), std::nullopt);
    EXPECT_EQ(m_store->data().pendingOperations.size(), 1);
    // The same id with 95 in place of 80 microns is a different measurement, so it is refused
    // instead of being taken for a repeat.
    EXPECT_EQ(runTask(m_store->appendCoatingMeasurement(full, measurement(hundredth.id, 95))),
              QStringLiteral("Pomiar o tym identyfikatorze już istnieje."));
    EXPECT_EQ(runTask(m_store->appendCoatingMeasurement(full, measurement(generateUuid()))),
              QStringLiteral("Osiągnięto limit 100 zapisów pomiarowych dla tego zlecenia."));
    EXPECT_EQ(runTask(m_store->appendCoatingMeasurement(full, measurement(QStringLiteral("nie-uuid")))),
              QStringLiteral("Uzupełnij miejsca pomiaru i odczyty od 0 do 100 000 µm. Sprawdź wymagany zakres."));
    // Still the single operation of the hundredth measurement: neither the repeat nor the three
    // refusals queued anything.
    EXPECT_EQ(m_store->data().pendingOperations.size(), 1);
}

// The right to edit orders is checked before the right to internal production, so the same order
// gives a different text once the first right is granted.
TEST_F(TestAppStoreWorkOrganisation, MeasurementNeedsTheRightsOfTheOrder)
{
    Order internal = gateOrder();
    internal.isInternal = true;
    internal.customerId.clear();
    loadWithOrders({internal}, memberData("worker"));
    EXPECT_EQ(runTask(m_store->appendCoatingMeasurement(internal, measurement(generateUuid()))),
              QStringLiteral("Brak uprawnień do zapisania pomiaru."));
    loadWithOrders({internal}, memberData("worker", Json{{"canEditOrders", true}}));
    EXPECT_EQ(runTask(m_store->appendCoatingMeasurement(internal, measurement(generateUuid()))),
              QStringLiteral("Brak uprawnień do produkcji własnej."));
    // The caller may edit orders and this order is not internal, so only its absence from the
    // store is left to refuse.
    EXPECT_EQ(
        runTask(m_store->appendCoatingMeasurement(gateOrder(QStringLiteral("brak")), measurement(generateUuid()))),
        QStringLiteral("Zlecenie nie jest już dostępne."));
}

TEST_F(TestAppStoreWorkOrganisation, ApplicatorsKeepTheirNameOrder)
{
    load();
    Applicator second{QStringLiteral("a-2"), QStringLiteral("Pistolet B"), QStringLiteral("Gema")};
    Applicator first{QStringLiteral("a-1"), QStringLiteral("Pistolet A"), QStringLiteral("Wagner")};
    // Added in reverse, B before A, so a list kept in order of insertion would fail the comparison
    // below.
    EXPECT_EQ(runTask(m_store->addApplicator(second)), std::nullopt);
    EXPECT_EQ(runTask(m_store->addApplicator(first)), std::nullopt);
    EXPECT_EQ(m_store->data().applicators, (QList<Applicator>{first, second}));
    EXPECT_EQ(lastPayload(), (Json{{"table", "applicators"}, {"data", first.toRow(companyA)}}));
    // The rename moves a-1 behind a-2: "Pistolet B" now comes before "Pistolet C". This rules out
    // sorting by id, and shows that an update sorts again.
    first.name = QStringLiteral("Pistolet C");
    EXPECT_EQ(runTask(m_store->updateApplicator(first)), std::nullopt);
    EXPECT_EQ(m_store->data().applicators, (QList<Applicator>{second, first}));
    EXPECT_EQ(runTask(m_store->deleteApplicator(second)), std::nullopt);
    // A deletion sends just the table and the id, not the row.
    EXPECT_EQ(lastPayload(), (Json{{"table", "applicators"}, {"id", "a-2"}}));
    EXPECT_EQ(m_store->data().applicators, QList<Applicator>{first});
    // An applicator deleted elsewhere is not added back by an update.
    EXPECT_EQ(runTask(m_store->updateApplicator(second)), std::nullopt);
    EXPECT_EQ(m_store->data().applicators.size(), 1);
}

TEST_F(TestAppStoreWorkOrganisation, OfflineWorkspaceChangeIsHeldWithTheMembersNameAndTheNextRevision)
{
    // The order is assigned to nobody, so a worker needs the employees right as well as the right
    // to edit orders.
    Json data = memberData("worker", Json{{"canEditOrders", true}, {"canManageEmployees", true}});
    loadWithOrders({gateOrder()}, data);
    const Json changes = Json{{"work_status", "hold"}, {"hold_reason", "  Brak farby "}};
    // The last argument is the revision the caller started from. An order without a workspace
    // counts as revision 0, and the accepted change is held as revision 1.
    EXPECT_EQ(runTask(m_store->saveOrderWorkspace(gateOrder(), changes, 0)), std::nullopt);
    const OrderWorkspace held = m_store->workspaceForOrder(gateOrder().id);
    EXPECT_EQ(held.workStatus, WorkProgress::hold);
    EXPECT_EQ(held.holdReason, QStringLiteral("Brak farby"));
    EXPECT_EQ(held.revision, 1);
    EXPECT_EQ(held.updatedName, QStringLiteral("Ola"));
    EXPECT_EQ(held.updatedAt, now);
    const Json& payload = lastPayload();
    EXPECT_EQ(payload["company"], companyA.toStdString());
    EXPECT_EQ(payload["principal"], "u-me");
    EXPECT_EQ(payload["order"], gateOrder().id.toStdString());
    // The payload carries the starting revision 0, not the 1 already shown locally.
    EXPECT_EQ(payload["revision"], 0);
    EXPECT_EQ(payload["changes"], changes); // sent as given; the server trims too
    // 36 characters is the length of a UUID in text form: 32 hex digits and 4 hyphens.
    EXPECT_EQ(payload["operation"].get<std::string>().size(), 36u);

    // A second sheet that started from revision 0 is refused.
    EXPECT_EQ(runTask(m_store->saveOrderWorkspace(gateOrder(), Json{{"location", "Regał A"}}, 0)),
              QStringLiteral("Dane zmieniono na innym urządzeniu. Zamknij i otwórz ponownie okno zlecenia."));
    // Starting from the current revision 1 is accepted and gives 2. The refused call in between
    // did not raise the number. Leaving hold also clears the reason, though the change does not
    // mention it.
    EXPECT_EQ(runTask(m_store->saveOrderWorkspace(gateOrder(), Json{{"work_status", "running"}}, 1)), std::nullopt);
    EXPECT_EQ(m_store->workspaceForOrder(gateOrder().id).holdReason, QString());
    EXPECT_EQ(m_store->workspaceForOrder(gateOrder().id).revision, 2);
}

TEST_F(TestAppStoreWorkOrganisation, WorkspaceRefusalsLeaveNothingQueued)
{
    Order painted = gateOrder();
    painted.status = OrderStatus::painted;
    // The rights are all false here, so the owner's role alone must allow the changes accepted
    // below.
    loadWithOrders({painted}, memberData("owner"));
    EXPECT_EQ(runTask(m_store->saveOrderWorkspace(painted, Json{{"work_status", "done"}}, 0)),
              QStringLiteral("Pracę można zmieniać tylko przy przyjętym zleceniu."));
    // The blank hold reason would be a second fault, but the order's status is reported first.
    EXPECT_EQ(runTask(m_store->saveOrderWorkspace(painted, Json{{"work_status", "hold"}, {"hold_reason", " "}}, 0)),
              QStringLiteral("Pracę można zmieniać tylko przy przyjętym zleceniu."));
    // An order the store does not hold gives the text about missing rights, even to the owner.
    EXPECT_EQ(runTask(m_store->saveOrderWorkspace(gateOrder(QStringLiteral("brak")), Json{{"location", "A"}}, 0)),
              QStringLiteral("Brak uprawnień do zmiany zlecenia."));
    EXPECT_TRUE(m_store->data().pendingOperations.isEmpty());
    // The location and the checks may change on a painted order.
    EXPECT_EQ(runTask(m_store->saveOrderWorkspace(painted, Json{{"location", "Plac"}, {"packing_ok", true}}, 0)),
              std::nullopt);
    EXPECT_EQ(m_store->workspaceForOrder(painted.id).updatedName, QStringLiteral("Ola"));

    // A worker without the employees right changes only the orders assigned to them.
    loadWithOrders({gateOrder()}, memberData("worker", Json{{"canEditOrders", true}}));
    // The right to edit orders is there, but the order has no assignee, so it does not count as
    // this worker's own.
    EXPECT_EQ(runTask(m_store->saveOrderWorkspace(gateOrder(), Json{{"location", "A"}}, 0)),
              QStringLiteral("Brak uprawnień do zmiany zlecenia."));
}

} // namespace
} // namespace tinctoria::test
