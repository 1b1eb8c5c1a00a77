/*
 * Turns the register's index and the current view into the ordered list of positions to show. The
 * view's texts are translated once into enum choices, the index supplies one search flag per
 * position and the order for the sort column, and a single walk over that order keeps the
 * positions that are found and pass the filters. Nothing is sorted here, and no state is kept
 * between calls, so a changed view or index needs a new call.
 */
#include "register/VisibleInvoices.h"

#include "tracking/LowerCase.h"

namespace tinctoria {

namespace {

using Kind = RegisterRowFacts::Kind;

enum class Workspace { proformas, advances, corrections, sales };
// Holds two sorts of filter in one list: those by draft state or document kind, and those by
// payment. The value none stands for a filter text that matched nothing and lets no document
// through.
enum class PaymentFilter {
    all,
    drafts,
    proformas,
    advances,
    finals,
    corrections,
    paid,
    due,
    partlyPaid,
    overdue,
    refund,
    none
};
// Here none means documents whose state is "not_sent", unlike PaymentFilter::none; the value for
// an unrecognised text is unknown, which keeps nothing.
enum class KsefFilter { all, none, accepted, pending, rejected, review, unknown };

// The view's choices read once per list rather than compared as texts for every document.
struct Choices {
    Workspace workspace = Workspace::sales;
    PaymentFilter payment = PaymentFilter::all;
    KsefFilter ksef = KsefFilter::all;

