#pragma once

#include "records/Customer.h"

#include <QList>
#include <QString>

namespace tinctoria {

// The customers a search query finds, in the list's order. The query is trimmed and lower-cased; an empty one
// finds everyone. A customer matches on its name, on its NIP digits (when the query is only digits, blanks and
// dashes), on its phone as typed, or on its e-mail. Polish letters are not folded: "lodz" does not find "Łódź".
QList<Customer> matchingCustomers(const QList<Customer>& customers, const QString& query);

} // namespace tinctoria
