// What follows a stage change, who may change an order from its card, and the texts of a deletion.

#include "support/TestSupport.h"

#include "orders/OrderDeletion.h"
#include "orders/OrderStageFollowUp.h"
#include "records/Order.h"
#include "store/OrderChangeRights.h"
#include "sync/PendingOperation.h"

namespace tinctoria::test {
namespace {

// A collected order leads to the payment step only if the user sees prices and the order is not
// own production. The painted notice needs no price right.
TEST(OrderCardRules, FollowUpOfAStageChange)
{
    Order order;
    Order internal;
    internal.isInternal = true;
    // Rows point at the orders above instead of copying them, so both orders must outlive the
    // table.
    struct Row {
        const Order* order;
        OrderStatus stage;
        bool prices;
        StageFollowUp expected;
    };
    const std::vector<Row> rows{
        {&order, OrderStatus::collected, true, StageFollowUp::payment},
        {&order, OrderStatus::collected, false, StageFollowUp::none},
        {&internal, OrderStatus::collected, true, StageFollowUp::none},
        {&order, OrderStatus::painted, false, StageFollowUp::paintedNotice},
        {&order, OrderStatus::accepted, true, StageFollowUp::none},
    };
    for (const Row& row : rows)
        EXPECT_EQ(stageFollowUp(*row.order, row.stage, row.prices), row.expected)
            << int(row.stage) << " prices " << row.prices;

    // The cost is set on the customer order only after the table has run. With prices visible 80.5
    // is written as 80.50; without them the notice mentions the stock update and no amount.
    order.powderCost = 80.5;
    EXPECT_EQ(paintedNotice(order, true), QStringLiteral("Koszty policzone: farba 80.50 zł."));
    EXPECT_EQ(paintedNotice(order, false),
              QStringLiteral("Zlecenie oznaczone jako pomalowane. Zużycie farby zapisano w magazynie."));
    EXPECT_EQ(paintedNotice(internal, true),
              QStringLiteral("Produkcja oznaczona jako pomalowana. Zużycie farby zapisano w magazynie."));
}

TEST(OrderCardRules, RightsOfOrderChanges)
{
    Order order;
    Order internal;
    internal.isInternal = true;
    using rules::OrderChangeRights;
    // The flags are, in order: owner, may edit, may use internal production, may see prices. The
    // owner flag alone is enough, even with the other three false.
    const OrderChangeRights all{false, true, true, true};
    const OrderChangeRights owner{true, false, false, false};
    const OrderChangeRights noEdit{false, false, true, true};
    const OrderChangeRights noPrices{false, true, true, false};
    const OrderChangeRights noInternal{false, true, false, true};
    const QString editDenied = QStringLiteral("Brak uprawnień do edycji zleceń.");
    const QString moneyDenied = QStringLiteral("Brak uprawnień do płatności i rozliczeń zleceń.");
    const QString internalDenied = QStringLiteral("Brak uprawnień do produkcji własnej.");
    // An empty optional means the change is allowed; otherwise it holds the exact text of the
    // refusal.
    struct Row {
        const char* name;
        const Order* order;
        OrderChangeRights rights;
        std::optional<QString> change;
        std::optional<QString> money;
    };
    // A money change must first pass the checks of an ordinary change. The "no edit" row therefore
    // gets the edit refusal twice although prices are allowed, while "no prices" is refused for
    // money alone. The internal right matters only for internal orders, as the last two rows show
    // with the same rights.
    const std::vector<Row> rows{
        {"all", &order, all, std::nullopt, std::nullopt},
        {"owner", &internal, owner, std::nullopt, std::nullopt},
        {"no edit", &order, noEdit, editDenied, editDenied},
        {"no prices", &order, noPrices, std::nullopt, moneyDenied},
        {"internal without right", &internal, noInternal, internalDenied, internalDenied},
        {"regular order without internal right", &order, noInternal, std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(rules::orderChangeRefusal(*row.order, row.rights), row.change) << row.name;
        EXPECT_EQ(rules::orderMoneyRefusal(*row.order, row.rights), row.money) << row.name;
    }
}

TEST(OrderCardRules, DeletionNoticeTellsWhetherTheDeletionWaits)
{
    PendingOperation deletion;
    deletion.type = QStringLiteral("delete");
    deletion.payload = Json{{"table", "orders"}, {"id", "o-1"}, {"company_id", "c"}};
    // This operation names the same order but is a patch, so it must not be taken for a waiting
    // deletion.
    PendingOperation patch;
    patch.type = QStringLiteral("patch_order");
    patch.payload = Json{{"target_order_id", "o-1"}};

    EXPECT_TRUE(isPendingDeleteOf(deletion, QStringLiteral("o-1")));
    EXPECT_FALSE(isPendingDeleteOf(deletion, QStringLiteral("o-2")));
    EXPECT_FALSE(isPendingDeleteOf(patch, QStringLiteral("o-1")));
    const QString waiting =
        QStringLiteral("Usunięcie zapisane na urządzeniu. Zostanie wysłane po odzyskaniu połączenia.");
    // The patch stands first in the list, so the search has to go past an operation that does not
    // match. Once the deletion is no longer in the list, the notice switches to the finished text
    // with the order number.
    EXPECT_EQ(orderDeletedNotice({patch, deletion}, QStringLiteral("o-1"), QStringLiteral("ZL/2026/0001")), waiting);
    EXPECT_EQ(orderDeletedNotice({patch}, QStringLiteral("o-1"), QStringLiteral("ZL/2026/0001")),
              QStringLiteral("Zlecenie ZL/2026/0001 zostało usunięte."));
    // Only the beginning of the question is fixed, so the wording after it can change without
    // touching this test.
    EXPECT_TRUE(orderDeleteQuestion(QStringLiteral("ZL/2026/0001"))
                    .startsWith(QStringLiteral("Zlecenie ZL/2026/0001, jego elementy i zdjęcia zostaną usunięte.")));
}

} // namespace
} // namespace tinctoria::test
