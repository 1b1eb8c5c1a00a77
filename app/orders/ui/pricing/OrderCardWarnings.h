#pragma once
// The "Niski stan farby" panel: one line per layer whose paint is missing, unsuitable, low or short, and in the
// order forms the note that the order may still be saved. With no rows it takes no space.

#include "records/OrderPricing.h"

#include <QFrame>
#include <QList>

class QLabel;
class QVBoxLayout;

namespace tinctoria {

class OrderCardWarnings : public QFrame {
    Q_OBJECT
public:
    OrderCardWarnings(const QList<PaintPlanRow>& rows, bool showSaveHint, QWidget* parent = nullptr);

    void setRows(const QList<PaintPlanRow>& rows);
    QStringList lines() const;

private:
    bool m_showSaveHint;
    QVBoxLayout* m_lines;
    QLabel* m_hint;
    QList<PaintPlanRow> m_rows;
    QStringList m_texts;
};

} // namespace tinctoria
