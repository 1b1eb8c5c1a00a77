#pragma once

#include "purchases/PurchaseDeadline.h"

#include <QColor>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace tinctoria {

// Whether and when a received invoice must be paid: the due date ("dd.MM.yyyy", when it reads as a date) above the
// label, in the state's colour on a pale box.
class PurchaseDeadlineBadge : public QWidget {
    Q_OBJECT
public:
    PurchaseDeadlineBadge(const PurchaseDeadline& deadline, const std::optional<QString>& dueDate,
                          QWidget* parent = nullptr);

    const QStringList& lines() const noexcept { return m_lines; }
    QColor textColor() const { return m_text; }
    QColor backgroundColor() const { return m_background; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList m_lines;
    QColor m_text;
    QColor m_background;
};

} // namespace tinctoria
