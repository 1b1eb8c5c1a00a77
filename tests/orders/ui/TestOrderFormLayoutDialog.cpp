// "Wygląd zleceń" over a local workshop: the count, who may change what, cancelling, saving offline and a refusal.

#include "OrdersUiFixture.h"

#include "orders/ui/layout/OrderFormLayoutDialog.h"

#include <QCheckBox>
#include <QPushButton>

namespace tinctoria::test {
namespace {

// Drives the dialog that chooses which sections the order form has, over a store loaded with a
// given role and saved layout. The dialog works on a draft: the switches and the two preset
// buttons change the draft and the count label, while the store keeps its layout until a save goes
// through. The tests therefore compare the dialog's state with the store's at each stage, and look
// at the queue of waiting operations to see what was handed over. A save is asynchronous, so its
// outcome is read after saving() has turned false.
class TestOrderFormLayoutDialog : public OrdersUiFixture {
protected:
    // Builds the workshop from the base data. An empty preferences object means the default layout
    // with the twelve sections on, and leaving out the company id sets up a save that gets
    // refused.
    void loadAs(const char* role, Json preferences = Json::object(), bool withCompany = true)
    {
        Json data = baseData();
        data["memberRole"] = role;
        data["orderFormPreferences"] = preferences;
        if (!withCompany)
            data.erase("companyId");
        load(data);
    }

