#pragma once

#include "invoices/model/Invoice.h"

#include <QAbstractTableModel>
#include <QList>

namespace tinctoria {

// The register's documents as rows of kind, number, buyer and gross value, for the views that list them.
class InvoiceRegisterListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kindColumn, numberColumn, buyerColumn, grossColumn };
    static constexpr int columns = 4;
    // The row's document id, under Qt::UserRole of any column.
    static constexpr int idRole = Qt::UserRole;

    explicit InvoiceRegisterListModel(QObject* parent = nullptr);

    void setDocuments(QList<Invoice> documents);
    const Invoice& document(int row) const { return m_documents.at(row); }
    // The row of the document with the id, or -1.
    int rowOf(const QString& id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The texts a row shows, by column.
    static QString cellText(const Invoice& document, Column column);

private:
    QList<Invoice> m_documents;
};

} // namespace tinctoria
