// The acceptance and release protocols read back from their PDFs: each line printed when it applies, the elements
// table, the layers and the date.

#include "support/PdfReading.h"
#include "support/TestSupport.h"

#include "base/Clock.h"
#include "documents/pdf/OrderProtocolPdf.h"

#include <functional>

namespace tinctoria::test {
namespace {

// The fixture builds a real protocol PDF from a sample order and compares the text read back from
// it, so wording, line order and table rows are checked together. gates() gives the base order,
// changed() alters a fresh copy of it, and textOf() runs the build and reads the result. The clock
// is fixed for each test because the date is printed under the title.
class TestOrderProtocolPdf : public testing::Test {
protected:
    // These fields are local time and give the "05.03.2025" that the heading test expects.
    void SetUp() override { Clock::setFixed(*Instant::fromLocalFields(2025, 3, 5, 9, 30)); }
    // The fixed instant is set through a static call and outlives the fixture, so it is cleared
    // here to keep it out of later tests.
    void TearDown() override { Clock::setFixed(std::nullopt); }

    // ZL/2025/0007: two gates in RAL 7016 with a top coat only, priced and measured.
    static Order gates()
    {
        Order order;
        order.id = QStringLiteral("order-7");
        order.number = QStringLiteral("ZL/2025/0007");
        order.itemName = QStringLiteral("Brama");
        order.quantity = 2;
        order.areaM2 = 12.5;
        order.ralColor = QStringLiteral("RAL 7016");
        order.paintingPricePerM2 = 40.0;
        // The elements supply the table rows whenever the list is not empty. There are two of
        // them, which is where the counts of 2 in the Layers test come from.
        order.items = {OrderItem{QStringLiteral("i1"), QStringLiteral("Brama"), 2, 12.5, QStringLiteral("RAL 7016")},
                       OrderItem{QStringLiteral("i2"), QStringLiteral("Furtka"), 1, 1.8, QStringLiteral("RAL 7016")}};
        return order;
    }

    static Customer customer()
    {
        Customer customer;
        customer.name = QStringLiteral("Jan Kowalski");
        return customer;
    }

    // The default client has a name only, so no phone, tax number or address line is expected
    // unless a test passes its own client.
    static QString textOf(const Order& order, bool isRelease = false, const Customer& client = customer())
    {
        const QByteArray pdf =
            runTask(buildOrderProtocolPdf(QStringLiteral("Lakiernia Proszkowa Orzeł"), client, order, isRelease));
        ReadPdf read(pdf);
        // EXPECT is used because the fatal ASSERT macros only compile in functions that return
        // void.
        EXPECT_TRUE(read.isReady());
        return read.text();
    }

    // Splitting into lines lets a test demand a whole line: contains() on a list compares complete
    // entries, while on the full text it would accept a fragment.
    static QStringList linesOf(const Order& order) { return textOf(order).split(QLatin1Char('\n')); }

