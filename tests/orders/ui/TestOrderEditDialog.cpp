// The order edit dialog offscreen, built from the new-order editor's blocks: the walk-in customer's fields with their
// note, the paint pickers with the sample pictures of the stock's paints, the billing choices and the rim order's
// tiles, over a workshop whose backend cannot be reached.

#include "OrdersUiFixture.h"
#include "support/PictureBytes.h"

#include "orders/ui/OrderActionFlows.h"
#include "orders/ui/blocks/WalkInCustomerFields.h"
#include "orders/ui/edit/OrderEditDialog.h"
#include "orders/ui/pricing/ServicePricingFields.h"
#include "stock/ui/StockPaintDropdown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tinctoria::test {
namespace {

// A small picture of a paint sample as the stock keeps it: PNG bytes in base64.
QString samplePicture() { return QString::fromLatin1(pngPicture(8, 8).toBase64()); }

// The fixture keeps one editing session: open() shows a page, starts the editing flow over it as a
// coroutine and hands back the dialog found on screen, while m_editing holds the flow's unfinished
// task. A test then works the dialog's controls by object name and reads the result from the
// dialog's form, its shown labels or the store. The order has to be in the store before open(),
// because the flow gets its id and not the order. TearDown() ends a session the test left open, in
// an order that keeps the page alive until the flow is done.
class TestOrderEditDialog : public OrdersUiFixture {
protected:
    OrderEditDialog* open(const Order& order)
    {
        m_page = showPage();
        // The task is stored without being waited for: the flow lasts as long as the dialog stays
        // open, so waiting here would leave the test no chance to work the controls.
        m_editing.emplace(showOrderEditDialog(m_page.get(), *m_store, order.id));
        // The dialog is looked up after the pending events have run, so that what the flow posted
        // while opening it has been handled.
        processPendingEvents();
        return openDialog<OrderEditDialog>();
    }

    // The steps depend on their order. Rejecting the dialog lets the flow finish, running the task
    // takes it to its end, and the page goes after that because the flow was given a plain pointer
    // to it. The store is used by the flow too, so the base class tears down last.
    void TearDown() override
    {
        if (auto* dialog = openDialog<OrderEditDialog>())
            dialog->reject();
        // Empty when the test has already taken the result and reset the member; a task that was
        // moved out must not be run a second time.
        if (m_editing)
            runTask(std::move(*m_editing));
        m_page.reset();
        processPendingEvents();
        OrdersUiFixture::TearDown();
    }

    // Looks a control up by object name and type. The default type is enough for visibility
    // checks, while reading text or clicking needs the real class. A name or type without a match
    // gives null.
    template<typename T = QWidget>
    static T* control(QWidget* dialog, const QString& name)
    {
        return dialog->findChild<T*>(name);
    }

    static QStringList shownTexts(QWidget* dialog)
    {
        QStringList texts;
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            // Labels that exist but are hidden are left out, so an error message prepared in a
            // hidden label does not count as shown. Visibility is asked relative to the dialog,
            // which makes the answer independent of whether the dialog itself is on screen.
            if (label->isVisibleTo(dialog))
                texts.append(label->text());
        }
        return texts;
    }

    std::unique_ptr<QWidget> m_page;
    std::optional<QCoro::Task<OrderEditClosing>> m_editing;
};

