// A backup written to a file and restored into an empty company of the local backend: the server's rows and the
// store's lists equal the original records; a write the server refuses stops the restore with the lists as they were.

#include "support/BackupFixture.h"
#include "support/TwoSidedStoreTest.h"

#include "sync/ManualBackup.h"

#include <map>

namespace tinctoria::test {
namespace {

// Both sides are turned into text lines of one shared format: describe() does it for records in
// memory, serverRecords() for rows read by SQL, and held() packs the store's lists so that
// describe() can take them. The tests then compare plain string lists. A change to the format in
// one of the two functions must be repeated in the other, or every comparison between the sides
// fails.
class TestBackendBackupRestore : public TwoSidedStoreTest {
protected:
    void SetUp() override
    {
        TwoSidedStoreTest::SetUp();
        // A fatal failure inside SetUp() keeps the test body from running, so no test goes on
        // without a valid folder.
        ASSERT_TRUE(m_documents.isValid());
    }

    std::unique_ptr<AppStore> onlineStore()
    {
        auto store = makeStore();
        seedDataFile(*store);
        signIn(*store);
        syncOnce(*store);
        return store;
    }

    // One line per record, in id order: what the backup and the server must agree on.
    static QStringList describe(const BackupContents& contents)
    {
        QStringList lines;
        // The multi-argument arg() fills %1 to %3 in a single pass, so a marker inside a name is
        // not filled by the value after it. The next arg() then takes the lowest marker left, %4.
        for (const Customer& c : contents.customers)
            lines.append(QStringLiteral("customer %1 %2 %3 %4").arg(c.id, c.name, c.taxId).arg(c.defaultRateM2));
        for (const Powder& p : contents.powders)
            lines.append(QStringLiteral("powder %1 %2 %3 %4 %5 %6")
                             .arg(p.id, p.name, p.ralColor)
                             .arg(p.quantityKg)
                             .arg(p.unitCost)
                             .arg(p.isPrimer));
        for (const Order& o : contents.orders) {
            // An absent primer or reserved powder becomes an empty string, the same form that
            // coalesce gives a null column in serverRecords().
            lines.append(QStringLiteral("order %1 %2 %3 %4 %5 %6")
                             .arg(o.id, o.number, o.customerId, o.primerPowderId.value_or(QString()),
                                  o.reservedPowderId.value_or(QString()))
                             .arg(o.revenueGross));
            // Items are described by their order's id and their own name, not by item id. One item
            // of the sample has no id until the restore, so a line with the item id could not
            // match.
            for (const OrderItem& i : o.items)
                lines.append(QStringLiteral("item %1 %2 %3 %4").arg(o.id, i.name).arg(i.quantity).arg(i.areaM2));
        }
        for (const Applicator& a : contents.applicators)
            lines.append(QStringLiteral("applicator %1 %2 %3").arg(a.id, a.name, a.model));
        // Sorting the finished lines makes the result independent of the order in which records
        // were listed or rows returned. Repeated lines are kept, so a record written twice still
        // breaks the equality.
        lines.sort();
        return lines;
    }

    // Reads the tables by SQL rather than through the store, so the result doesn't depend on what
    // the store has loaded. The casts to float8 let the amounts be read as doubles.
    QStringList serverRecords()
    {
        QStringList lines;
        // The single parameter, $1, is shared by all five queries below and limits each of them to
        // this test's company.
        const Json company = Json::array({utf8(m_companyId)});
        for (const Json& r :
             server().sql(QStringLiteral("select id::text, name, tax_id, default_rate_m2::float8 as rate "
                                         "from public.customers where company_id = $1::uuid"),
                          company))
            lines.append(QStringLiteral("customer %1 %2 %3 %4")
                             .arg(text(r["id"]), text(r["name"]), text(r["tax_id"]))
                             .arg(r["rate"].get<double>()));
        // The column product_name corresponds to Powder::name, and the other values follow the
        // marker order of the powder line in describe().
        for (const Json& r :
             server().sql(QStringLiteral(
                              "select id::text, product_name, ral_color, quantity_kg::float8 as kg, unit_cost::float8 "
                              "as cost, is_primer from public.powders where company_id = $1::uuid"),
                          company))
            lines.append(QStringLiteral("powder %1 %2 %3 %4 %5 %6")
                             .arg(text(r["id"]), text(r["product_name"]), text(r["ral_color"]))
                             .arg(r["kg"].get<double>())
                             .arg(r["cost"].get<double>())
                             .arg(r["is_primer"].get<bool>()));
        for (const Json& r : server().sql(
                 QStringLiteral(
                     "select id::text, order_number, customer_id::text as customer, coalesce(primer_powder_id::"
                     "text, '') as primer, coalesce(reserved_powder_id::text, '') as reserved, "
                     "revenue_gross::float8 as revenue from public.orders where company_id = $1::uuid"),
                 company))
            lines.append(QStringLiteral("order %1 %2 %3 %4 %5 %6")
                             .arg(text(r["id"]), text(r["order_number"]), text(r["customer"]), text(r["primer"]),
                                  text(r["reserved"]))
                             .arg(r["revenue"].get<double>()));
        for (const Json& r :
             server().sql(QStringLiteral("select order_id::text, name, quantity, area_m2::float8 as area "
                                         "from public.order_items where company_id = $1::uuid"),
                          company))
            lines.append(QStringLiteral("item %1 %2 %3 %4")
                             .arg(text(r["order_id"]), text(r["name"]))
                             .arg(r["quantity"].get<qint64>())
                             .arg(r["area"].get<double>()));
        for (const Json& r : server().sql(
                 QStringLiteral("select id::text, name, model from public.applicators where company_id = $1::uuid"),
                 company))
            lines.append(QStringLiteral("applicator %1 %2 %3").arg(text(r["id"]), text(r["name"]), text(r["model"])));
        lines.sort();
        return lines;
    }

