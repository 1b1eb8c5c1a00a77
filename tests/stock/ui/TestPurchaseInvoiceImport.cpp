// "Faktura / PDF" offscreen, on invoices written with QPdfWriter: the lines recognised and shown for review, their
// booking onto matching cards or new ones (never onto a primer, and without a price keeping the card's cost), the
// dialog for an invoice without recognisable lines, and the files refused with their notices.

#include "support/PaintStockFixture.h"
#include "support/PowderImportDriver.h"
#include "support/StoreFixture.h"

#include "base/StartDetached.h"
#include "shell/ui/SnackBar.h"
#include "stock/RalPalette.h"
#include "stock/ui/PurchaseInvoiceDialogs.h"

#include <QBuffer>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>

namespace tinctoria::test {
namespace {

// Draws each entry as one line of text on a single page and returns the finished PDF. An empty
// list gives a valid page with no text, which the correction test uses as an invoice from which
// nothing can be read.
QByteArray invoicePdf(const QStringList& lines)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dots per inch one painter unit is one point, so the offsets below are points: the
    // first line sits at y = 60, the sixth at 60 + 5 * 20 = 160, well inside the page.
    writer.setResolution(72);
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("Noto Sans"), 10));
    int y = 60;
    for (const QString& line : lines) {
        painter.drawText(40, y, line);
        y += 20;
    }
    // Ending the painter makes the writer complete the PDF. Without this, bytes would be returned
    // before the end of the document had been written to the buffer.
    painter.end();
    return bytes;
}

class TestPurchaseInvoiceImport : public AppStoreFixture {
protected:
    void SetUp() override
    {
        AppStoreFixture::SetUp();
        writeData(paintStockData());
        runTask(m_store->loadLocalData());
        m_page.resize(1000, 800);
        m_page.show();
    }

    // An import left waiting in a dialog was given *m_store, so its dialogs are closed before the
    // base fixture is torn down.
    void TearDown() override
    {
        closeOpenDialogs();
        AppStoreFixture::TearDown();
    }

    // The file has to be queued before the import starts, because the import asks the picker for
    // it. The import runs detached and may still be going when this returns, so callers wait for a
    // window or a notice before they check anything.
    void start(const QString& name, const QByteArray& bytes)
    {
        m_files.pickNext(name, bytes);
        PaintStockServices services = m_files.services();
        startDetached(importPurchaseInvoice(&m_page, *m_store, services.pickFile), &m_page);
        processPendingEvents();
    }

    QString snack() { return snackText(m_page); }

    // Returns a copy of the first card on which colour, finish and primer flag all match. The flag
    // is part of the search because RAL 7035 matt ends up with two cards that differ in nothing
    // else compared here.
    std::optional<Powder> cardOf(const QString& ral, const QString& finish, bool primer) const
    {
        for (const Powder& powder : m_store->data().powders) {
            if (powder.ralColor == ral && powder.finish == finish && powder.isPrimer == primer)
                return powder;
        }
        return std::nullopt;
    }

    QWidget m_page;
    PowderImportFiles m_files;
};

QString field(QWidget* dialog, const QString& name) { return dialog->findChild<QLineEdit*>(name)->text(); }

TEST_F(TestPurchaseInvoiceImport, ReviewsAndBooksTheRecognisedLines)
{
    // The sample card is copied before the import, so its quantity and cost serve as the starting
    // values for the last two card checks.
    const Powder black = samplePaints().at(2);
    start(QStringLiteral("faktura.pdf"),
          invoicePdf({QStringLiteral("Faktura VAT 12/2026"), QStringLiteral("Farba RAL 7016 25 kg 31,50"),
                      QStringLiteral("Proszek drobna połysk RAL 9010 20 kg 640,00"),
                      QStringLiteral("Inna nazwa RAL 7016 5 kg 33,50"), QStringLiteral("Podkład RAL 7035 10 kg 20,00"),
                      QStringLiteral("Tiger RAL 9005 5 kg")}));
    auto* review = waitForWindow<PurchaseInvoiceReviewDialog>();
    ASSERT_NE(review, nullptr);
    EXPECT_EQ(m_files.asked().value(0), (QStringList{"pdf", "jpg", "jpeg", "png", "webp"}));
    // Six lines were drawn but five are rows: the invoice heading has neither a RAL code nor a
    // quantity in kg. The first row's text names no finish, so it gets the matt one, and its
    // decimal comma comes back as a point.
    EXPECT_EQ(review->rows().size(), 5);
    EXPECT_EQ(review->rows().first(),
              (PurchaseInvoiceRowFields{"Farba", "RAL 7016", "Gładka matowa", "25.000", "31.50"}));
    // Field names count rows from 1, while rows() counts from 0, so "-2" is the RAL 9010 line. Its
    // 640,00 is taken as the amount for the whole 20 kg, giving 640 / 20 = 32.00 per kg, whereas
    // the first row's 31,50 stays a price per kg.
    EXPECT_EQ(field(review, QStringLiteral("invoice-row-finish-2")), QStringLiteral("Drobna struktura"));
    EXPECT_EQ(field(review, QStringLiteral("invoice-row-price-2")), QStringLiteral("32.00"));
    typeInto(review->findChild<QLineEdit*>(QStringLiteral("invoice-supplier")), QStringLiteral("Hurtownia"));
    typeInto(review->findChild<QLineEdit*>(QStringLiteral("invoice-number")), QStringLiteral("FV 12/2026"));
    press(review, "invoice-review-add");
    waitUntil([&] { return snack().startsWith(QStringLiteral("Dodano")); });
    // The notice counts invoice rows, not cards: the two RAL 7016 rows share one card and still
    // count as two.
    EXPECT_EQ(snack(), QStringLiteral("Dodano 5 pozycji do magazynu."));

    // Both rows of RAL 7016 matt went onto one new card, the first row's name kept.
    const std::optional<Powder> grey = cardOf(QStringLiteral("RAL 7016"), QStringLiteral("Gładka matowa"), false);
    ASSERT_TRUE(grey.has_value());
    EXPECT_EQ(grey->name, QStringLiteral("Farba"));
    // 25 kg from the first row and 5 kg from the third. The review rows carry no minimum, so the 5
    // kg checked next comes with the new card.
    EXPECT_DOUBLE_EQ(grey->quantityKg, 30);
    EXPECT_DOUBLE_EQ(grey->minimumKg, 5);
    // The primer card of RAL 7035 stays as it was; the delivery made a card of its own.
    EXPECT_DOUBLE_EQ(cardOf(QStringLiteral("RAL 7035"), QStringLiteral("Gładka matowa"), true)->quantityKg, 12);
    EXPECT_DOUBLE_EQ(cardOf(QStringLiteral("RAL 7035"), QStringLiteral("Gładka matowa"), false)->quantityKg, 10);
    // A line without a price keeps the card's cost.
    EXPECT_DOUBLE_EQ(m_store->powderById(black.id)->quantityKg, black.quantityKg + 5);
    EXPECT_DOUBLE_EQ(m_store->powderById(black.id)->unitCost, black.unitCost);
    const Json& last = m_store->data().pendingOperations.last().payload;
    EXPECT_EQ(last.at("invoice_number"), "FV 12/2026");
    EXPECT_EQ(last.at("source_filename"), "faktura.pdf");
}

