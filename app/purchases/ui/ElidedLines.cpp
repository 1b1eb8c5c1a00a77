/*
 * Lays text out line by line at a given width and joins the lines with line feeds; a width or line
 * count of zero or less returns the text unchanged.
 */
#include "purchases/ui/ElidedLines.h"

#include <QFontMetrics>
#include <QTextLayout>

namespace tinctoria {

QString elideToLines(const QString& text, const QFont& font, int width, int lines)
{
    if (width <= 0 || lines <= 0)
        return text;
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList kept;
    for (int i = 0; i < lines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        const QString part = text.mid(line.textStart(), line.textLength());
        // With two lines allowed, the second takes all the remaining text, not just its own part,
        // so that the elision has something to cut.
        if (i == lines - 1 && line.textStart() + line.textLength() < text.size()) {
            kept.append(QFontMetrics(font).elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width));
            break;
        }
        kept.append(part.trimmed());
    }
    layout.endLayout();
    return kept.join(QLatin1Char('\n'));
}

} // namespace tinctoria
