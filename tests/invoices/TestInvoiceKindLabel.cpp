// The names of the document kinds as the screens and the printouts show them.

#include "support/TestSupport.h"

#include "invoices/model/InvoiceKindLabel.h"

namespace tinctoria::test {
namespace {

TEST(TestInvoiceKindLabel, EachKindAndAnyOther)
{
    const std::pair<const char*, const char*> rows[] = {
        {"invoice", "Faktura VAT"},
        {"proforma", "Proforma"},
        {"advance", "Faktura zaliczkowa"},
        {"final", "Faktura końcowa"},
        {"correction", "Faktura korygująca"},
        {"something-else", "Faktura VAT"},
        {"", "Faktura VAT"},
    };
    for (const auto& [kind, label] : rows) {
        EXPECT_EQ(invoiceKindLabel(QString::fromLatin1(kind)), QString::fromUtf8(label)) << kind;
    }
}

} // namespace
} // namespace tinctoria::test
