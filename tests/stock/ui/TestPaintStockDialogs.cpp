// The dialogs of the "Farby" page offscreen, over a store whose backend cannot be reached (changes stay queued):
// the paint editor with its colour sample, deliveries and corrections, the history, deleting a paint and the paint
// supplier editor.

#include "support/PaintStockScreenDriver.h"

#include "support/PictureBytes.h"

#include "base/StartDetached.h"
#include "shell/ui/ConfirmDialog.h"
#include "stock/ui/PaintEditorDialog.h"
#include "stock/ui/PaintSupplierEditor.h"
#include "stock/ui/PowderSampleSwatch.h"
#include "stock/ui/StockHistoryDialog.h"
#include "stock/ui/StockMovementDialog.h"

#include <QComboBox>
#include <QImage>
#include <QPlainTextEdit>

#include <algorithm>

namespace tinctoria::test {
namespace {

using TestPaintStockDialogs = PaintStockScreenTest;

// Gives the types in the order they were queued. The tests compare whole lists, so an extra,
// missing or swapped operation is noticed.
QStringList queuedOperationTypes(const AppStore& store)
{
    QStringList types;
    for (const PendingOperation& entry : store.data().pendingOperations)
        types.append(entry.type);
    return types;
}

TEST_F(TestPaintStockDialogs, ANewPaintFromTheEditor)
{
    load();
    auto screen = openScreen();
    child<QPushButton>(*screen, QStringLiteral("paint-add"))->click();
    auto* editor = waitForWindow<PaintEditorDialog>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Nowa farba"));
    auto* ral = child<QLineEdit>(*editor, QStringLiteral("paint-ral"));
    auto* quantity = child<QLineEdit>(*editor, QStringLiteral("paint-quantity"));
    EXPECT_EQ(ral->text(), QStringLiteral("RAL "));
    EXPECT_EQ(child<QComboBox>(*editor, QStringLiteral("paint-finish"))->currentText(),
              QStringLiteral("Gładka matowa"));
    EXPECT_EQ(child<QLineEdit>(*editor, QStringLiteral("paint-minimum"))->text(), QStringLiteral("5"));
    EXPECT_EQ(quantity->text(), QString());
    EXPECT_TRUE(child<QPushButton>(*editor, QStringLiteral("paint-layer-topcoat"))->isChecked());
    EXPECT_EQ(child<QComboBox>(*editor, QStringLiteral("paint-supplier"))->currentText(),
              QStringLiteral("Bez przypisanego dostawcy"));
    EXPECT_EQ(child<QPushButton>(*editor, QStringLiteral("paint-sample-pick"))->text(),
              QStringLiteral("Dodaj próbkę koloru"));

    // Without a name "Zapisz" does nothing.
    auto* save = child<QPushButton>(*editor, QStringLiteral("paint-save"));
    // No message is expected either, which sets this case apart from the wrong quantity below.
    save->click();
    processPendingEvents();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(snackText(*editor), QString());

    typeInto(child<QLineEdit>(*editor, QStringLiteral("paint-name")), QStringLiteral("Tiger Drylac"));
    typeInto(ral, QStringLiteral("RAL 3020"));
    // With the name filled in, a quantity that is not a number is refused with a message, and the
    // editor stays open with the other fields kept.
    typeInto(quantity, QStringLiteral("dwanaście"));
    save->click();
    processPendingEvents();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(snackText(*editor), QStringLiteral("Podaj prawidłową ilość."));

    // The decimal comma is read as a fraction, so the stored quantity is 12.5.
    typeInto(quantity, QStringLiteral("12,5"));
    // The layer and the category are separate choices: the paint is saved as a primer and, by
    // entry 3 of the list, as a clearcoat.
    child<QPushButton>(*editor, QStringLiteral("paint-layer-primer"))->click();
    auto* category = child<QComboBox>(*editor, QStringLiteral("paint-category-editor"));
    category->setCurrentIndex(3);
    save->click();
    // The new paint is the sixth, next to the five of the sample data. It reaches the local store
    // without the backend.
    ASSERT_TRUE(waitUntil([&] { return m_store->data().powders.size() == 6; }));
    processPendingEvents();
    const Powder added = *std::find_if(m_store->data().powders.cbegin(), m_store->data().powders.cend(),
                                       [](const Powder& p) { return p.ralColor == QLatin1String("RAL 3020"); });
    EXPECT_EQ(added.quantityKg, 12.5);
    EXPECT_TRUE(added.isPrimer);
    EXPECT_EQ(added.category, PaintCategory::clearcoat);
    // The field was not touched, so the editor's starting value of 5 is saved.
    EXPECT_EQ(added.minimumKg, 5.0);
    // A UUID written with its hyphens has 36 characters, so the new paint was given an id of its
    // own.
    EXPECT_EQ(added.id.size(), 36);
    // A new paint needs one operation only; unlike an edit, its opening quantity is not booked as
    // a separate movement.
    EXPECT_EQ(queuedOperationTypes(*m_store), QStringList{"upsert"});
    EXPECT_TRUE(waitUntil([] { return !visibleWindow<PaintEditorDialog>(); }));
}

TEST_F(TestPaintStockDialogs, EditingACardBooksTheChangedQuantity)
{
    load();
    auto screen = openScreen();
    const Powder black = samplePaints()[2];
    // The task runs on until the dialog is answered, and the answer comes from this test. It is
    // therefore started without waiting for it, and the dialog is looked for afterwards.
    startDetached(screen->onPaintOptionSelected(black.id, QStringLiteral("edit")), screen.get());
    auto* editor = waitForWindow<PaintEditorDialog>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Edytuj farbę"));
    EXPECT_EQ(child<QLineEdit>(*editor, QStringLiteral("paint-quantity"))->text(), QStringLiteral("25.0"));
    EXPECT_EQ(child<QLineEdit>(*editor, QStringLiteral("paint-unit-cost"))->text(), QStringLiteral("45.50"));
    EXPECT_EQ(child<QComboBox>(*editor, QStringLiteral("paint-supplier"))->currentText(),
              QStringLiteral("Tiger Coatings Polska"));
    // The stock goes from 25 to 20 kg, so the difference to book is -5. The minimum is changed as
    // well, to show that card data and stock travel separately.
    typeInto(child<QLineEdit>(*editor, QStringLiteral("paint-quantity")), QStringLiteral("20"));
    typeInto(child<QLineEdit>(*editor, QStringLiteral("paint-minimum")), QStringLiteral("6"));
    child<QPushButton>(*editor, QStringLiteral("paint-save"))->click();
    // The dialog closes once the card is written and the difference booked.
    ASSERT_TRUE(waitUntil([] { return !visibleWindow<PaintEditorDialog>(); }));
    EXPECT_EQ(queuedOperationTypes(*m_store), (QStringList{"upsert", "adjust_powder_stock_once"}));
    // The card is queued first, without a quantity. The change of stock is sent only as a
    // difference in the second operation, so it is not counted twice.
    const Json& row = m_store->data().pendingOperations[0].payload["data"];
    EXPECT_FALSE(row.contains("quantity_kg"));
    EXPECT_EQ(row["minimum_kg"], 6.0);
    const Json& movement = m_store->data().pendingOperations[1].payload;
    EXPECT_EQ(movement["delta_kg"], -5.0);
    // A negative difference is booked as a loss.
    EXPECT_EQ(movement["movement_kind"], "loss");
    // The local figures change at once, while both operations are still waiting in the queue.
    EXPECT_DOUBLE_EQ(m_store->powderById(black.id)->quantityKg, 20.0);
    EXPECT_EQ(m_store->powderById(black.id)->minimumKg, 6.0);
}

TEST_F(TestPaintStockDialogs, AColourSampleFromAPickedPicture)
{
    load();
    auto screen = openScreen();
    startDetached(screen->onPaintOptionSelected(samplePaints()[2].id, QStringLiteral("edit")), screen.get());
    auto* editor = waitForWindow<PaintEditorDialog>();
    ASSERT_NE(editor, nullptr);
    auto* swatch = editor->findChild<PowderSampleSwatch*>();
    auto* pick = child<QPushButton>(*editor, QStringLiteral("paint-sample-pick"));
    EXPECT_FALSE(swatch->showsOwnSample());

    // The picture the next press on the pick button will deliver, in place of a file dialog.
    m_nextPicture = PickedPhoto{pngPicture(4000, 3000), QStringLiteral("png")};
    pick->click();
    // The picture is prepared after the click has returned, so the test waits until the work is
    // over and a sample is there.
    ASSERT_TRUE(waitUntil([&] { return !editor->preparingSample() && !editor->fields().sampleBase64.isEmpty(); }));
    QImage sample;
    sample.loadFromData(QByteArray::fromBase64(editor->fields().sampleBase64.toLatin1()));
    // The sample keeps the proportions: 4000 x 3000 is scaled by 0.024 to 96 x 72.
    EXPECT_EQ(sample.size(), QSize(96, 72));
    EXPECT_TRUE(swatch->showsOwnSample());
    EXPECT_EQ(swatch->toolTip(), QStringLiteral("Własna próbka • RAL 9005"));
    EXPECT_EQ(pick->text(), QStringLiteral("Zmień próbkę koloru"));
    // Kept to prove that a refused picture leaves the earlier sample exactly as it was.
    const QString kept = editor->fields().sampleBase64;

    // A picture of another type, or one too large to decode, keeps the sample and says so in one sentence.
    for (const PickedPhoto& refused :
         {PickedPhoto{pngPicture(20, 20, "GIF"), QStringLiteral("gif")}, PickedPhoto{hugeClaimingPng(), "png"}}) {
        m_nextPicture = refused;
        pick->click();
        ASSERT_TRUE(waitUntil([&] { return !editor->preparingSample(); }));
        processPendingEvents();
        EXPECT_EQ(snackText(*editor), QStringLiteral("Nie można odczytać obrazu. Wybierz JPG, PNG lub WebP do 10 MB."));
        EXPECT_EQ(editor->fields().sampleBase64, kept);
    }

    // Removing empties the field in the editor only; the stored paint follows when "Zapisz" is
    // pressed.
    child<QPushButton>(*editor, QStringLiteral("paint-sample-remove"))->click();
    EXPECT_TRUE(editor->fields().sampleBase64.isEmpty());
    EXPECT_FALSE(swatch->showsOwnSample());
    child<QPushButton>(*editor, QStringLiteral("paint-save"))->click();
    ASSERT_TRUE(waitUntil([&] { return !m_store->data().pendingOperations.isEmpty(); }));
    EXPECT_EQ(m_store->powderById(samplePaints()[2].id)->sampleImageBase64, QString());
}

TEST_F(TestPaintStockDialogs, DeliveriesAndCorrections)
{
    load();
    auto screen = openScreen();
    const Powder black = samplePaints()[2];
    startDetached(screen->onPaintOptionSelected(black.id, QStringLiteral("delivery")), screen.get());
    auto* delivery = waitForWindow<StockMovementDialog>();
    ASSERT_NE(delivery, nullptr);
    EXPECT_EQ(delivery->windowTitle(), QStringLiteral("Dostawa RAL 9005"));
    EXPECT_EQ(child<QLabel>(*delivery, QStringLiteral("stock-movement-current"))->text(),
              QStringLiteral("Aktualnie: 25.000 kg"));
    // A delivery can only add stock, so the sign is dropped: -3 is booked as 3 and the stock goes
    // from 25 to 28 kg. The spaces around the note are cut off as well.
    typeInto(child<QLineEdit>(*delivery, QStringLiteral("stock-movement-amount")), QStringLiteral("-3"));
    typeInto(child<QLineEdit>(*delivery, QStringLiteral("stock-movement-note")), QStringLiteral("  WZ 15/2026 "));
    child<QPushButton>(*delivery, QStringLiteral("stock-movement-save"))->click();
    ASSERT_TRUE(waitUntil([] { return !visibleWindow<StockMovementDialog>(); }));
    ASSERT_EQ(m_store->data().pendingOperations.size(), 1);
    const Json& booked = m_store->data().pendingOperations.last().payload;
    EXPECT_EQ(booked["delta_kg"], 3.0);
    EXPECT_EQ(booked["movement_kind"], "delivery");
    EXPECT_EQ(booked["movement_note"], "WZ 15/2026");
    EXPECT_DOUBLE_EQ(m_store->powderById(black.id)->quantityKg, 28.0);

    const Powder silver = samplePaints()[3]; // 0.4 kg
    startDetached(screen->onPaintOptionSelected(silver.id, QStringLiteral("correction")), screen.get());
    auto* correction = waitForWindow<StockMovementDialog>();
    ASSERT_NE(correction, nullptr);
    EXPECT_EQ(correction->windowTitle(), QStringLiteral("Korekta RAL 9006"));
    auto* amount = child<QLineEdit>(*correction, QStringLiteral("stock-movement-amount"));
    // In a correction the sign counts. Taking 0.5 from 0.4 kg would leave less than nothing, so
    // the dialog stays open and the queue keeps its single operation.
    typeInto(amount, QStringLiteral("-0,5"));
    child<QPushButton>(*correction, QStringLiteral("stock-movement-save"))->click();
    processPendingEvents();
    EXPECT_EQ(snackText(*correction), QStringLiteral("Podaj prawidłową ilość."));
    EXPECT_EQ(m_store->data().pendingOperations.size(), 1);
    // Taking out exactly what is there is allowed and leaves 0 kg; the limit is zero itself, not
    // something above it.
    typeInto(amount, QStringLiteral("-0,4"));
    child<QPushButton>(*correction, QStringLiteral("stock-movement-save"))->click();
    ASSERT_TRUE(waitUntil([] { return !visibleWindow<StockMovementDialog>(); }));
    ASSERT_EQ(m_store->data().pendingOperations.size(), 2);
    EXPECT_EQ(m_store->data().pendingOperations.last().payload["movement_kind"], "loss");
    EXPECT_DOUBLE_EQ(m_store->powderById(silver.id)->quantityKg, 0.0);
}

TEST_F(TestPaintStockDialogs, HistoryWithoutSessionAndWhenTheReadFails)
{
    load();
    auto screen = openScreen();
    const Powder black = samplePaints()[2];
    // Without a session the history opens empty and no error is reported.
    startDetached(screen->onPaintOptionSelected(black.id, QStringLiteral("history")), screen.get());
    auto* history = waitForWindow<StockHistoryDialog>();
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->windowTitle(), QStringLiteral("Historia RAL 9005"));
    EXPECT_EQ(child<QLabel>(*history, QStringLiteral("stock-history-empty"))->text(),
              QStringLiteral("Brak zarejestrowanych ruchów magazynowych."));
    child<QPushButton>(*history, QStringLiteral("stock-history-close"))->click();
    EXPECT_TRUE(waitUntil([] { return !visibleWindow<StockHistoryDialog>(); }));

