#pragma once

#include "register/DateRange.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDate>
#include <QString>

#include <optional>

namespace tinctoria {

// What the accountant portal's state asks of its view: the period picker and the save dialog, which need widgets.
class AccountantPortalHost {
public:
    virtual ~AccountantPortalHost() = default;

    // The date-range picker from the first to the last day: the chosen range, none when dismissed.
    virtual QCoro::Task<std::optional<DateRange>> pickPeriod(QDate first, DateRange initial, QDate last) = 0;
    // Offers the PDF in the platform's save dialog: the path written, none when the user cancelled. A failed
    // write throws.
    virtual QCoro::Task<std::optional<QString>> offerPdf(QByteArray pdf, QString suggestedName) = 0;
};

} // namespace tinctoria
