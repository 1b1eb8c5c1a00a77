/*
 * Builds the settlement basis from typed values, invoice XML or stored JSON. Both fromXml and
 * fromJson only gather texts and hand them to init, which alone validates and fills the fields, so
 * a new rule belongs there.
 */
#include "purchases/PurchasePaymentBasis.h"

#include "base/Formatting.h"
#include "base/Validation.h"
#include "einvoicing/FaXmlInvoice.h"
#include "einvoicing/MoneyAmount.h"

#include <QRegularExpression>

namespace tinctoria {

PurchasePaymentBasis PurchasePaymentBasis::init(const QString& grossAmount, const QString& currency,
                                                const std::optional<QString>& dueDate)
{
    static const QRegularExpression currencyCode(QStringLiteral("^[A-Z]{3}$"));
    PurchasePaymentBasis basis;
    basis.m_grossMinorUnits = parseMoneyAmount(grossAmount);
    // The text is made anew from the parsed number, so different spellings of one amount become
    // equal; operator== and the history checks compare this text.
    basis.m_grossAmount = formatMinorUnitsBig(basis.m_grossMinorUnits);
    if (!currencyCode.match(currency).hasMatch() || (dueDate && !isValidIsoDate(*dueDate)))
        throw StateError(QStringLiteral("Nieprawidłowe dane rozliczenia."));
    basis.m_currency = currency;
    basis.m_dueDate = dueDate;
    // The day is derived from the checked text and is not stored in the JSON.
    if (dueDate)
        basis.m_dueDay = QDate::fromString(*dueDate, Qt::ISODate);
    return basis;
}

PurchasePaymentBasis PurchasePaymentBasis::fromXml(const FaXmlInvoice& invoice)
{
    const XmlElement* payment = xmlChild(invoice.fa(), u"Platnosc");
    QString due;
    // With several payment terms there is no single due date to take, so due stays empty and the
    // basis gets none.
    if (xmlChildCount(payment, u"TerminPlatnosci") == 1)
        due = xmlChildText(xmlChild(payment, u"TerminPlatnosci"), u"Termin");
    return init(invoice.faText(u"P_15"), invoice.faText(u"KodWaluty"),
                isValidIsoDate(due) ? std::optional<QString>(due) : std::nullopt);
}

PurchasePaymentBasis PurchasePaymentBasis::fromJson(const Json& map)
{
    json::requireMap(map, "settlement basis");
    const Json due = json::valueOrNull(map, "dueDate");
    // Null is tested before the conversion to text, so a missing due date stays apart from an
    // invalid one, which init refuses.
    return init(json::textForm(json::valueOrNull(map, "grossAmount")),
                json::textForm(json::valueOrNull(map, "currency")),
                due.is_null() ? std::nullopt : std::optional<QString>(json::textForm(due)));
}

Json PurchasePaymentBasis::toJson() const
{
    json::MapBuilder map(3);
    map.add("grossAmount", json::value(m_grossAmount));
    map.add("currency", json::value(m_currency));
    map.add("dueDate", json::value(m_dueDate));
    return map.take();
}

} // namespace tinctoria
