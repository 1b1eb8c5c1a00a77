/*
 * Derives new draft invoices from existing ones by copying the source and overriding chosen
 * fields. Identity, number, state, revision, sync flag, payments and dates are reset in each
 * draft, and fields not overridden carry over from the source, which is how the parties reach the
 * draft. The three builders differ mainly in how they link back: a correction through its
 * original's fields, an invoice through the proforma's fields, a final invoice through the
 * settlement's contract id. The two predicates at the end recognise such documents by kind, state
 * and link.
 */
#include "register/CorrectionDraft.h"

#include "base/Formatting.h"
#include "invoices/model/ReceiptSettlement.h"
#include "invoices/model/SettlementInvoices.h"

#include <optional>

namespace tinctoria {

namespace {

// Net plus VAT over the lines, each taken as the line itself computes it.
qint64 correctionBasisGross(const QList<InvoiceLine>& lines)
{
    qint64 sum = 0;
    for (const InvoiceLine& line : lines)
        sum += line.netAmount() + line.vatAmount();
    return sum;
}

// Gives the caller an object it can add keys to, even when the document's settlement is null or of
// another type.
Json correctionSettlementCopy(const Invoice& document)
{
    return document.settlement.is_object() ? document.settlement : Json::object();
}

} // namespace

Invoice newCorrectionDraft(const Invoice& document, const QList<Invoice>& documents, const QString& newId,
                           const QString& date)
{
    // The last entry is taken as the latest correction, so the order returned by correctionsOf
    // matters here.
    const QList<Invoice> corrections = correctionsOf(document, documents);
    const std::optional<Invoice> latest =
        corrections.isEmpty() ? std::nullopt : std::optional<Invoice>(corrections.last());
    // With an earlier correction the starting point is what that one left in force, not the first
    // document's lines. Starting from the first document would undo the earlier change.
    const QList<InvoiceLine> basis = latest ? latest->replacementLines : document.lines;
    const Json contract = invoiceLinesToJson(latest ? latest->contractLines() : document.contractLines());
    // Negated lines followed by the same lines make a new draft add up to zero: a basis of 100
    // gives -100 and +100. Changing the replacement to 80 would leave a difference of -20.
    QList<InvoiceLine> lines = negatedLines(basis);
    lines.append(basis);

    Json settlement = correctionSettlementCopy(document);
    // The copy's own kind becomes "correction" below, so the corrected document's kind is kept
    // here.
    settlement["originalKind"] = json::utf8(document.kind);
    settlement["originalGross"] = correctionBasisGross(basis);
    settlement["contractLines"] = contract;
    settlement["originalContractLines"] = contract;
    settlement["previousCorrectionId"] = json::utf8(latest ? latest->id : QString());
    settlement["previousCorrectionNumber"] = json::utf8(latest ? latest->number : QString());
    // Counts this draft after the existing corrections: with two already in the chain it gets 3.
    settlement["correctionSequence"] = corrections.size() + 1;

    const Json basisJson = invoiceLinesToJson(basis);
    // The original's id, number and date come from the first document even when the lines come
    // from a later correction, so the whole chain points at one original.
    return document.copyWith(Json{
        {"id", json::utf8(newId)},
        {"kind", "correction"},
        {"state", "draft"},
        {"number", ""},
        {"revision", 0},
        {"pendingSync", false},
        {"originalId", json::utf8(document.id)},
        {"originalNumber", json::utf8(document.number)},
        {"originalIssueDate", json::utf8(document.issueDate)},
        {"originalLines", basisJson},
        {"replacementLines", basisJson},
        {"lines", invoiceLinesToJson(lines)},
        {"issueDate", json::utf8(date)},
        {"dueDate", json::utf8(date)},
        {"reason", ""},
        {"payments", Json::array()},
        {"proformaId", ""},
        {"convertedTo", ""},
        {"settlement", std::move(settlement)},
    });
}

Invoice similarDocumentDraft(const Invoice& source, const QString& newId, const QDate& today)
{
    const bool fromProforma = source.kind == u"proforma";
    Json extras = source.extras.is_object() ? source.extras : Json::object();
    // A rate confirmed for the source's date doesn't carry over to a draft with a new date. A PLN
    // source keeps its extras as they are.
    if (source.currency() != u"PLN") {
        extras["fxConfirmed"] = false;
        extras["fxDate"] = "";
        extras["fxRateMicros"] = 0;
    }
    const std::string day = json::utf8(isoDateString(today));
    // The kind is "invoice" whatever the source was, and the links to corrections and settlements
    // are emptied. Only a proforma leaves its id and number behind; for other sources both become
    // empty. A draft made on the 1st is due on the 15th.
    return source.copyWith(Json{
        {"id", json::utf8(newId)},
        {"number", ""},
        {"state", "draft"},
        {"kind", "invoice"},
        {"revision", 0},
        {"pendingSync", false},
        {"convertedTo", ""},
        {"proformaId", json::utf8(fromProforma ? source.id : QString())},
        {"proformaNumber", json::utf8(fromProforma ? source.number : QString())},
        {"convertedNumber", ""},
        {"originalId", ""},
        {"originalNumber", ""},
        {"duplicateReason", ""},
        {"reason", ""},
        {"originalLines", Json::array()},
        {"replacementLines", Json::array()},
        {"settlement", Json::object()},
        {"extras", std::move(extras)},
        {"payments", Json::array()},
        {"issueDate", day},
        {"saleDate", day},
        {"dueDate", json::utf8(isoDateString(today.addDays(14)))},
    });
}

// The settlement is replaced as a whole, so nothing from the proforma's own settlement survives.
// The proforma's id becomes the contract id, and proformaId is emptied, so the link runs through
// the contract alone.
Invoice finalInvoiceDraft(const Invoice& proforma, const QString& newId, const QDate& today)
{
    const std::string day = json::utf8(isoDateString(today));
    return proforma.copyWith(Json{
        {"id", json::utf8(newId)},
        {"kind", "final"},
        {"number", ""},
        {"state", "draft"},
        {"revision", 0},
        {"pendingSync", false},
        {"issueDate", day},
        {"saleDate", day},
        {"dueDate", json::utf8(isoDateString(today.addDays(14)))},
        {"proformaId", ""},
        {"convertedTo", ""},
        {"convertedNumber", ""},
        {"payments", Json::array()},
        {"settlement",
         Json{{"contractId", json::utf8(proforma.id)}, {"contractLines", invoiceLinesToJson(proforma.lines)}}},
    });
}

// Matches the originalId that newCorrectionDraft sets. An issued correction doesn't match.
bool isCorrectionDraftOf(const Invoice& candidate, const Invoice& document)
{
    return candidate.kind == u"correction" && candidate.state == u"draft" && candidate.originalId == document.id;
}

bool isIssuedFinalOfContract(const Invoice& candidate, const Invoice& advance)
{
    return candidate.kind == u"final" && candidate.state == u"issued" && candidate.contractId() == advance.contractId();
}

} // namespace tinctoria