TEST_F(TestOrderEditDialog, WalkInOrderShowsTheIntakesFieldsWithTheirNoteAndMessages)
{
    Order order = gateOrder();
    // Without a customer id and with a walk-in name the order belongs to nobody in the register,
    // which is what brings up the walk-in fields in place of the customer selector.
    order.customerId.clear();
    order.walkInName = QStringLiteral("Łukasz Żmuda");
    loadWithOrders({order});
    OrderEditDialog* dialog = open(order);
    ASSERT_NE(dialog, nullptr);

    auto* fields = dialog->findChild<WalkInCustomerFields*>();
    ASSERT_NE(fields, nullptr);
    EXPECT_TRUE(fields->isVisibleTo(dialog));
    // The customer selector is still in the dialog, but hidden; the check would dereference null
    // if it were missing.
    EXPECT_FALSE(control(dialog, QStringLiteral("order-edit-customer"))->isVisibleTo(dialog));
    EXPECT_EQ(control<QLineEdit>(dialog, QStringLiteral("order-walk-in-name"))->text(), QStringLiteral("Łukasz Żmuda"));
    EXPECT_TRUE(shownTexts(dialog).contains(
        QStringLiteral("Dane zostaną zapisane tylko przy tym zleceniu, bez dodawania do kartoteki klientów.")));
    EXPECT_FALSE(shownTexts(dialog).contains(QStringLiteral("Podaj telefon klienta"))) << "not before a save";

    // The first save has a name but no phone, so it is refused: the dialog stays open and shows
    // the message for the phone, not the one for the name.
    control<QPushButton>(dialog, QStringLiteral("order-edit-save"))->click();
    processPendingEvents();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(shownTexts(dialog).contains(QStringLiteral("Podaj telefon klienta")));
    EXPECT_FALSE(shownTexts(dialog).contains(QStringLiteral("Podaj imię klienta")));

    auto* phone = control<QLineEdit>(dialog, QStringLiteral("order-walk-in-phone"));
    phone->setText(QStringLiteral("600 100 200"));
    // Setting the text from code does not emit textEdited, which QLineEdit keeps for typing, so
    // the test emits it to make the change look like the user's.
    Q_EMIT phone->textEdited(phone->text());
    control<QPushButton>(dialog, QStringLiteral("order-edit-save"))->click();
    // The second save is accepted, closes the dialog and lets the waiting flow end; running the
    // task collects its outcome.
    EXPECT_EQ(runTask(std::move(*m_editing)), OrderEditClosing::saved);
    // Resetting tells TearDown() that the task has been used up.
    m_editing.reset();
    // The phone is read back from the store, which has taken the change although the backend
    // cannot be reached.
    EXPECT_EQ(m_store->orderById(order.id)->walkInPhone, QStringLiteral("600 100 200"));
    EXPECT_TRUE(m_store->data().customers.size() == 1) << "a walk-in customer never enters the register";
}

