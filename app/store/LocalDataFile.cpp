// The one list of what the local data file keeps. The writer and the reader both walk the table below, so adding a
// saved field is one row here and the field in WorkshopData.

#include "store/LocalDataFile.h"

#include "base/Errors.h"
#include "base/JsonStreamedLists.h"
#include "base/JsonText.h"

#include <functional>
#include <iterator>
#include <map>
#include <string>

namespace tinctoria {

namespace {

// "<where>: <what was wrong>", as the load's problems are listed.
QString problemText(const QString& where, const std::exception& error)
{
    const auto* appError = dynamic_cast<const AppError*>(&error);
    return where + QStringLiteral(": ") + (appError ? appError->text() : QString::fromUtf8(error.what()));
}

// Reads one key at a time so that one bad value costs only that value.
class KeyReader {
public:
    KeyReader(const Json& file, QStringList& problems)
        : m_file(file)
        , m_problems(problems)
    {
    }

    // Calls `apply` with the value when it is present and not null; a throw from `apply` is a skipped key.
    void read(const char* key, const std::function<void(const Json&)>& apply)
    {
        const auto it = m_file.find(key);
        if (it == m_file.end() || it->is_null())
            return;
        try {
            apply(*it);
        } catch (const std::exception& error) {
            note(QString::fromLatin1(key), error);
        }
    }

    // Each element on its own: a bad element is left out, the others stay in file order.
    void readList(const char* key, const std::function<void(const Json&)>& add)
    {
        read(key, [&](const Json& value) {
            if (!value.is_array())
                throw FormatError(QStringLiteral("oczekiwano listy"));
            qsizetype index = 0;
            for (const Json& element : value) {
                try {
                    add(element);
                } catch (const std::exception& error) {
                    note(QStringLiteral("%1[%2]").arg(QLatin1String(key)).arg(index), error);
                }
                ++index;
            }
        });
    }

    // The value whatever it is, null and absent included, for readers that fall back to their own defaults.
    const Json* any(const char* key) const
    {
        const auto it = m_file.find(key);
        return it == m_file.end() ? nullptr : &*it;
    }

private:
    void note(const QString& where, const std::exception& error) { m_problems.append(problemText(where, error)); }

