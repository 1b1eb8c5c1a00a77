#pragma once

#include "register/RegisterIndex.h"
#include "register/RegisterView.h"

#include <QList>

namespace tinctoria {

// The positions, in the index, of the documents the view shows, in its sort order: the workspace, the list
// currency, the payment method, the search text (in lower case, letters with diacritics as typed), the register's
// order, the issue-date period (both days included, as calendar dates), the payment or document filter and the
// e-invoicing filter keep a document; then the sort column orders them, equal keys by id, and a descending sort
// reverses the whole order.
QList<int> visibleInvoices(const RegisterIndex& index, const RegisterView& view);

} // namespace tinctoria
