#pragma once
// The labels of the sales-document PDF, each in Polish and English. A bilingual document ("language" "pl-en")
// prints both, "Polish / English"; any other prints the Polish one.

#include <QString>

namespace tinctoria::pdf {

struct InvoicePdfLabel {
    const char* polish;
    const char* english;
};

namespace invoicePdfLabels {
inline constexpr InvoicePdfLabel draft{"SZKIC", "DRAFT"};
inline constexpr InvoicePdfLabel issueDate{"Data wystawienia", "Issue date"};
inline constexpr InvoicePdfLabel saleDate{"Data sprzedaży", "Sale date"};
inline constexpr InvoicePdfLabel dueDate{"Termin płatności", "Due date"};
inline constexpr InvoicePdfLabel seller{"Sprzedawca", "Seller"};
inline constexpr InvoicePdfLabel buyer{"Nabywca", "Buyer"};
inline constexpr InvoicePdfLabel recipient{"Odbiorca", "Recipient"};
inline constexpr InvoicePdfLabel lineName{"Nazwa usługi / towaru", "Description"};
inline constexpr InvoicePdfLabel lineQuantity{"Ilość", "Quantity"};
inline constexpr InvoicePdfLabel lineUnit{"Jm.", "Unit"};
inline constexpr InvoicePdfLabel linePrice{"Cena jedn. / tryb", "Unit price / basis"};
inline constexpr InvoicePdfLabel lineDiscount{"Rabat", "Discount"};
inline constexpr InvoicePdfLabel lineNet{"Netto", "Net"};
inline constexpr InvoicePdfLabel lineGross{"Brutto", "Gross"};
inline constexpr InvoicePdfLabel vatRate{"Stawka VAT", "VAT rate"};
inline constexpr InvoicePdfLabel summaryNet{"Netto", "Net"};      // and the currency
inline constexpr InvoicePdfLabel summaryGross{"Brutto", "Gross"}; // and the currency
inline constexpr InvoicePdfLabel vatInPln{"VAT w PLN", "VAT in PLN"};
inline constexpr InvoicePdfLabel exchangeRate{"Kurs NBP", "NBP rate"};
inline constexpr InvoicePdfLabel totalAdvance{"Otrzymana zaliczka brutto", "Gross advance received"};
inline constexpr InvoicePdfLabel totalFinal{"Rozliczenie końcowe brutto", "Final gross settlement"};
inline constexpr InvoicePdfLabel total{"Razem brutto", "Gross total"};
inline constexpr InvoicePdfLabel settled{"Rozliczono", "Settled"};
inline constexpr InvoicePdfLabel convertedBalance{"Saldo przy przekształceniu (dalsze wpłaty na fakturze)",
                                                  "Balance on conversion (further payments on invoice)"};
inline constexpr InvoicePdfLabel refundDue{"Do zwrotu", "Refund due"};
inline constexpr InvoicePdfLabel amountDue{"Pozostało", "Amount due"};
inline constexpr InvoicePdfLabel paymentDate{"Data rozliczenia", "Settlement date"};
inline constexpr InvoicePdfLabel paymentAmount{"Kwota", "Amount"}; // and the currency
inline constexpr InvoicePdfLabel paymentDescription{"Opis", "Description"};
inline constexpr InvoicePdfLabel paymentMethod{"Sposób płatności", "Payment method"};
inline constexpr InvoicePdfLabel bankAccount{"Rachunek", "Bank account"};
inline constexpr InvoicePdfLabel notes{"Uwagi", "Notes"};
} // namespace invoicePdfLabels

// The label as the document prints it; with `currency`, each language's text is followed by a space and the code
// ("Netto EUR / Net EUR").
QString invoicePdfLabel(bool bilingual, const InvoicePdfLabel& label, const QString& currency = {});

// The document's title by kind: the Polish title, and for a bilingual document " / " and the English one.
QString invoicePdfTitle(bool bilingual, const QString& kind, const QString& polishTitle);

} // namespace tinctoria::pdf
