#include "sync/BackupCheck.h"

#include "sync/BackupTexts.h"

#include "base/JsonStreamedLists.h"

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

// One record list of the backup as it is read, element by element: the ids seen so far and each element read into
// its record. A problem is only noted here; the check refuses in its own order once the whole text is read.
class ListReader {
public:
    virtual ~ListReader() = default;

    // Every element an object with a non-blank text id that no other element of the list has; ids compare exactly.
    void add(const Json& element, bool checkId)
    {
        if (checkId && !m_badIds) {
            const auto id = element.is_object() ? element.find("id") : element.end();
            if (!element.is_object() || id == element.end() || !id->is_string()) {
                m_badIds = true;
            } else {
                QString text = json::qstr(id->get_ref<const std::string&>());
                if (text.trimmed().isEmpty() || m_ids.contains(text))
                    m_badIds = true;
                else
                    m_ids.insert(std::move(text));
            }
        }
        // Records of a list that is refused anyway are not read.
        if (m_badIds || m_damaged)
            return;
        try {
            read(element);
        } catch (...) {
            m_damaged = true;
        }
    }

    // The key met again: its later value is the one that counts.
    void restart()
    {
        m_present = false;
        m_badIds = false;
        m_damaged = false;
        m_ids.clear();
        clear();
    }

    void markPresent() { m_present = true; }
    bool present() const { return m_present; }
    bool badIds() const { return m_badIds; }
    bool damaged() const { return m_damaged; }
    const QSet<QString>& ids() const { return m_ids; }

protected:
    virtual void read(const Json& element) = 0;
    virtual void clear() = 0;

private:
    QSet<QString> m_ids;
    bool m_present = false;
    bool m_badIds = false;
    bool m_damaged = false;
};

template<typename Record>
class RecordListReader final : public ListReader {
public:
    RecordListReader(QList<Record>& records, Record (*reader)(const Json&))
        : m_records(records)
        , m_reader(reader)
    {
    }

protected:
    void read(const Json& element) override { m_records.append(m_reader(element)); }
    void clear() override { m_records.clear(); }

private:
    QList<Record>& m_records;
    Record (*m_reader)(const Json&);
};

// Whether the list under the key may be left out or is wrong: absent or null is allowed before version 3, any other
// value that is no list is a damaged backup.
void checkListOutside(const Json& document, const char* key, qint64 version)
{
    const auto it = document.find(key);
    if (it == document.end() || it->is_null()) {
        if (version == 3)
            throw Refused{backup_texts::damaged};
        return;
    }
    throw Refused{backup_texts::damaged};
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

    // The record lists, nearly all of a large backup, are read into records as the text is parsed: no tree of the
    // whole backup is built first. Their problems wait until the rest of the document has been checked.
    BackupContents contents;
    const char* const keys[5] = {"customers", "orders", "powders", "applicators", "coatingRecords"};
    RecordListReader<Customer> customers(contents.customers, &Customer::fromJson);
    RecordListReader<Order> orders(contents.orders, &Order::fromJson);
    RecordListReader<Powder> powders(contents.powders, &Powder::fromJson);
    RecordListReader<Applicator> applicators(contents.applicators, &Applicator::fromJson);
    RecordListReader<CoatingRecord> coatingRecords(contents.coatingRecords, &CoatingRecord::fromJson);
    ListReader* const readers[5] = {&customers, &orders, &powders, &applicators, &coatingRecords};
    const auto readerOf = [&](std::string_view key) -> ListReader* {
        for (int i = 0; i < 5; ++i) {
            if (key == keys[i])
                return readers[i];
        }
        return nullptr;
    };
    json::StreamedLists lists;
    lists.streamed = [&](std::string_view key) { return readerOf(key) != nullptr; };
    lists.started = [&](std::string_view key) { readerOf(key)->markPresent(); };
    lists.element = [&](std::string_view key, qsizetype, Json element) {
        ListReader* reader = readerOf(key);
        reader->add(element, reader != &coatingRecords);
    };
    lists.restarted = [&](std::string_view key) { readerOf(key)->restart(); };
    const std::optional<Json> parsed = json::parseWithStreamedLists(utf8, lists);
    if (!parsed)
        throw Refused{backup_texts::damaged};
    const Json& document = *parsed;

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

    for (int i = 0; i < 4; ++i) {
        if (!readers[i]->present())
            checkListOutside(document, keys[i], version);
        if (readers[i]->badIds())
            throw Refused{badIds};
    }
    for (int i = 0; i < 4; ++i) {
        if (readers[i]->damaged())
            throw Refused{backup_texts::damaged};
    }
    // The painting history may be left out in every version.
    if (!coatingRecords.present() && json::has(document, keys[4]) && !document.at(keys[4]).is_null())
        throw Refused{backup_texts::damaged};
    if (coatingRecords.damaged())
        throw Refused{backup_texts::damaged};

    const QSet<QString>& customerIds = customers.ids();
    const QSet<QString>& powderIds = powders.ids();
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
