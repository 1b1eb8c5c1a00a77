#pragma once
// A document PDF: its page, the blocks repeated at the top and bottom of every page and the flowing body. The
// document is laid out first and painted after, so the header and footer of each page know how many pages there
// are.

#include "documents/pdf/PdfFlow.h"
#include "documents/pdf/PdfPageSize.h"

#include <QByteArray>
#include <QMarginsF>
#include <QSizeF>
#include <QString>

#include <functional>

namespace tinctoria::pdf {

struct PdfDocument {
    QString title; // the file's own title
    QSizeF pageSize = a4PagePoints;
    QMarginsF margins;
    // Given the page's number (from 1) and the page count; none: no header or footer. The header stands below the
    // top margin, the footer above the bottom one, and the body flows between them.
    std::function<PdfFlow(int page, int pageCount)> header;
    std::function<PdfFlow(int page, int pageCount)> footer;
    PdfFlow body;
};

// The PDF's bytes, pages of the exact size. Throws FormatError when the fonts cannot be loaded or the PDF cannot be
// written.
QByteArray writePdfDocument(const PdfDocument& document);

} // namespace tinctoria::pdf
