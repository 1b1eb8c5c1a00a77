/*
 * Makes invoice rows from their index and writes a payments file that refers to them by KSeF
 * number. Rows come first: writePurchasePayments takes amount, currency and key from each row, and
 * the scope and path from the store. Nothing is random, so equal counts give equal rows.
 */
#pragma once
// Received invoices for the benchmarks: metadata rows of distinct KSeF numbers from five sellers, a fifth of them in
// EUR, and an own-payments file for them.

#include "base/Json.h"
#include "einvoicing/PurchaseInvoiceMeta.h"
#include "purchases/PurchasePaymentStore.h"

#include <QDir>
#include <QFile>

#include <QList>
#include <QString>

namespace tinctoria::bench {

inline QString purchaseNumber(int i)
{
    // The hexadecimal index keeps numbers distinct, and toUpper is there because arg writes hex
    // digits in lower case: 30 gives day 03 and 00001E.
    return QStringLiteral("5261041727-202503%1-4F2A9C%2-3D")
        .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
        .arg(i, 6, 16, QLatin1Char('0'))
        .toUpper();
}

inline QList<PurchaseInvoiceMeta> purchaseRows(int count)
{
    // The order matters: the last seller, at remainder 4, is the one invoicing in EUR.
    static const char* sellers[] = {"Łódź Farby Sp. z o.o.", "Proszki Kraków", "Hurtownia Metali Wrocław",
                                    "Zawieszki Poznań", "Pulverlack GmbH"};
    QList<PurchaseInvoiceMeta> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Row 1286 gives 100 + 9002 % 9000 = 102 and so "102.86"; amounts stay text, and net
        // equals gross as VAT is zero.
        const QString gross = QStringLiteral("%1.%2").arg(100 + i * 7 % 9000).arg(i % 100, 2, 10, QLatin1Char('0'));
        rows.append(PurchaseInvoiceMeta::fromJson(
            {{"ksefNumber", purchaseNumber(i).toStdString()},
             {"invoiceNumber", QStringLiteral("FV/%1/03/2025").arg(i).toStdString()},
             {"issueDate", QStringLiteral("2025-03-%1").arg(i % 20 + 1, 2, 10, QLatin1Char('0')).toStdString()},
             {"seller", sellers[i % 5]},
             {"sellerNip", "5261041727"},
             {"netAmount", gross.toStdString()},
             {"vatAmount", "0.00"},
             {"grossAmount", gross.toStdString()},
             {"currency", i % 5 == 4 ? "EUR" : "PLN"}}));
    }
    return rows;
}

// payments.json with a stored basis for every `basisStep`-th document (every third by default) and a payment for
// every ninth.
inline void writePurchasePayments(const PurchasePaymentStore& store, const QList<PurchaseInvoiceMeta>& rows,
                                  int basisStep = 3)
{
    Json events = Json::object();
    Json documents = Json::object();
    // The step must be above 0 or the loop never ends. Payments go only to rows visited here, so
    // "every ninth" holds for steps 1, 3 and 9; a step of 2 pays every eighteenth.
    for (int i = 0; i < rows.size(); i += basisStep) {
        const PurchaseInvoiceMeta& row = rows[i];
        const PurchasePaymentBasis basis = PurchasePaymentBasis::init(
            row.grossAmount(), row.currency(), QStringLiteral("2025-03-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0')));
        documents[row.ksefNumber().toStdString()] = basis.toJson();
        if (i % 9 == 0) {
            PurchasePaymentEntry::Fields f;
            f.id = QStringLiteral("6f1c2b3a-4d5e-4f60-8a7b-%1").arg(i, 12, 10, QLatin1Char('0'));
            f.kind = QStringLiteral("payment");
            // Below the smallest gross of purchaseRows, 100.00, so these invoices are only partly
            // paid.
            f.amount = QStringLiteral("50.00");
            f.paidOn = QStringLiteral("2025-03-12");
            f.basis = basis;
            events[row.ksefNumber().toStdString()] = Json::array({PurchasePaymentEntry::create(f).toEventRow()});
        }
    }
    const Json file = {{"scope", store.scopeKey().toStdString()},
                       {"events", events},
                       {"pending", Json::object()},
                       {"documents", documents}};
    // Opening a file for writing does not create its folder, so the folder comes first.
    QDir().mkpath(store.folder());
    QFile out(store.file());
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    out.write(json::dump(file));
}

} // namespace tinctoria::bench
