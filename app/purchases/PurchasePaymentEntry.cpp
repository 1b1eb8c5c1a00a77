/*
 * Validates payment entries and converts them to and from the rows of the history file. New
 * entries, stored rows and changed copies all pass through create, so an entry that exists has a
 * normalised amount, a basis and an amount that fits its kind. The id, creation time and actor
 * belong to the event row, and everything else, the basis included, to the payload. That split
 * matters because payloadText decides whether two entries with one id agree.
 */
#include "purchases/PurchasePaymentEntry.h"

#include "base/Formatting.h"
#include "base/Validation.h"
#include "einvoicing/MoneyAmount.h"
#include "purchases/PurchasePaymentMethod.h"

#include <QRegularExpression>

namespace tinctoria {

namespace {

// Sizes count UTF-16 units, as QString::size does; the reason is measured after trimming, so " ok
// " has 2 and is too short for a reversal.
constexpr qsizetype longestEntryNote = 500;
constexpr qsizetype longestReference = 100;
constexpr qsizetype shortestReason = 3;

// A null value stays nullopt instead of turning into a text, so an entry that reverses nothing is
// not read as one with a target.
std::optional<QString> optionalText(const Json& map, std::string_view key)
{
    const Json value = json::valueOrNull(map, key);
    if (value.is_null())
        return std::nullopt;
    return json::textForm(value);
}

} // namespace

PurchasePaymentEntry PurchasePaymentEntry::create(Fields fields)
{
    // Both letter cases pass and the id is kept as given, while ids are compared elsewhere as
    // exact text.
    static const QRegularExpression uuid(QStringLiteral("^[0-9a-fA-F]{8}-(?:[0-9a-fA-F]{4}-){3}[0-9a-fA-F]{12}$"));
    BigInteger amount = parseMoneyAmount(fields.amount);
    fields.amount = formatMinorUnitsBig(amount);
    const bool knownKind = fields.kind == u"payment" || fields.kind == u"refund" || fields.kind == u"reversal";
    // The basis is required here because the amount rule below dereferences it.
    if (!uuid.match(fields.id).hasMatch() || !knownKind || !isValidIsoDate(fields.paidOn)
        || !purchasePaymentMethodKeys().contains(fields.method) || fields.note.size() > longestEntryNote
        || fields.reference.size() > longestReference || !fields.basis)
        throw StateError(QStringLiteral("Nieprawidłowy wpis płatności."));
    const QString refused = QStringLiteral("Kwota musi być dodatnia; wycofanie wpisu wymaga przyczyny.");
    // A reversal carries a zero amount, the id it withdraws and a reason. Payments and refunds
    // need a positive amount, no target and a document whose gross is not zero; the direction of
    // the money comes from the kind, not from a sign.
    if (fields.kind == u"reversal") {
        if (!amount.isZero() || !fields.reverses || fields.note.trimmed().size() < shortestReason)
            throw StateError(refused);
    } else if (amount.sign() <= 0 || fields.reverses || fields.basis->grossMinorUnits().isZero()) {
        throw StateError(refused);
    }
    return PurchasePaymentEntry(std::move(fields), std::move(amount));
}

PurchasePaymentEntry PurchasePaymentEntry::fromEventRow(const Json& row)
{
    json::requireMap(row, "payment event");
    const Json payload = json::valueOrNull(row, "payload");
    json::requireMap(payload, "payment payload");
    Fields fields;
    fields.id = json::textForm(json::valueOrNull(row, "event_id"));
    // The basis keys lie in the payload itself, beside the entry's own keys, so the same map is
    // read twice.
    fields.basis = PurchasePaymentBasis::fromJson(payload);
    fields.kind = json::textForm(json::valueOrNull(payload, "kind"));
    fields.amount = json::textForm(json::valueOrNull(payload, "amount"));
    fields.paidOn = json::textForm(json::valueOrNull(payload, "paidOn"));
    fields.method = json::textForm(json::valueOrNull(payload, "method"));
    fields.reference = json::textForm(json::valueOrNull(payload, "reference"));
    fields.note = json::textForm(json::valueOrNull(payload, "note"));
    fields.reverses = optionalText(payload, "reverses");
    fields.createdAt = optionalText(row, "created_at");
    fields.actorId = optionalText(row, "actor_id");
    fields.allowDuplicate = json::isTrue(payload, "allowDuplicate");
    fields.allowOverpayment = json::isTrue(payload, "allowOverpayment");
    return create(std::move(fields));
}

Json PurchasePaymentEntry::toJson() const
{
    // create refuses fields without a basis, so there is one to dereference.
    const PurchasePaymentBasis& basis = *m_fields.basis;
    json::MapBuilder payload(12);
    payload.add("grossAmount", json::value(basis.grossAmount()));
    payload.add("currency", json::value(basis.currency()));
    payload.add("dueDate", json::value(basis.dueDate()));
    payload.add("kind", json::value(m_fields.kind));
    payload.add("amount", json::value(m_fields.amount));
    payload.add("paidOn", json::value(m_fields.paidOn));
    payload.add("method", json::value(m_fields.method));
    payload.add("reference", json::value(m_fields.reference));
    payload.add("note", json::value(m_fields.note));
    payload.add("reverses", json::value(m_fields.reverses));
    payload.add("allowDuplicate", m_fields.allowDuplicate);
    payload.add("allowOverpayment", m_fields.allowOverpayment);
    return payload.take();
}

Json PurchasePaymentEntry::toEventRow() const
{
    json::MapBuilder row(4);
    row.add("event_id", json::value(m_fields.id));
    row.add("payload", toJson());
    row.add("created_at", json::value(m_fields.createdAt));
    row.add("actor_id", json::value(m_fields.actorId));
    return row.take();
}

QByteArray PurchasePaymentEntry::payloadText() const { return json::dump(toJson()); }

PurchasePaymentEntry PurchasePaymentEntry::copyWith(bool allowDuplicate, bool allowOverpayment) const
{
    // The id stays but the flags are part of the payload, so a copy with a changed flag conflicts
    // with an entry already committed under that id.
    Fields fields = m_fields;
    fields.allowDuplicate = allowDuplicate;
    fields.allowOverpayment = allowOverpayment;
    return create(std::move(fields));
}

} // namespace tinctoria
