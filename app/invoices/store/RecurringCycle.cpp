/*
 * Computes the dates, ids and JSON records by which an issued invoice repeats, and builds each
 * draft from its source; nothing is stored here. newRecurringCycle starts a cycle one month after
 * the source's issue date, and advancedRecurringCycle returns a copy moved on to the following
 * date. Both derive the draft id from the company, the source and the next date, so the id changes
 * together with the date. buildRecurringDraft takes that id and date as arguments and reads no
 * cycle itself.
 */
#include "invoices/store/RecurringCycle.h"

#include "base/Errors.h"
#include "base/Formatting.h"
#include "invoices/model/InvoiceJsonFields.h"

#include <QCryptographicHash>

#include <algorithm>

namespace tinctoria {

namespace {

// A fraction, a text or a missing key gives the fallback; the range of the number is not checked.
qint64 wholeOr(const Json& map, std::string_view key, qint64 fallback)
{
    const Json value = json::valueOrNull(map, key);
    return value.is_number_integer() ? value.get<qint64>() : fallback;
}

// Orders can be named by this list in extras as well as by orderId, so callers test both.
bool namesOrders(const Invoice& document)
{
    const Json orders = json::valueOrNull(document.extras, "orders");
    return orders.is_array() && !orders.empty();
}

} // namespace

QDate addMonthsClamped(const QString& date, int months)
{
    const QDate start = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    if (!start.isValid())
        return {};
    // Months are counted from 0 here, and the year division rounds down even for a negative total:
    // -1 gives December of the year before. 2024-11-30 plus 3 months gives total 13, so February
    // 2025, and the day is cut from 30 to 28.
    const int total = start.month() - 1 + months;
    const int year = start.year() + (total >= 0 ? total / 12 : (total - 11) / 12);
    const int month = ((total % 12) + 12) % 12 + 1;
    const QDate first(year, month, 1);
    return QDate(year, month, std::min(start.day(), first.daysInMonth()));
}

QString recurringDraftId(const QString& companyId, const QString& sourceId, const QString& date)
{
    const QByteArray text =
        (QStringLiteral("Tinctoria recurring|") + companyId + QLatin1Char('|') + sourceId + QLatin1Char('|') + date)
            .toUtf8();
    const QString h = QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
    // Hash digits 12 and 16, counted from 0, are left out for the fixed 5 (version) and a
    // (variant) of a UUID. Changing these cuts or the text above would give the same cycle and day
    // a different id.
    return h.mid(0, 8) + QStringLiteral("-") + h.mid(8, 4) + QStringLiteral("-5") + h.mid(13, 3) + QStringLiteral("-a")
           + h.mid(17, 3) + QStringLiteral("-") + h.mid(20, 12);
}

bool isRecurringSource(const Invoice& document)
{
    return document.state == u"issued" && document.kind == u"invoice" && document.orderId.isEmpty()
           && !namesOrders(document);
}

Json newRecurringCycle(const Invoice& source, const QString& companyId)
{
    const QString next = formatDateIso(addMonthsClamped(source.issueDate, 1));
    json::MapBuilder cycle(7);
    cycle.add("source", json::value(source.id));
    cycle.add("number", json::value(source.number));
    cycle.add("anchor", json::value(source.issueDate));
    cycle.add("next", json::value(next));
    cycle.add("sequence", 1);
    cycle.add("months", 1);
    cycle.add("draftId", json::value(recurringDraftId(companyId, source.id, next)));
    return cycle.take();
}

Json advancedRecurringCycle(const Json& cycle, const QString& companyId)
{
    // The next date is counted from the anchor, not from the previous date, so a short month does
    // not shorten later ones: anchor 2024-01-31 gives 2024-02-29 for sequence 1 and 2024-03-31 for
    // sequence 2.
    const qint64 sequence = wholeOr(cycle, "sequence", 1) + wholeOr(cycle, "months", 1);
    const QString next = formatDateIso(addMonthsClamped(json::textOrEmpty(cycle, "anchor"), int(sequence)));
    Json advanced = cycle;
    invoiceJson::setKey(advanced, "sequence", sequence);
    invoiceJson::setKey(advanced, "next", json::value(next));
    invoiceJson::setKey(advanced, "draftId",
                        json::value(recurringDraftId(companyId, json::textOrEmpty(cycle, "source"), next)));
    return advanced;
}

Invoice buildRecurringDraft(const Invoice& source, const QString& draftId, const QString& date, qint64 paymentDays)
{
    if (source.kind != u"invoice" || source.state != u"issued" || !source.orderId.isEmpty() || namesOrders(source))
        throw StateError(QStringLiteral("Cykl utwórz ze zwykłej faktury bez zlecenia. Zaliczki i korekty nie są "
                                        "szablonami cyklicznymi."));
    if (paymentDays < 0 || paymentDays > 365)
        throw StateError(QStringLiteral("Termin musi wynosić od 0 do 365 dni."));
    const QDate day = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        throw FormatError(QStringLiteral("Cykl: data \"%1\" nie jest datą").arg(date));
    Json extras = source.extras.is_object() ? source.extras : Json::object();
    // With the issue date, this mark lets prepareDraft recognise an existing draft even under
    // another id.
    invoiceJson::setKey(extras, "recurringSource", json::value(source.id));
    if (source.currency() != u"PLN") {
        // The rate of the source's day does not hold for the new one: it is taken again before issuing.
        invoiceJson::setKey(extras, "fxConfirmed", false);
        invoiceJson::setKey(extras, "fxRateMicros", 0);
        invoiceJson::setKey(extras, "fxDate", "");
        invoiceJson::setKey(extras, "fxTable", "");
        invoiceJson::setKey(extras, "fxBasisDate", json::value(date));
    }
    json::MapBuilder overlay(17);
    overlay.add("id", json::value(draftId));
    overlay.add("issueDate", json::value(date));
    overlay.add("saleDate", json::value(date));
    // For 2024-03-25 and 14 payment days this is 2024-04-08.
    overlay.add("dueDate", json::value(formatDateIso(day.addDays(paymentDays))));
    overlay.add("state", "draft");
    overlay.add("revision", 0);
    overlay.add("pendingSync", false);
    overlay.add("payments", Json::array());
    overlay.add("settlement", Json::object());
    overlay.add("number", "");
    overlay.add("proformaId", "");
    overlay.add("proformaNumber", "");
    overlay.add("convertedTo", "");
    overlay.add("convertedNumber", "");
    overlay.add("extras", std::move(extras));
    return source.copyWith(overlay.take());
}

} // namespace tinctoria
