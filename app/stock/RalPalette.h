#pragma once
// The RAL colour codes the workshop works with and their screen colours, the normalised form of a typed code and
// the code search.

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace tinctoria {

struct RalColour {
    QString key; // "RAL 7016"
    QRgb argb = 0;
};

// The 212 codes in ascending order. Built once, never changed.
const QList<RalColour>& ralPalette();

// "RAL " and the first four digits standing on their own in the text ("ral 7016 mat" -> "RAL 7016"); without
// such digits the trimmed text in capitals ("RAL7016" stays "RAL7016": there is no boundary after the L).
QString normalizeRalCode(const QString& text);

// The screen colour of the normalised code; none for a code outside the palette.
std::optional<QColor> ralColorOf(const QString& text);

// The palette keys containing the digits of the query, in palette order; every key when the query has no digit.
QStringList searchRalCodes(const QString& query);

} // namespace tinctoria
