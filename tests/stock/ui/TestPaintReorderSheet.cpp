// "Zamów brakujące farby" offscreen: proposed quantities and their checks, one message per supplier with a draft
// per paint stored once, and open drafts that must be confirmed or removed first.

#include "support/PaintDemandFixture.h"
#include "support/StoreFixture.h"
#include "support/WidgetDriving.h"

#include "stock/WorkshopPaintDemand.h"
#include "stock/ui/PaintReorderSheet.h"
#include "stock/ui/SupplierOrderEmailDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tinctoria::test {
namespace {

class TestPaintReorderSheet : public AppStoreFixture {
protected:
    void SetUp() override
    {
        AppStoreFixture::SetUp();
        m_window.resize(1280, 900);
        m_window.show();
    }
    // Closes what a test left open, such as the e-mail dialog, while the base fixture and its
    // store are still in place.
    void TearDown() override
    {
        closeOpenDialogs();
        AppStoreFixture::TearDown();
    }

    // Loads the sample data, works out the demand from the store alone and hands all its lines to
    // the page. The page itself picks those it can reorder, two with the plain sample data. The
    // window owns the page, so the tests do not delete it.
    PaintReorderSheet* open(const Json& extra = Json::object())
    {
        writeData(paintDemandData(extra));
        runTask(m_store->loadLocalData());
        const PaintDemandReport report = buildPowderDemandSummary(*m_store);
        auto* sheet = new PaintReorderSheet(*m_store, report.summary.lines, {}, &m_window);
        sheet->show();
        processPendingEvents();
        return sheet;
    }

    // The cards are named by position, "paint-reorder-card-0" and so on, so entry i of the result
    // belongs to entry i of reorderLines().
    static QList<QWidget*> cards(PaintReorderSheet* sheet)
    {
        QList<QWidget*> found;
        for (int i = 0; i < sheet->reorderLines().size(); ++i)
            found.append(sheet->findChild<QWidget*>(QStringLiteral("paint-reorder-card-") + QString::number(i)));
        return found;
    }

    // The page has one such button per supplier and not per paint; the list is empty while no
    // paint has a supplier. Call it again after a change of supplier, since the buttons follow the
    // groups.
    static QList<QPushButton*> prepareButtons(PaintReorderSheet* sheet)
    {
        return sheet->findChildren<QPushButton*>(QStringLiteral("paint-reorder-prepare"));
    }

    // Sorted, so a comparison does not depend on the order in which the store keeps the drafts.
    QStringList draftIds() const
    {
        QStringList ids;
        for (const PowderPurchaseOrder& order : m_store->data().powderPurchaseOrders)
            ids.append(order.id);
        ids.sort();
        return ids;
    }

    QWidget m_window;
};

TEST_F(TestPaintReorderSheet, QuantitiesAreProposedAndChecked)
{
    PaintReorderSheet* sheet = open();
    ASSERT_EQ(sheet->reorderLines().size(), 2);
    QWidget* grey = cards(sheet).first();
    auto* quantity = control<QLineEdit>(grey, "paint-reorder-quantity");
    EXPECT_EQ(quantity->text(), QStringLiteral("2,500"));
    EXPECT_EQ(control<QLineEdit>(cards(sheet).last(), "paint-reorder-quantity")->text(), QStringLiteral("5,000"));

    auto* error = control<QLabel>(grey, "paint-reorder-quantity-error");
    // Four decimal places, one more than allowed, yet no error shows before the button has been
    // pressed.
    typeInto(quantity, QStringLiteral("1,2505"));
    EXPECT_FALSE(error->isVisible()); // errors show from the first attempt on
    ASSERT_EQ(prepareButtons(sheet).size(), 1);
    prepareButtons(sheet).first()->click();
    processPendingEvents();
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), QStringLiteral("Podaj ilość z dokładnością do 3 miejsc po przecinku."));
    // After the first attempt the error follows the typing without another press. Zero has a valid
    // number of decimals but lies below the lowest quantity of 0,001 kg, so the message changes.
    typeInto(quantity, QStringLiteral("0"));
    EXPECT_EQ(error->text(), QStringLiteral("Podaj ilość od 0,001 do 1 000 000 kg."));
    // Neither of the wrong quantities got as far as the e-mail dialog.
    EXPECT_EQ(visibleWindow<SupplierOrderEmailDialog>(), nullptr);
}

