#pragma once

#include <QDate>
#include <QStringView>

namespace tinctoria {

// The calendar day of a document date "yyyy-MM-dd"; an invalid date for any other text (another shape, a day that
// does not exist). Read once per date of every document of a load, so it avoids the general date parser.
QDate documentDay(QStringView isoDate);

} // namespace tinctoria
