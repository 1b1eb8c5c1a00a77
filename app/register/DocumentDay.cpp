/*
 * Parses a fixed-width date by position: shape first, then digits, then the calendar.
 */
#include "register/DocumentDay.h"

namespace tinctoria {

namespace {

// The caller guarantees that the range lies inside the text. A sign or a space gives -1, which
// can't be mistaken for a parsed value.
int digitsAt(QStringView text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + int(c - u'0');
    }
    return value;
}

} // namespace

QDate documentDay(QStringView isoDate)
{
    if (isoDate.size() != 10 || isoDate[4] != u'-' || isoDate[7] != u'-')
        return {};
    const int year = digitsAt(isoDate, 0, 4);
    const int month = digitsAt(isoDate, 5, 2);
    const int day = digitsAt(isoDate, 8, 2);
    // "2023-02-30" has the right shape and digits but is rejected here by the calendar test.
    if (year < 0 || month < 0 || day < 0 || !QDate::isValid(year, month, day))
        return {};
    return QDate(year, month, day);
}

} // namespace tinctoria
