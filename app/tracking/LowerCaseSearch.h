#pragma once

#include <QString>
#include <QStringView>

namespace tinctoria {

// Whether a text, lower-cased as QString::toLower() does it, contains a needle, without making the lower-cased copy:
// each character is lower-cased as it is compared. The order list runs it over every order's search text at every
// keystroke, and lower-casing whole texts first cost several times more than the search itself.
//
// A character that does not lower-case in place (see lowersUnitByUnit) sends the text through QString::toLower()
// instead, so the answer is always the same as lower-casing first.
class LowerCaseSearch {
public:
    // `needle` is already in lower case.
    explicit LowerCaseSearch(QString needle);

    bool foundIn(QStringView text) const;

private:
    bool foundInLowerCopy(QStringView text) const;

    QString m_needle;
};

} // namespace tinctoria
