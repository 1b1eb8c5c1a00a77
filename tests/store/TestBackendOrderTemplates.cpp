// Templates, the order-form layout and own production against the local backend: what the owner saves reaches the
// other members, what others try is refused by the server too, and own-production orders stay out of payments.

#include "support/RunTask.h"
#include "support/TwoSidedStoreTest.h"

#include "backend/BackendClient.h"
#include "backend/RestQuery.h"
#include "base/Clock.h"
#include "base/Errors.h"
#include "orders/OrderTemplateChoices.h"
#include "orders/OwnProductionForm.h"
#include "records/BuiltInTemplates.h"
#include "tracking/FilteredOrderList.h"

#include <QTemporaryDir>

namespace tinctoria::test {
namespace {

// Runs an owner and a worker as two stores with separate data files against one local server, so a
// change made by one can reach the other only through the server. signedInOwner and signedInWorker
// sign in and sync once, which gives both a common starting point. A test then saves on one side,
// calls syncOnce on the other and compares what arrived. Refusals are tried through the store's
// own methods and also by direct requests that go round them.
class TestBackendOrderTemplates : public TwoSidedStoreTest {
protected:
    // The counter gives each call a file of its own, device-1.json, then device-2.json, so stores
    // made here never read each other's saved data.
    AppStore& otherDevice()
    {
        auto* client = new BackendClient(BackendSettings{server().baseUrl(), server().apiKey()});
        const QString file = m_otherDevice.filePath(QStringLiteral("device-%1.json").arg(++m_devices));
        return keep(makeAppStore(file, client));
    }

    // The sync at the end brings in what the server holds at that moment. Rows a test wants in the
    // owner's store must be inserted before this call or fetched by another sync.
    AppStore& signedInOwner()
    {
        AppStore& store = keep(makeStore());
        seedDataFile(store);
        signIn(store);
        syncOnce(store);
        return store;
    }

    // The membership is written before the sign-in, so the first sync already finds the worker in
    // the company. Without an argument the rights are an empty object.
    AppStore& signedInWorker(const Json& rights = Json::object())
    {
        const Person worker = createPerson(QStringLiteral("worker"));
        addMember(m_companyId, worker, QStringLiteral("worker"), rights);
        AppStore& store = otherDevice();
        signIn(store, worker);
        syncOnce(store);
        // EXPECT and not ASSERT, because a fatal GoogleTest assertion cannot be used in a function
        // that returns a value.
        EXPECT_EQ(store.data().companyId, m_companyId);
        return store;
    }

    // Works on a copy of the built-in template at index 1, which must have at least one item. The
    // new id makes it a template of its own, so two calls give two different rows.
    OrderTemplate gate(const QString& name) const
    {
        OrderTemplate made = builtInOrderTemplates().at(1);
        made.id = newId();
        made.name = name;
        made.items.first().areaM2 = 6.5;
        return made;
    }

    // {name: archived} of the workshop's template rows.
    std::map<QString, bool> serverTemplates()
    {
        // The name is the key, so two rows with the same name would show up as one entry.
        std::map<QString, bool> rows;
        for (const Json& row :
             server().sql(QStringLiteral("select name, archived from order_templates where company_id = $1::uuid"),
                          {utf8(m_companyId)}))
            rows[text(row.at("name"))] = row.at("archived").get<bool>();
        return rows;
    }

    // Reads the list the picker offers, not the stored one. The built-in templates are part of it,
    // so one saved template gives four names.
    static QStringList pickerNames(const AppStore& store)
    {
        QStringList names;
        for (const OrderTemplate& t : pickerOrderTemplates(store.data().orderTemplates))
            names.append(t.name);
        return names;
    }

