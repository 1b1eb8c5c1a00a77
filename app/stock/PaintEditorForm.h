#pragma once
// The paint editor's fields ("Nowa farba" / "Edytuj farbę") and what its "Zapisz" makes of them, without widgets.
//
// An existing card is written without its quantity: another device may have booked a delivery since the editor
// opened, and writing the quantity shown here would wipe it. A changed "Stan kg" is booked instead as a correction
// (or a loss) of the difference from what the editor showed, so it adds to whatever the server holds.

#include "records/NamedEnums.h"
#include "records/Powder.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tinctoria {

struct PaintEditorFields {
    QString name;
    QString ral = QStringLiteral("RAL ");
    QString finish = QStringLiteral("Gładka matowa");
    QString quantity;
    QString minimum = QStringLiteral("5");
    QString unitCost;
    bool isPrimer = false;
    PaintCategory category = PaintCategory::powder;
    QString supplierId;
    QString sampleBase64;

    // A new paint's fields (the defaults above), or an existing card's.
    static PaintEditorFields from(const std::optional<Powder>& edited);
};

// The five finishes the finish box offers.
QStringList paintFinishes();

// The shortest decimal text that reads back as the same number, always with a point and a decimal: 25 → "25.0",
// 12.5 → "12.5".
QString shortestPointDecimal(double value);

// A number typed in the editor: "," read as "."; none when the text is not a finite number.
std::optional<double> readEditorNumber(const QString& text);

// What "Zapisz" does with the fields.
struct PaintEditorSave {
    enum class Outcome {
        // A required field is missing or a number is negative: nothing happens and nothing is said.
        incomplete,
        // "Stan kg" holds something that is not a quantity: `refusal` says so.
        refused,
        // `powder` is written; for an existing card `stockChangeKg` is then booked when it is not 0.
        save,
    };
    Outcome outcome = Outcome::incomplete;
    QString refusal;
    Powder powder;
    double stockChangeKg = 0.0;
    // "correction" for a raised quantity, "loss" for a lowered one.
    QString stockChangeKind;
};

// `newId` names a new paint; an edited card keeps its id and the quantity it had when the editor opened.
PaintEditorSave readPaintEditor(const PaintEditorFields& fields, const std::optional<Powder>& edited,
                                const QString& newId);

// The movement kind of a signed correction: "correction" above zero, "loss" below.
QString correctionKind(double deltaKg);

inline const QString invalidQuantityText = QStringLiteral("Podaj prawidłową ilość.");

} // namespace tinctoria
