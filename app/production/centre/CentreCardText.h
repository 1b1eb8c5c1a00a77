#pragma once

#include <QString>

namespace tinctoria {

// What one card of a production centre area says: its bold title and the lines under it.
struct CentreCardText {
    QString title;
    QString body;
    bool operator==(const CentreCardText&) const = default;
};

} // namespace tinctoria
