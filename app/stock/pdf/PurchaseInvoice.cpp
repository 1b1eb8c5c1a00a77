/*
 * Takes powder deliveries from a PDF invoice into the stock. readPurchaseInvoice checks the file
 * and extracts its text, parsePurchaseInvoiceText finds the powder lines in it, and
 * PurchaseInvoiceRowFields::from turns each into editable texts. bookPurchaseInvoiceRows reads
 * those texts back as numbers and records the purchases in the store. An unsuitable file throws
 * FormatError, whereas an unusable or refused row is skipped and missing from the returned count.
 */
#include "stock/pdf/PurchaseInvoice.h"

#include "base/Errors.h"
#include "base/Ids.h"
#include "stock/RalPalette.h"
#include "store/AppStore.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace tinctoria {

namespace {

// A decimal field as the review reads it: a comma counts as the point, anything unreadable as 0.
double invoiceFieldNumber(const QString& text)
{
    QString value = text.trimmed();
    value.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok && std::isfinite(number) ? number : 0.0;
}

double invoiceTextNumber(QString text)
{
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    return text.toDouble();
}

// The first match wins, so a line naming both a fine structure and a gloss counts as fine
// structure. A line with none of the words is taken as smooth matt.
QString invoiceFinishOf(const QString& line)
{
    const QString lower = line.toLower();
    if (lower.contains(QLatin1String("drob")))
        return QStringLiteral("Drobna struktura");
    if (lower.contains(QLatin1String("grub")))
        return QStringLiteral("Gruba struktura");
    if (lower.contains(QStringLiteral("połysk")) || lower.contains(QLatin1String("polysk")))
        return QStringLiteral("Gładka połysk");
    return QStringLiteral("Gładka matowa");
}

} // namespace

PurchaseInvoiceRowFields PurchaseInvoiceRowFields::from(const PurchaseInvoicePowderLine& line)
{
    // Both numbers are written with a point, which invoiceFieldNumber reads back. The price is
    // rounded to two places here, so 19.4567 is booked as 19.46, and a missing price becomes
    // "0.00", which booking treats as no price.
    return PurchaseInvoiceRowFields{line.name, line.ralColor, line.finish, QString::number(line.quantityKg, 'f', 3),
                                    QString::number(line.unitPrice, 'f', 2)};
}

QString extractPdfText(const QByteArray& pdf)
{
    // QBuffer needs a byte array it may modify. Array and buffer are declared before the document
    // so that they outlive it, as it reads from them.
    QByteArray source = pdf;
    QBuffer input(&source);
    input.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&input);
    if (document.status() != QPdfDocument::Status::Ready)
        throw FormatError(QStringLiteral("Plik PDF jest uszkodzony lub chroniony hasłem."));
    QStringList pages;
    for (int page = 0; page < document.pageCount(); ++page) {
        const QString text = document.getAllText(page).text();
        // Pages without text add nothing, so a purely scanned invoice yields an empty string and
        // later no lines.
        if (!text.trimmed().isEmpty())
            pages.append(text);
    }
    document.close();
    return pages.join(QLatin1Char('\n'));
}

void checkPurchaseInvoiceLength(qint64 length)
{
    if (length > maxPurchaseInvoiceBytes)
        throw FormatError(QStringLiteral("Plik faktury przekracza 10 MB."));
}

PurchaseInvoiceText readPurchaseInvoice(const QString& fileName, qint64 length, const QByteArray& bytes)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // Only the part after the last dot counts: "faktura.05.PDF" gives "pdf", and a name without a
    // dot is refused below.
    const QString extension = dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
    if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg") || extension == QLatin1String("png")
        || extension == QLatin1String("webp"))
        throw FormatError(
            QStringLiteral("Rozpoznawanie zdjęć działa obecnie na telefonie. Na komputerze wybierz fakturę PDF."));
    if (extension != QLatin1String("pdf"))
        throw FormatError(QStringLiteral("Wybierz fakturę PDF."));
    // The larger of the stated length and the bytes really held is checked, so neither can pass
    // the limit unnoticed.
    checkPurchaseInvoiceLength(std::max(length, qint64(bytes.size())));
    return PurchaseInvoiceText{fileName, extractPdfText(bytes).trimmed()};
}

