// The label PDF and PNG read back: page sizes, one page per order, the printed text and the QR code decoded.

#include "support/QrDecoding.h"
#include "support/TestSupport.h"

#include "base/Errors.h"
#include "orders/labels/LabelImage.h"
#include "orders/labels/OrderLabelPdf.h"
#include "orders/labels/OrderQrPayload.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfSelection>

#include <functional>
#include <memory>

namespace tinctoria {
namespace {

// Builds order labels as PDF and PNG and reads the finished bytes back with a PDF reader and a QR
// decoder, so the checks concern what would be printed and not how it was drawn. Orders made from
// a running number go through the builder, and ReadPdf opens the result for page sizes, text and
// pictures. Refused input is checked through formatErrorOf, which turns the thrown error into its
// message. This company id is shared by the tests, because the code on a label is made from the
// company and the order together.
const QString company = QStringLiteral("0f3a9c1e-5b7d-4e21-9a8b-c4d5e6f70812");

Order labelOrder(int n)
{
    Order order;
    // The number is padded with zeros to twelve digits, so the id keeps the form of a UUID, which
    // the builder insists on, and differs for each n. With n = 7 it ends in 000000000007 and the
    // order number is ZL/2026/0007.
    order.id = QStringLiteral("a1b2c3d4-e5f6-4789-8abc-%1").arg(n, 12, 10, QLatin1Char('0'));
    order.number = QStringLiteral("ZL/2026/%1").arg(n, 4, 10, QLatin1Char('0'));
    order.ralColor = QStringLiteral("RAL 7016");
    order.walkInName = QStringLiteral("Anna Nowak");
    return order;
}

// Keeps the bytes alive for as long as the document reads them.
struct ReadPdf {
    explicit ReadPdf(const QByteArray& pdf)
        : bytes(pdf)
        , buffer(&bytes)
    {
        buffer.open(QIODevice::ReadOnly);
        document.load(&buffer);
    }
    QString text(int page) { return document.getAllText(page).text(); }
    // Draws the page at a multiple of its size in points. At the default scale a page of 113.39 by
    // 85.04 points becomes 454 by 340 pixels, enough for the code to be decoded.
    QImage render(int page, double scale = 4.0)
    {
        return document.render(page, (document.pagePointSize(page) * scale).toSize());
    }

    // The order of these members matters: the buffer points at the bytes and the document reads
    // from the buffer. They are built in this order and destroyed in reverse, so the document goes
    // first.
    QByteArray bytes;
    QBuffer buffer;
    QPdfDocument document;
};

// Gives the message of a FormatError, or an empty text when nothing was thrown, so a missing
// refusal fails the comparison. An exception of another type passes through and fails the test.
QString formatErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const FormatError& error) {
        return error.message();
    }
    return {};
}

TEST(TestOrderLabelPdf, PagesAreExactly40By30MillimetresOnePerDistinctOrder)
{
    Order first = labelOrder(1);
    const Order second = labelOrder(2);
    // The copy keeps the id and changes the number, so three orders go in, two labels come out,
    // and the printed number tells which copy was used.
    Order firstAgain = first;
    firstAgain.number = QStringLiteral("ZL/2026/0100");
    ReadPdf pdf(buildOrderLabelPdf({first, second, firstAgain}, company, {}));
    ASSERT_EQ(pdf.document.status(), QPdfDocument::Status::Ready);
    ASSERT_EQ(pdf.document.pageCount(), 2);
    for (int page = 0; page < 2; ++page) {
        const QSizeF size = pdf.document.pagePointSize(page);
        // A point is 1/72 inch: 40 / 25.4 * 72 is about 113.39, and 30 / 25.4 * 72 is about 85.04.
        EXPECT_NEAR(size.width(), 113.39, 0.005) << page;
        EXPECT_NEAR(size.height(), 85.04, 0.005) << page;
    }
    // The later copy of an order replaces the earlier one in its place.
    EXPECT_TRUE(pdf.text(0).contains(QStringLiteral("ZL/2026/0100"))) << pdf.text(0).toStdString();
    EXPECT_TRUE(pdf.text(1).contains(QStringLiteral("ZL/2026/0002")));

    // The last argument turns the label, which swaps width and height and leaves one page per
    // order.
    ReadPdf turned(buildOrderLabelPdf({second}, company, {}, true));
    ASSERT_EQ(turned.document.pageCount(), 1);
    EXPECT_NEAR(turned.document.pagePointSize(0).width(), 85.04, 0.005);
    EXPECT_NEAR(turned.document.pagePointSize(0).height(), 113.39, 0.005);
}

TEST(TestOrderLabelPdf, QrCodeOfEveryPageDecodesToItsOrdersPayload)
{
    const QList<Order> orders{labelOrder(1), labelOrder(2)};
    for (const bool rotated : {false, true}) {
        ReadPdf pdf(buildOrderLabelPdf(orders, company, {}, rotated));
        ASSERT_EQ(pdf.document.pageCount(), 2);
        for (int page = 0; page < 2; ++page) {
            // The payload is built anew from the company and the order at the same position, so
            // this also catches pages in the wrong order.
            EXPECT_EQ(test::decodeQr(pdf.render(page)), buildOrderQrPayload(company, orders[page].id))
                << "page " << page << (rotated ? " turned" : "");
        }
    }
}

