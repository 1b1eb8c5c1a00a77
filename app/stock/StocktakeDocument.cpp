/*
 * Builds, reads, changes and totals a stocktake held as a JSON map of fields plus a list of lines.
 * create() turns the stock into a draft and fromJson() reads a stored one; the typed getters look
 * values up in the map on demand. Changes go through copyWith(), which sends the result through
 * toJson() and fromJson() again, so it meets the same type checks as a file. finalize() adds
 * finalizedAt once issues() comes back empty, and from then on copyWith() refuses.
 */
#include "stock/StocktakeDocument.h"

#include "base/Clock.h"
#include "base/Errors.h"
#include "records/PaintSupplier.h"
#include "records/Powder.h"

#include <QDate>
#include <QRandomGenerator>

#include <algorithm>
#include <array>

namespace tinctoria {

namespace {

// Four 32-bit words from the system generator make 16 bytes, so the text has 32 lowercase hex
// digits. saveStocktakeNow() checks ids for this form and names the file after them; a change here
// must be matched there.
QString randomDocumentId()
{
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    QByteArray bytes(reinterpret_cast<const char*>(words.data()), qsizetype(sizeof(words)));
    return QString::fromLatin1(bytes.toHex());
}

bool blank(const QString& text) { return text.trimmed().isEmpty(); }

QString utcNowIso() { return Clock::nowUtc().toIso(); }

} // namespace

StocktakeDocument::StocktakeDocument(Json fields, QList<StocktakeLine> lines)
    : m_fields(std::move(fields))
    , m_lines(std::move(lines))
{
}

// Leaves finalizedAt out, which is what makes the new document a draft.
StocktakeDocument StocktakeDocument::create(const StocktakeHeader& header, const QList<Powder>& powders,
                                            const QList<PaintSupplier>& suppliers)
{
    json::MapBuilder fields(12);
    fields.add("schema", 1);
    fields.add("id", json::value(randomDocumentId()));
    fields.add("companyId", json::value(header.companyId));
    fields.add("companyName", json::value(header.companyName));
    fields.add("taxId", json::value(header.taxId));
    fields.add("address", json::value(header.address));
    fields.add("preparedBy", json::value(header.preparedBy));
    // The day is the local calendar date, while capturedAt is UTC; around midnight the two can
    // name different days.
    fields.add("day", json::value(Clock::nowLocal().toDateTime().date().toString(Qt::ISODate)));
    fields.add("capturedAt", json::value(utcNowIso()));
    // Revision 0 stands for a document with no file yet. The first save writes it as 1.
    fields.add("revision", 0);
    fields.add("priceBasis", json::value(stocktakebasis::net));
    fields.add("physicalConfirmed", false);

    // Sorting pointers leaves the caller's list as it is and moves no powders around.
    QList<const Powder*> ordered;
    ordered.reserve(powders.size());
    for (const Powder& powder : powders)
        ordered.append(&powder);
    // The comparison goes by character code and not by Polish alphabet: with equal RAL texts, a
    // name starting with "Ł" comes after one starting with "Z".
    const auto sortKey = [](const Powder* powder) -> QString {
        return powder->ralColor + QLatin1Char(' ') + powder->name;
    };
    // Stable, so paints with the same RAL and name stay in the order the caller gave them.
    std::stable_sort(ordered.begin(), ordered.end(), [&](const Powder* a, const Powder* b) {
        return QString::compare(sortKey(a), sortKey(b), Qt::CaseSensitive) < 0;
    });
    QList<StocktakeLine> lines;
    lines.reserve(ordered.size());
    for (const Powder* powder : ordered)
        lines.append(StocktakeLine::fromPowder(*powder, suppliers));
    return StocktakeDocument(fields.take(), std::move(lines));
}

StocktakeDocument StocktakeDocument::fromJson(const Json& object)
{
    json::requireMap(object, "stocktake");
    const auto linesAt = object.find("lines");
    if (linesAt == object.end() || !linesAt->is_array())
        throw FormatError(QStringLiteral("Spis nie ma listy pozycji."));
    QList<StocktakeLine> lines;
    lines.reserve(qsizetype(linesAt->size()));
    for (const Json& line : *linesAt)
        lines.append(StocktakeLine::fromJson(line));
    // Keys this code doesn't know are carried over too, so reading and saving a file doesn't drop
    // them. "lines" is left out because m_lines holds that part.
    Json fields = Json::object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.key() != "lines")
            fields[it.key()] = it.value();
    }
    StocktakeDocument document(std::move(fields), std::move(lines));
    // Every typed reading once, so a mistyped field fails while reading the file.
    (void)document.id();
    (void)document.companyId();
    (void)document.companyName();
    (void)document.taxId();
    (void)document.address();
    (void)document.preparedBy();
    (void)document.day();
    (void)document.capturedAt();
    (void)document.revision();
    (void)document.priceBasis();
    (void)document.physicalConfirmed();
    (void)document.finalizedAt();
    return document;
}

