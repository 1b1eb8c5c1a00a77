/*
 * Holds the table of main-menu pages that may be hidden and applies it to a company's set of
 * hidden ids. The set is a public field and can hold other ids, so reading, writing, changing and
 * querying each test against the table again. Changes return a new value and leave the original as
 * it was.
 */
#include "records/MenuPreferences.h"

#include <algorithm>
#include <limits>

namespace tinctoria {

// Built on the first call and shared by reference afterwards. Position sets the display order; the
// ids follow no sequence.
const QList<HideableMenuPage>& hideableMenuPages()
{
    static const QList<HideableMenuPage> pages{
        {16, QStringLiteral("Zadania zespołu / Moje zadania")},
        {11, QStringLiteral("Produkcja własna")},
        {15, QStringLiteral("Montaże")},
        {13, QStringLiteral("Centrum produkcji")},
        {2, QStringLiteral("Klienci")},
        {1, QStringLiteral("Zlecenia")},
        {3, QStringLiteral("Farby")},
        {10, QStringLiteral("Dostawcy")},
        {4, QStringLiteral("Aplikatory")},
        {12, QStringLiteral("Błędy malowania")},
        {5, QStringLiteral("Statystyki")},
        {9, QStringLiteral("Faktury")},
        {14, QStringLiteral("Asystent AI")},
    };
    return pages;
}

// Takes 64 bits so that a stored id can be tested before it is narrowed to int.
bool isHideableMenuPage(qint64 pageId)
{
    const auto& pages = hideableMenuPages();
    return std::any_of(pages.begin(), pages.end(),
                       [pageId](const HideableMenuPage& page) { return page.id == pageId; });
}

MenuPreferences MenuPreferences::fromJson(const Json& value)
{
    MenuPreferences out;
    if (!value.is_object())
        return out;
    const auto entry = value.find("hidden_pages");
    if (entry == value.end() || !entry->is_array())
        return out;
    for (const Json& element : *entry) {
        // The unsigned test has to come first, since is_number_integer() is true for unsigned
        // numbers too. Texts and fractions match neither branch and are skipped without losing the
        // other entries; duplicates merge in the set.
        if (element.is_number_unsigned()) {
            // Compared in 64 bits so a huge id cannot wrap onto a hideable one.
            const quint64 id = element.get<quint64>();
            if (id <= quint64(std::numeric_limits<int>::max()) && isHideableMenuPage(qint64(id)))
                out.hiddenPages.insert(int(id));
        } else if (element.is_number_integer()) {
            const qint64 id = element.get<qint64>();
            if (isHideableMenuPage(id))
                out.hiddenPages.insert(int(id));
        }
    }
    return out;
}

Json MenuPreferences::toJson() const
{
    Json ids = Json::array();
    for (const int id : hiddenPages) { // std::set iterates ascending
        if (isHideableMenuPage(id))
            ids.push_back(id);
    }
    Json out = Json::object();
    out["hidden_pages"] = std::move(ids);
    return out;
}

bool MenuPreferences::isPageVisible(int pageId) const
{
    return !isHideableMenuPage(pageId) || !hiddenPages.contains(pageId);
}

MenuPreferences MenuPreferences::withPageVisible(int pageId, bool visible) const
{
    MenuPreferences out;
    for (const int id : hiddenPages) {
        if (id != pageId && isHideableMenuPage(id))
            out.hiddenPages.insert(id);
    }
    // Hiding a page outside the table, such as 7, changes nothing; showing a page needs no step
    // here because the loop left it out.
    if (!visible && isHideableMenuPage(pageId))
        out.hiddenPages.insert(pageId);
    return out;
}

} // namespace tinctoria
