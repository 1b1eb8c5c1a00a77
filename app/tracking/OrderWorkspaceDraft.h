#pragma once
// What the "Organizacja pracy" sheet holds while it is open, and the change its save sends: only the fields of the
// tab shown, so a save of one tab never overwrites what another device changed on another tab.

#include "base/Json.h"
#include "records/NamedEnums.h"
#include "records/Order.h"
#include "records/OrderWorkspace.h"

#include <QString>

namespace tinctoria {

// The sheet's tabs in their order: "Praca", "Miejsce", "Jakość".
enum class WorkspaceTab { work = 0, place = 1, quality = 2 };

// The tab the task list opens the sheet on: the work of an accepted order, else where its elements lie.
WorkspaceTab workspaceTabFor(const Order& order);

struct OrderWorkspaceDraft {
    WorkProgress workStatus = WorkProgress::pending;
    bool colorOk = false;
    bool quantityOk = false;
    bool packingOk = false;
    QString holdReason;
    QString location;
    QString qualityNote;

    static OrderWorkspaceDraft from(const OrderWorkspace& workspace);

    // The texts go as typed: the store trims them and refuses what it may not keep.
    Json changesFor(WorkspaceTab tab) const;
};

} // namespace tinctoria
