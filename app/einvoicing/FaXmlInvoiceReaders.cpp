// The readers of the invoice data that the purchases list, the payment register and the preview share.

#include "einvoicing/FaXmlInvoice.h"

#include <QRegularExpression>

#include <algorithm>

namespace tinctoria {

// Only direct children of m_fa are looked at, in document order, so the lines keep the order of
// the XML. Without m_fa the list is empty.
QList<KsefInvoiceLine> FaXmlInvoice::lines() const
{
    QList<KsefInvoiceLine> out;
    if (!m_fa)
        return out;
    for (const XmlElement* child : m_fa->children()) {
        if (child->localName() != u"FaWiersz")
            continue;
        KsefInvoiceLine line;
        line.number = xmlChildText(child, u"NrWierszaFa");
        line.name = xmlChildText(child, u"P_7");
        line.unit = xmlChildText(child, u"P_8A");
        line.quantity = xmlChildText(child, u"P_8B");
        line.unitNetPrice = xmlChildText(child, u"P_9A");
        line.unitGrossPrice = xmlChildText(child, u"P_9B");
        line.netValue = xmlChildText(child, u"P_11");
        line.grossValue = xmlChildText(child, u"P_11A");
        line.vatRate = xmlChildText(child, u"P_12");
        line.beforeCorrection = xmlChildText(child, u"StanPrzed") == u"1";
        out.append(line);
    }
    return out;
}

// Each field name appears once, at the position where it was first met, so the summary follows the
// order of the XML.
QList<std::pair<QString, QString>> FaXmlInvoice::vatSummaryFields() const
{
    // The anchors make the whole name match: P_13_1, P_13_6_2, P_14_1 and P_14_1W pass, while
    // P_13_1W, P_14_1_2 and P_15 do not.
    static const QRegularExpression fieldName(QStringLiteral("^P_(13_\\d+(?:_\\d+)?|14_\\d+W?)$"));
    QList<std::pair<QString, QString>> out;
    if (!m_fa)
        return out;
    for (const XmlElement* child : m_fa->children()) {
        const QString& name = child->localName();
        if (!fieldName.match(name).hasMatch())
            continue;
        const QString value = child->textContent().trimmed();
        // A repeated name overwrites the earlier value in place: P_13_1 "100", P_14_1 "23", P_13_1
        // "200" gives P_13_1 "200" first and P_14_1 "23" second.
        auto known = std::find_if(out.begin(), out.end(), [&name](const auto& field) { return field.first == name; });
        if (known != out.end())
            known->second = value;
        else
            out.append({name, value});
    }
    return out;
}

// Either mark is enough: Zaplacono "1", or ZnacznikZaplatyCzesciowej "2", which counts as fully
// paid although the element is also the one that marks a part payment.
bool FaXmlInvoice::isPaidPerIssuer() const
{
    const XmlElement* payment = platnosc();
    return xmlChildText(payment, u"Zaplacono") == u"1" || xmlChildText(payment, u"ZnacznikZaplatyCzesciowej") == u"2";
}

// Full payment wins: with Zaplacono "1" and ZnacznikZaplatyCzesciowej "1" the invoice counts as
// paid, so this and isPaidPerIssuer() are not true together.
bool FaXmlInvoice::isPartlyPaidPerIssuer() const
{
    return !isPaidPerIssuer() && xmlChildText(platnosc(), u"ZnacznikZaplatyCzesciowej") == u"1";
}

// The date is added only to the fully paid text, and only when it is filled in. The last text
// serves an invoice with neither mark and leaves out paymentFormsText(), since a form of payment
// proves no payment.
QString FaXmlInvoice::paymentStatusText() const
{
    if (isPaidPerIssuer()) {
        QString out = QStringLiteral("Zapłacona według wystawcy · ") + paymentFormsText();
        const QString paidOn = xmlChildText(platnosc(), u"DataZaplaty");
        if (!paidOn.isEmpty())
            out += QStringLiteral(" · ") + paidOn;
        return out;
    }
    if (isPartlyPaidPerIssuer()) {
        return QStringLiteral("Częściowo zapłacona według wystawcy · ") + paymentFormsText()
               + QStringLiteral(". Pozostałą kwotę sprawdź w rozliczeniach.");
    }
    return QStringLiteral("Brak potwierdzenia zapłaty w fakturze. Sama forma płatności nie potwierdza zapłaty.");
}

QString FaXmlInvoice::bankAccountNumber() const
{
    return xmlChildText(xmlChild(platnosc(), u"RachunekBankowy"), u"NrRB");
}

QString FaXmlInvoice::paymentDueDate() const
{
    return xmlChildText(xmlChild(platnosc(), u"TerminPlatnosci"), u"Termin");
}

} // namespace tinctoria
