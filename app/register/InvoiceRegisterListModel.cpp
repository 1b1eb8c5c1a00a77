/*
 * Serves the register's documents to Qt views as a flat, read-only table. setRows exchanges the
 * whole set of rows inside a model reset; after that data() looks up the document and its facts by
 * row number and makes the text, tooltip or alignment at the moment a view asks, keeping no
 * formatted copy. The static text functions give the same wording to code that holds a document
 * and its facts but no index. The Column enumerators, the headings and the column count must stay
 * in step, because a column's number serves as the index into all of them.
 */
#include "register/InvoiceRegisterListModel.h"

#include "base/Formatting.h"
#include "invoices/model/InvoiceKindLabel.h"
#include "register/InvoiceDeadline.h"

namespace tinctoria {

InvoiceRegisterListModel::InvoiceRegisterListModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void InvoiceRegisterListModel::setRows(RegisterRows rows)
{
    // The exchange has to lie between the two reset calls, so that views drop their old indexes
    // before the row count changes. A selection has to be found again by document id, through
    // rowOf.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// An index without a model, or one of another model such as a proxy, fails the cast and gives
// null. The row test catches an index kept from before a reset that left fewer rows; the column is
// not tested.
const InvoiceRegisterListModel* InvoiceRegisterListModel::of(const QModelIndex& index)
{
    const auto* model = qobject_cast<const InvoiceRegisterListModel*>(index.model());
    if (!model || index.row() < 0 || index.row() >= model->rowCount())
        return nullptr;
    return model;
}

int InvoiceRegisterListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent means a cell, and cells of a flat table have no children, so a view asking
    // below one must get zero.
    return parent.isValid() ? 0 : m_rows.count();
}

int InvoiceRegisterListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns; }

const QStringList& InvoiceRegisterListModel::headings()
{
    // The order must follow the Column enumerators, since headerData picks the text by section
    // number.
    static const QStringList texts{QStringLiteral("Numer / rodzaj"),
                                   QStringLiteral("Klient"),
                                   QStringLiteral("Wystawiono"),
                                   QStringLiteral("Termin"),
                                   QStringLiteral("Netto"),
                                   QStringLiteral("Brutto"),
                                   QStringLiteral("Do zapłaty"),
                                   QStringLiteral("Płatność / sposób"),
                                   QStringLiteral("KSeF")};
    return texts;
}

QString InvoiceRegisterListModel::amountText(const RegisterRowFacts& facts, qint64 amount)
{
    // Amounts that could not be read show a dash, so they cannot be mistaken for a real zero.
    if (!facts.amounts.readable)
        return QStringLiteral("—");
    return formatMoney(amount, facts.currency);
}

QString InvoiceRegisterListModel::cellText(const Invoice& document, const RegisterRowFacts& facts, Column column)
{
    switch (column) {
    case numberColumn:
        return document.number.isEmpty() ? QStringLiteral("Szkic") : document.number;
    case buyerColumn:
        return facts.buyerName;
    case issuedColumn:
        return shownDate(document.issueDate);
    case dueColumn:
        return shownDate(document.dueDate);
    case netColumn:
        return amountText(facts, facts.amounts.net);
    case grossColumn:
        return amountText(facts, facts.amounts.gross);
    case toPayColumn:
        return amountText(facts, facts.amounts.toPay);
    case paymentColumn:
        // Being converted takes precedence over the payment label of the document.
        return isConverted(document) ? QStringLiteral("Przekształcona") : facts.paymentLabel;
    case ksefColumn:
        return facts.ksefText;
    }
    // Reached only with a value that is none of the enumerators.
    return {};
}

QVariant InvoiceRegisterListModel::data(const QModelIndex& index, int role) const
{
    // Only the upper bounds are tested here, because isValid() already rules out a negative row or
    // column.
    if (!index.isValid() || index.row() >= m_rows.count() || index.column() >= columns)
        return {};
    const Invoice& document = m_rows.document(index.row());
    const RegisterRowFacts& facts = m_rows.facts(index.row());
    const auto column = Column(index.column());
    switch (role) {
    case idRole:
        return document.id;
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return cellText(document, facts, column);
    case Qt::ToolTipRole:
        // The explicit QString matters where string concatenation is set to yield a builder
        // expression, which QVariant cannot take.
        if (column == numberColumn)
            return QString(cellText(document, facts, column) + QStringLiteral(" · ") + invoiceKindLabel(document.kind));
        if (column == dueColumn)
            return deadlineTooltip(document, facts.deadline);
        if (column == ksefColumn)
            return facts.ksefText;
        return {};
    case Qt::TextAlignmentRole:
        if (column == netColumn || column == grossColumn || column == toPayColumn)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant InvoiceRegisterListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columns)
        return {};
    if (role == Qt::DisplayRole)
        return headings().at(section);
    if (role == Qt::ToolTipRole)
        return QString(QStringLiteral("Sortuj: ") + headings().at(section));
    // The range test relies on net, gross and to pay standing next to each other, as columns 4 to
    // 6. A column put between them would be right-aligned in the heading but not in data(), which
    // names the three one by one.
    if (role == Qt::TextAlignmentRole && section >= netColumn && section <= toPayColumn)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

} // namespace tinctoria