    // Signed in, but the server cannot be reached: the page says so instead of showing nothing.
    signIn(*m_store);
    startDetached(screen->onPaintOptionSelected(black.id, QStringLiteral("history")), screen.get());
    EXPECT_TRUE(waitUntil([&] { return !snackText(*screen).isEmpty(); }));
    EXPECT_EQ(snackText(*screen), QStringLiteral("Nie udało się pobrać historii magazynu. Sprawdź połączenie."));
    EXPECT_EQ(visibleWindow<StockHistoryDialog>(), nullptr);
}

TEST_F(TestPaintStockDialogs, DeletingAPaintAsksFirst)
{
    load();
    auto screen = openScreen();
    const Powder grey = samplePaints()[0];
    // Cancelling comes first and must leave the paint in place, or the second round would have
    // nothing to delete. The single operation counted after the loop shows that the cancelled
    // round queued none.
    for (const char* answer : {"cancel", "confirm"}) {
        startDetached(screen->onPaintOptionSelected(grey.id, QStringLiteral("delete")), screen.get());
        auto* box = waitForWindow<ConfirmDialog>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QStringLiteral("Usunąć farbę?"));
        EXPECT_EQ(box->informativeText(), QStringLiteral("RAL 7016 • Interpon D1036"));
        // The answers double as the object names of the two buttons.
        child<QPushButton>(*box, QString::fromLatin1(answer))->click();
        processPendingEvents();
        EXPECT_TRUE(waitUntil([] { return !visibleWindow<ConfirmDialog>(); }));
    }
    ASSERT_TRUE(waitUntil([&] { return !m_store->powderById(grey.id); }));
    EXPECT_EQ(m_store->data().pendingOperations.size(), 1);
    // The whole payload is compared, so the deletion names just the table and the id and carries
    // no other data of the paint.
    EXPECT_EQ(m_store->data().pendingOperations[0].payload,
              (Json{{"table", "powders"}, {"id", grey.id.toStdString()}}));
    EXPECT_FALSE(shownRals(*screen).contains(QStringLiteral("RAL 7016")));
}

