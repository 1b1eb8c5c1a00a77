// Purchase orders of paint orders against the local backend: the drafts of one message arrive once however often
// it is handed on, a removed draft leaves both sides, and the server refuses members without the inventory right
// and members of another company.

#include "support/TwoSidedStoreTest.h"

#include "purchasing/PurchaseOrderSaving.h"
#include "records/PaintSupplier.h"
#include "records/PowderPurchaseOrder.h"

namespace tinctoria::test {
namespace {

// Fixture that adds one paint supplier to the company prepared by the base class. Each test
// changes one side, the server or a store, then compares sorted id lists read straight from the
// table and from the store's data.
class TestBackendPurchaseOrders : public TwoSidedStoreTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the insert below already needs the server
        // connection and m_companyId.
        TwoSidedStoreTest::SetUp();
        m_supplierId = newId();
        // The supplier goes straight into the server table, so the supplierId of each draft names
        // an existing row of this company.
        server().sql(QStringLiteral("insert into public.paint_suppliers (id, company_id, name) values ($1::uuid, "
                                    "$2::uuid, 'Tiger')"),
                     {utf8(m_supplierId), utf8(m_companyId)});
    }

    // Each call takes a new id, so two drafts of the same colour are still two orders. The status
    // is not set here; the default of the record is what the first test later reads back as
    // "draft".
    PowderPurchaseOrder draft(const QString& ral) const
    {
        PowderPurchaseOrder order;
        order.id = newId();
        order.supplierId = m_supplierId;
        order.ralColor = ral;
        order.finish = QStringLiteral("Mat");
        order.quantityKg = 12.5;
        order.createdAt = *Instant::parseIso(u"2026-12-18T09:30:00.000Z");
        // The spaces around the word are deliberate: the server row is expected to hold "pilne"
        // without them.
        order.notes = QStringLiteral("  pilne ");
        return order;
    }

    // Reads the table itself, not a store. The query has no "order by", so the ids are sorted
    // here; list equality depends on order.
    QStringList serverDraftIds()
    {
        QStringList ids = serverIds(QStringLiteral("select id::text as id from public.powder_purchase_orders where "
                                                   "company_id = $1::uuid"),
                                    Json::array({utf8(m_companyId)}));
        ids.sort();
        return ids;
    }

    // Counterpart of serverDraftIds for a store, sorted the same way so that the two lists can be
    // compared directly.
    static QStringList heldIds(const AppStore& store)
    {
        QStringList ids;
        for (const PowderPurchaseOrder& order : store.data().powderPurchaseOrders)
            ids.append(order.id);
        ids.sort();
        return ids;
    }

    QString m_supplierId;
};

TEST_F(TestBackendPurchaseOrders, DraftsOfOneMessageArriveOnceAndARemovedDraftLeavesBothSides)
{
    auto store = makeStore();
    seedDataFile(*store);
    signIn(*store);
    const QList<PowderPurchaseOrder> drafts = {draft(QStringLiteral("RAL 7016")), draft(QStringLiteral("RAL 9005"))};
    // The drafts, with their ids, are fixed before the step is built, so both runs below carry the
    // same two ids.
    const BeforeSendStep saveDrafts = savePurchaseOrders(drafts, storePurchaseOrderSave(*store));

    // "Kopiuj wiadomość" and then "Otwórz pocztę": the step runs twice.
    EXPECT_EQ(runTask(saveDrafts()), std::nullopt);
    EXPECT_EQ(runTask(saveDrafts()), std::nullopt);

    // The count is checked apart from the equality below, which would also hold if both sides were
    // empty.
    EXPECT_EQ(serverDraftIds().size(), 2);
    EXPECT_EQ(serverDraftIds(), heldIds(*store));
    // The cast to float8 makes the quantity arrive as a JSON number. 12.5 has an exact binary
    // form, so plain equality is enough.
    const Json row = server().sql(QStringLiteral("select notes, status, quantity_kg::float8 as kg from "
                                                 "public.powder_purchase_orders where id = $1::uuid"),
                                  {utf8(drafts.first().id)});
    EXPECT_EQ(row.at(0).at("notes"), "pilne");
    EXPECT_EQ(row.at(0).at("status"), "draft");
    EXPECT_EQ(row.at(0).at("kg"), 12.5);

    EXPECT_EQ(runTask(store->deletePowderPurchaseOrder(drafts.first())), std::nullopt);
    // The server row must be gone as soon as the delete has finished, before any sync; the store
    // is compared only after syncOnce.
    EXPECT_EQ(serverDraftIds(), QStringList{drafts.last().id});
    syncOnce(*store);
    EXPECT_EQ(serverDraftIds(), heldIds(*store));
}

TEST_F(TestBackendPurchaseOrders, ServerRefusesMembersWithoutTheRightAndOtherCompanies)
{
    const Person painter = createPerson(QStringLiteral("painter"));
    // The painter belongs to the company and may edit orders, but is given no inventory right, so
    // this membership alone must not be enough.
    addMember(m_companyId, painter, QStringLiteral("worker"), Json{{"can_edit_orders", true}});
    const Person stranger = createPerson(QStringLiteral("stranger"));
    createCompany(stranger, QStringLiteral("Inna lakiernia"));
    const PowderPurchaseOrder kept = draft(QStringLiteral("RAL 3020"));
    // Written by SQL so that a row exists for both people to try to delete, without depending on a
    // permitted save.
    server().sql(QStringLiteral("insert into public.powder_purchase_orders (id, company_id, supplier_id, ral_color, "
                                "quantity_kg) values ($1::uuid, $2::uuid, $3::uuid, 'RAL 3020', 5)"),
                 {utf8(kept.id), utf8(m_companyId), utf8(m_supplierId)});

    for (const Person& person : {painter, stranger}) {
        SCOPED_TRACE(person.email.toStdString());
        auto store = makeStore();
        // A device that believes it may: the refusal must come from the server.
        seedDataFile(*store, Json{{"memberRole", "owner"}, {"memberUserId", utf8(person.id)}});
        signIn(*store, person);
        // A returned text means the save failed; nullopt would mean the server had accepted the
        // draft.
        EXPECT_NE(runTask(store->savePowderPurchaseOrder(draft(QStringLiteral("RAL 1021")))), std::nullopt);
        // The result is ignored on purpose. What counts is that the row survives, which is checked
        // after the loop.
        runTask(store->deletePowderPurchaseOrder(kept));
        // A refused change must not stay queued, or the device would keep a pending operation that
        // the server does not accept.
        EXPECT_TRUE(store->data().pendingOperations.isEmpty());
    }
    // One comparison covers both refusals: a saved draft would add an id to this company's list,
    // and a successful delete would remove the kept one.
    EXPECT_EQ(serverDraftIds(), QStringList{kept.id});
}

} // namespace
} // namespace tinctoria::test