QList<PurchaseInvoicePowderLine> parsePurchaseInvoiceText(const QString& text)
{
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]+"));
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    // Accepts "RAL 9005", "ral-9005" and "RAL: 9005". The closing word boundary rejects a longer
    // number such as "RAL 90051".
    static const QRegularExpression ralPattern(QStringLiteral("\\bRAL\\s*[-:]?\\s*(\\d{4})\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression quantityPattern(
        QStringLiteral("(\\d+(?:[.,]\\d{1,3})?)\\s*(?:kg|kilogram(?:y|ów)?)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    // Decimals are required, so whole numbers such as a tax rate written "23%" are not taken for
    // prices.
    static const QRegularExpression pricePattern(QStringLiteral("\\d+(?:[.,]\\d{2,4})"));

    QList<PurchaseInvoicePowderLine> lines;
    for (QString line : text.split(lineBreaks)) {
        line = line.replace(spaces, QStringLiteral(" ")).trimmed();
        const QRegularExpressionMatch ral = ralPattern.match(line);
        const QRegularExpressionMatch quantity = quantityPattern.match(line);
        if (!ral.hasMatch() || !quantity.hasMatch())
            continue;
        PurchaseInvoicePowderLine found;
        found.quantityKg = invoiceTextNumber(quantity.captured(1));
        // Also keeps the division by the quantity below from meeting zero.
        if (!(found.quantityKg > 0))
            continue;
        QList<double> prices;
        // The search starts behind the quantity, so the colour number, the quantity and anything
        // before them cannot be read as a price.
        QRegularExpressionMatchIterator price = pricePattern.globalMatch(line, quantity.capturedEnd());
        while (price.hasNext())
            prices.append(invoiceTextNumber(price.next().captured()));
        // The first of several amounts is the unit price: "25 kg 18,50 462,50" gives 18.50. With
        // "25 kg 500,00" the single amount is above 300, so the price becomes 500 / 25 = 20.
        found.unitPrice = prices.isEmpty() ? 0.0 : prices.first();
        // A single amount this large is the line's value rather than a price per kilogram.
        if (prices.size() == 1 && prices.first() > 300)
            found.unitPrice = prices.first() / found.quantityKg;
        found.finish = invoiceFinishOf(line);
        // The name is what stands before the colour. When it is too long its last 80 characters
        // are kept, those nearest the colour.
        found.name = line.left(ral.capturedStart()).trimmed();
        if (found.name.isEmpty())
            found.name = QStringLiteral("Farba z faktury");
        else if (found.name.size() > 80)
            found.name = found.name.right(80);
        found.ralColor = QStringLiteral("RAL ") + ral.captured(1);
        lines.append(found);
    }
    return lines;
}

// The texts and rows are taken by value because the coroutine needs them after it suspends.
// Purchases recorded before a refused row stay recorded.
QCoro::Task<int> bookPurchaseInvoiceRows(AppStore& store, QList<PurchaseInvoiceRowFields> rows, QString supplier,
                                         QString invoiceNumber, QString fileName)
{
    QPointer<AppStore> alive(&store);
    int booked = 0;
    for (const PurchaseInvoiceRowFields& row : rows) {
        if (!alive)
            co_return booked;
        const double quantity = invoiceFieldNumber(row.quantity);
        const double price = invoiceFieldNumber(row.price);
        const QString ral = normalizeRalCode(row.ralColor);
        const QString name = row.name.trimmed();
        const QString finish = row.finish.trimmed();
        // normalizeRalCode giving an empty text means the colour is unusable. Such rows are passed
        // over before the store is asked for anything.
        if (name.isEmpty() || ral.isEmpty() || !(quantity > 0))
            continue;

        // A primer card of the same colour is another product: a delivery of top coat must not land on it.
        std::optional<Powder> card;
        // Searched anew for each row, as the stock may have changed during the awaits. The name is
        // not compared: colour and finish decide, so two differently named rows can go to one
        // card.
        for (const Powder& powder : store.data().powders) {
            if (!powder.isPrimer && normalizeRalCode(powder.ralColor) == ral
                && powder.finish.trimmed().toLower() == finish.toLower()) {
                // A copy, because the store's list may change while the purchase is being
                // recorded.
                card = powder;
                break;
            }
        }
        if (!card) {
            Powder created;
            created.id = generateUuid();
            created.name = name;
            created.ralColor = ral;
            created.finish = finish;
            created.minimumKg = 5;
            QCoro::Task<std::optional<QString>> adding = store.addPowder(created);
            const std::optional<QString> refused = co_await std::move(adding);
            // If the store is gone, the test at the top of the loop or the end of the loop returns
            // the count so far. If the card was refused, just this row is dropped.
            if (!alive || refused)
                continue;
            card = created;
        }
        // A line without a price says nothing about the cost: averaging 0 in would cut the card's cost. Booked at
        // the card's own cost, the average stays what it was.
        const double unitCost = price == 0 ? card->unitCost : price;
        QCoro::Task<std::optional<QString>> recording =
            store.recordPowderPurchase(*card, quantity, unitCost, supplier, invoiceNumber, fileName);
        const std::optional<QString> refused = co_await std::move(recording);
        // Touches only a local, so it needs no test of the store. The next round makes that test
        // before using it.
        if (!refused)
            ++booked;
    }
    co_return booked;
}

} // namespace tinctoria