    const Json& m_file;
    QStringList& m_problems;
};

// ---- values of one type, in both directions ------------------------------------------------------------------

Json fileValue(const QString& text) { return json::value(text); }
Json fileValue(const std::optional<QString>& text) { return json::value(text); }
Json fileValue(bool flag) { return flag; }
Json fileValue(double number) { return number; }

void readValue(KeyReader& reader, const char* key, QString& field)
{
    reader.read(key, [&](const Json& value) {
        if (!value.is_string())
            throw FormatError(QStringLiteral("oczekiwano tekstu"));
        field = json::qstr(value.get<std::string>());
    });
}

void readValue(KeyReader& reader, const char* key, std::optional<QString>& field)
{
    reader.read(key, [&](const Json& value) {
        if (!value.is_string())
            throw FormatError(QStringLiteral("oczekiwano tekstu"));
        field = json::qstr(value.get<std::string>());
    });
}

void readValue(KeyReader& reader, const char* key, bool& field)
{
    reader.read(key, [&](const Json& value) {
        if (!value.is_boolean())
            throw FormatError(QStringLiteral("oczekiwano wartości logicznej"));
        field = value.get<bool>();
    });
}

void readValue(KeyReader& reader, const char* key, double& field)
{
    reader.read(key, [&](const Json& value) {
        if (!value.is_number())
            throw FormatError(QStringLiteral("oczekiwano liczby"));
        field = value.get<double>();
    });
}

// The same list as text, one record's tree at a time: a tree of the whole list (tens of megabytes for a large
// workshop) cost more to build and free than encoding it.
template<typename Record>
void writeRecordList(const QList<Record>& records, json::JsonText& text)
{
    text.openList();
    for (const Record& record : records) {
        if constexpr (requires { record.writeJson(text); })
            record.writeJson(text);
        else
            text.value(record.toJson());
    }
    text.closeList();
}

// ---- the table ------------------------------------------------------------------------------------------------

struct Field {
    const char* key;
    Json (*write)(const WorkshopData& data);
    void (*read)(KeyReader& reader, const char* key, WorkshopData& data);
    // For lists of records: the value written straight to text, as `write` would give it.
    void (*writeText)(const WorkshopData& data, json::JsonText& text) = nullptr;
    // For lists of records: one element read into the list, as `read` reads each; and the list set back to `from`'s.
    void (*readElement)(const Json& element, const char* key, WorkshopData& data) = nullptr;
    void (*restore)(const WorkshopData& from, WorkshopData& data) = nullptr;
};

// A field written and read as its plain value.
template<auto Member>
constexpr Field plain(const char* key)
{
    return {key, [](const WorkshopData& data) { return fileValue(data.*Member); },
            [](KeyReader& reader, const char* name, WorkshopData& data) { readValue(reader, name, data.*Member); }};
}

// A list of records, each read by `Reader` (the row reader for the records the file keeps in their row form).
template<auto Member, auto Reader>
constexpr Field records(const char* key)
{
    return {key,
            [](const WorkshopData& data) { return json::recordList(data.*Member); },
            [](KeyReader& reader, const char* name, WorkshopData& data) {
                reader.readList(
                    name, [&](const Json& element) { (data.*Member).append(Reader(json::requireMap(element, name))); });
            },
            [](const WorkshopData& data, json::JsonText& text) { writeRecordList(data.*Member, text); },
            [](const Json& element, const char* name, WorkshopData& data) {
                (data.*Member).append(Reader(json::requireMap(element, name)));
            },
            [](const WorkshopData& from, WorkshopData& data) { data.*Member = from.*Member; }};
}

const Field fields[] = {
    plain<&WorkshopData::savedLoginEmail>("savedLoginEmail"),
    plain<&WorkshopData::rememberLogin>("rememberLogin"),
    plain<&WorkshopData::pendingTermsAcceptance>("pendingTermsAcceptance"),
    plain<&WorkshopData::pendingPrivacyAcceptance>("pendingPrivacyAcceptance"),
    plain<&WorkshopData::pendingProductUpdates>("pendingProductUpdates"),
    plain<&WorkshopData::legalAcceptedTermsVersion>("legalAcceptedTermsVersion"),
    plain<&WorkshopData::legalAcceptedPrivacyVersion>("legalAcceptedPrivacyVersion"),
    plain<&WorkshopData::productUpdatesConsent>("productUpdatesConsent"),
    plain<&WorkshopData::readySmsTemplate>("readySmsTemplate"),
    plain<&WorkshopData::companyId>("companyId"),
    plain<&WorkshopData::companyName>("companyName"),
    plain<&WorkshopData::powderKgPerM2>("powderKgPerM2"),
    plain<&WorkshopData::powderKgPerWheel>("powderKgPerWheel"),
    // The two preference readers take any value, null included, and fall back to their own defaults.
    {"orderFormPreferences", [](const WorkshopData& data) { return data.orderFormPreferences.toJson(); },
     [](KeyReader& reader, const char* key, WorkshopData& data) {
         if (const Json* value = reader.any(key))
             data.orderFormPreferences = OrderFormPreferences::fromJson(*value);
     }},
    {"menuPreferences", [](const WorkshopData& data) { return data.menuPreferences.toJson(); },
     [](KeyReader& reader, const char* key, WorkshopData& data) {
         if (const Json* value = reader.any(key))
             data.menuPreferences = MenuPreferences::fromJson(*value);
     }},
    // Anything but an object reads as no layouts, and is not counted as damage.
    {"statisticsByCompany",
     [](const WorkshopData& data) {
         Json layouts = Json::object();
         for (auto it = data.statisticsByCompany.cbegin(); it != data.statisticsByCompany.cend(); ++it)
             layouts[json::utf8(it.key())] = it.value().toJson();
         return layouts;
     },
     [](KeyReader& reader, const char* key, WorkshopData& data) {
         const Json* value = reader.any(key);
         if (!value || !value->is_object())
             return;
         for (auto entry = value->begin(); entry != value->end(); ++entry)
             data.statisticsByCompany.insert(json::qstr(entry.key()), StatisticsLayout::fromJson(entry.value()));
     }},
    plain<&WorkshopData::memberUserId>("memberUserId"),
    records<&WorkshopData::orderTemplates, &OrderTemplate::fromRow>("orderTemplates"),
    records<&WorkshopData::orderAssignments, &OrderAssignment::fromRow>("orderAssignments"),
    records<&WorkshopData::orderAssignees, &OrderAssignee::fromJson>("orderAssignees"),
    // Kept as a list of rows, held by order id.
    {"orderWorkspace",
     [](const WorkshopData& data) {
         Json list = Json::array();
         for (const OrderWorkspace& workspace : data.orderWorkspace)
             list.push_back(workspace.toJson());
         return list;
     },
     [](KeyReader& reader, const char* key, WorkshopData& data) {
         reader.readList(key, [&](const Json& element) {
             OrderWorkspace workspace = OrderWorkspace::fromRow(json::requireMap(element, key));
             data.orderWorkspace.insert(workspace.orderId, std::move(workspace));
         });
     }},
    {"orderReleasePolicy", [](const WorkshopData& data) { return data.orderReleasePolicy.toJson(); },
     [](KeyReader& reader, const char* key, WorkshopData& data) {
         reader.read(key, [&](const Json& value) {
             if (!value.is_object())
                 throw FormatError(QStringLiteral("oczekiwano obiektu"));
             data.orderReleasePolicy = OrderReleaseRequirements::fromJson(value);
         });
     }},
    plain<&WorkshopData::companyFuelCostPerM2>("companyFuelCostPerM2"),
    // Written for the other clients of the file; the workshop's labour cost always starts from zero here.
    {"companyLaborCostPerM2", [](const WorkshopData& data) { return Json(data.companyLaborCostPerM2); },
     [](KeyReader&, const char*, WorkshopData& data) { data.companyLaborCostPerM2 = 0.0; }},
    plain<&WorkshopData::memberRole>("memberRole"),
    plain<&WorkshopData::memberDisplayName>("memberDisplayName"),
    plain<&WorkshopData::canViewStatistics>("canViewStatistics"),
    plain<&WorkshopData::canViewPrices>("canViewPrices"),
    plain<&WorkshopData::canManageCustomers>("canManageCustomers"),
    plain<&WorkshopData::canManageInventory>("canManageInventory"),
    plain<&WorkshopData::canEditOrders>("canEditOrders"),
    plain<&WorkshopData::canManageInternalProduction>("canManageInternalProduction"),
    plain<&WorkshopData::canManageEmployees>("canManageEmployees"),
    plain<&WorkshopData::notificationsEnabled>("notificationsEnabled"),
    {"sentNotificationKeys", [](const WorkshopData& data) { return json::value(data.sentNotificationKeys); },
     [](KeyReader& reader, const char* key, WorkshopData& data) {
         reader.readList(key, [&](const Json& element) {
             if (!element.is_string())
                 throw FormatError(QStringLiteral("oczekiwano tekstu"));
             rememberNotificationKey(data.sentNotificationKeys, json::qstr(element.get<std::string>()));
         });
     }},
    records<&WorkshopData::pendingOperations, &PendingOperation::fromJson>("pendingOperations"),
    records<&WorkshopData::customers, &Customer::fromJson>("customers"),
    records<&WorkshopData::orders, &Order::fromJson>("orders"),
    records<&WorkshopData::powders, &Powder::fromJson>("powders"),
    records<&WorkshopData::paintSuppliers, &PaintSupplier::fromJson>("paintSuppliers"),
    records<&WorkshopData::workshopSuppliers, &WorkshopSupplier::fromJson>("workshopSuppliers"),
    records<&WorkshopData::powderPurchaseOrders, &PowderPurchaseOrder::fromJson>("powderPurchaseOrders"),
    records<&WorkshopData::applicators, &Applicator::fromJson>("applicators"),
    records<&WorkshopData::coatingRecords, &CoatingRecord::fromJson>("coatingRecords"),
};

void readSubStoreBlock(KeyReader& reader, const char* key, const std::function<QStringList(const Json&)>& restore,
                       QStringList& problems)
{
    reader.read(key, [&](const Json& value) {
        if (!value.is_object())
            throw FormatError(QStringLiteral("oczekiwano obiektu"));
        if (!restore)
            return;
        for (const QString& problem : restore(value))
            problems.append(QString::fromLatin1(key) + QLatin1Char('.') + problem);
    });
}

} // namespace

Json localDataToJson(const LocalDataSnapshot& snapshot)
{
    json::MapBuilder file(std::size(fields) + 2);
    file.add("installationsWorkspace", snapshot.installationsWorkspace);
    file.add("productionWorkspace", snapshot.productionWorkspace.toJson());
    for (const Field& field : fields)
        file.add(field.key, field.write(snapshot.data));
    return file.take();
}

void writeLocalDataText(const LocalDataSnapshot& snapshot, std::string& out)
{
    json::JsonText text(out);
    text.openMap();
    text.key("installationsWorkspace");
    text.value(snapshot.installationsWorkspace);
    text.key("productionWorkspace");
    snapshot.productionWorkspace.writeJson(text);
    for (const Field& field : fields) {
        text.key(field.key);
        if (field.writeText)
            field.writeText(snapshot.data, text);
        else
            text.value(field.write(snapshot.data));
    }
    text.closeMap();
}

std::optional<QStringList> readLocalDataText(const QByteArray& text, WorkshopData& data,
                                             const SubStoreRestore& subStores)
{
    // The record lists, nearly all of a large file, are read one record at a time as the text is parsed, so no tree
    // of the whole file is built (and freed) first. Into a copy: a syntax error near the end leaves `data` as it was.
    WorkshopData read = data;
    std::map<std::string, QStringList, std::less<>> listProblems;
    const auto fieldOf = [](std::string_view key) -> const Field* {
        for (const Field& field : fields) {
            if (field.readElement && key == field.key)
                return &field;
        }
        return nullptr;
    };
    json::StreamedLists lists;
    lists.streamed = [&](std::string_view key) { return fieldOf(key) != nullptr; };
    lists.element = [&](std::string_view key, qsizetype index, Json element) {
        const Field& field = *fieldOf(key);
        try {
            field.readElement(element, field.key, read);
        } catch (const std::exception& error) {
            listProblems[std::string(key)].append(
                problemText(QStringLiteral("%1[%2]").arg(QLatin1String(field.key)).arg(index), error));
        }
    };
    lists.restarted = [&](std::string_view key) {
        fieldOf(key)->restore(data, read);
        listProblems.erase(std::string(key));
    };
    const std::optional<Json> rest = json::parseWithStreamedLists(text, lists);
    if (!rest)
        return std::nullopt;

    // The rest as readLocalData reads a whole file, in the table's order; a list that came record by record has its
    // problems listed in its place.
    QStringList problems;
    KeyReader reader(*rest, problems);
    for (const Field& field : fields) {
        if (field.readElement && !reader.any(field.key)) {
            if (const auto found = listProblems.find(field.key); found != listProblems.end())
                problems += found->second;
            continue;
        }
        field.read(reader, field.key, read);
    }
    readSubStoreBlock(reader, "productionWorkspace", subStores.production, problems);
    readSubStoreBlock(reader, "installationsWorkspace", subStores.installations, problems);
    data = std::move(read);
    return problems;
}

void rememberNotificationKey(QStringList& keys, const QString& key)
{
    if (keys.contains(key))
        return;
    keys.append(key);
    while (keys.size() > WorkshopData::maxSentNotificationKeys)
        keys.removeFirst();
}

} // namespace tinctoria
