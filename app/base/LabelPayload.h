#pragma once
// The text of a QR label that names one record of one workshop: "<tag>:<company id>:<record id>", both ids as
// lower-case UUIDs. It names the record and the workshop and nothing else, so a lost label gives away no data.

#include <QRegularExpression>
#include <QString>

#include <optional>

namespace tinctoria {

// A UUID in either letter case (8-4-4-4-12 hexadecimal digits).
const QRegularExpression& uuidPattern();
bool isUuidText(const QString& text);

// None unless both ids are UUIDs.
std::optional<QString> buildLabelPayload(const QString& tag, const QString& companyId, const QString& recordId);

// The record id in lower case, or none: three parts, the tag exactly (letter case included), two UUIDs, and the
// company id equal to the given one in any letter case (a label of another workshop names nothing here).
std::optional<QString> parseLabelPayload(const QString& tag, const QString& text, const QString& companyId);

} // namespace tinctoria
