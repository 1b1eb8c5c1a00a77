/*
 * Caches fonts by size and weight and uses their metrics to measure texts and break them into
 * lines. fontOf hands out an index into the cache, and the measuring methods take that index, so a
 * style has to go through fontOf before its text can be measured or wrapped. The metrics and the
 * line layout share one paint device, which keeps widths comparable between measuring and
 * wrapping.
 */
#include "documents/pdf/PdfTypesetter.h"

#include "documents/pdf/DocumentFonts.h"

#include <QTextLayout>

#include <algorithm>

namespace tinctoria::pdf {

PdfTypesetter::PdfTypesetter(QStringList families, QPaintDevice* device)
    : m_families(std::move(families))
    , m_device(device)
{
}

// Searches linearly and compares sizes exactly, so 9.0 and 9.5 get separate entries. Entries are
// only appended, which keeps earlier indexes right, whereas a reference into the vector could
// dangle after push_back.
int PdfTypesetter::fontOf(const TextStyle& style)
{
    for (std::size_t i = 0; i < m_fonts.size(); ++i) {
        if (m_fonts[i].size == style.size && m_fonts[i].bold == style.bold)
            return int(i);
    }
    const QFont font = documentFont(m_families, style.size, style.bold);
    m_fonts.push_back(Face{style.size, style.bold, font, QFontMetricsF(font, m_device)});
    return int(m_fonts.size() - 1);
}

QList<PdfTypesetter::Line> PdfTypesetter::wrap(const QString& text, int font, double width)
{
    // The layout finds a line one device unit (here a point) wider than the font's metrics measure its text: the
    // word that set a column's width must still fit on its line.
    constexpr double slack = 1.5;
    width += slack;
    const Face& face = m_fonts[std::size_t(font)];
    QList<Line> lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        // Most texts of a document are short: a line that fits is measured once and never laid out.
        const double natural = face.metrics.horizontalAdvance(paragraph);
        if (natural <= width || paragraph.isEmpty()) {
            lines.append({paragraph, natural, face.metrics.ascent(), face.metrics.height()});
            continue;
        }
        QTextLayout layout(paragraph, face.font, m_device);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            QString part = paragraph.mid(line.textStart(), line.textLength());
            // The spaces at which a line was broken still belong to its range of the paragraph, so
            // they are dropped from the text to be painted.
            while (!part.isEmpty() && part.back().isSpace())
                part.chop(1);
            lines.append({part, line.naturalTextWidth(), line.ascent(), line.height()});
        }
        layout.endLayout();
    }
    return lines;
}

double PdfTypesetter::naturalWidth(const QString& text, int font) const
{
    const QFontMetricsF& metrics = m_fonts[std::size_t(font)].metrics;
    double widest = 0.0;
    for (const QString& paragraph : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(paragraph));
    return widest;
}

// The index runs one past the end so that the last word is measured too. In "ab  cd" the words are
// taken at 0 to 2 and 4 to 6; the second space finds an empty word and only moves the start.
double PdfTypesetter::longestWordWidth(const QString& text, int font) const
{
    const QFontMetricsF& metrics = m_fonts[std::size_t(font)].metrics;
    double widest = 0.0;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i].isSpace()) {
            if (i > start)
                widest = std::max(widest, metrics.horizontalAdvance(text.mid(start, i - start)));
            start = i + 1;
        }
    }
    return widest;
}

} // namespace tinctoria::pdf
