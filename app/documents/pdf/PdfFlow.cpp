/*
 * Collects a document's content as blocks in the order of the calls; nothing is measured or
 * checked here.
 */
#include "documents/pdf/PdfFlow.h"

namespace tinctoria::pdf {

Cell textCell(const QString& text, const TextStyle& style, Qt::Alignment alignment)
{
    return Cell{{CellPart{text, style, std::nullopt}}, alignment};
}

Cell pictureCell(const Picture& picture, Qt::Alignment alignment)
{
    return Cell{{CellPart{QString(), TextStyle{}, picture}}, alignment};
}

// A paragraph is a table of one flexible column and one cell, without rules or padding, so it
// wraps and splits over pages by the same code as table rows. AlignTop is added because callers
// may pass only a horizontal alignment.
void PdfFlow::text(const QString& text, const TextStyle& style, Qt::Alignment alignment)
{
    Table paragraph;
    paragraph.columns = {Column::flexible()};
    paragraph.rows = {{textCell(text, style, alignment | Qt::AlignTop)}};
    paragraph.ruled = false;
    paragraph.padding = 0.0;
    m_blocks.emplace_back(std::move(paragraph));
}

void PdfFlow::gap(double points) { m_blocks.emplace_back(Gap{points}); }

void PdfFlow::rule(double thickness, const QColor& color) { m_blocks.emplace_back(Rule{thickness, color}); }

void PdfFlow::table(Table table) { m_blocks.emplace_back(std::move(table)); }

void PdfFlow::newPageIfLess(double points) { m_blocks.emplace_back(NewPageIfLess{points}); }

} // namespace tinctoria::pdf
