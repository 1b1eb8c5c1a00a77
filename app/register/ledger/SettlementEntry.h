#pragma once
// One row of the settlements ledger, the key that groups rows by counterparty, and how the ledger writes amounts.

#include "base/BigInteger.h"

#include <QList>
#include <QString>

#include <optional>

namespace tinctoria {

// An issued sales document (receivable) or a received invoice (payable), with what is settled of it. A row is
// identified by its direction together with its document id.
struct SettlementEntry {
    // The invoice id, or the KSeF number of a received invoice.
    QString documentId;
    QString number;
    QString partyName;
    QString counterpartyKey;
    QString partyNip;
    QString currency;
    QString note;
    // Minor units.
    BigInteger gross;
    BigInteger settled;
    BigInteger remaining;
    std::optional<QString> dueDate;
    bool isPurchase = false;
    bool needsReview = false;

    bool sameRow(const SettlementEntry& other) const
    {
        return isPurchase == other.isPurchase && documentId == other.documentId;
    }
};

// The rows (sales first, then purchases) and the text shown above the ledger.
struct SettlementsData {
    QList<SettlementEntry> entries;
    QString warning;
};

// "nip:" with the tax number stripped of blanks and hyphens and in capitals; without one "party:<name>|<address>"
// trimmed and in lower case when both are given; otherwise "document:<document id>".
QString counterpartyKey(const QString& nip, const QString& name, const QString& address, const QString& documentId);

// "−1234,50 EUR": the minus sign U+2212 when negative, the units without grouping, a comma, two digits, a space
// and the currency code.
QString formatLedgerAmount(const BigInteger& minorUnits, const QString& currency);

} // namespace tinctoria
