/*
 * Feeds plain invoice text to the parser and compares the powder lines it returns, then checks how
 * such a line is shown in edit fields. Text without a usable powder line is skipped, not reported.
 */
#include "support/TestSupport.h"

#include "stock/pdf/PurchaseInvoice.h"

namespace tinctoria::test {
namespace {

struct InvoiceLineCase {
    const char* text;
    QList<PurchaseInvoicePowderLine> lines;
};

TEST(TestPurchaseInvoice, RecognisesPowderLines)
{
    const QString matt = QStringLiteral("Gładka matowa");
    // An amount may be a line total: 640,00 for 20 kg gives 32 per kg. Of two amounts the first is
    // the price, and "31 zł" without decimals leaves it 0. Structure wins over gloss in the
    // finish. The "Razem" line and the 0 kg line give nothing.
    const QList<InvoiceLineCase> cases{
        {"Farba RAL 7016 25 kg 31,50", {{"Farba", "RAL 7016", matt, 25, 31.5}}},
        {"Proszek ral-9005   20 kg 640,00", {{"Proszek", "RAL 9005", matt, 20, 32}}},
        {"Czarny RAL 9005 25 kg 31 zł", {{"Czarny", "RAL 9005", matt, 25, 0}}},
        {"Farba drobna struktura połysk RAL:7016 25,5kg 40,00 1020,00",
         {{"Farba drobna struktura połysk", "RAL:7016", "Drobna struktura", 25.5, 40}}},
        {"RAL 7016 12 kilogramów 30,00", {{"Farba z faktury", "RAL 7016", matt, 12, 30}}},
        {"Gruba RAL 8017 5 kg 50,00\r\n\r\nBiała POLYSK RAL 9010 10 kg 41,20\nRazem 100 kg\nRAL 1000 0 kg 1,00",
         {{"Gruba", "RAL 8017", "Gruba struktura", 5, 50}, {"Biała POLYSK", "RAL 9010", "Gładka połysk", 10, 41.2}}},
    };
    // Copied, not referenced, because the expected colours are rewritten below.
    for (InvoiceLineCase row : cases) {
        // The RAL colour is always written "RAL " and the digits, whatever the invoice wrote.
        for (PurchaseInvoicePowderLine& line : row.lines)
            line.ralColor = QStringLiteral("RAL ") + line.ralColor.right(4);
        EXPECT_EQ(parsePurchaseInvoiceText(QString::fromUtf8(row.text)), row.lines) << row.text;
    }
}

TEST(TestPurchaseInvoice, KeepsTheLastEightyCharactersOfALongName)
{
    // The name has 110 characters, so the 30 at its start are dropped.
    const QString name = QString(30, QLatin1Char('x')) + QString(80, QLatin1Char('y'));
    const QList<PurchaseInvoicePowderLine> lines = parsePurchaseInvoiceText(name + QStringLiteral(" RAL 7016 1 kg"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first().name, QString(80, QLatin1Char('y')));
}

TEST(TestPurchaseInvoice, FieldsShowThreeAndTwoDecimals)
{
    const PurchaseInvoiceRowFields fields = PurchaseInvoiceRowFields::from(
        {QStringLiteral("Farba"), QStringLiteral("RAL 7016"), QStringLiteral("Gładka matowa"), 25, 31.5});
    // The fields use a decimal point, not the comma of the invoice.
    EXPECT_EQ(fields.quantity, QStringLiteral("25.000"));
    EXPECT_EQ(fields.price, QStringLiteral("31.50"));
}

} // namespace
} // namespace tinctoria::test
