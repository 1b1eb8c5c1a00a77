#pragma once
// The team's roles and rights as the staff list and the access dialog show and change them, without a screen.

#include "base/Json.h"
#include "store/CompanyEdits.h"

#include <QList>
#include <QString>

namespace tinctoria {

// The seven rights, in the order the access dialog lists them.
enum class MemberFlag {
    EditOrders,
    InternalProduction,
    Customers,
    Inventory,
    Statistics,
    Prices,
    Employees,
};

const QList<MemberFlag>& memberFlagsInOrder();
QString memberFlagTitle(MemberFlag flag);
QString memberFlagSubtitle(MemberFlag flag);
bool memberFlag(const MemberRights& rights, MemberFlag flag);

// What the access dialog hands back: "worker" or "manager" and the seven rights.
struct AccessChoice {
    QString role = QStringLiteral("worker");
    MemberRights rights;
    bool operator==(const AccessChoice&) const = default;
};

// "manager": all seven on; anything else: customers and order editing only.
MemberRights presetRights(const QString& role);
// A member row of the management list; a missing role counts as "worker", a missing right as a new worker's.
AccessChoice accessFromMemberRow(const Json& row);
// Choosing a profile discards hand edits.
AccessChoice withProfile(const QString& role);
// Own production and installations need order editing: switching that off takes them along, and they cannot be
// switched on without it.
AccessChoice withFlag(AccessChoice choice, MemberFlag flag, bool on);
bool memberFlagEditable(const AccessChoice& choice, MemberFlag flag);

// One row of the staff list as it is shown.
struct StaffRow {
    QString userId;
    QString title;
    QString subtitle;
    QString loginCode;
    bool owner = false;
    bool self = false;
    bool canCopyCode = false;
    bool canChangeAccess = false;
    bool canRemove = false;
};

StaffRow staffRowFor(const Json& memberRow, const QString& currentUserId);

} // namespace tinctoria
