// The shop-floor state of an order as its task card tells it.

#include "support/TestSupport.h"

#include "production/WorkLogText.h"
#include "support/LocalZone.h"

namespace tinctoria {
namespace {

// Turns an order and its workspace into card texts and compares each one, first over a table of
// work states with no place or change recorded, then for a workspace with a place, an author and a
// time. The optional texts must be absent, not empty, when they do not apply.
TEST(TestWorkLogText, TellsTheStateTheHoldThePlaceAndTheLastChange)
{
    // Created before any text is made, since the last change is printed in local time.
    test::LocalZone zone;
    struct Row {
        const char* name;
        OrderStatus stage;
        WorkProgress work;
        bool allChecked;
        QString workLine;
        std::optional<QString> reason;
        std::optional<QString> check;
    };
    // The first two rows differ only in the order's stage: pending work reads as still to start
    // while accepted, but as never recorded once painted.
    const Row rows[] = {
        {"pending while accepted", OrderStatus::accepted, WorkProgress::pending, false,
         QStringLiteral("Praca: Do rozpoczęcia"), std::nullopt, std::nullopt},
        {"pending once painted", OrderStatus::painted, WorkProgress::pending, false,
         QStringLiteral("Praca: Nie rejestrowano przebiegu"), std::nullopt, std::nullopt},
        {"held", OrderStatus::accepted, WorkProgress::hold, false, QStringLiteral("Praca: Wstrzymane"),
         QStringLiteral("Powód: Brak klucza"), std::nullopt},
        {"done and checked", OrderStatus::painted, WorkProgress::done, true, QStringLiteral("Praca: Praca zakończona"),
         std::nullopt, QStringLiteral("Kontrola: kolor, kompletność i pakowanie potwierdzone")},
    };
    for (const Row& row : rows) {
        Order order;
        order.status = row.stage;
        OrderWorkspace workspace;
        workspace.workStatus = row.work;
        // The reason is filled in for every row, so the rows that are not on hold prove that a
        // leftover reason stays off the card.
        workspace.holdReason = QStringLiteral("Brak klucza");
        workspace.colorOk = workspace.quantityOk = workspace.packingOk = row.allChecked;
        const WorkLogText text = describeWorkLog(order, workspace);
        EXPECT_EQ(text.work, row.workLine) << row.name;
        EXPECT_EQ(text.held, row.work == WorkProgress::hold) << row.name;
        EXPECT_EQ(text.reason, row.reason) << row.name;
        EXPECT_EQ(text.check, row.check) << row.name;
        EXPECT_EQ(text.place, QStringLiteral("Miejsce: nie podano")) << row.name;
        EXPECT_EQ(text.lastChange, std::nullopt) << row.name;
    }
    OrderWorkspace changed;
    changed.location = QStringLiteral("Regał A");
    changed.colorOk = true;
    changed.updatedName = QStringLiteral("Ola");
    // The instant is in UTC and the card shows local time, one hour ahead on this March date:
    // 08:15 becomes 09:15.
    changed.updatedAt = Instant::parseIso(u"2026-03-02T08:15:00Z");
    const WorkLogText text = describeWorkLog(Order{}, changed);
    EXPECT_EQ(text.place, QStringLiteral("Miejsce: Regał A"));
    EXPECT_EQ(text.check, std::nullopt) << "two of three points are no confirmed check";
    EXPECT_EQ(text.lastChange, QStringLiteral("Ostatnia zmiana: Ola • 02.03 09:15"));
}

} // namespace
} // namespace tinctoria
