// One invoice for several orders without its dialog: which orders may go on it, the choice of two to fifty orders
// of one customer, and the draft's lines, orders and notes.

#include "support/InvoiceFixtures.h"
#include "support/TestSupport.h"
#include "support/ThrownMessage.h"

#include "invoices/store/InvoiceBundle.h"

namespace tinctoria {
namespace {

using test::invoiceLine;
using test::sampleInvoice;

// `gross` is in złoty, as orders keep it, while invoice lines count grosze: 123.00 here
// corresponds to 12300 on a document.
Order order(const QString& id, double gross, const QString& customer = QStringLiteral("customer-1"))
{
    Order value;
    value.id = id;
    value.number = QStringLiteral("ZL/2026/") + id;
    value.customerId = customer;
    value.itemName = QStringLiteral("Brama");
    value.revenueGross = gross;
    return value;
}

// A document can name an order in two ways: directly by orderId, or in the orders list of its
// extras, as an invoice for several orders does. `throughExtras` picks the way, so both can be
// tested with the same kinds and states.
Invoice naming(const QString& orderId, const QString& kind, const QString& state, bool throughExtras)
{
    Invoice document = sampleInvoice(QStringLiteral("doc-") + orderId + kind + state, kind);
    document.state = state;
    if (throughExtras)
        document.extras = Json{{"orders", Json::array({Json{{"id", json::utf8(orderId)}, {"gross", 100}}})}};
    else
        document.orderId = orderId;
    return document;
}

// Each order left out breaks one condition, so a failure points to its rule. An issued invoice
// blocks its order whichever way it names it, and so does an issued correction. Proformas and
// drafts do not block, since neither has invoiced the order yet.
TEST(TestInvoiceBundle, OnlyUnpaidUninvoicedOrdersWithAValueAreOffered)
{
    Order paid = order(QStringLiteral("paid"), 100);
    // One grosz is enough: any payment on the order takes it off the offer.
    paid.amountPaid = 0.01;
    Order internal = order(QStringLiteral("internal"), 100);
    internal.isInternal = true;
    const QList<Order> orders{order(QStringLiteral("open"), 100),
                              paid,
                              internal,
                              order(QStringLiteral("zero"), 0),
                              order(QStringLiteral("invoiced"), 100),
                              order(QStringLiteral("in-a-bundle"), 100),
                              order(QStringLiteral("proforma-only"), 100),
                              order(QStringLiteral("draft-only"), 100),
                              order(QStringLiteral("corrected"), 100)};
    const QList<Invoice> documents{
        naming(QStringLiteral("invoiced"), QStringLiteral("invoice"), QStringLiteral("issued"), false),
        naming(QStringLiteral("in-a-bundle"), QStringLiteral("invoice"), QStringLiteral("issued"), true),
        naming(QStringLiteral("proforma-only"), QStringLiteral("proforma"), QStringLiteral("issued"), false),
        naming(QStringLiteral("proforma-only"), QStringLiteral("proforma"), QStringLiteral("issued"), true),
        naming(QStringLiteral("draft-only"), QStringLiteral("invoice"), QStringLiteral("draft"), true),
        naming(QStringLiteral("corrected"), QStringLiteral("correction"), QStringLiteral("issued"), false),
    };
    QStringList offered;
    for (const Order& candidate : bundleCandidates(orders, documents))
        offered.append(candidate.id);
    // The offer keeps the order of the input list, which this comparison also checks.
    EXPECT_EQ(offered, (QStringList{"open", "proforma-only", "draft-only"}));
    EXPECT_TRUE(isBundleCandidate(orders.first(), documents));
    EXPECT_FALSE(isBundleCandidate(paid, documents));
}

// The first customer has 51 orders, one more than may go on an invoice, so both limits can be
// crossed: 1 and 51 ticks are refused, 2 and 50 accepted. The choice does not stop the 51st tick;
// canPrepare is what turns false.
TEST(TestInvoiceBundle, TwoToFiftyOrdersOfTheChosenCustomerMayBeTicked)
{
    QList<Order> candidates;
    for (int i = 0; i < 51; ++i)
        candidates.append(order(QStringLiteral("a-%1").arg(i), 100));
    candidates.append(order(QStringLiteral("b-0"), 100, QStringLiteral("customer-2")));
    BundleChoice choice(candidates);
    EXPECT_TRUE(choice.customerOrders().isEmpty()) << "no customer chosen yet";
    choice.chooseCustomer(QStringLiteral("customer-1"));
    EXPECT_EQ(choice.customerOrders().size(), 51);
    const struct {
        int ticked;
        bool prepare;
    } cases[] = {{0, false}, {1, false}, {2, true}, {50, true}, {51, false}};
    for (const auto& row : cases) {
        // Every order is set on each pass, ticked or not, so the last row's ticks cannot leak into
        // the count.
        for (int i = 0; i < 51; ++i)
            choice.setTicked(QStringLiteral("a-%1").arg(i), i < row.ticked);
        EXPECT_EQ(choice.tickedCount(), row.ticked);
        EXPECT_EQ(choice.canPrepare(), row.prepare) << row.ticked << " ticked";
    }
    // Ticks must not outlive a change of customer, or orders of two customers could end up on one
    // invoice.
    choice.chooseCustomer(QStringLiteral("customer-2"));
    EXPECT_EQ(choice.tickedCount(), 0) << "another customer clears the ticks";
    EXPECT_EQ(choice.customerOrders().size(), 1);
    EXPECT_FALSE(choice.canPrepare());
}

// Lines and orders are matched by position, so the two lists must run in the same order. The net
// lines carry 23% VAT: 10000 becomes 12300 and 5000 becomes 6150, equal to the orders' 123.00 and
// 61.50.
TEST(TestInvoiceBundle, TheDraftNamesEachLineAfterItsOrderAndMustMatchTheirValue)
{
    const QList<Order> chosen{order(QStringLiteral("1"), 123.00), order(QStringLiteral("2"), 61.50)};
    const QList<QList<InvoiceLine>> lines{
        {invoiceLine(QStringLiteral("Malowanie proszkowe — Brama"), 1000, 10000)},
        {invoiceLine(QStringLiteral("Piaskowanie"), 1000, 5000)},
    };
    const BundleDraftParts parts = bundleDraftParts(chosen, lines);
    ASSERT_EQ(parts.lines.size(), 2);
    EXPECT_EQ(parts.lines.at(0).name, QStringLiteral("ZL/2026/1 — Malowanie proszkowe — Brama"));
    EXPECT_EQ(parts.lines.at(1).name, QStringLiteral("ZL/2026/2 — Piaskowanie"));
    // The extras record each order's share in grosze, in the orders list that bundleCandidates
    // reads to see which orders are already invoiced.
    EXPECT_EQ(json::dump(parts.extras), QByteArray(R"({"orders":[{"id":"1","number":"ZL/2026/1","gross":12300},)"
                                                   R"({"id":"2","number":"ZL/2026/2","gross":6150}]})"));
    EXPECT_EQ(parts.notes, QStringLiteral("Zlecenia: ZL/2026/1, ZL/2026/2. Wpłaty i zwroty rozdzielane "
                                          "proporcjonalnie do wartości zleceń."));

    // The second order is now worth 6149 while its line still comes to 6150. There is no tolerance
    // for rounding: a difference of one grosz stops the draft with a message instead of being
    // spread over the lines.
    const QList<Order> oneGroszOff{order(QStringLiteral("1"), 123.00), order(QStringLiteral("2"), 61.49)};
    EXPECT_EQ(test::thrownMessage([&] { bundleDraftParts(oneGroszOff, lines); }),
              QStringLiteral("Stawki VAT lub zaokrąglenia nie zgadzają się z kwotami zleceń. Rozlicz je osobno po "
                             "sprawdzeniu wycen."));
}

} // namespace
} // namespace tinctoria
