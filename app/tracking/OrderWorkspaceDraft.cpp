/*
 * Carries the workspace values from a stored OrderWorkspace into an editable draft with from(),
 * and back out as a JSON change set with changesFor(). The draft keeps the fields of all tabs at
 * once; the tab passed in decides which of them leave it.
 */
#include "tracking/OrderWorkspaceDraft.h"

namespace tinctoria {

WorkspaceTab workspaceTabFor(const Order& order)
{
    return order.status == OrderStatus::accepted ? WorkspaceTab::work : WorkspaceTab::place;
}

OrderWorkspaceDraft OrderWorkspaceDraft::from(const OrderWorkspace& workspace)
{
    OrderWorkspaceDraft draft;
    draft.workStatus = workspace.workStatus;
    draft.colorOk = workspace.colorOk;
    draft.quantityOk = workspace.quantityOk;
    draft.packingOk = workspace.packingOk;
    draft.holdReason = workspace.holdReason;
    draft.location = workspace.location;
    draft.qualityNote = workspace.qualityNote;
    return draft;
}

Json OrderWorkspaceDraft::changesFor(WorkspaceTab tab) const
{
    // Keys absent from the object are the fields of the other tabs; within the tab every field is
    // sent, changed or not.
    Json changes = Json::object();
    switch (tab) {
    case WorkspaceTab::work:
        changes["work_status"] = json::utf8(name(workStatus));
        changes["hold_reason"] = json::utf8(holdReason);
        break;
    case WorkspaceTab::place:
        changes["location"] = json::utf8(location);
        break;
    case WorkspaceTab::quality:
        changes["color_ok"] = colorOk;
        changes["quantity_ok"] = quantityOk;
        changes["packing_ok"] = packingOk;
        changes["quality_note"] = json::utf8(qualityNote);
        break;
    }
    return changes;
}

} // namespace tinctoria
