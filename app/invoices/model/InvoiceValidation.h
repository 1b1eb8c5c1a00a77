#pragma once

#include "invoices/model/Invoice.h"

namespace tinctoria {

// Whether a document may be issued, checked on the document alone. Throws StateError with the text of the first
// of the twelve rules that fails; an extras value of the wrong type (a "currency" that is no text, "orders" that is
// no list) throws FormatError. The document is never changed.
void validateInvoice(const Invoice& document);

} // namespace tinctoria
