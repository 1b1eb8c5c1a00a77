#pragma once
// The text of an order's QR label: "KX1:<company id>:<order id>", both ids as lower-case UUIDs. It names the order
// and the workshop and nothing else, so a lost label gives away no customer data.

#include <QRegularExpression>
#include <QString>

#include <optional>

namespace tinctoria {

// A UUID in either letter case; one object shared by the builder, the parser and the label PDF.
const QRegularExpression& orderUuidPattern();

// Throws FormatError "Nieprawidłowy identyfikator zlecenia." unless both ids are UUIDs (the company's is checked
// first).
QString buildOrderQrPayload(const QString& companyId, const QString& orderId);

// The order id in lower case, or none when the text is not a label of this workshop. Never throws: the caller says
// what a failed scan means.
std::optional<QString> parseOrderQrPayload(const QString& text, const QString& companyId);

} // namespace tinctoria
