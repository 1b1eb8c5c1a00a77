/*
 * Checks the text of an order mail to a paint supplier, from single values to the complete
 * message. Paints and extra colours are first described as lines with a quantity;
 * buildSupplierOrderMessage then numbers these lines and frames them with the greeting, notes,
 * company details and signature. Values that are blank leave out their whole line, while a blank
 * company name gets a fallback. Separate checks cover the supplier address, typed quantities, the
 * one-line subject and the clipboard form.
 */
#include "purchasing/SupplierOrderMessage.h"

#include "support/TestSupport.h"

namespace tinctoria::test {
namespace {

// The values are positional: address, name, e-mail, phone, tax number. Reordering the fields of
// OrderingCompany would silently mix them up here, as all are strings. The address has outer
// spaces that the message must drop.
OrderingCompany fullCompany()
{
    return OrderingCompany{QStringLiteral(" ul. Polna 1, Łódź "), QStringLiteral("Lakiernia Kowalski"),
                           QStringLiteral("biuro@kowalski.pl"), QStringLiteral("600 100 200"),
                           QStringLiteral("7251234567")};
}

// The base paint of this file; its primer flag adds the part "podkład" between the finish and the
// category.
Powder primer()
{
    Powder paint;
    paint.name = QStringLiteral("Podkład epoksydowy");
    paint.ralColor = QStringLiteral("RAL 7016");
    paint.finish = QStringLiteral("Mat");
    paint.isPrimer = true;
    paint.category = PaintCategory::powder;
    return paint;
}

TEST(TestSupplierOrderMessage, WholeMessageOfAPrimerWithNotes)
{
    const SupplierOrderMessage message = buildSupplierOrderMessage(fullCompany(), {describeWithQuantity(primer(), 2.5)},
                                                                   QStringLiteral("  dostawa do piątku "));
    EXPECT_EQ(message.subject, QStringLiteral("Zamówienie farby — Lakiernia Kowalski"));
    // Compared as a whole, so the blank lines between the sections count too. The notes and the
    // address appear trimmed, and the company name appears twice, in the details and in the
    // signature.
    EXPECT_EQ(message.body,
              QStringLiteral("Dzień dobry,\n\nproszę o przygotowanie zamówienia:\n"
                             "1. Podkład epoksydowy • RAL 7016 • Mat • podkład • Farby proszkowe — 2,5 kg\n"
                             "\nUwagi: dostawa do piątku\n"
                             "\nProszę o potwierdzenie dostępności, ceny oraz przewidywanego terminu "
                             "dostawy.\n\nDane zamawiającego:\nLakiernia Kowalski\nNIP: 7251234567\n"
                             "Adres firmy: ul. Polna 1, Łódź\nTelefon: 600 100 200\n"
                             "E-mail: biuro@kowalski.pl\n\nPozdrawiam,\nLakiernia Kowalski"));
}

TEST(TestSupplierOrderMessage, BlankNotesAndEmptyCompanyValuesLeaveTheirLinesOut)
{
    // Null notes and notes made of spaces must give the same message.
    for (const QString& notes : {QString(), QStringLiteral("   ")}) {
        OrderingCompany company;
        company.name = QStringLiteral("Lakiernia");
        company.phone = QStringLiteral("600 100 200");
        const SupplierOrderMessage message =
            buildSupplierOrderMessage(company, {QStringLiteral("a"), QStringLiteral("b")}, notes);
        EXPECT_FALSE(message.body.contains(QStringLiteral("Uwagi: ")));
        // The closing request follows the last item after a single blank line, so the omitted
        // notes leave no gap behind.
        EXPECT_TRUE(message.body.contains(QStringLiteral("1. a\n2. b\n\nProszę o potwierdzenie")));
        // The phone stands directly under the name: missing values take their line breaks with
        // them.
        EXPECT_TRUE(message.body.contains(QStringLiteral("Dane zamawiającego:\nLakiernia\nTelefon: 600 100 200\n\n")));
        for (const char* absent : {"NIP: ", "Adres firmy: ", "E-mail: "})
            EXPECT_FALSE(message.body.contains(QString::fromUtf8(absent))) << absent;
    }
}

TEST(TestSupplierOrderMessage, CompanyNameInSubjectAndSignature)
{
    // The subject and the signature are expected separately because they treat a line break
    // differently. The subject must be one line, so "\r\n" turns into two spaces, one for each
    // character, while the body keeps the break. A null or blank name becomes "Lakiernia" in both.
    struct Case {
        const char* name;
        QString companyName;
        QString subject;
        QString signature; // the two name lines as the body ends
    } cases[] = {
        {"no name", QString(), QStringLiteral("Zamówienie farby — Lakiernia"), QStringLiteral("Lakiernia")},
        {"blank name", QStringLiteral("  "), QStringLiteral("Zamówienie farby — Lakiernia"),
         QStringLiteral("Lakiernia")},
        {"line break", QStringLiteral("Proszek\r\nSerwis"), QStringLiteral("Zamówienie farby — Proszek  Serwis"),
         QStringLiteral("Proszek\r\nSerwis")},
    };
    for (const Case& c : cases) {
        OrderingCompany company;
        company.name = c.companyName;
        const SupplierOrderMessage message = buildSupplierOrderMessage(company, {QStringLiteral("x")});
        EXPECT_EQ(message.subject, c.subject) << c.name;
        // The line break after the name matters: without it, a longer name that merely begins with
        // the expected one would pass.
        EXPECT_TRUE(message.body.contains(QStringLiteral("Dane zamawiającego:\n") + c.signature + QLatin1Char('\n')))
            << c.name;
        EXPECT_TRUE(message.body.endsWith(QStringLiteral("Pozdrawiam,\n") + c.signature)) << c.name;
    }
}

TEST(TestSupplierOrderMessage, LinesOfPaintsAndColours)
{
    // Starting from the primer and clearing its flag shows that "podkład" comes from the flag; the
    // category text changes with the category.
    Powder topcoat = primer();
    topcoat.isPrimer = false;
    topcoat.name = QStringLiteral("Antracyt");
    topcoat.category = PaintCategory::wheels;
    EXPECT_EQ(describeWithQuantity(topcoat, 25), QStringLiteral("Antracyt • RAL 7016 • Mat • Farby do felg — 25 kg"));
    const ExtraRalColor colour{QStringLiteral("RAL 9005"), 25, QStringLiteral("Połysk")};
    EXPECT_EQ(describeExtraColorWithQuantity(colour), QStringLiteral("RAL 9005 (Połysk) — 25 kg"));
    // The chip has its own number format, one decimal and a dot, where the message line prints "25
    // kg".
    EXPECT_EQ(extraColorChipText({QStringLiteral("RAL 7016"), 25, QStringLiteral("Mat")}),
              QStringLiteral("RAL 7016 • Mat • 25.0 kg"));
    // Three decimals survive in the message line, so small amounts are not rounded away.
    EXPECT_EQ(describeExtraColorWithQuantity({QStringLiteral("RAL 7016"), 0.125, QStringLiteral("Mat")}),
              QStringLiteral("RAL 7016 (Mat) — 0,125 kg"));
}

TEST(TestSupplierOrderMessage, ChecksOfTypedValues)
{
    // Outer spaces are tolerated, since they easily come along with a pasted address.
    EXPECT_TRUE(isValidSupplierEmail(QStringLiteral(" zamowienia@tiger.pl ")));
    // In turn: empty, no "@", no dot in the domain, an inner space, two addresses in one field,
    // and an address in angle brackets.
    for (const char* bad : {"", "tiger.pl", "a@b", "a b@c.pl", "x@y.pl,z@w.pl", "<a@b.pl>"})
        EXPECT_FALSE(isValidSupplierEmail(QString::fromUtf8(bad))) << bad;
    EXPECT_EQ(readPositiveQuantity(QStringLiteral("2,5")), 2.5);
    EXPECT_EQ(readPositiveQuantity(QStringLiteral("2.5")), 2.5);
    // "inf" and "nan" need their own refusal: infinity is above zero, and NaN makes every ordered
    // comparison false, so a test for "zero or less" would let both through.
    for (const char* bad : {"", "0", "-1", "abc", "inf", "nan"})
        EXPECT_EQ(readPositiveQuantity(QString::fromUtf8(bad)), std::nullopt) << bad;
    // The outer spaces go, and the carriage return and line feed each become a space, which leaves
    // two between the letters.
    EXPECT_EQ(singleLineSubject(QStringLiteral(" A\r\nB ")), QStringLiteral("A  B"));
    // The address and the subject are trimmed, but the body is copied unchanged, with its leading
    // space and final line break.
    EXPECT_EQ(
        supplierEmailClipboardText(QStringLiteral(" a@b.pl "), QStringLiteral(" Temat "), QStringLiteral(" Treść\n")),
        QStringLiteral("Do: a@b.pl\nTemat: Temat\n\n Treść\n"));
}

} // namespace
} // namespace tinctoria::test
