#pragma once

#include "base/Json.h"

#include <QList>
#include <QString>

#include <set>

namespace tinctoria {

// A main-menu page that a company may switch off, in the order the menu appearance dialog lists them.
struct HideableMenuPage {
    int id = 0;
    QString title;
};
const QList<HideableMenuPage>& hideableMenuPages();
bool isHideableMenuPage(qint64 pageId);

// Which main-menu pages the company has switched off. Same JSON form in the companies row, the local data file and
// the pending operation that saves it.
struct MenuPreferences {
    std::set<int> hiddenPages;

    bool operator==(const MenuPreferences&) const = default;

    // Never fails: anything that is not {"hidden_pages": [integers]} reads as nothing hidden, and ids outside the
    // hideable table are dropped.
    static MenuPreferences fromJson(const Json& value);
    // {"hidden_pages": [...]} with the hideable ids ascending.
    Json toJson() const;

    // Pages that cannot be hidden are always visible.
    bool isPageVisible(int pageId) const;
    MenuPreferences withPageVisible(int pageId, bool visible) const;
};

} // namespace tinctoria
