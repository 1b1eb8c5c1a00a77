/*
 * Saves the register's view as a JSON object in a file of its own and reads it back. Writing
 * encodes the view and replaces the file; reading checks the size, loads the bytes and decodes
 * them key by key into a view that starts with its defaults. Two kinds of bad value are told
 * apart: some fall back for their own key alone, others throw StopReading and end the reading
 * there.
 */
#include "register/RegisterViewFile.h"

#include "base/Instant.h"
#include "base/Json.h"
#include "sync/DurableFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace tinctoria {

namespace {

// Stops the reading: the key before it stays, this one and the rest keep their defaults.
struct StopReading {};

QString periodEndText(const QDate& day) { return day.toString(Qt::ISODate) + QStringLiteral("T00:00:00.000"); }

// Without a period both keys are still written, as null, which periodEndOf reads back as no end.
Json periodValue(const std::optional<DateRange>& period, bool end)
{
    if (!period)
        return nullptr;
    return json::value(periodEndText(end ? period->end : period->start));
}

// A column past the last is pulled back, so 12 becomes 8; the minimum is taken in 64 bits before
// narrowing to int, so a huge number cannot wrap. Text, or a fraction such as 3.0, stops the
// reading.
int sortColumnOf(const Json& value)
{
    if (value.is_null())
        return RegisterView::defaultSortColumn;
    if (!value.is_number_integer())
        throw StopReading();
    // The reader holds every whole number from 0 up as unsigned.
    if (value.is_number_unsigned())
        return int(std::min<quint64>(value.get<quint64>(), RegisterView::lastSortColumn));
    // Only negative numbers get this far, so the clamp turns -2 into column 0.
    const qint64 column = value.get<qint64>();
    return int(std::clamp<qint64>(column, 0, RegisterView::lastSortColumn));
}

// The text a key holds as the register shows it: absent and null read as the fallback.
QString textOf(const Json& value, const QString& fallback)
{
    if (value.is_null())
        return fallback;
    return json::textForm(value);
}

// A value of the wrong type or outside the list gives the fallback without throwing, so the keys
// after it are still read.
QString keptIf(const Json& value, const QStringList& allowed, const QString& fallback)
{
    if (!value.is_string())
        return fallback;
    const QString text = json::qstr(value.get<std::string>());
    return allowed.contains(text) ? text : fallback;
}

// A period end as a moment: leniently, any ISO date or date-time; none when it does not read. A value that is
// neither text nor null stops the reading.
std::optional<Instant> periodEndOf(const Json& value)
{
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        throw StopReading();
    return Instant::parseIso(json::qstr(value.get<std::string>()).trimmed());
}

// The day depends on the local time zone: 22:30 UTC is already the next day at UTC+2.
QDate localDayOf(const Instant& moment) { return moment.toLocal().toDateTime().date(); }

} // namespace

QString registerViewFile(const QString& registerFile) { return registerFile + QStringLiteral(".view"); }

QByteArray encodeRegisterView(const RegisterView& view)
{
    // The eleven stands for the keys added below; adding or dropping a key changes it.
    json::MapBuilder map(11);
    map.add("sortColumn", view.sortColumn);
    map.add("ascending", view.ascending);
    map.add("currency", json::value(view.currency));
    map.add("workspace", json::value(view.workspace));
    map.add("search", json::value(view.search));
    map.add("selectedId", json::value(view.selectedId));
    map.add("filter", json::value(view.filter));
    map.add("ksefFilter", json::value(view.ksefFilter));
    map.add("methodFilter", json::value(view.methodFilter));
    map.add("periodFrom", periodValue(view.period, false));
    map.add("periodTo", periodValue(view.period, true));
    return json::dump(map.take());
}

RegisterView decodeRegisterView(const QByteArray& bytes)
{
    RegisterView view;
    const Json map = json::parseOrDiscarded(bytes);
    // Bytes that do not parse, or JSON that is not an object, give a view with all defaults.
    if (!map.is_object())
        return view;
    const auto at = [&map](const char* key) { return json::valueOrNull(map, key); };
    // The order of these reads decides what survives a stop. If "selectedId" holds a number, sort,
    // currency, workspace and search keep their stored values, while the selection, the three
    // filters and the period stay at their defaults.
    try {
        view.sortColumn = sortColumnOf(at("sortColumn"));
        // Anything but a boolean counts as false here and does not stop the reading.
        view.ascending = at("ascending").is_boolean() && at("ascending").get<bool>();
        view.currency = textOf(at("currency"), QStringLiteral("PLN"));
        if (!registerViewValues::storedCurrencies().contains(view.currency))
            view.currency = QStringLiteral("PLN");
        view.workspace = keptIf(at("workspace"), registerViewValues::workspaces(), view.workspace);
        view.search = textOf(at("search"), QString());
        const Json selected = at("selectedId");
        if (!selected.is_null() && !selected.is_string())
            throw StopReading();
        if (selected.is_string())
            view.selectedId = json::qstr(selected.get<std::string>());
        view.filter = keptIf(at("filter"), registerViewValues::paymentFilters(), view.filter);
        view.ksefFilter = keptIf(at("ksefFilter"), registerViewValues::ksefFilters(), view.ksefFilter);
        view.methodFilter = keptIf(at("methodFilter"),
                                   QStringList{registerViewValues::allMethods()} + registerViewValues::storedMethods(),
                                   view.methodFilter);
        const std::optional<Instant> from = periodEndOf(at("periodFrom"));
        const std::optional<Instant> to = periodEndOf(at("periodTo"));
        // A period needs both ends, in order; equal moments pass and give a period of one day.
        // With one end missing or unreadable, or the ends reversed, the view has no period.
        if (from && to && !(*to < *from))
            view.period = DateRange{localDayOf(*from), localDayOf(*to)};
    } catch (const StopReading&) {
    }
    return view;
}

// None means that the file could not be read or is too large; damaged JSON within the limit still
// gives a default view.
std::optional<RegisterView> readRegisterViewFileNow(const QString& path)
{
    try {
        const std::optional<qint64> size = fileSizeNow(path);
        if (!size || *size > maxRegisterViewFileBytes)
            return std::nullopt;
        const std::optional<QByteArray> bytes = readWholeFileNow(path);
        // Checked again on the bytes themselves, since the file may have grown after its size was
        // taken.
        if (!bytes || bytes->size() > maxRegisterViewFileBytes)
            return std::nullopt;
        return decodeRegisterView(*bytes);
    } catch (const std::exception&) {
        // StopReading does not derive from std::exception, so this handler would not catch it;
        // decodeRegisterView has to deal with it itself.
        return std::nullopt;
    }
}

void writeRegisterViewFileNow(const QString& path, const RegisterView& view)
{
    // The directory may not exist at the first save; mkpath creates the missing parents too and
    // accepts one that is already there.
    QDir().mkpath(QFileInfo(path).absolutePath());
    replaceFileNow(path, encodeRegisterView(view));
}

} // namespace tinctoria
