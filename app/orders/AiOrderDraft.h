#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace tinctoria {

// An order the assistant read from a conversation and the user reviewed. It never picks the customer itself: the
// user chooses a register customer for it before the new-order editor opens.
struct AiOrderDraft {
    QString customerName;
    QString itemName;
    std::optional<QString> ralColor;
    std::optional<qint64> quantity;
    std::optional<double> areaM2;
    std::optional<QDate> dueDate;
    QString notes;
    QStringList missing; // keys still to complete

    bool operator==(const AiOrderDraft&) const = default;
};

} // namespace tinctoria