TEST_F(TestOrderEditDialog, PaintPickersShowTheSamplePicturesOfTheStock)
{
    // The pictures go into the raw data before loading, because the pickers take them from the
    // stock and not from the order.
    Json data = baseData();
    Json& powders = data["powders"];
    powders[0]["sampleImageBase64"] = samplePicture().toStdString(); // the top coat card
    powders[1]["sampleImageBase64"] = samplePicture().toStdString(); // the primer card
    Order order = gateOrder();
    order.requiresPrimer = true;
    // The order names the primer card as well, so its picker opens with that paint chosen and has
    // a current entry whose icon can be checked.
    order.primerPowderId = primerCard;
    loadWithOrders({order}, data);
    OrderEditDialog* dialog = open(order);
    ASSERT_NE(dialog, nullptr);

    const QList<StockPaintDropdown*> pickers = dialog->findChildren<StockPaintDropdown*>();
    // Pickers are keyed by the object name of their combo box. The expected names below are made
    // from the label and the card id, so finding the key also shows that the picker stands for
    // that card.
    QMap<QString, QComboBox*> fields;
    for (StockPaintDropdown* picker : pickers)
        fields.insert(picker->field()->objectName(), picker->field());
    const QString topcoatField =
        StockPaintDropdown::fieldName(QStringLiteral("Farba nawierzchniowa z magazynu"), topcoatCard);
    const QString primerField =
        StockPaintDropdown::fieldName(QStringLiteral("Farba podkładowa z magazynu"), primerCard);
    // On failure the names that were found are printed, which shows whether the label or the id
    // differs.
    ASSERT_TRUE(fields.contains(topcoatField)) << fields.keys().join(QStringLiteral(", ")).toStdString();
    ASSERT_TRUE(fields.contains(primerField));

    QComboBox* topcoat = fields.value(topcoatField);
    EXPECT_EQ(topcoat->currentText(), QStringLiteral("RAL 9005 • Farba RAL 9005 (10.00 kg)"));
    EXPECT_FALSE(topcoat->itemIcon(topcoat->currentIndex()).isNull()) << "the sample picture beside the paint";
    QComboBox* primer = fields.value(primerField);
    EXPECT_FALSE(primer->itemIcon(primer->currentIndex()).isNull());
    // The clear coat card has no picture: its choice is text alone.
    control<QCheckBox>(dialog, QStringLiteral("order-clearcoat-switch"))->click();
    processPendingEvents();
    // The pickers are searched again, since switching the clear coat on may have added or shown
    // one. The match is on the label at the start of the name, because the rest depends on the
    // chosen paint, and hidden pickers are skipped.
    QComboBox* clearcoat = nullptr;
    for (StockPaintDropdown* picker : dialog->findChildren<StockPaintDropdown*>()) {
        if (picker->isVisibleTo(dialog) && picker->field()->objectName().startsWith(QStringLiteral("Klar z magazynu")))
            clearcoat = picker->field();
    }
    ASSERT_NE(clearcoat, nullptr);
    // Two entries are expected, with the clear coat card at index 1, as the pick at the end of the
    // test confirms.
    ASSERT_EQ(clearcoat->count(), 2);
    EXPECT_TRUE(clearcoat->itemIcon(1).isNull());

    // Picking a paint is what the save hands over.
    clearcoat->setCurrentIndex(1);
    // Changing the index from code does not emit activated, the signal QComboBox keeps for a
    // choice made by the user, so it is sent by hand.
    Q_EMIT clearcoat->activated(1);
    processPendingEvents();
    EXPECT_EQ(dialog->form().clearcoatPowderId, clearcoatCard);
}

TEST_F(TestOrderEditDialog, AnotherBillingModeEmptiesThePriceButKeepsAServicesRate)
{
    Order order = gateOrder();
    order.paintingPricePerM2 = 45.0;
    order.requiresSandblasting = true;
    // Painting and sandblasting both start with a rate per square metre, so the two reactions to a
    // changed billing mode can be compared on one order.
    order.sandblastingPricePerM2 = 20.0;
    loadWithOrders({order});
    OrderEditDialog* dialog = open(order);
    ASSERT_NE(dialog, nullptr);

    auto* price = control<QLineEdit>(dialog, QStringLiteral("order-painting-price"));
    EXPECT_EQ(price->text(), QStringLiteral("45.00"));
    // The 45.00 was a price per square metre and would mean another sum per piece, so the field is
    // emptied while the form already reports the new mode.
    control<QPushButton>(dialog, QStringLiteral("order-painting-mode-item"))->click();
    EXPECT_EQ(price->text(), QString());
    EXPECT_EQ(dialog->form().paintingMode, QStringLiteral("item"));
    EXPECT_TRUE(shownTexts(dialog).contains(QStringLiteral("Cena malowania za sztukę")));
    // The hint follows the mode and the quantity: the order has one piece, hence "1 szt.".
    EXPECT_TRUE(shownTexts(dialog).contains(QStringLiteral("1 szt. × stawka")));

    auto* rate = control<QLineEdit>(dialog, QStringLiteral("order-sandblasting-rate"));
    auto* hours = control<QLineEdit>(dialog, QStringLiteral("order-sandblasting-hours"));
    EXPECT_EQ(rate->text(), QStringLiteral("20.00"));
    EXPECT_FALSE(hours->isVisibleTo(dialog));
    // Unlike the painting price, the sandblasting rate of 20.00 survives the switch to hourly
    // billing, and the hours field, hidden until now, appears.
    control<QPushButton>(dialog, QStringLiteral("order-sandblasting-hour"))->click();
    EXPECT_EQ(rate->text(), QStringLiteral("20.00"));
    EXPECT_TRUE(hours->isVisibleTo(dialog));
    EXPECT_EQ(dialog->form().sandblastingMode, QStringLiteral("hour"));
    hours->setText(QStringLiteral("1,5"));
    Q_EMIT hours->textEdited(hours->text());
    // The form keeps the hours as typed, decimal comma included, so "1,5" comes back as text and
    // not as a number.
    EXPECT_EQ(dialog->form().sandblastingHoursText, QStringLiteral("1,5"));
}