    QTemporaryDir m_otherDevice;
    int m_devices = 0;
};

TEST_F(TestBackendOrderTemplates, OwnersTemplateReachesAnotherMembersPickerAndArchivingTakesItAway)
{
    AppStore& owner = signedInOwner();
    AppStore& worker = signedInWorker();
    const OrderTemplate railing = gate(QStringLiteral("Balustrada"));
    ASSERT_EQ(runTask(owner.saveOrderTemplate(railing)), std::nullopt);
    EXPECT_TRUE(owner.data().pendingOperations.isEmpty());
    EXPECT_EQ(serverTemplates(), (std::map<QString, bool>{{QStringLiteral("Balustrada"), false}}));

    syncOnce(worker);
    EXPECT_EQ(pickerNames(worker),
              (QStringList{QStringLiteral("Balustrada"), QStringLiteral("Renowacja 4 felg"),
                           QStringLiteral("Brama z podkładem"), QStringLiteral("Piaskowanie i malowanie")}));
    // Compares the whole record, so the id and the changed 6.5 m² must also survive the way
    // through the server, not just the name.
    EXPECT_EQ(worker.data().orderTemplates.first(), railing);

    // With true the template is archived: the row stays on the server with its flag set, while
    // both stores drop it from their lists after a sync.
    ASSERT_EQ(runTask(owner.saveOrderTemplate(railing, true)), std::nullopt);
    syncOnce(worker);
    syncOnce(owner);
    EXPECT_EQ(serverTemplates(), (std::map<QString, bool>{{QStringLiteral("Balustrada"), true}}));
    EXPECT_TRUE(worker.data().orderTemplates.isEmpty());
    EXPECT_TRUE(owner.data().orderTemplates.isEmpty());
}

TEST_F(TestBackendOrderTemplates, ServerRefusesTemplatesAndLayoutFromOtherMembers)
{
    signedInOwner();
    // The worker may edit orders, which shows that this right does not extend to templates or the
    // form layout.
    AppStore& worker = signedInWorker(Json{{"can_edit_orders", true}});
    EXPECT_EQ(runTask(worker.saveOrderTemplate(gate(QStringLiteral("Płot")))),
              QStringLiteral("Tylko właściciel zarządza szablonami."));

    // A client that skipped its own check: the row is refused by the server.
    Json row = gate(QStringLiteral("Płot")).toJson();
    row["company_id"] = utf8(m_companyId);
    EXPECT_THROW(runTask(worker.backend().from(QStringLiteral("order_templates")).upsert(row).execute()), BackendError);
    // Read after both attempts, so neither the store's method nor the direct request has left a
    // row.
    EXPECT_TRUE(serverTemplates().empty());

    Json values = Json::object();
    values["order_form_preferences"] = OrderFormPreferences{}.copyWith({.pricing = false}).toJson();
    // Unlike the upsert above, this refused update throws nothing. It changes no row, so the
    // selection comes back empty and the test has to look for a missing value.
    const std::optional<Json> updated = runTask(worker.backend()
                                                    .from(QStringLiteral("companies"))
                                                    .update(values)
                                                    .eq(QStringLiteral("id"), m_companyId)
                                                    .select(QStringLiteral("id"))
                                                    .maybeSingle());
    EXPECT_FALSE(updated.has_value());
    const Json stored = server().sql(QStringLiteral("select order_form_preferences from companies where id = $1::uuid"),
                                     {utf8(m_companyId)});
    // An empty answer alone does not prove that the column was left as it was, so the stored value
    // is read by SQL and must still equal the defaults.
    EXPECT_EQ(OrderFormPreferences::fromJson(stored.at(0).at("order_form_preferences")), OrderFormPreferences{});
}

TEST_F(TestBackendOrderTemplates, OwnersLayoutReachesTheTeamWithTheNextRefresh)
{
    AppStore& owner = signedInOwner();
    AppStore& worker = signedInWorker();
    // Two switches differ from the defaults, so the worker cannot pass the comparison below with a
    // layout that never arrived.
    const OrderFormPreferences trimmed = OrderFormPreferences{}.copyWith({.weight = false, .pricing = false});
    ASSERT_EQ(runTask(owner.saveOrderFormPreferences(trimmed)), std::nullopt);
    EXPECT_EQ(owner.data().orderFormPreferences, trimmed);
    syncOnce(worker);
    EXPECT_EQ(worker.data().orderFormPreferences, trimmed);
}

TEST_F(TestBackendOrderTemplates, OwnProductionOrderIsStoredWithoutPaymentAndListedOnlyAsOwnProduction)
{
    // The paint goes in before the owner signs in, since the sync in signedInOwner is what carries
    // it to the device.
    const QString powderId = newId();
    server().sql(QStringLiteral("insert into public.powders (id, company_id, product_name, ral_color, quantity_kg, "
                                "minimum_kg, unit_cost) values ($1::uuid, $2::uuid, 'Czarny mat', 'RAL 9005', 10, 1, "
                                "40)"),
                 {utf8(powderId), utf8(m_companyId)});
    AppStore& owner = signedInOwner();
    ASSERT_EQ(owner.data().powders.size(), 1);

    // Only the product, pieces and area are filled in below; the other fields stay as open left
    // them.
    OwnProductionForm form = OwnProductionForm::open(owner.data().powders, Clock::nowLocal());
    form.product = QStringLiteral("Stojak na rowery");
    form.pieces = QStringLiteral("2");
    form.area = QStringLiteral("1,75");
    const std::optional<OwnProductionInput> input = readOwnProductionForm(form, true);
    // The reader may return nothing for a form, and the input is dereferenced below, so the test
    // must stop here in that case.
    ASSERT_TRUE(input);
    const QString orderId = newId();
    const QString number = runTask(owner.nextOrderNumber());
    const Order order =
        buildOwnProductionOrder(*input, orderId, number, newId(), Clock::nowLocal(), owner.currentUserDisplayName(),
                                owner.estimatePowderKg(input->pieces, false, input->areaM2));
    runTask(owner.createOrder(order));
    syncOnce(owner);

    const Json rows =
        server().sql(QStringLiteral("select payment_status, is_internal, reserved_powder_kg::float8 as kg "
                                    "from orders where id = $1::uuid"),
                     {utf8(orderId)});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.at(0).at("payment_status"), "not_applicable");
    EXPECT_EQ(rows.at(0).at("is_internal"), true);
    // At 0.25 kg per m², 1.75 m² takes 0.4375 kg, which becomes 0.438 when rounded to three
    // decimals.
    EXPECT_DOUBLE_EQ(rows.at(0).at("kg").get<double>(), 0.438);

    const std::optional<Order> held = owner.orderById(orderId);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->paymentStatus, QStringLiteral("not_applicable"));
    // The list asks for two text functions; blank ones do here, as the test sets no filter of its
    // own.
    const CustomerTextOf none = [](const Order&) { return QString(); };
    // Only the flag changes between the two calls, so the counts 1 and 0 show the same order
    // present in one list and left out of the other.
    const auto listed = [&](bool ownProduction) {
        return filterAndSortOrders(owner.data().orders, true, none, none, OrderListFilter{}, ownProduction,
                                   OrderListSort::newest)
            .count();
    };
    EXPECT_EQ(listed(true), 1);
    EXPECT_EQ(listed(false), 0);
}

} // namespace
} // namespace tinctoria::test