TEST_F(TestPaintReorderSheet, TwoPaintsOfOneSupplierMakeOneMessageAndTwoDraftsStoredOnce)
{
    PaintReorderSheet* sheet = open();
    ASSERT_EQ(prepareButtons(sheet).size(), 1);
    EXPECT_EQ(prepareButtons(sheet).first()->text(), QStringLiteral("Przygotuj e-mail — Tiger Coatings Polska"));
    prepareButtons(sheet).first()->click();
    auto* dialog = waitForWindow<SupplierOrderEmailDialog>();
    ASSERT_NE(dialog, nullptr);
    // The message drops trailing zeros: 2,500 in the field becomes "2,5 kg" and 5,000 becomes "5
    // kg". The numbering follows the order of the cards.
    const QString body = control<QPlainTextEdit>(dialog, "supplier-email-body")->toPlainText();
    EXPECT_TRUE(body.contains(QStringLiteral("1. Interpon D1036 • RAL 7016 • Drobna struktura • Farby proszkowe — "
                                             "2,5 kg\n2. Tiger Drylac • RAL 9005 • Gładka matowa • Farby proszkowe — "
                                             "5 kg\n\nProszę")))
        << body.toStdString();
    EXPECT_FALSE(body.contains(QStringLiteral("Uwagi: ")));

    // Copying the text counts as delivering the order, and that is what stores the drafts. The
    // wait also asks for the dialog to be idle, so the store is not read halfway through the
    // saving.
    press(dialog, "supplier-email-copy");
    ASSERT_TRUE(waitUntil([&] { return dialog->draftsSaved() && !dialog->busy(); }));
    // Each draft takes the id its line already carries. As the line keeps that id, a second dialog
    // writes to the same two drafts instead of adding new ones.
    QStringList expected = {sheet->reorderLines().at(0).draftId, sheet->reorderLines().at(1).draftId};
    expected.sort();
    EXPECT_EQ(draftIds(), expected);
    const PowderPurchaseOrder& draft = m_store->data().powderPurchaseOrders.last();
    EXPECT_EQ(draft.notes, QStringLiteral("Z listy brakujących farb. Zlecenia: ZL/2026/0101"));
    // Rejecting the dialog after the copy does not take the drafts back. The card shows them as
    // saved and locks the quantity, so the page cannot drift from what was stored.
    dialog->reject();
    processPendingEvents();
    EXPECT_TRUE(control<QLabel>(cards(sheet).first(), "paint-reorder-saved")->isVisible());
    EXPECT_FALSE(control<QLineEdit>(cards(sheet).first(), "paint-reorder-quantity")->isEnabled());
    // The page's own drafts are not open orders of its lines.
    EXPECT_FALSE(control<QLabel>(cards(sheet).first(), "paint-reorder-open")->isVisible());

    // A new dialog for the same supplier stores nothing twice.
    prepareButtons(sheet).first()->click();
    dialog = waitForWindow<SupplierOrderEmailDialog>();
    ASSERT_NE(dialog, nullptr);
    press(dialog, "supplier-email-copy");
    ASSERT_TRUE(waitUntil([&] { return dialog->draftsSaved() && !dialog->busy(); }));
    EXPECT_EQ(draftIds(), expected);
}

