#pragma once

#include "register/RegisterRows.h"

#include <QAbstractTableModel>
#include <QStringList>

namespace tinctoria {

// The visible documents of the register as rows of nine columns (number and kind, buyer, issue date, due date, net,
// gross, to pay, payment, KSeF), for the cards of the narrow list and the table of the wide desk. Only the rows a
// view shows are ever asked for, so ten thousand documents cost nothing until they scroll into view.
class InvoiceRegisterListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        numberColumn,
        buyerColumn,
        issuedColumn,
        dueColumn,
        netColumn,
        grossColumn,
        toPayColumn,
        paymentColumn,
        ksefColumn
    };
    static constexpr int columns = 9;
    // The row's document id, under Qt::UserRole of any column.
    static constexpr int idRole = Qt::UserRole;

    explicit InvoiceRegisterListModel(QObject* parent = nullptr);

    // Replaces the rows (a reset: the views keep nothing of the old ones).
    void setRows(RegisterRows rows);
    const RegisterRows& rows() const noexcept { return m_rows; }
    const Invoice& document(int row) const { return m_rows.document(row); }
    const RegisterRowFacts& facts(int row) const { return m_rows.facts(row); }
    // The row of the document with the id, or -1.
    int rowOf(const QString& id) const { return m_rows.rowOf(id); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The headings of the nine columns; the column index is also the sort column its heading sets.
    static const QStringList& headings();
    // The model of an index handed to a delegate, when it is this model's and its row is still there.
    static const InvoiceRegisterListModel* of(const QModelIndex& index);

    // The text a cell shows (the first line where it has two).
    static QString cellText(const Invoice& document, const RegisterRowFacts& facts, Column column);
    // The amount of an amount column (net, gross, to pay), formatted in the document's currency.
    static QString amountText(const RegisterRowFacts& facts, qint64 amount);

private:
    RegisterRows m_rows;
};

} // namespace tinctoria
