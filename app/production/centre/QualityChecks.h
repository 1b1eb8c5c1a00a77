#pragma once
// "Jakość": what a quality check's card says, and the photo a check may carry: where it is stored and what may be
// stored at all.

#include "production/centre/CentreCardText.h"
#include "records/ProductionRecord.h"

#include <QByteArray>
#include <QString>

namespace tinctoria {

class ProductionStore;

// "Przyjęta", "Do poprawy", "Wstrzymana"; another key as it is.
QString qualityOutcomeLabel(const QString& outcome);

// "<batch code> • <decision>" ("Partia" for a batch this member cannot see) over "Kontrola: <inspector> • <day>",
// "Pomiary: <measurements> µm", "Proszek: <lot>" and the notes.
CentreCardText qualityCardText(const ProductionRecord& check, const ProductionStore& store);

inline constexpr qint64 qualityPhotoLimit = 5'242'880;
inline const QString qualityPhotoBucket = QStringLiteral("production-quality");
inline const QString qualityPhotoTooLarge = QStringLiteral("Zdjęcie musi mieć mniej niż 5 MB.");
inline const QString qualityPhotoFailed = QStringLiteral("Nie dodano zdjęcia. Sprawdź połączenie i uprawnienia.");

struct QualityPhoto {
    QString path;        // "<company id>/<uuid>.<extension as picked>"
    QString contentType; // "image/png" or "image/jpeg"
};

// Where the picked picture (`fileName`: its own name, PickedFile::name) goes and as what. Throws StateError "Zdjęcie
// musi mieć mniej niż 5 MB." above the limit, and "Nie dodano zdjęcia. Sprawdź połączenie i uprawnienia." unless the
// name ends in jpg, jpeg or png (any letter case) and the bytes begin as a picture of that kind: the name is the user's
// to type and chooses the stored type.
QualityPhoto qualityPhotoFor(const QString& companyId, const QString& uuid, const QString& fileName,
                             const QByteArray& bytes);

} // namespace tinctoria
