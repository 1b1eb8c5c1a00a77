#include "register/InvoiceRegisterListModel.h"

#include "base/Formatting.h"
#include "invoices/editor/InvoiceMapText.h"
#include "invoices/model/InvoiceKindLabel.h"

namespace tinctoria {

InvoiceRegisterListModel::InvoiceRegisterListModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void InvoiceRegisterListModel::setDocuments(QList<Invoice> documents)
{
    beginResetModel();
    m_documents = std::move(documents);
    endResetModel();
}

int InvoiceRegisterListModel::rowOf(const QString& id) const
{
    for (int row = 0; row < int(m_documents.size()); ++row) {
        if (m_documents.at(row).id == id)
            return row;
    }
    return -1;
}

int InvoiceRegisterListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_documents.size());
}

int InvoiceRegisterListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns; }

QString InvoiceRegisterListModel::cellText(const Invoice& document, Column column)
{
    switch (column) {
    case kindColumn:
        return invoiceKindLabel(document.kind);
    case numberColumn:
        return document.number.isEmpty() ? QStringLiteral("Szkic") : document.number;
    case buyerColumn:
        return invoiceMapText(document.buyer, "name");
    case grossColumn:
        try {
            return formatMoney(document.grossTotal(), document.currency());
        } catch (const std::exception&) {
            // A document whose amounts or currency do not read shows no sum rather than a wrong one.
            return QStringLiteral("—");
        }
    }
    return {};
}

QVariant InvoiceRegisterListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_documents.size()) || index.column() >= columns)
        return {};
    const Invoice& document = m_documents.at(index.row());
    if (role == idRole)
        return document.id;
    if (role == Qt::DisplayRole)
        return cellText(document, Column(index.column()));
    if (role == Qt::TextAlignmentRole && index.column() == grossColumn)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant InvoiceRegisterListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case kindColumn:
        return QStringLiteral("Rodzaj");
    case numberColumn:
        return QStringLiteral("Numer");
    case buyerColumn:
        return QStringLiteral("Nabywca");
    case grossColumn:
        return QStringLiteral("Brutto");
    default:
        return {};
    }
}

} // namespace tinctoria
