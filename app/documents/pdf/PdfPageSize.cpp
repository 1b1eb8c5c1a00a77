/*
 * Sets up the PDF writer's pages and, once the file is finished, overwrites its rounded page sizes
 * with the exact ones.
 */
#include "documents/pdf/PdfPageSize.h"

#include "base/Errors.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <cmath>

namespace tinctoria::pdf {

namespace {

QByteArray mediaBox(double width, double height)
{
    return "/MediaBox [0 0 " + QByteArray::number(width, 'f', 6) + ' ' + QByteArray::number(height, 'f', 6) + ']';
}

} // namespace

QByteArray withExactPageSize(QByteArray pdf, QSizeF exact, qsizetype pages, const QString& failureText)
{
    const QByteArray written = mediaBox(std::round(exact.width()), std::round(exact.height()));
    const QByteArray precise = mediaBox(exact.width(), exact.height());
    // Equal lengths keep the file's offsets valid: 595.000000 and 595.275591 have ten characters
    // each. A width of 99.6 is refused, as its rounded 100.000000 is one character longer.
    if (pdf.count(written) != pages || written.size() != precise.size())
        throw FormatError(failureText);
    pdf.replace(written, precise);
    return pdf;
}

void setUpPdfWriter(QPdfWriter& writer, const QString& title, QSizeF points, int dpi, QMarginsF margins)
{
    writer.setResolution(dpi);
    writer.setCreator(QStringLiteral("Tinctoria"));
    writer.setTitle(title);
    // ExactMatch keeps the given size from being exchanged for a standard one that is merely
    // close.
    writer.setPageLayout(QPageLayout(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                     QPageLayout::Portrait, margins, QPageLayout::Point));
}

} // namespace tinctoria::pdf
