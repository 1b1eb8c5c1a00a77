#pragma once

#include "invoices/model/Invoice.h"
#include "register/InvoiceAmounts.h"
#include "register/InvoiceDeadline.h"
#include "register/KsefStatusMap.h"
#include "tracking/JoinedSearchTexts.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVector>

#include <optional>
#include <vector>

namespace tinctoria {

// What the register reads of one document to filter, sort and show it, worked out once per load rather than at
// every keystroke: its sums, labels and deadline.
struct RegisterRowFacts {
    enum class Kind { invoice, proforma, advance, final, correction, other };

    Kind kind = Kind::invoice;
    bool draft = false;
    bool issued = false;
    bool converted = false;
    InvoiceAmounts amounts;
    QString currency;
    // The document's payment method, kept here so that a filter reads no document.
    QString method;
    QString buyerName;
    QDate issueDate;
    QDate dueDate;
    InvoiceDeadline deadline;
    QString paymentLabel;
    QString paymentKind;
    QString ksefText;
    QString ksefState;
    bool refreshError = false;
    // The register was opened for an order and the document belongs to it (directly or among the orders of a
    // bundle); always true for the register of the whole company.
    bool ofOrder = true;
};

// The documents of one load together with their facts, for one day, one answer of the e-invoicing statuses and
// the register's order. Immutable once built; the screen's views share it.
class RegisterIndex {
public:
    RegisterIndex() = default;
    RegisterIndex(QList<Invoice> documents, const KsefStatusMap& statuses, bool statusesUnavailable, QDate today,
                  const std::optional<QString>& orderId);

    const QList<Invoice>& documents() const noexcept { return m_documents; }
    int size() const noexcept { return int(m_documents.size()); }
    const Invoice& document(int position) const { return m_documents.at(position); }
    const RegisterRowFacts& facts(int position) const { return m_facts.at(position); }
    QDate today() const noexcept { return m_today; }
    bool statusesUnavailable() const noexcept { return m_statusesUnavailable; }
    const KsefStatusMap& statuses() const noexcept { return m_statuses; }

    // The positions of all documents in the order of the sort column, ascending, equal keys by document id; the
    // visible list of a view is this order filtered. Worked out the first time a column is asked for.
    const std::vector<int>& sortedPositions(int column) const;

    // For each position, whether the document's search text (number, buyer name, buyer NIP and order number joined
    // by single spaces, in lower case) holds the lower-case query; an empty query is in every one.
    std::vector<bool> containing(QStringView lowerQuery) const;

    // Whether a document names the order: as its own, or in the "orders" list of its extras.
    static bool namesOrder(const Invoice& document, const QString& orderId);

private:
    // Numbers that order the documents as the column's key does (the texts by character codes).
    std::vector<qint64> sortKeys(int column) const;

    QList<Invoice> m_documents;
    QVector<RegisterRowFacts> m_facts;
    JoinedSearchTexts m_searchTexts;
    // The texts of the sorted text columns, copied one after another while each document is at hand: a first sort
    // by one of them then reads a few hundred kilobytes in order instead of every document's own text.
    struct TextColumn {
        QString units;
        std::vector<qsizetype> starts{0};

        void add(QStringView text)
        {
            units += text;
            starts.push_back(units.size());
        }
        std::vector<QStringView> views() const;
    };
    TextColumn m_numbers;
    TextColumn m_buyers;
    TextColumn m_paymentLabels;
    TextColumn m_ksefTexts;
    KsefStatusMap m_statuses;
    bool m_statusesUnavailable = false;
    QDate m_today;
    mutable std::vector<std::vector<int>> m_orders;
    // The place of each document's id among all ids: equal keys are ordered by it. Every column needs it, so it is
    // worked out with the facts.
    std::vector<qint64> m_idOrdinals;
};

} // namespace tinctoria
