#include "register/VisibleInvoices.h"

#include "tracking/LowerCase.h"

#include <algorithm>

namespace tinctoria {

namespace {

bool inWorkspace(const QString& workspace, const QString& kind)
{
    if (workspace == u"Proformy")
        return kind == u"proforma";
    if (workspace == u"Zaliczki i rozliczenia")
        return kind == u"advance" || kind == u"final";
    if (workspace == u"Korekty")
        return kind == u"correction";
    return kind != u"proforma";
}

bool passesPaymentFilter(const QString& filter, const Invoice& document, const RegisterRowFacts& facts)
{
    if (filter == u"Wszystkie")
        return true;
    if (filter == u"Szkice")
        return document.state == u"draft";
    if (filter == u"Proformy")
        return document.kind == u"proforma";
    if (filter == u"Zaliczki")
        return document.kind == u"advance";
    if (filter == u"Końcowe")
        return document.kind == u"final";
    if (filter == u"Korekty")
        return document.kind == u"correction";
    if (document.state != u"issued" || document.kind == u"proforma" || isConverted(document))
        return false;
    const InvoiceAmounts& amounts = facts.amounts;
    if (filter == u"Opłacone")
        return amounts.toPay == 0;
    if (filter == u"Do zapłaty")
        return amounts.toPay > 0;
    if (filter == u"Częściowo opłacone")
        return amounts.paid > 0 && amounts.toPay > 0;
    if (filter == u"Po terminie")
        return facts.paymentLabel == u"Po terminie";
    if (filter == u"Do zwrotu")
        return amounts.toPay < 0;
    return false;
}

bool isPendingState(const QString& state)
{
    return state == u"registered" || state == u"sending" || state == u"submitted" || state == u"processing";
}

bool passesKsefFilter(const QString& filter, const RegisterRowFacts& facts, bool statusesUnavailable)
{
    if (filter == u"all")
        return true;
    if (statusesUnavailable || facts.refreshError)
        return filter == u"review";
    const QString& state = facts.ksefState;
    if (filter == u"none")
        return state == u"not_sent";
    if (filter == u"pending")
        return isPendingState(state);
    if (filter == u"review")
        return state != u"not_sent" && !isPendingState(state) && state != u"accepted" && state != u"rejected";
    if (filter == u"accepted" || filter == u"rejected")
        return state == filter;
    return false;
}

} // namespace

bool passesRegisterView(const RegisterIndex& index, int position, const RegisterView& view, QStringView query)
{
    const Invoice& document = index.document(position);
    const RegisterRowFacts& facts = index.facts(position);
    if (!inWorkspace(view.workspace, document.kind))
        return false;
    if (facts.currency != view.currency)
        return false;
    if (view.methodFilter != u"all" && document.method != view.methodFilter)
        return false;
    if (!query.isEmpty() && !QStringView(facts.searchText).contains(query))
        return false;
    if (!facts.ofOrder)
        return false;
    if (view.period) {
        if (!facts.issueDate.isValid() || facts.issueDate < view.period->from || facts.issueDate > view.period->to)
            return false;
    }
    if (!passesPaymentFilter(view.filter, document, facts))
        return false;
    return passesKsefFilter(view.ksefFilter, facts, index.statusesUnavailable());
}

QList<int> visibleInvoices(const RegisterIndex& index, const RegisterView& view)
{
    const QString query = lowerCased(view.search.trimmed());
    QList<int> kept;
    kept.reserve(index.size());
    for (int position = 0; position < index.size(); ++position) {
        if (passesRegisterView(index, position, view, query))
            kept.append(position);
    }
    const std::vector<int>& ranks = index.ranks(view.sortColumn);
    if (view.ascending)
        std::sort(kept.begin(), kept.end(), [&ranks](int a, int b) { return ranks[a] < ranks[b]; });
    else
        std::sort(kept.begin(), kept.end(), [&ranks](int a, int b) { return ranks[a] > ranks[b]; });
    return kept;
}

} // namespace tinctoria
