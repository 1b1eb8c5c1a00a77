#pragma once
// A paint demand with where it came from: the device's own data (possibly incomplete) or the backend's
// company-wide report.

#include "base/Instant.h"
#include "base/Json.h"
#include "stock/PaintDemandSummary.h"

#include <QString>

namespace tinctoria {

struct PaintDemandReport {
    PaintDemandSummary summary;
    Instant computedAt;
    bool isServerReport = false;
    QString companyId;

    bool operator==(const PaintDemandReport&) const = default;

    // The answer of company_paint_demand: the orders it lists (all counted) and the paints, norms and supplier names
    // to count them with. Throws FormatError for an answer that is not an object or lacks or mistypes a value.
    static PaintDemandReport fromServer(const Json& answer);
};

} // namespace tinctoria
