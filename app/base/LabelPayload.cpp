/*
 * Writes and reads the text of a record's label. Both directions check the ids with the same UUID
 * test and lower-case them, so a label reads the same whichever letter case its ids came in.
 */
#include "base/LabelPayload.h"

#include <QStringList>

namespace tinctoria {

const QRegularExpression& uuidPattern()
{
    // Static, so the pattern is built on the first call and shared by later ones.
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    return pattern;
}

bool isUuidText(const QString& text) { return uuidPattern().match(text).hasMatch(); }

std::optional<QString> buildLabelPayload(const QString& tag, const QString& companyId, const QString& recordId)
{
    if (!isUuidText(companyId) || !isUuidText(recordId))
        return std::nullopt;
    return tag + u':' + companyId.toLower() + u':' + recordId.toLower();
}

std::optional<QString> parseLabelPayload(const QString& tag, const QString& text, const QString& companyId)
{
    // Neither a UUID nor a usable tag holds a colon, so a well-formed label splits into exactly
    // three parts.
    const QStringList parts = text.trimmed().split(u':');
    if (parts.size() != 3 || parts[0] != tag)
        return std::nullopt;
    if (!isUuidText(parts[1]) || !isUuidText(parts[2]))
        return std::nullopt;
    if (parts[1].toLower() != companyId.toLower())
        return std::nullopt;
    return parts[2].toLower();
}

} // namespace tinctoria
