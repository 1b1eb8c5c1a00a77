#pragma once

#include "base/Instant.h"
#include "base/Json.h"
#include "records/NamedEnums.h"

#include <QString>

#include <optional>

namespace tinctoria {

// The shop-floor state of one order. The revision goes back to the backend as the expected revision, so edits made
// on two computers at once are caught there. An order without a stored workspace has the default state below.
struct OrderWorkspace {
    QString orderId;
    QString holdReason;
    QString location;
    QString qualityNote;
    QString updatedName;
    WorkProgress workStatus = WorkProgress::pending;
    bool colorOk = false;
    bool quantityOk = false;
    bool packingOk = false;
    qint64 revision = 0;
    std::optional<Instant> updatedAt;

    bool operator==(const OrderWorkspace&) const = default;

    // An order_workspace row or a saved map (both snake_case). Only a missing or non-text order_id fails
    // (FormatError); an unknown work status reads as pending, a check counts only when it is the boolean true, and an
    // updated_at that does not parse is dropped.
    static OrderWorkspace fromRow(const Json& row);
    // The editable state, the "changes" of save_order_workspace:
    // {work_status, hold_reason, location, color_ok, quantity_ok, packing_ok, quality_note}
    Json changesToJson() const;
    // changesToJson() followed by order_id, revision, updated_name and updated_at (UTC with "Z", or null).
    Json toJson() const;

    // The workspace after a change of some editable fields (a map of a subset of the keys of changesToJson()),
    // with the revision raised by one. The texts are stored trimmed and a hold reason only while the work is held.
    // A change that may not be stored throws StateError with the Polish text to show.
    static OrderWorkspace applyChanges(const OrderWorkspace& workspace, const Json& changes);
    static constexpr qsizetype maxLocationLength = 120;
    static constexpr qsizetype maxHoldReasonLength = 300;
    static constexpr qsizetype maxQualityNoteLength = 1000;
};

} // namespace tinctoria
