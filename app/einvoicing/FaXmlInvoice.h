#pragma once
// A received e-invoice of the national FA schema, read defensively: the XML comes from outside, so documents with
// type declarations or entities, oversized documents and documents whose key elements repeat are refused before
// anything is taken from them.

#include "einvoicing/KsefInvoiceLine.h"
#include "einvoicing/XmlElement.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

namespace tinctoria {

class XmlTree;

// The largest XML document read, in UTF-8 bytes.
inline constexpr qint64 maxFaXmlBytes = 2'000'000;

// A party of the invoice: Nazwa and NIP of DaneIdentyfikacyjne, and the non-empty AdresL1, AdresL2 and KodKraju of
// Adres joined with ", ".
struct FaXmlParty {
    QString name;
    QString nip;
    QString address;

    bool operator==(const FaXmlParty&) const = default;
};

class FaXmlInvoice {
public:
    // Reads the text of an invoice addressed, when `expectedBuyerNip` is given, to that tax number. Failures carry
    // the Polish text to show (StateError); XML that does not parse fails with FormatError.
    static FaXmlInvoice parse(const QString& text, const std::optional<QString>& expectedBuyerNip = std::nullopt);
    // The same for the bytes of a file or a download: bytes that are not UTF-8 fail with FormatError.
    static FaXmlInvoice parseBytes(const QByteArray& bytes,
                                   const std::optional<QString>& expectedBuyerNip = std::nullopt);

    const FaXmlParty& seller() const noexcept { return m_seller; }
    const FaXmlParty& buyer() const noexcept { return m_buyer; }
    // The Fa element: the invoice data every reader starts from.
    const XmlElement* fa() const noexcept { return m_fa; }
    QString faText(QStringView name) const { return xmlChildText(m_fa, name); }

    // How the invoice says it is paid: the label of Platnosc's FormaPlatnosci (or its OpisPlatnosci), else the
    // distinct forms of its partial payments joined with " + ", else "Nie podano".
    QString paymentFormsText() const;

    // The FaWiersz lines in document order.
    QList<KsefInvoiceLine> lines() const;
    // Every direct child of Fa named like P_13_1, P_13_6_2, P_14_2 or P_14_1W with its trimmed text, in document
    // order; a repeated name keeps its first place and takes the later text.
    QList<std::pair<QString, QString>> vatSummaryFields() const;
    // The text of RodzajFaktury.
    QString kindCode() const { return faText(u"RodzajFaktury"); }
    // Platnosc's Zaplacono is "1" or its ZnacznikZaplatyCzesciowej is "2".
    bool isPaidPerIssuer() const;
    // Not paid per issuer, and ZnacznikZaplatyCzesciowej is "1".
    bool isPartlyPaidPerIssuer() const;
    // One sentence on payment as the issuer declares it.
    QString paymentStatusText() const;
    // NrRB of the first RachunekBankowy of Platnosc; "" when any step is missing.
    QString bankAccountNumber() const;
    // Termin of the first TerminPlatnosci of Platnosc; "" when any step is missing.
    QString paymentDueDate() const;

private:
    FaXmlInvoice() = default;
    const XmlElement* platnosc() const { return xmlChild(m_fa, u"Platnosc"); }

    std::shared_ptr<const XmlTree> m_tree;
    FaXmlParty m_seller;
    FaXmlParty m_buyer;
    const XmlElement* m_fa = nullptr;
};

} // namespace tinctoria
