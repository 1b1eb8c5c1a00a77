/*
 * Builds the manufacturer list once from a table of plain texts and looks entries up in it by id.
 */
#include "stock/PaintManufacturers.h"

namespace tinctoria {

const QList<PaintManufacturer>& paintManufacturers()
{
    // The lambda runs on the first call only, and later calls return the same list, so references
    // to it stay valid while the program runs.
    static const QList<PaintManufacturer> catalogue = [] {
        const struct {
            const char* id;
            const char* name;
            const char* extension;
        } rows[] = {
            {"alesta", "Alesta / Axalta", "jpg"},
            {"axalta", "Axalta", "svg"},
            {"interpon", "Interpon / AkzoNobel", "png"},
            {"ppg", "PPG", "svg"},
            {"igp", "IGP Powder Coatings", "svg"},
            {"tiger", "TIGER Drylac", "svg"},
            {"teknos", "Teknos INFRALIT", "svg"},
            {"europowder", "Euro Powder / Europolveri", "png"},
            {"neokem", "NEOKEM", "webp"},
            {"st-powder", "ST Powder Coatings", "jpg"},
            {"freilacke", "FreiLacke", "png"},
            {"jotun", "Jotun Powder Coatings", "svg"},
        };
        QList<PaintManufacturer> out;
        for (const auto& row : rows) {
            const QString id = QString::fromLatin1(row.id);
            // The picture's path is derived from the id, so a changed id or extension needs an
            // asset file of the same name.
            out.append({id, QString::fromUtf8(row.name),
                        QStringLiteral("assets/suppliers/") + id + QLatin1Char('.') + QLatin1String(row.extension)});
        }
        return out;
    }();
    return catalogue;
}

// The comparison is exact, case included, and the caller gets a copy of the entry.
std::optional<PaintManufacturer> findPaintManufacturer(const QString& logoId)
{
    for (const PaintManufacturer& entry : paintManufacturers()) {
        if (entry.id == logoId)
            return entry;
    }
    return std::nullopt;
}

} // namespace tinctoria
