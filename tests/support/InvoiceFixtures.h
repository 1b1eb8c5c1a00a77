#pragma once
// Sales documents for tests and benchmarks: a document that passes every issue rule unless a test changes it, its
// lines and payment entries in a line each.

#include "base/Json.h"
#include "invoices/model/Invoice.h"

#include <QString>

#include <ostream>

namespace tinctoria {

// Failing comparisons print documents and lines as their JSON.
inline void PrintTo(const InvoiceLine& line, std::ostream* os) { *os << json::dump(line.toJson()).toStdString(); }
inline void PrintTo(const Invoice& document, std::ostream* os) { *os << json::dump(document.toJson()).toStdString(); }

} // namespace tinctoria

namespace tinctoria::test {

inline InvoiceLine invoiceLine(const QString& name, qint64 quantity, qint64 price,
                               const QString& vat = QStringLiteral("23"),
                               const QString& priceMode = QStringLiteral("net"), qint64 discountBps = 0)
{
    InvoiceLine line;
    line.name = name;
    line.quantity = quantity;
    line.unit = QStringLiteral("szt.");
    line.price = price;
    line.vat = vat;
    line.discountBps = discountBps;
    line.priceMode = priceMode;
    return line;
}

inline Json partyMap(const char* name, const char* address, const char* nip)
{
    json::MapBuilder map(3);
    map.add("name", name);
    map.add("address", address);
    map.add("nip", nip);
    return map.take();
}

// An issued-ready VAT invoice of one net line (100,00 at 23 %), seller with a valid NIP.
inline Invoice sampleInvoice(const QString& id, const QString& kind = QStringLiteral("invoice"),
                             const QString& companyId = QStringLiteral("company-1"))
{
    Invoice document;
    document.id = id;
    document.companyId = companyId;
    document.issueDate = QStringLiteral("2026-03-15");
    document.saleDate = QStringLiteral("2026-03-15");
    document.dueDate = QStringLiteral("2026-03-29");
    document.seller = partyMap("Lakiernia Proszkowa", "ul. Fabryczna 1, 00-001 Warszawa", "5260250995");
    document.buyer = partyMap("Klient Sp. z o.o.", "ul. Długa 2, 30-001 Kraków", "");
    document.lines = {invoiceLine(QStringLiteral("Malowanie proszkowe"), 1000, 10000)};
    document.kind = kind;
    document.account = QStringLiteral("PL61109010140000071219812874");
    document.method = QStringLiteral("Przelew");
    return document;
}

// A payment entry {id, amount, date, note} and the extra keys given.
inline Json paymentEntry(const QString& id, qint64 amount, const QString& date = QStringLiteral("2026-03-10"),
                         const Json& extra = Json::object())
{
    Json entry = Json::object();
    entry["id"] = json::utf8(id);
    entry["amount"] = amount;
    entry["date"] = json::utf8(date);
    entry["note"] = "";
    for (const auto& item : extra.items())
        entry[item.key()] = item.value();
    return entry;
}

} // namespace tinctoria::test
