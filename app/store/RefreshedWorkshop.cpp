/*
 * Turns the server's answers into checked rows and the member's settings. A list body goes either
 * through decodeRows, which parses it whole, has rowList check its shape and sorts it if asked, or
 * through readRowsStreamed, which hands over one row at a time and turns to decodeRows only to
 * word a failure. A membership row yields the role and rights, and the company row embedded in it
 * goes on to CompanyFields.
 */
#include "store/RefreshedWorkshop.h"

#include "base/Errors.h"
#include "base/JsonStreamedLists.h"

#include <algorithm>
#include <utility>

namespace tinctoria {

namespace {

// Sorted by the text form of one column, code-unit order, rows with equal keys keeping the server's order.
void sortByText(QList<Json>& rows, const char* column)
{
    QList<std::pair<QString, Json>> keyed;
    keyed.reserve(rows.size());
    // The key is read before the row is moved away, since a braced list is evaluated left to
    // right; the comparisons then reuse it.
    for (Json& row : rows)
        keyed.append({json::textForm(json::valueOrNull(row, column)), std::move(row)});
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& left, const auto& right) { return left.first < right.first; });
    rows.clear();
    for (auto& entry : keyed)
        rows.append(std::move(entry.second));
}

} // namespace

CompanyFields CompanyFields::fromRow(const Json& company)
{
    CompanyFields fields;
    fields.menu = MenuPreferences::fromJson(json::valueOrNull(company, "menu_preferences"));
    fields.orderForm = OrderFormPreferences::fromJson(json::valueOrNull(company, "order_form_preferences"));
    // A name that is missing or not a text leaves the optional unset, which keeps it distinct from
    // an empty name.
    const Json name = json::valueOrNull(company, "name");
    if (name.is_string())
        fields.name = json::qstr(name.get<std::string>());
    fields.taxId = json::optString(company, "tax_id");
    fields.address = json::optString(company, "address");
    fields.phone = json::optString(company, "phone");
    fields.email = json::optString(company, "email");
    // The numeric fallbacks here repeat the initial values in the struct, so change both together.
    fields.vatRate = json::optNumber(company, "vat_rate", 23.0);
    fields.powderKgPerWheel = json::optNumber(company, "powder_kg_per_wheel", 0.0);
    fields.powderKgPerM2 = json::optNumber(company, "powder_kg_per_m2", 0.25);
    fields.fuelCostPerM2 = json::optNumber(company, "fuel_cost_per_m2", 0.0);
    fields.currency = json::optString(company, "currency", QStringLiteral("PLN"));
    fields.areaUnit = json::optString(company, "area_unit", QStringLiteral("m²"));
    fields.weightUnit = json::optString(company, "weight_unit", QStringLiteral("kg"));
    fields.logoPath = json::optString(company, "logo_path");
    return fields;
}

Membership Membership::fromRow(const Json& membershipRow)
{
    const Json& row = json::requireMap(membershipRow, "company_members");
    Membership membership;
    membership.companyId = json::requireString(row, "company_id");
    const Json company = json::valueOrNull(row, "companies");
    if (company.is_object())
        membership.company = CompanyFields::fromRow(company);
    membership.role = json::optString(row, "role", QStringLiteral("worker"));
    membership.displayName = json::optString(row, "display_name").trimmed();
    const bool owner = membership.role == QLatin1StringView("owner");
    // The owner test comes first, so a false column cannot take a right from an owner. For anyone
    // else the column decides: without one, can_edit_orders gives true and can_view_prices false.
    const auto flag = [&](const char* column, bool fallback) { return owner || json::optBool(row, column, fallback); };
    membership.canViewStatistics = flag("can_view_statistics", false);
    membership.canViewPrices = flag("can_view_prices", false);
    membership.canManageCustomers = flag("can_manage_customers", true);
    membership.canManageInventory = flag("can_manage_inventory", false);
    membership.canEditOrders = flag("can_edit_orders", true);
    membership.canManageInternalProduction = flag("can_manage_internal_production", false);
    membership.canManageEmployees = flag("can_manage_employees", false);
    return membership;
}

QList<Json> rowList(Json answer, const QString& what)
{
    if (!answer.is_array())
        throw FormatError(what + QStringLiteral(": odpowiedź nie jest listą wierszy"));
    QList<Json> rows;
    rows.reserve(qsizetype(answer.size()));
    for (Json& row : answer) {
        if (!row.is_object())
            throw FormatError(what + QStringLiteral(": wiersz nie jest obiektem JSON"));
        rows.append(std::move(row));
    }
    return rows;
}

QList<Json> decodeRows(const QByteArray& body, const QString& what, const char* sortColumn)
{
    Json answer;
    // An empty or blank body leaves the answer null, which rowList refuses: a list without rows
    // has to arrive as [].
    if (!body.trimmed().isEmpty()) {
        try {
            answer = json::parse(body);
        } catch (const FormatError& error) {
            throw FormatError(what + QStringLiteral(": ") + error.message());
        }
    }
    QList<Json> rows = rowList(std::move(answer), what);
    if (sortColumn)
        sortByText(rows, sortColumn);
    return rows;
}

void readRowsStreamed(const QByteArray& body, const QString& what,
                      const std::function<void(qsizetype index, const Json& row)>& read)
{
    bool rowNoMap = false;
    const bool parsed = !body.trimmed().isEmpty() && json::parseStreamedList(body, [&](qsizetype index, Json row) {
        if (!row.is_object()) {
            // Rows before this one have already been passed to `read`, so the caller must drop
            // what it gathered when the function throws.
            rowNoMap = true;
            return;
        }
        if (!rowNoMap)
            read(index, row);
    });
    if (!parsed || rowNoMap) {
        // A rare unreadable answer: read whole once more, for the failure worded as that reading words it (the
        // parser's own, no list, or a row that is no map).
        decodeRows(body, what, nullptr);
        // Reached only if the second reading found nothing wrong; a failed streamed reading must
        // still not return as a success.
        throw FormatError(what);
    }
}

} // namespace tinctoria
