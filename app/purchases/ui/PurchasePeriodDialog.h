#pragma once

#include <QCoroTask>
#include <QDate>
#include <QDialog>

#include <optional>
#include <utility>

class QCalendarWidget;

namespace tinctoria {

// The range of issue dates to download: its first and last day on two calendars between `first` and `last`. The
// length is not limited here; the download says when a range is too long.
class PurchasePeriodDialog : public QDialog {
    Q_OBJECT
public:
    PurchasePeriodDialog(QWidget* parent, QDate first, QDate last, QDate rangeStart, QDate rangeEnd);

    // The chosen first and last day, the earlier one first.
    std::pair<QDate, QDate> range() const;

private:
    QCalendarWidget* m_from;
    QCalendarWidget* m_to;
};

// Opens the dialog over `parent` without a nested event loop; none when it was dismissed.
QCoro::Task<std::optional<std::pair<QDate, QDate>>> pickPurchasePeriod(QWidget* parent, QDate first, QDate last,
                                                                       QDate rangeStart, QDate rangeEnd);

} // namespace tinctoria