    // The change is applied to a new base order on every call, so the cases of a table cannot
    // influence each other.
    static Order changed(const std::function<void(Order&)>& change)
    {
        Order order = gates();
        change(order);
        return order;
    }
};

TEST_F(TestOrderProtocolPdf, AcceptanceAndReleaseDifferOnlyInTheTitle)
{
    const QString acceptance = textOf(gates(), false);
    const QString release = textOf(gates(), true);
    // One string over four lines also proves that nothing is printed between the company, the
    // title, the number with its date and the customer.
    EXPECT_TRUE(acceptance.startsWith(QStringLiteral(
        "Lakiernia Proszkowa Orzeł\nProtokół przyjęcia\nZL/2025/0007 • 05.03.2025\nKlient: Jan Kowalski\n")))
        << acceptance.toStdString();
    EXPECT_NE(acceptance, release);
    // replace() edits in place, so it works on a copy. Once the title is swapped the whole texts
    // must match, and a difference anywhere else, such as in the signature line, fails the test.
    EXPECT_EQ(QString(acceptance).replace(QStringLiteral("Protokół przyjęcia"), QStringLiteral("Protokół wydania")),
              release);
    // The base order has no notes, so the notes line falls back to "brak" and the signature line
    // is the last text on the page.
    EXPECT_TRUE(acceptance.endsWith(
        QStringLiteral("Uwagi: brak\nPodpis lakierni: ____________________ Podpis klienta: ____________________")));
}

TEST_F(TestOrderProtocolPdf, PageAndFaces)
{
    Order order = gates();
    // The primer joins the top coat as a second layer, which puts an arrow into the layers line
    // and so brings in the mathematical face.
    order.requiresPrimer = true;
    const QByteArray pdf = runTask(buildOrderProtocolPdf(QStringLiteral("Lakiernia"), customer(), order, false));
    ReadPdf read(pdf);
    // A fatal check, since the page sizes below are read from page 0.
    ASSERT_EQ(read.pageCount(), 1);
    // A4 is 210 × 297 mm, and 210 / 25.4 × 72 gives 595.28 points. The tolerance of 0.005 is
    // narrow enough to reject a page rounded to 595 × 842.
    EXPECT_NEAR(read.pageSize(0).width(), 595.28, 0.005);
    EXPECT_NEAR(read.pageSize(0).height(), 841.89, 0.005);
    // The title is bold and the layers' arrow comes from the packaged Noto Sans Math, which holds it.
    EXPECT_EQ(embeddedFontNames(pdf),
              (QSet<QString>{QStringLiteral("NotoSans-Regular"), QStringLiteral("NotoSans-Bold"),
                             QStringLiteral("NotoSansMath-Regular")}));
    EXPECT_TRUE(read.text().contains(QStringLiteral("Warstwy: podkład → farba nawierzchniowa\n")));
}

TEST_F(TestOrderProtocolPdf, ElementsTable)
{
    const QStringList lines = linesOf(gates());
    EXPECT_TRUE(lines.contains(QStringLiteral("Element Ilość Powierzchnia Kolor")));
    // The cells of a row read back as one line with single spaces between them. Areas carry a
    // decimal point and two decimals, 12.5 becoming 12.50, unlike the weights further down, which
    // use a comma.
    EXPECT_TRUE(lines.contains(QStringLiteral("Brama 2 szt. 12.50 m² RAL 7016")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Furtka 1 szt. 1.80 m² RAL 7016")));

    // Without elements the order's own fields make the one row.
    const QStringList own = linesOf(changed([](Order& o) {
        // With the list empty the fallback row is built. The four values set below all differ from
        // those in gates(), so the expected row cannot be made of leftovers.
        o.items.clear();
        o.itemName = QStringLiteral("Drzwi stalowe");
        o.quantity = 3;
        o.areaM2 = 4.2;
        o.ralColor = QStringLiteral("RAL 9005");
    }));
    const qsizetype header = own.indexOf(QStringLiteral("Element Ilość Powierzchnia Kolor"));
    // Without this stop a missing header would give -1, and header + 1 would then point at the
    // first line of the document.
    ASSERT_GE(header, 0);
    EXPECT_EQ(own.value(header + 1), QStringLiteral("Drzwi stalowe 3 szt. 4.20 m² RAL 9005"));
    // The notes line directly after the first row shows that the table ended there, with no second
    // row.
    EXPECT_TRUE(own.value(header + 2).startsWith(QStringLiteral("Uwagi:")));
}

TEST_F(TestOrderProtocolPdf, WheelRenovationHasNoAreaAndStripsWithItsPreparation)
{
    const QString text = textOf(changed([](Order& o) {
        o.isWheelRenovation = true;
        // Only the preparation flag is set, not the stripping one. For a wheel order the scope
        // line must still name the stripping, and the usual preparation wording must be absent.
        o.requiresSurfacePreparation = true;
        o.areaM2 = 0;
        o.items = {OrderItem{QStringLiteral("w"), QStringLiteral("Felga 17\""), 4, 0.0, QStringLiteral("RAL 9006")}};
        o.paintingBillingMode = QStringLiteral("item");
        o.paintingPricePerItem = 150.0;
    }));
    // The header and the row are matched as one string, so the area column has to be gone from
    // both.
    EXPECT_TRUE(text.contains(QStringLiteral("Element Ilość Kolor\nFelga 17\" 4 szt. RAL 9006"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Powierzchnia")));
    EXPECT_TRUE(
        text.contains(QStringLiteral("Renowacja felg — jedna cena za sztukę, zaznaczone czynności w cenie usługi.")));
    EXPECT_TRUE(text.contains(QStringLiteral("Zakres: odlakierowywanie felg")));
    EXPECT_FALSE(text.contains(QStringLiteral("Zakres: przygotowanie / szlifowanie")));
}

TEST_F(TestOrderProtocolPdf, EachLineAppearsWhenItApplies)
{
    // Each case changes a fresh base order, then lists texts that must all occur and texts that
    // must not. They are matched as fragments of the whole text. A weight of 12.5 is expected as
    // "12,5" and 10.0 as "10", without a trailing decimal.
    const struct {
        const char* name;
        std::function<void(Order&)> change;
        QStringList present;
        QStringList absent;
    } rows[] = {
        {"a priced and measured order",
         [](Order&) {},
         {},
         {QStringLiteral("Powierzchnia do uzupełnienia"), QStringLiteral("Wycena do uzupełnienia"),
          QStringLiteral("Zakres:"), QStringLiteral("Waga"), QStringLiteral("Telefon"), QStringLiteral("NIP"),
          QStringLiteral("Adres"), QStringLiteral("Renowacja")}},
        {"an element without its area",
         [](Order& o) { o.items[1].areaM2 = 0; },
         {QStringLiteral("Powierzchnia do uzupełnienia"), QStringLiteral("Wycena do uzupełnienia")},
         {}},
        {"no price",
         [](Order& o) { o.paintingPricePerM2 = 0; },
         {QStringLiteral("Wycena do uzupełnienia")},
         {QStringLiteral("Powierzchnia do uzupełnienia")}},
        {"every service",
         [](Order& o) {
             // All four services are switched on. Their expected lines form one string joined by
             // line breaks, which fixes their order and leaves no room for another line before the
             // layers.
             o.requiresStripping = true;
             o.requiresCncTurning = true;
             o.requiresSandblasting = true;
             o.sandblastingPricePerM2 = 10;
             o.requiresSurfacePreparation = true;
             o.surfacePreparationPricePerM2 = 5;
         },
         {QStringLiteral("Zakres: odlakierowywanie felg\nZakres: toczenie CNC\nZakres: piaskowanie\nZakres: "
                         "przygotowanie / szlifowanie\nWarstwy: farba nawierzchniowa")},
         {}},
        {"a weight of 12.5",
         [](Order& o) { o.weightKg = 12.5; },
         {QStringLiteral("Waga całego zlecenia: 12,5 kg")},
         {}},
        {"a weight of 10", [](Order& o) { o.weightKg = 10.0; }, {QStringLiteral("Waga całego zlecenia: 10 kg")}, {}},
        {"notes",
         [](Order& o) { o.notes = QStringLiteral("Uszkodzony narożnik"); },
         {QStringLiteral("Uwagi: Uszkodzony narożnik")},
         {QStringLiteral("Uwagi: brak")}},
    };
    for (const auto& row : rows) {
        const QString text = textOf(changed(row.change));
        // The case name and the whole text go into the message, because the line number is the
        // same for every case in the loop.
        for (const QString& present : row.present)
            EXPECT_TRUE(text.contains(present)) << row.name << ": " << present.toStdString() << "\n"
                                                << text.toStdString();
        for (const QString& absent : row.absent)
            EXPECT_FALSE(text.contains(absent)) << row.name << ": " << absent.toStdString();
    }
}

TEST_F(TestOrderProtocolPdf, CustomerLines)
{
    Customer client = customer();
    client.phone = QStringLiteral("600 100 200");
    client.taxId = QStringLiteral("6772477922");
    client.address = QStringLiteral("ul. Długa 2, 30-001 Kraków");
    const QString text = textOf(gates(), false, client);
    // The string follows the order in which the reader returns the text: the layers line comes
    // between the phone and the tax number.
    EXPECT_TRUE(text.contains(QStringLiteral("Klient: Jan Kowalski\nTelefon: 600 100 200\nWarstwy: farba "
                                             "nawierzchniowa\nNIP: 6772477922\nAdres: ul. Długa 2, 30-001 Kraków\n")))
        << text.toStdString();
}

TEST_F(TestOrderProtocolPdf, Layers)
{
    const struct {
        const char* name;
        bool primer;
        bool topcoat;
        bool clear;
        const char* line;
    } rows[] = {
        {"none", false, false, false, "Warstwy:"},
        {"top coat", false, true, false, "Warstwy: farba nawierzchniowa"},
        {"all three", true, true, true, "Warstwy: podkład → farba nawierzchniowa → lakier (klar)"},
        {"primer and clear coat", true, false, true, "Warstwy: podkład → lakier (klar)"},
    };
    for (const auto& row : rows) {
        const QStringList lines = linesOf(changed([&row](Order& o) {
            // All three flags are assigned in each case, so none depends on the defaults of a new
            // order.
            o.requiresPrimer = row.primer;
            o.requiresTopcoat = row.topcoat;
            o.requiresClearcoat = row.clear;
        }));
        // Every layers line is collected instead of the first, so a line printed twice would make
        // the lists differ.
        QStringList layerLines;
        for (const QString& line : lines) {
            // Trimming matters for the case without layers, where only the label is compared and a
            // space after it should not count.
            if (line.startsWith(QStringLiteral("Warstwy:")))
                layerLines.append(line.trimmed());
        }
        EXPECT_EQ(layerLines, QStringList{QString::fromUtf8(row.line)}) << row.name;
        // Without a top coat no colour is painted: every element says so.
        const qsizetype uncoloured = lines.filter(QStringLiteral("Bez malowania kolorem")).size();
        // filter() keeps the lines that contain the text. The base order has two elements, hence 2
        // without a top coat and 0 with one.
        EXPECT_EQ(uncoloured, row.topcoat ? 0 : 2) << row.name;
        // The colour code may appear in the two element rows only: a third mention elsewhere, or
        // one left behind without a top coat, changes the count.
        EXPECT_EQ(lines.filter(QStringLiteral("RAL 7016")).size(), row.topcoat ? 2 : 0) << row.name;
    }
}

} // namespace
} // namespace tinctoria::test
