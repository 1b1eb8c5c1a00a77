/*
 * Writes the text of a supplier order and reads the quantities typed for it. The describe
 * functions make one line per position, and buildSupplierOrderMessage numbers those lines and puts
 * them between the greeting and the company's signature. The body is collected as a list of lines
 * and joined with line feeds at the end, so an empty string in the list becomes a blank line.
 */
#include "purchasing/SupplierOrderMessage.h"

#include "documents/TrimmedDecimal.h"
#include "orders/CustomerContact.h"
#include "stock/PaintLayers.h"
#include "store/WorkshopData.h"

#include <cmath>

namespace tinctoria {

namespace {

// Each character is replaced on its own, so a "\r\n" pair becomes two spaces.
QString oneLine(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

} // namespace

OrderingCompany orderingCompanyOf(const WorkshopData& data)
{
    return OrderingCompany{data.companyAddress, data.companyName.value_or(QString()), data.companyEmail,
                           data.companyPhone, data.companyTaxId};
}

SupplierOrderMessage buildSupplierOrderMessage(const OrderingCompany& company, const QStringList& lines,
                                               const QString& notes)
{
    QString name = company.name.trimmed();
    // Tested after trimming, so a name made only of blanks also gets the fallback.
    if (name.isEmpty())
        name = QStringLiteral("Lakiernia");
    QStringList body = {QStringLiteral("Dzień dobry,"), QString(),
                        QStringLiteral("proszę o przygotowanie zamówienia:")};
    // The index starts at 0 and the printed number at 1: two lines come out as "1. " and "2. ".
    for (qsizetype i = 0; i < lines.size(); ++i)
        body.append(QString::number(i + 1) + QStringLiteral(". ") + lines.at(i));
    if (const QString trimmedNotes = notes.trimmed(); !trimmedNotes.isEmpty()) {
        body.append(QString());
        body.append(QStringLiteral("Uwagi: ") + trimmedNotes);
    }
    body.append(QString());
    body.append(QStringLiteral("Proszę o potwierdzenie dostępności, ceny oraz przewidywanego terminu dostawy."));
    body.append(QString());
    body.append(QStringLiteral("Dane zamawiającego:"));
    body.append(name);
    // The order of this table is the order of the signature; a value that is blank after trimming
    // drops its label too.
    const std::pair<const char16_t*, QString> details[] = {{u"NIP: ", company.taxId},
                                                           {u"Adres firmy: ", company.address},
                                                           {u"Telefon: ", company.phone},
                                                           {u"E-mail: ", company.email}};
    for (const auto& [label, value] : details) {
        if (const QString trimmed = value.trimmed(); !trimmed.isEmpty())
            body.append(QString::fromUtf16(label) + trimmed);
    }
    body.append(QString());
    body.append(QStringLiteral("Pozdrawiam,"));
    body.append(name);
    // Only the subject needs the flattened name, since the body may span lines.
    return SupplierOrderMessage{QStringLiteral("Zamówienie farby — ") + oneLine(name), body.join(QLatin1Char('\n'))};
}

QString describeWithQuantity(const Powder& paint, double quantityKg)
{
    const QString separator = QStringLiteral(" • ");
    QString text = paint.name + separator + paint.ralColor + separator + paint.finish;
    if (paint.isPrimer)
        text += QStringLiteral(" • podkład");
    return text + separator + paintCategoryLabel(paint.category) + QStringLiteral(" — ")
           + formatTrimmedDecimal(quantityKg) + QStringLiteral(" kg");
}

QString describeExtraColorWithQuantity(const ExtraRalColor& color)
{
    return color.ral + QStringLiteral(" (") + color.finish + QStringLiteral(") — ")
           + formatTrimmedDecimal(color.quantityKg) + QStringLiteral(" kg");
}

QString extraColorChipText(const ExtraRalColor& color)
{
    // One decimal is always shown here, so 5 reads "5.0", unlike the trimmed form in the message
    // lines.
    return color.ral + QStringLiteral(" • ") + color.finish + QStringLiteral(" • ")
           + QString::number(color.quantityKg, 'f', 1) + QStringLiteral(" kg");
}

bool isValidSupplierEmail(const QString& text) { return isValidEmailAddress(text); }

std::optional<double> readPositiveQuantity(const QString& text)
{
    QString normalised = text.trimmed();
    // Both separators become a point, so "12,5" reads as 12.5, but "1,250.5" turns into "1.250.5"
    // and is refused. A single comma is never a thousands separator: "1,250" is 1.25.
    normalised.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = normalised.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

// Trimming comes first, so a line break at either end vanishes instead of leaving a space.
QString singleLineSubject(const QString& subject) { return oneLine(subject.trimmed()); }

QString supplierEmailClipboardText(const QString& address, const QString& subject, const QString& body)
{
    return QStringLiteral("Do: ") + address.trimmed() + QStringLiteral("\nTemat: ") + subject.trimmed()
           + QStringLiteral("\n\n") + body;
}

} // namespace tinctoria
