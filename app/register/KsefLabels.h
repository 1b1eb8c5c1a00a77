#pragma once

#include "einvoicing/KsefStateLabel.h"
#include "invoices/model/Invoice.h"
#include "register/KsefStatusMap.h"

#include <QString>

namespace tinctoria {

// The document's e-invoicing text: "Poza KSeF" for a proforma, "Szkic" for a draft, "Status niedostępny" while the
// statuses could not be read, else the label of its state.
QString ksefBadgeText(const Invoice& document, const KsefStatusMap& statuses, bool statusesUnavailable);

// The module icon of an e-invoicing text: "check", "error", "draft" or "cloud".
QString ksefBadgeIcon(const QString& badgeText);

} // namespace tinctoria
