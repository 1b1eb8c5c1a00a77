#include "sync/BackupCheck.h"

#include "sync/BackupTexts.h"

#include <cmath>

namespace tinctoria {

namespace {

const QString otherVersion = QStringLiteral("Nieobsługiwana wersja kopii danych.");
const QString signInFirst = QStringLiteral("Zaloguj się do lakierni, z której pochodzi kopia.");
const QString badIds = QStringLiteral("Kopia zawiera puste lub powtórzone identyfikatory danych.");
const QString orphanOrder = QStringLiteral("Kopia zawiera zlecenie bez odpowiadającego klienta.");
const QString missingReservedPowder = QStringLiteral("Kopia zawiera rezerwację nieistniejącej farby.");
const QString missingLayerPowder = QStringLiteral("Kopia zawiera podkład przypisany do nieistniejącej farby.");
const QString paintingHistory = QStringLiteral(
    "Ta kopia zawiera historię malowania. Pełne przywrócenie historii i magazynu wymaga administratora.");

struct Refused {
    QString message;
};

// The list under the key; none when it may be left out (absent or null in a version before 3).
const Json* recordListOf(const Json& document, const char* key, qint64 version)
{
    const auto it = document.find(key);
    if (it == document.end() || it->is_null()) {
        if (version == 3)
            throw Refused{backup_texts::damaged};
        return nullptr;
    }
    if (!it->is_array())
        throw Refused{backup_texts::damaged};
    return &*it;
}

// Every element an object with a non-blank text id that no other element of the list has; ids compare exactly.
void checkIds(const Json& list)
{
    QSet<QString> seen;
    for (const Json& element : list) {
        if (!element.is_object())
            throw Refused{badIds};
        const auto id = element.find("id");
        if (id == element.end() || !id->is_string())
            throw Refused{badIds};
        const QString text = json::qstr(id->get<std::string>());
        if (text.trimmed().isEmpty() || seen.contains(text))
            throw Refused{badIds};
        seen.insert(text);
    }
}

template<typename Record>
QList<Record> readRecords(const Json* list, Record (*reader)(const Json&))
{
    QList<Record> records;
    if (!list)
        return records;
    records.reserve(qsizetype(list->size()));
    for (const Json& element : *list)
        records.append(reader(element));
    return records;
}

bool knownId(const QString& id, const QSet<QString>& held, const QSet<QString>& restored)
{
    return held.contains(id) || restored.contains(id);
}

BackupContents check(const QString& text, const BackupCheckContext& context)
{
    if (text.size() > maxBackupTextLength)
        throw Refused{backup_texts::tooLarge};
    const QByteArray utf8 = text.toUtf8();
    const Json document = json::parseOrDiscarded(utf8);
    if (!document.is_object())
        throw Refused{backup_texts::damaged};

    const auto format = document.find("format");
    if (format == document.end() || !format->is_string() || json::qstr(format->get<std::string>()) != backup::format)
        throw Refused{QStringLiteral("To nie jest kopia danych Tinctoria.")};

    const auto versionValue = document.find("version");
    if (versionValue == document.end() || versionValue->is_null())
        throw Refused{otherVersion};
    if (!versionValue->is_number())
        throw Refused{backup_texts::damaged};
    // A fractional version counts by its whole part: 3.7 is read as 3.
    const double whole = std::trunc(versionValue->get<double>());
    if (!(whole >= 1 && whole <= 3))
        throw Refused{otherVersion};
    const qint64 version = qint64(whole);

    const auto company = document.find("companyId");
    const bool hasCompany = company != document.end() && !company->is_null();
    if (context.companyId) {
        if (!hasCompany || !company->is_string() || json::qstr(company->get<std::string>()) != *context.companyId)
            throw Refused{backup_texts::otherCompany};
    } else if (hasCompany) {
        throw Refused{signInFirst};
    }

    const Json* lists[4] = {};
    const char* const keys[4] = {"customers", "orders", "powders", "applicators"};
    for (int i = 0; i < 4; ++i) {
        lists[i] = recordListOf(document, keys[i], version);
        if (lists[i])
            checkIds(*lists[i]);
    }

    BackupContents contents;
    try {
        contents.customers = readRecords<Customer>(lists[0], &Customer::fromJson);
        contents.orders = readRecords<Order>(lists[1], &Order::fromJson);
        contents.powders = readRecords<Powder>(lists[2], &Powder::fromJson);
        contents.applicators = readRecords<Applicator>(lists[3], &Applicator::fromJson);
        const auto coating = document.find("coatingRecords");
        if (coating != document.end() && !coating->is_null()) {
            if (!coating->is_array())
                throw Refused{backup_texts::damaged};
            contents.coatingRecords = readRecords<CoatingRecord>(&*coating, &CoatingRecord::fromJson);
        }
    } catch (const Refused&) {
        throw;
    } catch (...) {
        throw Refused{backup_texts::damaged};
    }

    QSet<QString> customerIds;
    for (const Customer& customer : std::as_const(contents.customers))
        customerIds.insert(customer.id);
    QSet<QString> powderIds;
    for (const Powder& powder : std::as_const(contents.powders))
        powderIds.insert(powder.id);
    for (const Order& order : std::as_const(contents.orders)) {
        if (!order.isInternal && !order.isWalkIn() && !knownId(order.customerId, context.customerIds, customerIds))
            throw Refused{orphanOrder};
    }
    for (const Order& order : std::as_const(contents.orders)) {
        if (order.reservedPowderId && !knownId(*order.reservedPowderId, context.powderIds, powderIds))
            throw Refused{missingReservedPowder};
    }
    for (const Order& order : std::as_const(contents.orders)) {
        if ((order.primerPowderId && !knownId(*order.primerPowderId, context.powderIds, powderIds))
            || (order.clearcoatPowderId && !knownId(*order.clearcoatPowderId, context.powderIds, powderIds)))
            throw Refused{missingLayerPowder};
    }
    if (context.companyId && !contents.coatingRecords.isEmpty())
        throw Refused{paintingHistory};
    return contents;
}

} // namespace

BackupCheckResult checkBackupText(const QString& text, const BackupCheckContext& context)
{
    BackupCheckResult result;
    try {
        result.contents = check(text, context);
    } catch (const Refused& refused) {
        result.refusal = refused.message;
    } catch (...) {
        result.refusal = backup_texts::damaged;
    }
    return result;
}

} // namespace tinctoria
