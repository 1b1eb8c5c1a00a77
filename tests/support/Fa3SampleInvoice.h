/*
 * Assembles one fixed invoice as JSON around the lines a test supplies: fa3Line makes a line, and
 * fa3Invoice moves the finished list into the document. The ordered JSON type keeps keys in the
 * order written here. No totals are stored, only quantities, prices and rates.
 */
#pragma once
// Sales documents as the device stores them (sales_invoices.payload), in the form the KSeF stand-in's e-invoice
// writer reads: an issued VAT invoice between two companies with valid NIPs.

#include <QtGlobal>

#include <nlohmann/json.hpp>

namespace tinctoria::test {

inline nlohmann::ordered_json fa3Line(const char* name, qint64 quantity, qint64 price, const char* vat,
                                      const char* mode = "net", qint64 discountBps = 0)
{
    return nlohmann::ordered_json{{"name", name}, {"quantity", quantity},       {"unit", "szt."},   {"price", price},
                                  {"vat", vat},   {"discountBps", discountBps}, {"priceMode", mode}};
}

// Pass a JSON array even for a single line: the value goes in as it is, so a bare fa3Line result
// would make "lines" an object.
inline nlohmann::ordered_json fa3Invoice(nlohmann::ordered_json lines, const char* kind = "invoice")
{
    using Json = nlohmann::ordered_json;
    // The empty containers are spelled out because a bare {} would become null instead of [] or
    // {}.
    return Json{
        {"id", "6f1b2a34-0000-4000-8000-000000000001"},
        {"companyId", "6f1b2a34-0000-4000-8000-00000000c0de"},
        {"issueDate", "2026-12-18"},
        {"saleDate", "2026-12-17"},
        {"dueDate", "2027-01-01"},
        {"seller",
         {{"name", "Lakiernia Proszkowa"}, {"address", "ul. Fabryczna 1, 00-001 Warszawa"}, {"nip", "526-025-09-95"}}},
        {"buyer", {{"name", "Klient Sp. z o.o."}, {"address", "ul. Długa 2, 30-001 Kraków"}, {"nip", "7010014221"}}},
        {"lines", std::move(lines)},
        {"number", "FV/0007/2026"},
        {"kind", kind},
        {"state", "issued"},
        {"account", "PL61 1090 1014 0000 0712 1981 2874"},
        {"method", "Przelew"},
        {"notes", ""},
        {"exemption", ""},
        {"originalId", ""},
        {"originalNumber", ""},
        {"reason", ""},
        {"payments", Json::array()},
        {"revision", 2},
        {"settlement", Json::object()},
        {"extras", Json::object()}};
}

} // namespace tinctoria::test
