/*
 * Turns the XML of an invoice into an object that is returned only after its key elements have
 * been checked. Bytes are decoded and handed to the text parser, which tests size and
 * declarations, builds the tree, and then checks structure, buyer and required values in that
 * order; the first failure throws. The tree stays with the invoice, because later reads such as
 * the payment forms go back to its elements.
 */
#include "einvoicing/FaXmlInvoice.h"

#include "base/Errors.h"
#include "base/Utf8Text.h"
#include "base/XmlDeclarations.h"
#include "einvoicing/EinvoicingTexts.h"
#include "einvoicing/XmlTree.h"

#include <QRegularExpression>
#include <QStringList>

namespace tinctoria {

namespace {

FaXmlParty partyOf(const XmlElement* party)
{
    const XmlElement* identity = xmlChild(party, u"DaneIdentyfikacyjne");
    const XmlElement* address = xmlChild(party, u"Adres");
    FaXmlParty out;
    out.name = xmlChildText(identity, u"Nazwa");
    out.nip = xmlChildText(identity, u"NIP");
    QStringList lines;
    for (const QStringView key : {QStringView(u"AdresL1"), QStringView(u"AdresL2"), QStringView(u"KodKraju")}) {
        const QString line = xmlChildText(address, key);
        if (!line.isEmpty())
            lines.append(line);
    }
    out.address = lines.join(QStringLiteral(", "));
    return out;
}

// Fails for a missing name as well as for a repeated one, so a later lookup by name has a single
// possible answer.
bool exactlyOneOfEach(const XmlElement* element, std::initializer_list<QStringView> names)
{
    for (const QStringView name : names) {
        if (xmlChildCount(element, name) != 1)
            return false;
    }
    return true;
}

// Codes 1 to 7 pick a label by position, so the list order is part of the mapping: "6" gives
// "Przelew". Comparing with the number written back rejects other spellings, so "01" becomes "Inny
// sposób (kod 01)", as does any code out of range with its own text.
QString paymentFormLabel(const QString& code)
{
    static const QStringList labels = {
        QStringLiteral("Gotówka"),
        QStringLiteral("Karta"),
        QStringLiteral("Bon"),
        QStringLiteral("Czek"),
        QStringLiteral("Kredyt"),
        QStringLiteral("Przelew"),
        QStringLiteral("Płatność mobilna"),
    };
    bool numeric = false;
    const int index = code.toInt(&numeric);
    if (numeric && index >= 1 && index <= labels.size() && code == QString::number(index))
        return labels.at(index - 1);
    return QStringLiteral("Inny sposób (kod ") + code + QLatin1Char(')');
}

// The form of a payment element: its FormaPlatnosci label, else its OpisPlatnosci, else "".
QString paymentFormOf(const XmlElement* element)
{
    const QString code = xmlChildText(element, u"FormaPlatnosci");
    if (!code.isEmpty())
        return paymentFormLabel(code);
    return xmlChildText(element, u"OpisPlatnosci");
}

} // namespace

// The length in UTF-16 units never exceeds the length in UTF-8 bytes, so the first comparison
// refuses huge texts without converting them. The second is still needed: 1,500,000 letters "ą"
// pass the first but take 3,000,000 bytes.
FaXmlInvoice FaXmlInvoice::parse(const QString& text, const std::optional<QString>& expectedBuyerNip)
{
    // Both checks run on the text itself, so the parser never meets a declaration or an oversized document.
    if (text.size() > maxFaXmlBytes || text.toUtf8().size() > maxFaXmlBytes)
        throw StateError(einvoicingText::unsupportedXml());
    if (hasXmlDeclarations(text))
        throw StateError(einvoicingText::unsupportedXml());

    FaXmlInvoice invoice;
    // The Fa pointer kept below leads into this tree, so the invoice must hold the tree for as
    // long as it is used; copies share it.
    invoice.m_tree = XmlTree::parse(text);
    const XmlElement* root = invoice.m_tree->root();
    if (root->localName() != u"Faktura" || !exactlyOneOfEach(root, {u"Podmiot1", u"Podmiot2", u"Fa"}))
        throw StateError(QStringLiteral("XML nie zawiera jednoznacznych danych faktury."));
    invoice.m_seller = partyOf(xmlChild(root, u"Podmiot1"));
    invoice.m_buyer = partyOf(xmlChild(root, u"Podmiot2"));
    invoice.m_fa = xmlChild(root, u"Fa");
    if (!exactlyOneOfEach(invoice.m_fa, {u"P_1", u"P_2", u"KodWaluty", u"P_15"}))
        throw StateError(QStringLiteral("Niejednoznaczne lub niepełne dane faktury."));
    // Compared as exact text, and skipped altogether when no expected number is given.
    if (expectedBuyerNip && invoice.m_buyer.nip != *expectedBuyerNip)
        throw StateError(QStringLiteral("NIP nabywcy faktury nie odpowiada wybranej lakierni."));
    static const QRegularExpression currencyCode(QStringLiteral("^[A-Z]{3}$"));
    if (invoice.m_seller.name.isEmpty() || invoice.faText(u"P_2").isEmpty()
        || !currencyCode.match(invoice.faText(u"KodWaluty")).hasMatch())
        throw StateError(QStringLiteral("Brakuje numeru, waluty lub sprzedawcy faktury."));
    return invoice;
}

// The size is checked before decoding, so an oversized input costs no conversion.
FaXmlInvoice FaXmlInvoice::parseBytes(const QByteArray& bytes, const std::optional<QString>& expectedBuyerNip)
{
    if (bytes.size() > maxFaXmlBytes)
        throw StateError(einvoicingText::unsupportedXml());
    return parse(requireUtf8(bytes), expectedBuyerNip);
}

// A form stated on the payment itself wins, and partial payments are then not read. Otherwise
// their labels are collected in document order and compared as labels: codes 1, 6 and 1 give
// "Gotówka + Przelew".
QString FaXmlInvoice::paymentFormsText() const
{
    const XmlElement* payment = platnosc();
    const QString own = paymentFormOf(payment);
    if (!own.isEmpty())
        return own;
    QStringList forms;
    if (payment) {
        for (const XmlElement* child : payment->children()) {
            if (child->localName() != u"ZaplataCzesciowa")
                continue;
            const QString form = paymentFormOf(child);
            if (!form.isEmpty() && !forms.contains(form))
                forms.append(form);
        }
    }
    return forms.isEmpty() ? QStringLiteral("Nie podano") : forms.join(QStringLiteral(" + "));
}

} // namespace tinctoria
