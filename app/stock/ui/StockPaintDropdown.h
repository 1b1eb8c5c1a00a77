#pragma once
// Picks the paint of one coating layer from stock, or none (the paint is assigned later). The offered paints are
// the layer's own, in stock order. A chosen paint that has left the stock stays visible as
// "Produkt niedostępny — sprawdź przypisanie" until another choice is made.

#include "records/Powder.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;

namespace tinctoria {

class StockPaintDropdown : public QWidget {
    Q_OBJECT
public:
    using OnChanged = std::function<void(std::optional<QString>)>;

    StockPaintDropdown(const QString& label, const QString& emptyLabel, const QList<Powder>& paints,
                       const std::optional<QString>& selectedId, OnChanged onChanged, QWidget* parent = nullptr);

    QComboBox* field() const { return m_field; }

    // "<label>-<id>", or "<label>-null" without a choice: the field is made anew when its choice changes.
    static QString fieldName(const QString& label, const std::optional<QString>& selectedId);

private:
    QComboBox* m_field;
    OnChanged m_onChanged;
};

} // namespace tinctoria
