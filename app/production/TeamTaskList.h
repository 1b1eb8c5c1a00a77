#pragma once
// "Zadania zespołu" / "Moje zadania": the orders as a task list for the people who paint them, with the stage chips,
// the search and the manager's switch to their own assignments. What depends only on the store is prepared once per
// change of the store; a chip, the switch or a keystroke only filters what was prepared.

#include "records/Order.h"

#include <QList>
#include <QString>

namespace tinctoria {

class AppStore;

struct TeamTaskFilter {
    QString statusFilter = QStringLiteral("active"); // "active", "painted", "collected" or "all"
    QString searchText;                              // as typed
    bool onlyMine = false;                           // managers only
};

struct TeamTaskChip {
    QString key;
    QString label;
};
// "Do wykonania", "Pomalowane", "Wydane", "Wszystkie".
const QList<TeamTaskChip>& teamTaskChips();

class TeamTaskList {
public:
    // The orders the member may see (a manager every one, anyone else those assigned to them), due time first.
    void rebuild(const AppStore& store);
    // The tasks under the filter, in list order; a non-manager always sees only their own.
    QList<const Order*> matching(const TeamTaskFilter& filter) const;
    bool isManager() const noexcept { return m_manager; }

private:
    struct Task {
        Order order;
        QString haystack; // number, item, colour and customer, joined by spaces, in lower case
        bool mine = false;
    };
    QList<Task> m_tasks;
    bool m_manager = false;
};

} // namespace tinctoria
