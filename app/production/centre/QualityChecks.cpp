/*
 * Turns a quality check into the text of its card, and decides whether a picked picture may be
 * stored, under which path and as which content type. The card needs the store only to find the
 * code of the check's batch. The photo function does no upload: it returns the destination or
 * throws.
 */
#include "production/centre/QualityChecks.h"

#include "base/Errors.h"
#include "base/Json.h"
#include "store/ProductionStore.h"

#include <QStringList>

namespace tinctoria {

namespace {

bool looksLikePng(const QByteArray& bytes) { return bytes.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1a\n")); }
bool looksLikeJpeg(const QByteArray& bytes) { return bytes.startsWith(QByteArrayLiteral("\xFF\xD8\xFF")); }

} // namespace

QString qualityOutcomeLabel(const QString& outcome)
{
    if (outcome == u"accepted")
        return QStringLiteral("Przyjęta");
    if (outcome == u"rework")
        return QStringLiteral("Do poprawy");
    if (outcome == u"hold")
        return QStringLiteral("Wstrzymana");
    return outcome;
}

CentreCardText qualityCardText(const ProductionRecord& check, const ProductionStore& store)
{
    const std::optional<ProductionRecord> batch = store.recordById(check.text("batchId"));
    QStringList measurements;
    // A missing or non-array list leaves the measurements empty, while the line with its unit is
    // still shown.
    const auto list = check.data().find("measurements");
    if (list != check.data().end() && list->is_array()) {
        for (const Json& value : *list)
            measurements.append(json::textForm(value));
    }
    return {(batch ? batch->text("code") : QStringLiteral("Partia")) + QStringLiteral(" • ")
                + qualityOutcomeLabel(check.text("outcome")),
            QStringLiteral("Kontrola: ") + check.text("inspector") + QStringLiteral(" • ")
                + formatProductionDate(check.date("checkedAt")) + QStringLiteral("\nPomiary: ")
                + measurements.join(QStringLiteral(", ")) + QStringLiteral(" µm\nProszek: ") + check.text("powderLot")
                + QLatin1Char('\n') + check.text("notes")};
}

QualityPhoto qualityPhotoFor(const QString& companyId, const QString& uuid, const QString& fileName,
                             const QByteArray& bytes)
{
    // Checked before the name and content, so an oversized file of a wrong kind gets the size
    // message. A file of exactly 5,242,880 bytes passes.
    if (bytes.size() > qualityPhotoLimit)
        throw StateError(qualityPhotoTooLarge);
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A name without a dot gives an empty extension, which matches no kind and is refused below.
    const QString extension = dot < 0 ? QString() : fileName.mid(dot + 1);
    const QString lower = extension.toLower();
    // Name and leading bytes must agree: a JPEG named "a.png" is refused. "a.PNG" with PNG bytes
    // passes, stored with ".PNG" as typed and "image/png".
    const bool png = lower == u"png" && looksLikePng(bytes);
    const bool jpeg = (lower == u"jpg" || lower == u"jpeg") && looksLikeJpeg(bytes);
    if (!png && !jpeg)
        throw StateError(qualityPhotoFailed);
    return {companyId + QLatin1Char('/') + uuid + QLatin1Char('.') + extension,
            png ? QStringLiteral("image/png") : QStringLiteral("image/jpeg")};
}

} // namespace tinctoria
