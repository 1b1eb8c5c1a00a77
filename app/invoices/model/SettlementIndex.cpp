#include "invoices/model/SettlementIndex.h"

#include <algorithm>

namespace tinctoria {

SettlementIndex::SettlementIndex(const QList<Invoice>& documents)
    : m_documents(documents)
{
    // Walked from the end so that each id is inserted once per document and the first of equal ids stays; the keys
    // are views of the documents' own ids, so a register of ten thousand costs no copies of them.
    m_firstById.reserve(documents.size());
    for (qsizetype i = documents.size() - 1; i >= 0; --i)
        m_firstById.insert(QStringView(documents[i].id), &documents[i]);
    for (const Invoice& document : documents) {
        if (document.kind == u"advance") {
            if (document.state == u"issued")
                m_issuedAdvancesByContract[document.contractId()].append(&document);
        } else if (document.kind == u"correction") {
            if (document.state == u"issued")
                m_issuedCorrectionsByOriginal[document.originalId].append(&document);
            m_correctionsByContract[document.contractId()].append(&document);
        }
    }
}

const Invoice* SettlementIndex::find(const QString& id, const QString& companyId) const
{
    const Invoice* first = m_firstById.value(QStringView(id), nullptr);
    if (!first || first->companyId == companyId)
        return first;
    // Two companies' documents under one id: only a damaged register holds them, so a plain search is enough.
    for (const Invoice& document : m_documents) {
        if (document.id == id && document.companyId == companyId)
            return &document;
    }
    return nullptr;
}

QList<const Invoice*> SettlementIndex::issuedAdvancesOf(const QString& proformaId) const
{
    return m_issuedAdvancesByContract.value(proformaId);
}

QList<const Invoice*> SettlementIndex::issuedCorrectionsOf(const QString& originalId) const
{
    return m_issuedCorrectionsByOriginal.value(originalId);
}

QList<const Invoice*> SettlementIndex::correctionsWithContract(const QString& proformaId) const
{
    return m_correctionsByContract.value(proformaId);
}

QList<const Invoice*> SettlementIndex::settlementDocumentsOf(const QString& proformaId) const
{
    QList<const Invoice*> out = issuedAdvancesOf(proformaId);
    const qsizetype advanceCount = out.size();
    for (qsizetype i = 0; i < advanceCount; ++i)
        out.append(issuedCorrectionsOf(out[i]->id));
    // Pointers into one list compare in register order.
    std::sort(out.begin() + advanceCount, out.end());
    out.erase(std::unique(out.begin() + advanceCount, out.end()), out.end());
    return out;
}

} // namespace tinctoria
