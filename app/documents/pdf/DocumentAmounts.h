#pragma once
// How the documents print amounts: the pattern "#,##0.00" in the Polish form, a decimal comma and the thousands
// grouped with a no-break space (U+00A0). Written out here because QLocale's Polish form leaves four-digit amounts
// ungrouped ("1234,56") and groups longer ones with another space.

#include <QString>

namespace tinctoria::pdf {

// The minor units divided by 100: 123456 gives "1 234,56", -5 gives "-0,05", 0 gives "0,00".
QString formatInvoiceAmount(qint64 minorUnits);

} // namespace tinctoria::pdf
