#pragma once

#include <QString>
#include <QStringList>

namespace tinctoria {

class StocktakeLine;

// What a line's tile on the stocktake screen says: the title and three lines, and a fourth in a draft while the
// line still has an issue.
struct StocktakeTileText {
    QString title;
    QStringList lines;
};

StocktakeTileText stocktakeTileText(const StocktakeLine& line, bool draft);

} // namespace tinctoria
