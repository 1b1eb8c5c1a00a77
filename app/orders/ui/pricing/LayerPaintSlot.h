#pragma once
// The place of one layer's StockPaintDropdown in an order form. The field is named after its selection, so it is made
// anew when the selection or the offered paints change, and left alone otherwise: a redraw while the user types
// elsewhere must not close an open list.

#include "stock/ui/StockPaintDropdown.h"

#include <QWidget>

class QVBoxLayout;

namespace tinctoria {

class LayerPaintSlot : public QWidget {
    Q_OBJECT
public:
    explicit LayerPaintSlot(QWidget* parent = nullptr);

    void setPaints(const QString& label, const QString& emptyLabel, const QList<Powder>& paints,
                   const std::optional<QString>& selectedId, StockPaintDropdown::OnChanged onChanged);
    StockPaintDropdown* dropdown() const { return m_dropdown; }

private:
    QVBoxLayout* m_layout;
    StockPaintDropdown* m_dropdown = nullptr;
    QString m_signature;
};

} // namespace tinctoria
