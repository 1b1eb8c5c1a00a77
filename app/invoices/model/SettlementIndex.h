#pragma once

#include "invoices/model/Invoice.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

namespace tinctoria {

// The documents of a register that the settlement rules look up, found in one pass over the register, so that the
// rules of one call stay linear in its size however many advances and corrections a transaction has. It points into
// the list it was built from, which must outlive it unchanged.
class SettlementIndex {
public:
    explicit SettlementIndex(const QList<Invoice>& documents);

    // The first document with the id and the company, or none.
    const Invoice* find(const QString& id, const QString& companyId) const;
    // Issued advance invoices whose contractId is the proforma's id, in register order.
    QList<const Invoice*> issuedAdvancesOf(const QString& proformaId) const;
    // Issued corrections whose originalId is the document's id (of any company), in register order.
    QList<const Invoice*> issuedCorrectionsOf(const QString& originalId) const;
    // Corrections in any state whose contractId is the proforma's id, in register order.
    QList<const Invoice*> correctionsWithContract(const QString& proformaId) const;
    // The proforma's issued advances, then the issued corrections of those advances, each group in register order.
    QList<const Invoice*> settlementDocumentsOf(const QString& proformaId) const;

private:
    const QList<Invoice>& m_documents;
    QHash<QStringView, const Invoice*> m_firstById;
    QHash<QString, QList<const Invoice*>> m_issuedAdvancesByContract;
    QHash<QString, QList<const Invoice*>> m_issuedCorrectionsByOriginal;
    QHash<QString, QList<const Invoice*>> m_correctionsByContract;
};

} // namespace tinctoria
