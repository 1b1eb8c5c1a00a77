// The order label's QR text, its small print and how a scanned text finds its order.

#include "support/TestSupport.h"

#include "base/Errors.h"
#include "documents/pdf/QrMatrix.h"
#include "orders/labels/OrderLabelText.h"
#include "orders/labels/OrderQrPayload.h"
#include "orders/labels/ScannedOrderLookup.h"

#include <optional>

namespace tinctoria {
namespace {

// The ids are written in lower case because that is the form the payload and the parser give back,
// so they can be compared directly.
const QString company = QStringLiteral("0f3a9c1e-5b7d-4e21-9a8b-c4d5e6f70812");
const QString otherCompany = QStringLiteral("7c1d2e3f-4a5b-4c6d-8e9f-0a1b2c3d4e5f");
const QString orderId = QStringLiteral("a1b2c3d4-e5f6-4789-8abc-def012345678");

TEST(TestOrderQrPayload, BuildsTheTaggedLowerCaseTextOfBothIds)
{
    const QString payload = buildOrderQrPayload(company, orderId);
    EXPECT_EQ(payload, QStringLiteral("KX1:0f3a9c1e-5b7d-4e21-9a8b-c4d5e6f70812:a1b2c3d4-e5f6-4789-8abc-def012345678"));
    // The length is 4 characters for "KX1:", 36 for each id and 1 for the colon between them. The
    // QR matrix test at the end depends on this size.
    EXPECT_EQ(payload.size(), 77);
    // Upper-case ids must give the very same text, so that one order has one label however its ids
    // are held.
    EXPECT_EQ(buildOrderQrPayload(company.toUpper(), orderId.toUpper()), payload);
    EXPECT_EQ(parseOrderQrPayload(payload, company), orderId);
}

TEST(TestOrderQrPayload, RefusesIdsThatAreNotUuids)
{
    // Either id can be the wrong one. The rows cover plain words, a valid id with one digit too
    // many, an id of the right length ending in "g", which is not a hexadecimal digit, and an
    // empty id.
    const std::pair<QString, QString> rows[] = {
        {QStringLiteral("lakiernia"), orderId},
        {company, QStringLiteral("o-1")},
        {company, orderId + u'0'},
        {company, QStringLiteral("a1b2c3d4-e5f6-4789-8abc-def01234567g")},
        {QString(), orderId},
    };
    for (const auto& [companyId, id] : rows) {
        try {
            buildOrderQrPayload(companyId, id);
            // Runs only if no exception was thrown, so a payload built from a bad id is reported
            // as a failure instead of passing silently.
            ADD_FAILURE() << "built for " << companyId.toStdString() << " / " << id.toStdString();
        } catch (const FormatError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Nieprawidłowy identyfikator zlecenia."));
        }
    }
}

TEST(TestOrderQrPayload, ParsesOnlyLabelsOfThisWorkshop)
{
    const QString payload = buildOrderQrPayload(company, orderId);
    // White space around the text is ignored, as a scanner may add a line end. The ids may be in
    // either case but the tag may not, so "kx1:" is refused. Anything after the second id is
    // refused too, and a valid label of another company gives no order.
    const struct {
        QString text;
        std::optional<QString> expected;
    } rows[] = {
        {payload, orderId},
        {QStringLiteral("  ") + payload + QStringLiteral("\r\n"), orderId},
        {QStringLiteral("KX1:") + company.toUpper() + u':' + orderId.toUpper(), orderId},
        {QStringLiteral("kx1:") + company + u':' + orderId, std::nullopt},
        {payload + QStringLiteral(":extra"), std::nullopt},
        {payload + u'x', std::nullopt},
        {QStringLiteral("KX1:") + company, std::nullopt},
        {QStringLiteral("KX2:") + company + u':' + orderId, std::nullopt},
        {buildOrderQrPayload(otherCompany, orderId), std::nullopt},
        {QStringLiteral("ZL/2026/0001"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(parseOrderQrPayload(row.text, company), row.expected) << row.text.toStdString();
    // The workshop's own id may be held in upper case too.
    EXPECT_EQ(parseOrderQrPayload(payload, company.toUpper()), orderId);
}

TEST(TestOrderQrPayload, CustomerLineOfTheLabel)
{
    Order order;
    // The double space is deliberate: the label has to show "Anna Nowak" with a single one.
    order.walkInName = QStringLiteral("Anna  Nowak");
    Order internal = order;
    internal.isInternal = true;
    Order nameless;
    // The rows hold references to the orders above, so those must outlive the table, and an order
    // changed before the loop would change its row.
    const struct {
        const Order& order;
        std::optional<QString> name;
        QString expected;
    } rows[] = {
        {internal, QStringLiteral("Jan Kowalski"), QStringLiteral("Produkcja własna")},
        {order, QStringLiteral("Jan \t Kowalski\n"), QStringLiteral("Jan Kowalski")},
        {order, std::nullopt, QStringLiteral("Anna Nowak")},
        {order, QStringLiteral("   "), QStringLiteral("Brak nazwy klienta")},
        {nameless, std::nullopt, QStringLiteral("Brak nazwy klienta")},
    };
    // An internal order shows its own text whatever name is passed. A name that is passed replaces
    // the walk-in name even when it is blank, so three spaces give the missing-name text and not
    // "Anna Nowak". The walk-in name is used only when no name is passed.
    for (const auto& row : rows)
        EXPECT_EQ(orderLabelTextLines(row.order, row.name), row.expected) << row.expected.toStdString();

    order.ralColor = QStringLiteral("  RAL 7016 mat ");
    EXPECT_EQ(orderLabelRalText(order), QStringLiteral("RAL 7016 mat"));
    // A colour of spaces only counts as missing once trimmed, so the label says so instead of
    // printing a blank.
    order.ralColor = QStringLiteral(" ");
    EXPECT_EQ(orderLabelRalText(order), QStringLiteral("RAL: nie podano"));
}

TEST(TestOrderQrPayload, ScannedTextFindsTheOrderByLabelOrNumber)
{
    Order first;
    first.id = orderId;
    first.number = QStringLiteral("ZL/2026/0007");
    Order internal;
    internal.id = QStringLiteral("b1b2c3d4-e5f6-4789-8abc-def012345678");
    internal.number = QStringLiteral("PW/2026/0001");
    internal.isInternal = true;
    Order twinA;
    twinA.id = QStringLiteral("c1b2c3d4-e5f6-4789-8abc-def012345678");
    twinA.number = QStringLiteral("ZL/2026/0009");
    // Copying twinA gives both orders the same number, and only the id is changed afterwards.
    Order twinB = twinA;
    twinB.id = QStringLiteral("d1b2c3d4-e5f6-4789-8abc-def012345678");
    const QList<Order> orders{first, internal, twinA, twinB};

    // A label leads to one order by its id, internal orders included. Other text is matched
    // against the order numbers regardless of case, so "zl/2026/0007" finds the first order. A
    // number shared by two orders returns both, in list order, and an unknown number returns none.
    const struct {
        QString text;
        QStringList ids;
    } rows[] = {
        {buildOrderQrPayload(company, orderId), {orderId}},
        {buildOrderQrPayload(company, internal.id), {internal.id}},
        {QStringLiteral("zl/2026/0007"), {orderId}},
        {QStringLiteral("PW/2026/0001"), {internal.id}},
        // A label of another workshop has a ":" and is not taken for an order number.
        {buildOrderQrPayload(otherCompany, orderId), {}},
        {QStringLiteral("ZL:2026"), {}},
        {QStringLiteral("ZL/2026/0009"), {twinA.id, twinB.id}},
        {QStringLiteral("ZL/2026/9999"), {}},
    };
    for (const auto& row : rows) {
        QStringList ids;
        for (const Order& order : ordersForScannedText(orders, row.text, company))
            ids.append(order.id);
        EXPECT_EQ(ids, row.ids) << row.text.toStdString();
    }
}

TEST(TestOrderQrPayload, QrMatrixIsASquareWithFinderPatterns)
{
    const QrMatrix matrix = encodeQr(buildOrderQrPayload(company, orderId).toUtf8());
    // 77 bytes at the low error-correction level need version 4: 33 modules a side.
    ASSERT_EQ(matrix.size, 33);
    // The modules are stored as one flat list with an entry for each, 1089 in all.
    ASSERT_EQ(matrix.dark.size(), 33 * 33);
    // The finder pattern's ring and centre in the three corners, the light ring between them.
    for (const auto& [x0, y0] : {std::pair{0, 0}, std::pair{26, 0}, std::pair{0, 26}}) {
        // Each pair is the top-left module of a 7 by 7 finder pattern, and 26 is 33 minus 7. An
        // offset of 6 reaches the opposite corner of the dark ring, 1 falls on the light ring and
        // 3 on the dark centre.
        EXPECT_TRUE(matrix.isDark(x0, y0));
        EXPECT_TRUE(matrix.isDark(x0 + 6, y0 + 6));
        EXPECT_FALSE(matrix.isDark(x0 + 1, y0 + 1));
        EXPECT_TRUE(matrix.isDark(x0 + 3, y0 + 3));
    }
    // A side of 66 for 33 modules makes each module 2 units wide. The finder patterns touch all
    // four edges, so the path must fill the rectangle exactly, with no margin of its own.
    const QPainterPath path = qrModulesPath(matrix, QRectF(10, 10, 66, 66));
    EXPECT_EQ(path.boundingRect(), QRectF(10, 10, 66, 66));
}

} // namespace
} // namespace tinctoria