TEST_F(TestPaintStockDialogs, AddingAPaintSupplier)
{
    // The store starts without any paint supplier here, so the one saved below must be the only
    // one.
    load(false);
    auto screen = openScreen();
    child<QPushButton>(*screen, QStringLiteral("paint-add-supplier"))->click();
    auto* editor = waitForWindow<PaintSupplierEditor>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Dodaj dostawcę"));
    auto* logo = child<QComboBox>(*editor, QStringLiteral("supplier-logo-choice"));
    // Entry 0 stands for no logo, which leaves twelve suppliers with one.
    EXPECT_EQ(logo->count(), 13);
    EXPECT_EQ(logo->itemText(0), QStringLiteral("Bez logo / inny dostawca"));
    EXPECT_EQ(logo->itemText(12), QStringLiteral("Jotun Powder Coatings"));

    auto* save = child<QPushButton>(*editor, QStringLiteral("supplier-save"));
    typeInto(child<QLineEdit>(*editor, QStringLiteral("supplier-name")), QStringLiteral("  Tiger Coatings "));
    // The name is there but the phone number is missing, and the editor requires both.
    save->click();
    EXPECT_EQ(editor->message(), QStringLiteral("Uzupełnij nazwę firmy i numer telefonu."));
    typeInto(child<QLineEdit>(*editor, QStringLiteral("supplier-phone")), QStringLiteral("600 100 200"));
    // Ten digits, but the last one is wrong. The weights 6, 5, 7, 2, 3, 4, 5, 6, 7 on the first
    // nine digits give 225, and 225 modulo 11 is 5, so the number must end in 5 and not 6.
    typeInto(child<QLineEdit>(*editor, QStringLiteral("supplier-tax-id")), QStringLiteral("526-025-09-96"));
    save->click();
    EXPECT_EQ(editor->message(), QStringLiteral("Popraw NIP lub pozostaw to pole puste."));
    // The lookup checks the same number before asking anyone, and it has its own message because
    // here the field cannot be left empty.
    child<QPushButton>(*editor, QStringLiteral("supplier-lookup"))->click();
    EXPECT_EQ(editor->message(), QStringLiteral("Podaj prawidłowy, 10-cyfrowy NIP."));

    // Not signed in: the lookup fails in its one sentence and keeps what was typed.
    typeInto(child<QLineEdit>(*editor, QStringLiteral("supplier-tax-id")), QStringLiteral("526-025-09-95"));
    child<QPushButton>(*editor, QStringLiteral("supplier-lookup"))->click();
    ASSERT_TRUE(waitUntil([&] { return !editor->lookupBusy() && !editor->message().isEmpty(); }));
    EXPECT_EQ(editor->message(),
              QStringLiteral("Nie udało się pobrać danych. Sprawdź NIP i połączenie. Możesz wpisać dane ręcznie."));
    // The name still has its spaces, since the failed lookup does not touch the fields; they are
    // cut off only on saving.
    EXPECT_EQ(editor->fields().name, QStringLiteral("  Tiger Coatings "));

    // Entry 6 is stored under the id "tiger", not under its position in the list.
    logo->setCurrentIndex(6);
    save->click();
    ASSERT_TRUE(waitUntil([&] { return m_store->data().paintSuppliers.size() == 1; }));
    const PaintSupplier saved = m_store->data().paintSuppliers.first();
    EXPECT_EQ(saved.name, QStringLiteral("Tiger Coatings"));
    // The hyphens are only for typing: 526-025-09-95 is stored as ten plain digits.
    EXPECT_EQ(saved.taxId, QStringLiteral("5260250995"));
    EXPECT_EQ(saved.logoId, QStringLiteral("tiger"));
    EXPECT_EQ(saved.id.size(), 36);
    // The confirmation appears on the page behind, as the editor closes after saving.
    EXPECT_TRUE(waitUntil([&] { return snackText(*screen) == QStringLiteral("Dostawca został zapisany."); }));
}

} // namespace
} // namespace tinctoria::test