// Covers both ways out of the text dialog: corrected text leads on to the review, and text still
// without a row ends in a notice. Cancelling the review must leave no pending operation behind.
TEST_F(TestPurchaseInvoiceImport, AnInvoiceWithoutLinesOpensItsTextForCorrection)
{
    start(QStringLiteral("skan.pdf"), invoicePdf({}));
    auto* dialog = waitForWindow<PurchaseInvoiceTextDialog>();
    ASSERT_NE(dialog, nullptr);
    auto* text = dialog->findChild<QPlainTextEdit*>(QStringLiteral("invoice-text"));
    EXPECT_EQ(text->toPlainText(), QString());
    text->setPlainText(QStringLiteral("Farba RAL 7016 25 kg 31,50"));
    press(dialog, "invoice-text-retry");
    auto* review = waitForWindow<PurchaseInvoiceReviewDialog>();
    ASSERT_NE(review, nullptr);
    EXPECT_EQ(review->rows().size(), 1);
    press(review, "invoice-review-cancel");
    processPendingEvents();
    EXPECT_TRUE(m_store->data().pendingOperations.isEmpty());

    // This page does have text, but no RAL code and no kg, so it lands in the same dialog.
    // Retrying it unchanged ends the import.
    start(QStringLiteral("skan.pdf"), invoicePdf({QStringLiteral("Razem 100 zł")}));
    dialog = waitForWindow<PurchaseInvoiceTextDialog>();
    ASSERT_NE(dialog, nullptr);
    press(dialog, "invoice-text-retry");
    // Waits for the first notice of any wording. One left behind by the cancelled import would end
    // the wait too early and fail the comparison.
    waitUntil([&] { return !snack().isEmpty(); });
    EXPECT_EQ(snack(), QStringLiteral("Nadal nie znaleziono pozycji RAL z ilością w kg."));
}

TEST_F(TestPurchaseInvoiceImport, RefusesPhotosAndLargeFilesWithANotice)
{
    const QString prefix = QStringLiteral("Nie udało się odczytać faktury: ");
    // The large file is 10,485,761 bytes, one more than 10 MB, and holds nothing but blanks.
    // Getting the size notice rather than the one about a damaged PDF shows that the size is
    // judged before the content. The photo is refused although the picker offers jpg.
    const QList<std::tuple<QString, QByteArray, QString>> cases{
        {QStringLiteral("zdjecie.jpg"), QByteArray("jpg"),
         QStringLiteral("Rozpoznawanie zdjęć działa obecnie na telefonie. Na komputerze wybierz fakturę PDF.")},
        {QStringLiteral("duza.pdf"), QByteArray(10 * 1024 * 1024 + 1, ' '),
         QStringLiteral("Plik faktury przekracza 10 MB.")},
        {QStringLiteral("zepsuta.pdf"), QByteArray("%PDF-1.4 nic"),
         QStringLiteral("Plik PDF jest uszkodzony lub chroniony hasłem.")},
    };
    for (const auto& [name, bytes, message] : cases) {
        start(name, bytes);
        // Waiting for the exact text matters from the second case on, when the previous notice may
        // still be showing. The check after it then reports the actual text if the wait ran out.
        waitUntil([&] { return snack() == prefix + message; });
        EXPECT_EQ(snack(), prefix + message) << name.toStdString();
    }
    EXPECT_TRUE(m_store->data().pendingOperations.isEmpty());
}

} // namespace
} // namespace tinctoria::test