    static QString count(QWidget& dialog)
    {
        return dialog.findChild<QLabel*>(QStringLiteral("orderFormCount"))->text();
    }
    static QPushButton* button(QWidget& dialog, const char* name)
    {
        return dialog.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // The name prefix picks out the section switches, so another check box in the dialog would not
    // change the count.
    static QList<QCheckBox*> switches(QWidget& dialog)
    {
        QList<QCheckBox*> found;
        for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) {
            if (box->objectName().startsWith(QStringLiteral("order-form-")))
                found.append(box);
        }
        return found;
    }
};

TEST_F(TestOrderFormLayoutDialog, OnlyBasicsThenSavingOfflineAppliesAtOnceAndSaysItWaits)
{
    loadAs("owner");
    auto page = showPage();
    // The page is the dialog's parent here, and the message about the save is later read from that
    // page, since the dialog has closed by then.
    OrderFormLayoutDialog dialog(*m_store, page.get());
    dialog.show();
    EXPECT_EQ(count(dialog), QStringLiteral("12 z 12 sekcji włączonych"));
    EXPECT_EQ(switches(dialog).size(), 12);
    button(dialog, "orderFormBasic")->click();
    EXPECT_EQ(count(dialog), QStringLiteral("0 z 12 sekcji włączonych"));
    for (QCheckBox* box : switches(dialog))
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    // After the basic preset has turned the twelve switches off, one click turns the notes back
    // on, so the count goes from 0 to 1.
    dialog.findChild<QCheckBox*>(QStringLiteral("order-form-notes"))->click();
    EXPECT_EQ(count(dialog), QStringLiteral("1 z 12 sekcji włączonych"));
    // The store still has the default layout although the dialog shows 1 of 12: nothing is applied
    // before the save.
    EXPECT_EQ(m_store->data().orderFormPreferences, OrderFormPreferences{});

    button(dialog, "orderFormSave")->click();
    // The save goes on after the click returns, so the test waits for it to finish before looking
    // at the result.
    ASSERT_TRUE(waitUntil([&] { return !dialog.saving(); }));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Eleven sections are named as off and the notes are left at their default, which matches the
    // one switch still on.
    OrderFormPreferences expected = OrderFormPreferences{}.copyWith({.weight = false,
                                                                     .sandblasting = false,
                                                                     .surfacePreparation = false,
                                                                     .clearcoat = false,
                                                                     .quantity = false,
                                                                     .area = false,
                                                                     .pricing = false,
                                                                     .topcoat = false,
                                                                     .primer = false,
                                                                     .deadline = false,
                                                                     .qrLabel = false});
    EXPECT_EQ(m_store->data().orderFormPreferences, expected);
    // Offline the change is applied locally and one operation is queued, and its payload holds the
    // whole layout rather than the difference.
    EXPECT_EQ(queuedTypes(), QStringList{QStringLiteral("order_form_preferences")});
    EXPECT_EQ(lastPayload().at("preferences"), expected.toJson());
    EXPECT_EQ(snackText(*page), QStringLiteral("Wygląd zapisany na tym urządzeniu. Po połączeniu z internetem "
                                               "ustawienia trafią do zespołu."));
}

TEST_F(TestOrderFormLayoutDialog, OthersSeeTheLayoutButCannotChangeOrSaveIt)
{
    // The weight is a real false and counts as off. The notes hold the text "false", which is not
    // a boolean, so that section keeps its default and stays on: 12 - 1 = 11.
    loadAs("manager", Json{{"weight", false}, {"notes", "false"}});
    OrderFormLayoutDialog dialog(*m_store);
    dialog.show();
    EXPECT_EQ(count(dialog), QStringLiteral("11 z 12 sekcji włączonych"));
    EXPECT_FALSE(dialog.findChild<QCheckBox*>(QStringLiteral("order-form-weight"))->isChecked());
    EXPECT_TRUE(dialog.findChild<QCheckBox*>(QStringLiteral("order-form-notes"))->isChecked());
    for (QCheckBox* box : switches(dialog))
        EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
    EXPECT_FALSE(button(dialog, "orderFormBasic")->isEnabled());
    EXPECT_FALSE(button(dialog, "orderFormSave")->isEnabled());
    // The preset that shows the full form stays usable without the right to save. It changes the
    // draft to 12 of 12, while the store keeps the weight off.
    ASSERT_TRUE(button(dialog, "orderFormAll")->isEnabled());
    button(dialog, "orderFormAll")->click();
    EXPECT_EQ(count(dialog), QStringLiteral("12 z 12 sekcji włączonych"));
    EXPECT_FALSE(m_store->data().orderFormPreferences.weight);
}

TEST_F(TestOrderFormLayoutDialog, CancelLeavesTheCompanyLayoutAsItWas)
{
    loadAs("owner");
    OrderFormLayoutDialog dialog(*m_store);
    dialog.show();
    // The switch starts on, so one click puts a real change into the draft; otherwise cancelling
    // would have nothing to discard.
    dialog.findChild<QCheckBox*>(QStringLiteral("order-form-qr_label"))->click();
    EXPECT_FALSE(dialog.edited().qrLabel);
    button(dialog, "orderFormCancel")->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(m_store->data().orderFormPreferences, OrderFormPreferences{});
    // An empty queue shows that cancelling did not merely restore the layout but sent nothing
    // either.
    EXPECT_TRUE(m_store->data().pendingOperations.isEmpty());
}

TEST_F(TestOrderFormLayoutDialog, RefusalStaysInTheDialogWithTheSwitchesAsLeft)
{
    // The role allows the change, so the refusal comes from the missing company and not from a
    // lack of rights.
    loadAs("owner", Json::object(), false);
    OrderFormLayoutDialog dialog(*m_store);
    dialog.show();
    dialog.findChild<QCheckBox*>(QStringLiteral("order-form-pricing"))->click();
    button(dialog, "orderFormSave")->click();
    ASSERT_TRUE(waitUntil([&] { return !dialog.saving(); }));
    // A refused save leaves the dialog open with its error shown and the pricing switch still off,
    // so 11 of 12 remains and the save button can be pressed again.
    EXPECT_TRUE(dialog.isVisible());
    auto* error = dialog.findChild<QLabel*>(QStringLiteral("orderFormError"));
    EXPECT_TRUE(error->isVisibleTo(&dialog));
    EXPECT_EQ(error->text(), QStringLiteral("Wybierz lakiernię."));
    EXPECT_FALSE(dialog.edited().pricing);
    EXPECT_EQ(count(dialog), QStringLiteral("11 z 12 sekcji włączonych"));
    EXPECT_TRUE(button(dialog, "orderFormSave")->isEnabled());
}

} // namespace
} // namespace tinctoria::test