TEST_F(TestOrderEditDialog, RimOrderShowsItsTilesWithoutLayerPricesAndTheColourPickerOnlyWhilePainting)
{
    Order order = gateOrder();
    order.isWheelRenovation = true;
    order.quantity = 4;
    // Billing by the set counts four rims as one set: 4 rims give the "1.00 kompl." expected
    // below, at 800 for the set.
    order.paintingBillingMode = QStringLiteral("set");
    order.paintingPricePerItem = 800.0;
    order.requiresSurfacePreparation = true; // stored this way by older versions: shown as stripping
    order.requiresTopcoat = true;
    loadWithOrders({order});
    OrderEditDialog* dialog = open(order);
    ASSERT_NE(dialog, nullptr);

    for (const char* tile :
         {"wheel-service-Odlakierowywanie felg", "wheel-service-Toczenie CNC", "wheel-service-Malowanie kolorem",
          "order-sandblasting", "order-primer", "order-clearcoat"})
        EXPECT_TRUE(control(dialog, QString::fromUtf8(tile))->isVisibleTo(dialog)) << tile;
    EXPECT_TRUE(control<QCheckBox>(dialog, QStringLiteral("wheel-service-Odlakierowywanie felg-switch"))->isChecked());
    // The general surface preparation block stays hidden, because the stripping tile already
    // stands for that flag; showing both would offer the same work twice.
    EXPECT_FALSE(control(dialog, QStringLiteral("order-surface-preparation"))->isVisibleTo(dialog));
    EXPECT_TRUE(shownTexts(dialog).contains(QStringLiteral("Cena renowacji za komplet (4 felgi)")));
    EXPECT_TRUE(shownTexts(dialog).contains(QStringLiteral("1.00 kompl. × stawka; niepełny komplet proporcjonalnie")));

    // Layers of a rim order carry no prices and no planned use of their own.
    control<QCheckBox>(dialog, QStringLiteral("order-sandblasting-switch"))->click();
    // Both layers are switched on first, so the missing rate and price below come from the order
    // being a rim order and not from the layers being off.
    control<QCheckBox>(dialog, QStringLiteral("order-primer-switch"))->click();
    processPendingEvents();
    EXPECT_FALSE(control(dialog, QStringLiteral("order-sandblasting-rate"))->isVisibleTo(dialog));
    EXPECT_FALSE(control(dialog, QStringLiteral("order-primer-price"))->isVisibleTo(dialog));
    for (const QString& text : shownTexts(dialog))
        EXPECT_FALSE(text.startsWith(QStringLiteral("Planowane zużycie"))) << text.toStdString();

    // Searches the pickers at the time of the call, so the same check serves before and after the
    // painting tile is switched off, even if the pickers are rebuilt in between.
    const auto topcoatPickerShown = [dialog] {
        for (StockPaintDropdown* picker : dialog->findChildren<StockPaintDropdown*>()) {
            if (picker->isVisibleTo(dialog)
                && picker->field()->objectName().startsWith(QStringLiteral("Farba nawierzchniowa z magazynu")))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(topcoatPickerShown());
    // The tile starts switched on, as the visible picker has just shown, so this click turns
    // colour painting off.
    control<QCheckBox>(dialog, QStringLiteral("wheel-service-Malowanie kolorem-switch"))->click();
    processPendingEvents();
    EXPECT_FALSE(topcoatPickerShown());
    EXPECT_FALSE(dialog->form().topcoatPowderId.has_value()) << "colour painting off forgets the paint";
}

} // namespace
} // namespace tinctoria::test