Json StocktakeDocument::toJson() const
{
    Json object = m_fields;
    Json lines = Json::array();
    for (const StocktakeLine& line : m_lines)
        lines.push_back(line.toJson());
    // emplace() does nothing when the key exists, so a leftover "lines" would win over the current
    // list. Erasing first also puts the new one at the end.
    object.erase("lines");
    object.emplace("lines", std::move(lines));
    return object;
}

QByteArray StocktakeDocument::toJsonText() const { return json::dump(toJson()); }

// A "lines" key among the changes is ignored; new lines come in through the second argument alone.
StocktakeDocument StocktakeDocument::copyWith(const Json& changes, std::optional<QList<StocktakeLine>> lines) const
{
    if (isApproved())
        throw StateError(stocktaketexts::closed);
    Json fields = m_fields;
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (it.key() != "lines")
            fields[it.key()] = it.value();
    }
    // The round trip through fromJson() reads each known field and line again, so a change of the
    // wrong type throws here and not in a later getter.
    return fromJson(StocktakeDocument(std::move(fields), lines ? std::move(*lines) : m_lines).toJson());
}

StocktakeDocument StocktakeDocument::finalize() const
{
    // Tested before copyWith() would do it, so a second approval gets its own message and not the
    // general one about a closed document.
    if (isApproved())
        throw StateError(QStringLiteral("Spis już zatwierdzono."));
    const QStringList found = issues();
    if (!found.isEmpty())
        throw StateError(found.mid(0, 4).join(QLatin1Char('\n')));
    // This key alone turns the copy into an approved one. The current object stays a draft, so the
    // caller has to save the returned document.
    return copyWith(Json{{"finalizedAt", json::utf8(utcNowIso())}});
}

QStringList StocktakeDocument::issues() const
{
    QStringList found;
    if (blank(companyName()))
        found << QStringLiteral("Uzupełnij nazwę firmy.");
    if (blank(preparedBy()))
        found << QStringLiteral("Podaj osobę sporządzającą spis.");
    // Compared with the local date, the same clock create() takes the day from. Today passes,
    // tomorrow is refused.
    const QDate stocktakeDay = QDate::fromString(day(), Qt::ISODate);
    if (stocktakeDay.isValid() && stocktakeDay > Clock::nowLocal().toDateTime().date())
        found << QStringLiteral("Nie można zatwierdzić remanentu z przyszłą datą.");
    if (!physicalConfirmed())
        found << QStringLiteral("Potwierdź sprawdzenie ilości i kompletności spisu.");
    // Positions are counted from 1: an issue of m_lines[0] reads "Poz. 1: ...". A line with
    // several issues adds one entry for each.
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        for (const QString& issue : m_lines[i].issues())
            found << QStringLiteral("Poz. %1: %2").arg(i + 1).arg(issue);
    }
    return found;
}

QString StocktakeDocument::id() const { return json::optString(m_fields, "id"); }
QString StocktakeDocument::companyId() const { return json::optString(m_fields, "companyId"); }
QString StocktakeDocument::companyName() const { return json::optString(m_fields, "companyName"); }
QString StocktakeDocument::taxId() const { return json::optString(m_fields, "taxId"); }
QString StocktakeDocument::address() const { return json::optString(m_fields, "address"); }
QString StocktakeDocument::preparedBy() const { return json::optString(m_fields, "preparedBy"); }
QString StocktakeDocument::day() const { return json::optString(m_fields, "day"); }
QString StocktakeDocument::capturedAt() const { return json::optString(m_fields, "capturedAt"); }
qint64 StocktakeDocument::revision() const { return json::optInt(m_fields, "revision"); }
QString StocktakeDocument::priceBasis() const { return json::optString(m_fields, "priceBasis"); }
bool StocktakeDocument::physicalConfirmed() const { return json::optBool(m_fields, "physicalConfirmed"); }
std::optional<QString> StocktakeDocument::finalizedAt() const
{
    return json::optNullableString(m_fields, "finalizedAt");
}
// There is no separate flag: the presence of finalizedAt is the approval.
bool StocktakeDocument::isApproved() const { return finalizedAt().has_value(); }

// A line counted at 0 is included; one without a count is not.
int StocktakeDocument::countedLines() const
{
    return int(std::count_if(m_lines.begin(), m_lines.end(),
                             [](const StocktakeLine& line) { return line.countedGrams().has_value(); }));
}

// Adds values already rounded to whole cents by line, so the total agrees with the lines' own
// values. Foreign and uncounted lines contribute 0 through valueCents().
qint64 StocktakeDocument::ownValueCents() const
{
    qint64 sum = 0;
    for (const StocktakeLine& line : m_lines)
        sum += line.valueCents();
    return sum;
}

// valueCents() leaves foreign paints out by itself, but countedGrams() doesn't, hence the explicit
// test here.
qint64 StocktakeDocument::ownMassGrams() const
{
    qint64 sum = 0;
    for (const StocktakeLine& line : m_lines) {
        if (!line.isForeign())
            sum += line.countedGrams().value_or(0);
    }
    return sum;
}

} // namespace tinctoria
