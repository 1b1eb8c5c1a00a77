#pragma once
// The pages of the documents' PDFs. QPdfWriter keeps a page size in whole points (595 × 842 for A4, 113 × 85 for a
// 40 × 30 mm label) and writes it with six decimals; the exact size written with as many characters replaces it
// without moving any of the file's byte offsets.

#include <QByteArray>
#include <QMarginsF>
#include <QSizeF>
#include <QString>

class QPdfWriter;

namespace tinctoria::pdf {

inline constexpr double pointsPerMm = 72.0 / 25.4;
inline constexpr QSizeF a4PagePoints(210.0 * pointsPerMm, 297.0 * pointsPerMm);

// The PDF of `pages` pages written at `exact` (in points, as QPdfWriter was given it) with each page's media box
// set to that exact size. Throws FormatError with `failureText` when the file does not hold one rounded media box
// per page or the exact numbers would be longer than the rounded ones.
QByteArray withExactPageSize(QByteArray pdf, QSizeF exact, qsizetype pages, const QString& failureText);

// A writer of the program's documents: its title, `dpi` device units per inch and pages of `points` (the size is the
// shape: a landscape size stays landscape) with `margins` in points around the painted area.
void setUpPdfWriter(QPdfWriter& writer, const QString& title, QSizeF points, int dpi, QMarginsF margins = {});

} // namespace tinctoria::pdf
