#pragma once

#include "stock/StocktakeLine.h"

#include <QAbstractListModel>
#include <QList>

namespace tinctoria {

// The shown lines of the open stocktake, for a list view that makes only the visible tiles. Each row's text is
// built when the view asks for it.
class StocktakeLineModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { TitleRole = Qt::UserRole + 1, LinesRole, LockedRole, LinePositionRole };

    explicit StocktakeLineModel(QObject* parent = nullptr);

    void setLines(const QList<StocktakeLine>& lines, const QList<int>& shown, bool approved);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<StocktakeLine> m_lines;
    QList<int> m_shown;
    bool m_approved = false;
};

} // namespace tinctoria
