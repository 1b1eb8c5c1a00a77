#pragma once

#include <QDate>

namespace tinctoria {

// A period of whole days, both ends included.
struct DateRange {
    QDate start;
    QDate end;

    bool operator==(const DateRange&) const = default;
};

} // namespace tinctoria
