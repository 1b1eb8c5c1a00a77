/*
 * Serves the list view from a copy of the document's lines and a separate list of positions to
 * show. Filtering therefore changes only the positions, and a row is translated to its line before
 * anything is read.
 */
#include "stock/ui/StocktakeLineModel.h"

#include "stock/StocktakeTileText.h"

namespace tinctoria {

StocktakeLineModel::StocktakeLineModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void StocktakeLineModel::setLines(const QList<StocktakeLine>& lines, const QList<int>& shown, bool approved)
{
    // The reset brackets all three changes, so the view never pairs new positions with old lines.
    beginResetModel();
    m_lines = lines;
    m_shown = shown;
    m_approved = approved;
    endResetModel();
}

int StocktakeLineModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_shown.size(); }

QVariant StocktakeLineModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    const int position = m_shown[index.row()];
    const StocktakeLine& line = m_lines[position];
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return stocktakeTileText(line, !m_approved).title;
    case LinesRole:
        return stocktakeTileText(line, !m_approved).lines;
    case LockedRole:
        return m_approved;
    case LinePositionRole:
        return position;
    default:
        return {};
    }
}

} // namespace tinctoria
