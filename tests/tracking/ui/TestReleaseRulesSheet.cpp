// "Zasady wydania zlecenia": the owner's rules saved offline, and a member who is not the owner kept at the sheet.

#include "support/OrdersFixture.h"
#include "support/WidgetDriving.h"

#include "store/AppStore.h"
#include "tracking/ui/ReleaseRulesSheet.h"

#include <QCheckBox>
#include <QLabel>

namespace tinctoria::test {
namespace {

class TestReleaseRulesSheet : public OrdersFixture {};

TEST_F(TestReleaseRulesSheet, TheOwnersRulesAreHeldAndQueuedAndTheSheetCloses)
{
    Json data = baseData();
    data["orderReleasePolicy"] = Json{{"require_photo", true}};
    loadWithOrders({}, data);
    ReleaseRulesSheet sheet(*m_store);
    sheet.open();
    EXPECT_FALSE(control<QCheckBox>(&sheet, "release-require-quality")->isChecked());
    EXPECT_TRUE(control<QCheckBox>(&sheet, "release-require-photo")->isChecked());
    control<QCheckBox>(&sheet, "release-require-quality")->setChecked(true);
    control<QCheckBox>(&sheet, "release-require-photo")->setChecked(false);
    control<QCheckBox>(&sheet, "release-require-measurement")->setChecked(true);
    press(&sheet, "release-rules-save");
    ASSERT_TRUE(waitUntil([&] { return !sheet.isVisible(); }));
    EXPECT_EQ(queuedTypes(), QStringList{QStringLiteral("order_release_policy")});
    EXPECT_EQ(lastPayload(), (Json{{"company_id", companyA.toStdString()},
                                   {"require_quality", true},
                                   {"require_photo", false},
                                   {"require_measurement", true}}));
    EXPECT_EQ(m_store->data().orderReleasePolicy, (OrderReleaseRequirements{true, false, true}));
}

TEST_F(TestReleaseRulesSheet, AMemberWhoIsNotTheOwnerIsToldWhoSetsTheRules)
{
    Json data = baseData();
    data["memberRole"] = "manager";
    loadWithOrders({}, data);
    ReleaseRulesSheet sheet(*m_store);
    sheet.open();
    control<QCheckBox>(&sheet, "release-require-quality")->setChecked(true);
    press(&sheet, "release-rules-save");
    ASSERT_TRUE(waitUntil([&] { return !sheet.saving(); }));
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(control<QLabel>(&sheet, "release-rules-error")->text(),
              QStringLiteral("Zasady wydania ustala właściciel lakierni."));
    EXPECT_TRUE(control<QCheckBox>(&sheet, "release-require-quality")->isEnabled());
    EXPECT_TRUE(m_store->data().pendingOperations.isEmpty());
    EXPECT_EQ(m_store->data().orderReleasePolicy, OrderReleaseRequirements{});
}

} // namespace
} // namespace tinctoria::test