    explicit Choices(const RegisterView& view)
    {
        // A workspace text that matches none of the three leaves the sales workspace in place, so
        // a mistyped or new name still shows documents.
        if (view.workspace == u"Proformy")
            workspace = Workspace::proformas;
        else if (view.workspace == u"Zaliczki i rozliczenia")
            workspace = Workspace::advances;
        else if (view.workspace == u"Korekty")
            workspace = Workspace::corrections;
        const std::pair<const char16_t*, PaymentFilter> payments[] = {
            {u"Wszystkie", PaymentFilter::all},
            {u"Szkice", PaymentFilter::drafts},
            {u"Proformy", PaymentFilter::proformas},
            {u"Zaliczki", PaymentFilter::advances},
            {u"Końcowe", PaymentFilter::finals},
            {u"Korekty", PaymentFilter::corrections},
            {u"Opłacone", PaymentFilter::paid},
            {u"Do zapłaty", PaymentFilter::due},
            {u"Częściowo opłacone", PaymentFilter::partlyPaid},
            {u"Po terminie", PaymentFilter::overdue},
            {u"Do zwrotu", PaymentFilter::refund},
        };
        // Replaces the member's default before the lookup, so an unrecognised filter text gives an
        // empty list instead of an unfiltered one.
        payment = PaymentFilter::none;
        for (const auto& [text, value] : payments) {
            if (view.filter == QStringView(text))
                payment = value;
        }
        const std::pair<const char16_t*, KsefFilter> ksefs[] = {
            {u"all", KsefFilter::all},         {u"none", KsefFilter::none},         {u"accepted", KsefFilter::accepted},
            {u"pending", KsefFilter::pending}, {u"rejected", KsefFilter::rejected}, {u"review", KsefFilter::review},
        };
        ksef = KsefFilter::unknown;
        for (const auto& [text, value] : ksefs) {
            if (view.ksefFilter == QStringView(text))
                ksef = value;
        }
    }
};

// The workspaces overlap: an advance, a final or a correction shows both in its own workspace and
// in sales, while a proforma shows in the proforma workspace and not in sales.
bool inWorkspace(Workspace workspace, Kind kind)
{
    switch (workspace) {
    case Workspace::proformas:
        return kind == Kind::proforma;
    case Workspace::advances:
        return kind == Kind::advance || kind == Kind::final;
    case Workspace::corrections:
        return kind == Kind::correction;
    case Workspace::sales:
        return kind != Kind::proforma;
    }
    return false;
}

bool passesPaymentFilter(PaymentFilter filter, const RegisterRowFacts& facts)
{
    // The draft and kind filters are answered here, before the issued test below, so they can also
    // keep documents that were not issued. The payment filters leave the switch and go on to that
    // test.
    switch (filter) {
    case PaymentFilter::all:
        return true;
    case PaymentFilter::drafts:
        return facts.draft;
    case PaymentFilter::proformas:
        return facts.kind == Kind::proforma;
    case PaymentFilter::advances:
        return facts.kind == Kind::advance;
    case PaymentFilter::finals:
        return facts.kind == Kind::final;
    case PaymentFilter::corrections:
        return facts.kind == Kind::correction;
    case PaymentFilter::paid:
    case PaymentFilter::due:
    case PaymentFilter::partlyPaid:
    case PaymentFilter::overdue:
    case PaymentFilter::refund:
    case PaymentFilter::none:
        break;
    }
    // The payment filters look only at issued documents that are not proformas and were not converted.
    if (!facts.issued || facts.kind == Kind::proforma || facts.converted)
        return false;
    // The payment filters can overlap: paid 40 with toPay 60 passes both due and partlyPaid, toPay
    // 0 passes paid, and toPay -20 passes refund alone of the amount filters.
    const InvoiceAmounts& amounts = facts.amounts;
    switch (filter) {
    case PaymentFilter::paid:
        return amounts.toPay == 0;
    case PaymentFilter::due:
        return amounts.toPay > 0;
    case PaymentFilter::partlyPaid:
        return amounts.paid > 0 && amounts.toPay > 0;
    case PaymentFilter::overdue:
        // Compares the label already worked out in the facts instead of dates, so this text must
        // stay identical to the one the index puts there.
        return facts.paymentLabel == u"Po terminie";
    case PaymentFilter::refund:
        return amounts.toPay < 0;
    case PaymentFilter::all:
    case PaymentFilter::drafts:
    case PaymentFilter::proformas:
    case PaymentFilter::advances:
    case PaymentFilter::finals:
    case PaymentFilter::corrections:
    case PaymentFilter::none:
        break;
    }
    return false;
}

bool isPendingState(const QString& state)
{
    return state == u"registered" || state == u"sending" || state == u"submitted" || state == u"processing";
}

bool passesKsefFilter(KsefFilter filter, const RegisterRowFacts& facts, bool statusesUnavailable)
{
    if (filter == KsefFilter::all)
        return true;
    // Without a dependable status the recorded state is not consulted: a document marked
    // "accepted" whose refresh failed is listed under review and drops out of accepted.
    if (statusesUnavailable || facts.refreshError)
        return filter == KsefFilter::review;
    const QString& state = facts.ksefState;
    switch (filter) {
    case KsefFilter::none:
        return state == u"not_sent";
    case KsefFilter::pending:
        return isPendingState(state);
    case KsefFilter::review:
        // Review catches whatever the other filters do not name, so a state the program does not
        // know yet still turns up somewhere. A new state added to isPendingState leaves review by
        // itself.
        return state != u"not_sent" && !isPendingState(state) && state != u"accepted" && state != u"rejected";
    case KsefFilter::accepted:
        return state == u"accepted";
    case KsefFilter::rejected:
        return state == u"rejected";
    case KsefFilter::all:
    case KsefFilter::unknown:
        break;
    }
    return false;
}

bool passes(const RegisterIndex& index, int position, const RegisterView& view, const Choices& choices)
{
    const RegisterRowFacts& facts = index.facts(position);
    if (!inWorkspace(choices.workspace, facts.kind))
        return false;
    if (facts.currency != view.currency)
        return false;
    if (view.methodFilter != u"all" && facts.method != view.methodFilter)
        return false;
    if (!facts.ofOrder)
        return false;
    // A document without a valid issue date is dropped once a period is set, but stays in the list
    // when there is none.
    if (view.period) {
        if (!facts.issueDate.isValid() || facts.issueDate < view.period->start || facts.issueDate > view.period->end)
            return false;
    }
    if (!passesPaymentFilter(choices.payment, facts))
        return false;
    return passesKsefFilter(choices.ksef, facts, index.statusesUnavailable());
}

} // namespace

QList<int> visibleInvoices(const RegisterIndex& index, const RegisterView& view)
{
    // The flags are indexed by position in the index, not by place in the sorted order, which is
    // why the loops look them up with the position itself.
    const std::vector<bool> found = index.containing(lowerCased(view.search.trimmed()));
    const Choices choices(view);
    const std::vector<int>& order = index.sortedPositions(view.sortColumn);
    QList<int> kept;
    kept.reserve(index.size());
    // Descending reverses the whole order, the ties by id included.
    if (view.ascending) {
        for (const int position : order) {
            if (found[std::size_t(position)] && passes(index, position, view, choices))
                kept.append(position);
        }
    } else {
        // Walking backwards gives the reversed order without a second sort: an ascending order of
        // 2, 0, 1 is visited as 1, 0, 2.
        for (auto it = order.crbegin(); it != order.crend(); ++it) {
            if (found[std::size_t(*it)] && passes(index, *it, view, choices))
                kept.append(*it);
        }
    }
    return kept;
}

} // namespace tinctoria