TEST_F(TestPaintReorderSheet, AnOpenDraftMustBeConfirmedOrRemoved)
{
    // An order for the grey paint from eight days before the demand data's mid-December orders
    // would be counted the same way; what ties it to the card is the id of the paint.
    PowderPurchaseOrder earlier;
    earlier.id = QStringLiteral("3b3b3b3b-0000-4000-8000-000000000001");
    earlier.supplierId = samplePaintSuppliers()[1].id;
    earlier.powderId = samplePaints()[0].id;
    earlier.ralColor = QStringLiteral("RAL 7016");
    earlier.quantityKg = 5;
    earlier.createdAt = *Instant::parseIso(u"2026-12-10T09:00:00.000Z");
    PaintReorderSheet* sheet = open(Json{{"powderPurchaseOrders", Json::array({earlier.toJson()})}});
    QWidget* grey = cards(sheet).first();
    // The same label is checked again at the end, after the draft is deleted, so the page must
    // hide it and not replace it.
    auto* warning = control<QLabel>(grey, "paint-reorder-open");
    EXPECT_TRUE(warning->isVisible());
    EXPECT_EQ(warning->text(),
              QStringLiteral("Otwarte szkice / zamówienia: 5 kg. Sprawdź je przed ponownym zamówieniem."));
    auto* confirm = control<QCheckBox>(sheet, "paint-reorder-confirm");
    EXPECT_TRUE(confirm->isVisible());
    EXPECT_EQ(confirm->text(), QStringLiteral("Sprawdziłem otwarte szkice i zamówienia; chcę przygotować te pozycje."));
    // The long statement wraps, so the page still fits a narrow window.
    EXPECT_LE(sheet->body()->minimumSizeHint().width(), 380);

    // The quantities are valid here; the unticked confirmation alone stops the dialog from
    // opening.
    prepareButtons(sheet).first()->click();
    processPendingEvents();
    EXPECT_EQ(visibleWindow<SupplierOrderEmailDialog>(), nullptr);
    EXPECT_EQ(control<QLabel>(sheet, "paint-reorder-confirm-error")->text(),
              QStringLiteral("Potwierdź sprawdzenie otwartych zamówień."));
    EXPECT_TRUE(control<QLabel>(sheet, "paint-reorder-confirm-error")->isVisible());

    // With the box ticked the same button now opens the dialog, although the earlier draft is
    // still open.
    confirm->click();
    prepareButtons(sheet).first()->click();
    auto* dialog = waitForWindow<SupplierOrderEmailDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
    processPendingEvents();
    EXPECT_TRUE(draftIds() == QStringList{earlier.id}); // closing without delivering stores nothing

    // "Usuń szkic" takes the old draft off the list and the warning with it.
    press(grey, "paint-reorder-delete-draft");
    ASSERT_TRUE(waitUntil([&] { return m_store->data().powderPurchaseOrders.isEmpty(); }));
    processPendingEvents();
    EXPECT_FALSE(warning->isVisible());
    EXPECT_FALSE(confirm->isVisible());
}

TEST_F(TestPaintReorderSheet, APaintWithoutASupplierAsksForOne)
{
    // The store gets only the first sample supplier, while both short paints point to another one.
    // The page must treat such a dead reference like a paint without a supplier.
    PaintReorderSheet* sheet = open(Json{{"paintSuppliers", Json::array({samplePaintSuppliers()[0].toJson()})}});
    // Both short paints belong to a supplier that is gone.
    EXPECT_TRUE(prepareButtons(sheet).isEmpty());
    EXPECT_TRUE(control<QLabel>(sheet, "paint-reorder-choose")->isVisible());
    auto* supplier = control<QComboBox>(cards(sheet).first(), "paint-reorder-supplier");
    EXPECT_EQ(supplier->currentIndex(), -1);
    supplier->setCurrentIndex(0);
    // setCurrentIndex from code does not emit activated, which Qt sends only when the user picks
    // an entry. The signal is therefore sent by hand to stand for that choice.
    emit supplier->activated(0);
    processPendingEvents();
    // Giving the first card a supplier creates the first group and its button; the last card still
    // has none.
    ASSERT_EQ(prepareButtons(sheet).size(), 1);
    EXPECT_EQ(prepareButtons(sheet).first()->text(), QStringLiteral("Przygotuj e-mail — Hurtownia Lakierów Śląsk"));
    prepareButtons(sheet).first()->click();
    processPendingEvents();
    // Preparing the mail for one supplier checks the other cards too: the one still without a
    // supplier is marked, and the one just assigned is not.
    EXPECT_TRUE(control<QLabel>(cards(sheet).last(), "paint-reorder-supplier-error")->isVisible());
    EXPECT_FALSE(control<QLabel>(cards(sheet).first(), "paint-reorder-supplier-error")->isVisible());
}

} // namespace
} // namespace tinctoria::test
