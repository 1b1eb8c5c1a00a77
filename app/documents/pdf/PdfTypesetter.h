#pragma once
// Measures and breaks the texts of a document in the packaged faces, on the device the document is painted on.

#include "documents/pdf/PdfFlow.h"

#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class QPaintDevice;

namespace tinctoria::pdf {

class PdfTypesetter {
public:
    PdfTypesetter(QStringList families, QPaintDevice* device);

    struct Line {
        QString text;
        double width = 0.0;
        double ascent = 0.0;
        double height = 0.0;
    };

    // The font of a style, as an index that stays valid for the typesetter's life.
    int fontOf(const TextStyle& style);
    const QFont& font(int index) const { return m_fonts[std::size_t(index)].font; }

    // The lines of `text` within `width`: each "\n" starts a line (an empty one keeps its height), longer lines break
    // between words, a word longer than the width within it.
    QList<Line> wrap(const QString& text, int font, double width);
    // The width of the widest line when nothing is broken.
    double naturalWidth(const QString& text, int font) const;
    // The width of the widest word: the narrowest the text can be set without breaking a word.
    double longestWordWidth(const QString& text, int font) const;

private:
    struct Face {
        double size;
        bool bold;
        QFont font;
        QFontMetricsF metrics;
    };

    QStringList m_families;
    QPaintDevice* m_device;
    std::vector<Face> m_fonts;
};

} // namespace tinctoria::pdf
