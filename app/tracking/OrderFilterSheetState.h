#pragma once

#include "records/NamedEnums.h"
#include "tracking/OrderListFilter.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace tinctoria {

enum class RangeBound { from, to };

// One entry of the sheet's "Klient" list.
struct CustomerChoice {
    QString key; // orderCustomerKey
    QString label;
    bool operator==(const CustomerChoice&) const = default;
};

// The "Własne filtry" sheet without its widgets: a copy of the list's filter being edited, and the choices its
// lists offer. Search text, chip, stage and colour pass through untouched.
class OrderFilterSheetState {
public:
    // `customers` maps customer keys to labels; `acceptedByNames` are the people who accepted orders.
    OrderFilterSheetState(const OrderListFilter& given, const QMap<QString, QString>& customers,
                          const QStringList& acceptedByNames, bool paymentShown);

    const OrderListFilter& filter() const noexcept { return m_filter; }
    bool paymentShown() const noexcept { return m_paymentShown; }
    // By label in lower case; a customer the filter names that is no longer offered is added as
    // "Zapisany klient (brak na liście)" so that applying keeps it.
    const QList<CustomerChoice>& customerChoices() const noexcept { return m_customers; }
    // Ascending, with the filter's own name added when missing.
    const QStringList& acceptedByChoices() const noexcept { return m_acceptedBy; }

    void setCustomerKey(const std::optional<QString>& key);
    void setKind(OrderKindFilter kind);
    void setPayment(OrderPaymentFilter payment);
    void setAcceptedBy(const std::optional<QString>& name);
    void setRangeField(OrderRangeDateField field);
    void setBound(RangeBound bound, const std::optional<QDate>& day);
    const std::optional<QDate>& bound(RangeBound bound) const;
    // "Wyczyść własne": only the list's own conditions stay.
    void clearOwnConditions();

    // "Zastosuj filtry" is refused while "from" is after "to".
    bool canApply() const { return !m_filter.hasInvertedRange(); }
    // The day the date picker opens on: the bound itself, else the other bound, else today.
    QDate pickerInitialDay(RangeBound bound, QDate today) const;
    // "Od: 05.03.2026", "Do: dowolna data".
    QString boundLabel(RangeBound bound) const;

private:
    OrderListFilter m_given;
    OrderListFilter m_filter;
    bool m_paymentShown;
    QList<CustomerChoice> m_customers;
    QStringList m_acceptedBy;
};

} // namespace tinctoria