    // Takes a snapshot for describe(). The last member stays empty, since describe() doesn't read
    // it.
    static BackupContents held(const AppStore& store)
    {
        return BackupContents{
            store.data().customers, store.data().orders, store.data().powders, store.data().applicators, {}};
    }

    ScopedDocumentsFolder m_documents;
};

TEST_F(TestBackendBackupRestore, BackupRestoredIntoAnEmptyCompanyEqualsTheOriginalOnBothSides)
{
    const BackupContents original = sampleWorkshop();
    // The time is fixed at the start of 1 January 2026 UTC (1,767,225,600 seconds after the
    // epoch), so the backup doesn't depend on the clock of the machine running the test.
    const QString file =
        saveManualBackup(original, m_companyId, Instant::fromMicrosSinceEpoch(1'767'225'600'000'000LL, true));
    const std::optional<QString> text = readBackupFileText(file);
    ASSERT_TRUE(text.has_value());

    auto store = onlineStore();
    // The company must have no rows before the restore. Otherwise the equality further down could
    // not show that the rows came from the backup.
    ASSERT_TRUE(serverRecords().isEmpty());
    // Despite its name, validateBackup() carries out the whole restore: it writes to the server
    // and fills the store's lists. An empty optional means success; a refusal comes back as text.
    EXPECT_EQ(runTask(store->validateBackup(*text)), std::nullopt);
    EXPECT_EQ(store->actionNotice(), QStringLiteral("Kopia danych została przywrócona."));
    // Nothing may be left in the queue, or a later sync would send restored records again.
    EXPECT_TRUE(store->data().pendingOperations.isEmpty());

    EXPECT_EQ(serverRecords(), describe(original));
    EXPECT_EQ(describe(held(*store)), describe(original));
    // The item that had no id in the backup has the same one on the server and on the device.
    const QString itemId = store->orderById(original.orders[0].id)->items[1].id;
    // The id was given during the restore. Finding exactly one row with it on the server shows
    // that both sides received the same id, which the described lines can't show because they
    // leave item ids out.
    EXPECT_FALSE(itemId.isEmpty());
    EXPECT_EQ(server()
                  .sql(QStringLiteral("select count(*)::int as n from public.order_items where id = $1::uuid"),
                       {utf8(itemId)})
                  .at(0)
                  .at("n"),
              1);

    // A refresh reads back the same workshop.
    syncOnce(*store);
    EXPECT_EQ(describe(held(*store)), describe(original));
    EXPECT_EQ(store->orderById(original.orders[0].id)->items.size(), 2);
}

// The clash is on the order number alone: the blocking order gets a fresh id, so the restore is
// stopped by the uniqueness of numbers within a company and not by a repeated key.
TEST_F(TestBackendBackupRestore, AnOrderNumberTakenOnTheServerStopsTheRestoreThere)
{
    const BackupContents original = sampleWorkshop();
    auto store = onlineStore();
    // Another order already has the backup order's number.
    const QString customerId = newId();
    server().sql(QStringLiteral("insert into public.customers (id, company_id, name) values ($1::uuid, $2::uuid, 'X')"),
                 {utf8(customerId), utf8(m_companyId)});
    server().sql(QStringLiteral("insert into public.orders (id, company_id, order_number, customer_id) values "
                                "($1::uuid, $2::uuid, $3, $4::uuid)"),
                 {utf8(newId()), utf8(m_companyId), utf8(original.orders[0].number), utf8(customerId)});
    // The store must know the blocking customer and order before the snapshot is taken. The
    // snapshot is then not empty, and the later comparison also shows that existing records
    // survive the failed restore.
    syncOnce(*store);
    const QStringList before = describe(held(*store));

    // The document is built in memory, without a file, because only the restore itself matters
    // here.
    const QString text = QString::fromUtf8(json::dump(buildBackupDocument(original, m_companyId, Instant())));
    const std::optional<QString> refusal = runTask(store->validateBackup(text));
    ASSERT_TRUE(refusal.has_value());
    // The constraint's name in the text ties the refusal to the order number and rules out some
    // other failed write.
    EXPECT_TRUE(refusal->contains(QStringLiteral("orders_company_id_order_number_key"))) << refusal->toStdString();
    // The device's lists are unchanged even though the server has already accepted the customers
    // and powders.
    EXPECT_EQ(describe(held(*store)), before);
    EXPECT_TRUE(store->data().pendingOperations.isEmpty());
    // What was written before the order stays written; nothing after it was sent.
    const QStringList rows = serverRecords();
    // With the other lists empty, describe() yields customer lines only, and first() picks the
    // lowest of them after sorting.
    EXPECT_TRUE(rows.contains(describe(BackupContents{original.customers, {}, {}, {}, {}}).first()));
    // Two powders present and no applicator show the order of writing: customers and powders go
    // before orders, applicators after them.
    EXPECT_EQ(rows.filter(QStringLiteral("powder ")).size(), 2);
    EXPECT_TRUE(rows.filter(QStringLiteral("applicator ")).isEmpty());
    // Describing orders also yields their item lines, and "item" sorts before "order", so the
    // filter is needed before first(). The blocking order has the same number but another id, so
    // its line doesn't match this one.
    EXPECT_FALSE(rows.contains(
        describe(BackupContents{{}, original.orders, {}, {}, {}}).filter(QStringLiteral("order ")).first()));
}

} // namespace
} // namespace tinctoria::test
