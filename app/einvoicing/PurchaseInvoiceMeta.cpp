#include "einvoicing/PurchaseInvoiceMeta.h"

#include "einvoicing/EinvoicingTexts.h"

#include <QRegularExpression>

namespace tinctoria {

namespace {

QString textOf(const Json& row, std::string_view key)
{
    const auto it = row.find(key);
    return it == row.end() ? QString() : json::textForm(*it);
}

} // namespace

bool isKsefNumber(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\d{10}-\\d{8}-[A-Fa-f0-9]{12}-[A-Fa-f0-9]{2}$"));
    return pattern.match(text).hasMatch();
}

PurchaseInvoiceMeta PurchaseInvoiceMeta::fromJson(const Json& object)
{
    json::requireMap(object, "purchase row");
    auto data = std::make_shared<Data>();
    data->ksefNumber = textOf(object, "ksefNumber");
    if (!isKsefNumber(data->ksefNumber))
        throw StateError(einvoicingText::invalidKsefNumber());
    data->row = object;
    data->invoiceNumber = textOf(object, "invoiceNumber");
    data->issueDate = textOf(object, "issueDate");
    data->seller = textOf(object, "seller");
    data->sellerNip = textOf(object, "sellerNip");
    data->currency = textOf(object, "currency");
    data->grossAmount = textOf(object, "grossAmount");
    if (!data->issueDate.isEmpty())
        data->issuedAt = Instant::parseIso(data->issueDate);
    PurchaseInvoiceMeta meta;
    meta.m_data = std::move(data);
    return meta;
}

QString PurchaseInvoiceMeta::text(std::string_view key) const { return textOf(m_data->row, key); }

} // namespace tinctoria
