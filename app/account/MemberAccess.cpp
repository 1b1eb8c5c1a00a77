/*
 * Holds the rules for a team member's role and rights, and builds the texts and permitted actions
 * of a staff row. Rights are read from a member row or from a profile, then changed one at a time
 * through a function that enforces the link between order editing and own production. The
 * functions return new values instead of changing their arguments, so a dialog can keep its
 * current choice and replace it after each click.
 */
#include "account/MemberAccess.h"

namespace tinctoria {

const QList<MemberFlag>& memberFlagsInOrder()
{
    static const QList<MemberFlag> order{MemberFlag::EditOrders, MemberFlag::InternalProduction, MemberFlag::Customers,
                                         MemberFlag::Inventory,  MemberFlag::Statistics,         MemberFlag::Prices,
                                         MemberFlag::Employees};
    return order;
}

QString memberFlagTitle(MemberFlag flag)
{
    switch (flag) {
    case MemberFlag::EditOrders:
        return QStringLiteral("Edycja zleceń");
    case MemberFlag::InternalProduction:
        return QStringLiteral("Produkcja własna i montaże");
    case MemberFlag::Customers:
        return QStringLiteral("Klienci");
    case MemberFlag::Inventory:
        return QStringLiteral("Farby, aplikatory i błędy malowania");
    case MemberFlag::Statistics:
        return QStringLiteral("Statystyki");
    case MemberFlag::Prices:
        return QStringLiteral("Ceny i rozliczenia");
    case MemberFlag::Employees:
        return QStringLiteral("Zarządzanie zespołem");
    }
    return QString();
}

QString memberFlagSubtitle(MemberFlag flag)
{
    switch (flag) {
    case MemberFlag::EditOrders:
        return QStringLiteral("Tworzenie zleceń i zmiana etapów pracy");
    case MemberFlag::InternalProduction:
        return QStringLiteral("Wewnętrzne zlecenia bez kwot oraz umawianie montaży u klientów");
    case MemberFlag::Customers:
        return QStringLiteral("Widoczność i edycja kart klientów");
    case MemberFlag::Inventory:
        return QStringLiteral("Dostęp do magazynu, urządzeń i bazy pomocy technologicznej");
    case MemberFlag::Statistics:
        return QStringLiteral("Miesięczne wyniki lakierni");
    case MemberFlag::Prices:
        return QStringLiteral("Wyceny, płatności i koszty");
    case MemberFlag::Employees:
        return QStringLiteral("Zapraszanie i zmiana dostępu pracowników");
    }
    return QString();
}

namespace {

// The one place that maps a flag to its field. Because it returns a reference, reading, presets
// and single changes all use the same mapping and cannot disagree.
bool& flagRef(MemberRights& rights, MemberFlag flag)
{
    switch (flag) {
    case MemberFlag::EditOrders:
        return rights.canEditOrders;
    case MemberFlag::InternalProduction:
        return rights.canManageInternalProduction;
    case MemberFlag::Customers:
        return rights.canManageCustomers;
    case MemberFlag::Inventory:
        return rights.canManageInventory;
    case MemberFlag::Statistics:
        return rights.canViewStatistics;
    case MemberFlag::Prices:
        return rights.canViewPrices;
    case MemberFlag::Employees:
        return rights.canManageEmployees;
    }
    // A reference must bind to something, so a value outside the enum falls back to order editing.
    return rights.canEditOrders;
}

} // namespace

bool memberFlag(const MemberRights& rights, MemberFlag flag)
{
    // flagRef needs a changeable object, so the read goes through a copy and the caller's rights
    // stay untouched.
    MemberRights copy = rights;
    return flagRef(copy, flag);
}

MemberRights presetRights(const QString& role)
{
    MemberRights rights; // a new worker's
    if (role == QLatin1StringView("manager")) {
        // Walks the shared list, so a right added to the enum must also be added there, or a
        // manager would not receive it.
        for (MemberFlag flag : memberFlagsInOrder())
            flagRef(rights, flag) = true;
    }
    return rights;
}

AccessChoice accessFromMemberRow(const Json& row)
{
    AccessChoice choice;
    const QString role = json::optString(row, "role");
    // A role that is present is kept as it stands, even one other than "worker" or "manager";
    // withProfile, by contrast, reduces it to those two.
    choice.role = role.isEmpty() ? QStringLiteral("worker") : role;
    // Default rights serve as the fallback field by field, so a row that lacks one right still has
    // its others read.
    const MemberRights defaults;
    MemberRights& r = choice.rights;
    r.canViewStatistics = json::optBool(row, "can_view_statistics", defaults.canViewStatistics);
    r.canViewPrices = json::optBool(row, "can_view_prices", defaults.canViewPrices);
    r.canManageCustomers = json::optBool(row, "can_manage_customers", defaults.canManageCustomers);
    r.canManageInventory = json::optBool(row, "can_manage_inventory", defaults.canManageInventory);
    r.canEditOrders = json::optBool(row, "can_edit_orders", defaults.canEditOrders);
    r.canManageInternalProduction =
        json::optBool(row, "can_manage_internal_production", defaults.canManageInternalProduction);
    r.canManageEmployees = json::optBool(row, "can_manage_employees", defaults.canManageEmployees);
    return choice;
}

AccessChoice withProfile(const QString& role)
{
    AccessChoice choice;
    // Any role but "manager" becomes "worker", so "owner" passed in here gives a worker's role and
    // preset.
    choice.role = role == QLatin1StringView("manager") ? QStringLiteral("manager") : QStringLiteral("worker");
    choice.rights = presetRights(choice.role);
    return choice;
}

AccessChoice withFlag(AccessChoice choice, MemberFlag flag, bool on)
{
    // A refused change returns the choice as it came, without an error: switching
    // InternalProduction on while canEditOrders is false does nothing.
    if (!memberFlagEditable(choice, flag))
        return choice;
    flagRef(choice.rights, flag) = on;
    // Switching order editing back on later does not bring this right back; it has to be switched
    // on again by itself.
    if (flag == MemberFlag::EditOrders && !on)
        choice.rights.canManageInternalProduction = false;
    return choice;
}

bool memberFlagEditable(const AccessChoice& choice, MemberFlag flag)
{
    // InternalProduction is the only flag that depends on another one.
    return flag != MemberFlag::InternalProduction || choice.rights.canEditOrders;
}

StaffRow staffRowFor(const Json& memberRow, const QString& currentUserId)
{
    StaffRow row;
    row.userId = json::optString(memberRow, "user_id");
    const QString role = json::optString(memberRow, "role");
    row.owner = role == QLatin1StringView("owner");
    // The empty test keeps a row without an id from counting as the member's own when the current
    // id is empty too.
    row.self = !row.userId.isEmpty() && row.userId == currentUserId;
    // Returning here leaves the copy, access and remove permissions at false and the login code
    // empty, so the owner's row offers no action.
    if (row.owner) {
        row.title = QStringLiteral("Właściciel");
        row.subtitle = QStringLiteral("Właściciel • pełny dostęp");
        return row;
    }
    row.title = json::optString(memberRow, "display_name").trimmed();
    // Without a name, the first six characters of the id tell workers apart: "a1b2c3d4" gives
    // "Pracownik a1b2c3".
    if (row.title.isEmpty())
        row.title = row.self ? QStringLiteral("Twoje konto") : QStringLiteral("Pracownik ") + row.userId.left(6);
    row.subtitle = role == QLatin1StringView("manager") ? QStringLiteral("Kierownik") : QStringLiteral("Pracownik");
    row.loginCode = json::optString(memberRow, "staff_login_code").trimmed();
    if (!row.loginCode.isEmpty())
        row.subtitle += QStringLiteral("\nKod logowania: ") + row.loginCode;
    row.canCopyCode = !row.loginCode.isEmpty();
    row.canChangeAccess = true;
    // Members cannot remove themselves, though their own row still allows a change of access.
    row.canRemove = !row.self;
    return row;
}

} // namespace tinctoria
