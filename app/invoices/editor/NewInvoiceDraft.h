#pragma once

#include "base/Json.h"
#include "invoices/model/Invoice.h"

#include <QDate>
#include <QString>

namespace tinctoria {

struct WorkshopData;

// A new empty document of the kind from the invoice settings: a new id, the seller from "sellerName",
// "sellerAddress" and "sellerNip" (the company's own data for an absent key), an empty buyer, no lines, "account"
// (empty by default) and "method" ("Przelew" by default), issued and sold on `today`, due "days" days later (14 when
// the settings have no number there, a fraction cut off).
Invoice newInvoiceDraft(const QString& kind, const Json& settings, const WorkshopData& company, QDate today);

} // namespace tinctoria
