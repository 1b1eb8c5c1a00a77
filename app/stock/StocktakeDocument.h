#pragma once
// A stocktake of the paint stock ("remanent"): a document that stays on this device, for the accountant. Its
// quantities and prices are copied from the stock when it is made and never change the stock.

#include "base/Json.h"
#include "records/PaintSupplier.h"
#include "records/Powder.h"
#include "stock/StocktakeLine.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tinctoria {

// Who the document is for and who prepares it, as the store knows them when it is made.
struct StocktakeHeader {
    QString companyId;
    QString companyName;
    QString taxId;
    QString address;
    QString preparedBy;
};

namespace stocktakebasis {
inline const QString net = QStringLiteral("Netto");
inline const QString gross = QStringLiteral("Brutto / VAT nieodliczony");
inline const QString agreed = QStringLiteral("Uzgodniona z księgową");
} // namespace stocktakebasis

// The document's fields are its file's top-level map without "lines", in the order they were first set, with any
// key it was read with; the lines follow them. Every change makes a new document.
class StocktakeDocument {
public:
    // A new, never saved draft of today with one line per paint, ordered by RAL and name.
    static StocktakeDocument create(const StocktakeHeader& header, const QList<Powder>& powders,
                                    const QList<PaintSupplier>& suppliers);
    // The file's object. Throws FormatError for another shape ("lines" must be a list of maps) or a known field of
    // the wrong type.
    static StocktakeDocument fromJson(const Json& object);
    // The fields with "lines" last.
    Json toJson() const;
    // The file's text: compact UTF-8, characters beyond ASCII as they are.
    QByteArray toJsonText() const;

    // The fields merged in (known keys keep their place) and the given lines or the current ones. An approved
    // document refuses with StateError.
    StocktakeDocument copyWith(const Json& changes, std::optional<QList<StocktakeLine>> lines = std::nullopt) const;
    // The approved document, stamped now. Throws StateError when it is approved already or has issues (the first
    // four, one per line).
    StocktakeDocument finalize() const;
    // What blocks approval: the document's own issues, then each line's as "Poz. <n>: <issue>".
    QStringList issues() const;

    const Json& fields() const noexcept { return m_fields; }
    const QList<StocktakeLine>& lines() const noexcept { return m_lines; }

    QString id() const;
    QString companyId() const;
    QString companyName() const;
    QString taxId() const;
    QString address() const;
    QString preparedBy() const;
    QString day() const;
    QString capturedAt() const;
    qint64 revision() const;
    QString priceBasis() const;
    bool physicalConfirmed() const;
    std::optional<QString> finalizedAt() const;
    bool isApproved() const;

    int countedLines() const;
    qint64 ownValueCents() const;
    qint64 ownMassGrams() const;

    bool operator==(const StocktakeDocument&) const = default;

private:
    StocktakeDocument(Json fields, QList<StocktakeLine> lines);

    Json m_fields;
    QList<StocktakeLine> m_lines;
};

// Texts two files of the stocktake show.
namespace stocktaketexts {
inline const QString closed = QStringLiteral("Zatwierdzony spis jest zamknięty. Utwórz nowy dokument.");
} // namespace stocktaketexts

} // namespace tinctoria