TEST(TestOrderLabelPdf, PrintsNumberColourAndCustomer)
{
    Order named = labelOrder(1);
    Order blankColour = labelOrder(2);
    // A colour made of spaces counts as missing and prints the "nie podano" text.
    blankColour.ralColor = QStringLiteral("   ");
    Order internal = labelOrder(3);
    internal.isInternal = true;
    Order walkIn = labelOrder(4);
    Order nameless = labelOrder(5);
    nameless.walkInName.clear();
    // The first order also has a walk-in name, yet the name from the map wins. The internal order
    // is in the map too and still prints the text for own production.
    QHash<QString, QString> names{{named.id, QStringLiteral("Jan   Kowalski")},
                                  {internal.id, QStringLiteral("Jan Kowalski")}};
    ReadPdf pdf(buildOrderLabelPdf({named, blankColour, internal, walkIn, nameless}, company, names));
    ASSERT_EQ(pdf.document.pageCount(), 5);
    const struct {
        int page;
        QStringList parts;
    } rows[] = {
        {0, {QStringLiteral("ZL/2026/0001"), QStringLiteral("RAL 7016"), QStringLiteral("Jan Kowalski")}},
        {1, {QStringLiteral("RAL: nie podano")}},
        {2, {QStringLiteral("Produkcja własna")}},
        // Without an entry in the map the walk-in name is printed, and without that "Brak nazwy klienta".
        {3, {QStringLiteral("Anna Nowak")}},
        {4, {QStringLiteral("Brak nazwy klienta")}},
    };
    for (const auto& row : rows) {
        // Runs of white space, line breaks included, become single spaces, so a text the label
        // wraps over two lines is still found.
        const QString text = pdf.text(row.page).simplified();
        for (const QString& part : row.parts)
            EXPECT_TRUE(text.contains(part)) << row.page << ": " << text.toStdString();
    }
    // The single-order form prints the walk-in name when no customer name is given, and a given name otherwise.
    ReadPdf single(buildSingleOrderLabelPdf(walkIn, company, std::nullopt, false));
    EXPECT_TRUE(single.text(0).contains(QStringLiteral("Anna Nowak")));
    ReadPdf named2(buildSingleOrderLabelPdf(walkIn, company, QStringLiteral("Stalbud"), false));
    EXPECT_TRUE(named2.text(0).contains(QStringLiteral("Stalbud")));
}

TEST(TestOrderLabelPdf, RefusesAnEmptyListMoreThanAHundredOrdersAndBadIds)
{
    QList<Order> hundred;
    for (int n = 1; n <= 100; ++n)
        hundred.append(labelOrder(n));
    QList<Order> tooMany = hundred;
    tooMany.append(labelOrder(101));
    // This list has 101 entries but 100 distinct orders. It is accepted and gives 100 pages, so
    // the limit applies after repeats are merged.
    QList<Order> hundredWithRepeat = hundred;
    hundredWithRepeat.append(labelOrder(50));

    EXPECT_EQ(formatErrorOf([&] { buildOrderLabelPdf(tooMany, company, {}); }),
              QStringLiteral("Wybierz od 1 do 100 zleceń."));
    EXPECT_EQ(formatErrorOf([&] { buildOrderLabelPdf({}, company, {}); }),
              QStringLiteral("Wybierz od 1 do 100 zleceń."));
    ReadPdf full(buildOrderLabelPdf(hundredWithRepeat, company, {}));
    EXPECT_EQ(full.document.pageCount(), 100);

    Order badId = labelOrder(1);
    // Neither "o-1" nor the company "firma" below has the form of a UUID, and both lead to the
    // same message.
    badId.id = QStringLiteral("o-1");
    EXPECT_EQ(formatErrorOf([&] { buildOrderLabelPdf({badId}, company, {}); }),
              QStringLiteral("Nieprawidłowy identyfikator zlecenia."));
    EXPECT_EQ(formatErrorOf([&] { buildOrderLabelPdf({labelOrder(1)}, QStringLiteral("firma"), {}); }),
              QStringLiteral("Nieprawidłowy identyfikator zlecenia."));
}

TEST(TestOrderLabelPdf, PngIsTheFirstPageAt300DpiAndItsCodeDecodes)
{
    const Order order = labelOrder(7);
    // The PDF has two pages, and decoding the code of order 7 shows that the first one became the
    // picture.
    const QByteArray png = labelPngFromPdf(buildOrderLabelPdf({order, labelOrder(8)}, company, {}));
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    const QImage image = QImage::fromData(png, "PNG");
    // At 300 dots per inch 40 mm is 472.4 pixels and 30 mm is 354.3, rounded to 472 by 354.
    EXPECT_EQ(image.size(), QSize(472, 354));
    // QColor compares the alpha value as well, so the corner has to be opaque white and not a
    // transparent background.
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white));
    EXPECT_EQ(test::decodeQr(image), buildOrderQrPayload(company, order.id));

    EXPECT_EQ(formatErrorOf([] { labelPngFromPdf(QByteArrayLiteral("not a pdf")); }),
              QStringLiteral("Nie udało się przygotować obrazu etykiety."));
}

} // namespace
} // namespace tinctoria
