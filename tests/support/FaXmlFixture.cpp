/*
 * Writes the fixture's fields out as one complete e-invoice XML text. The payment block is put
 * together first, the template is then filled, and a set prefix is applied last by rewriting the
 * finished text, so it reaches the payment elements too. Nothing is cached: each call reads the
 * fields as they are at that moment.
 */
#include "support/FaXmlFixture.h"

#include <QRegularExpression>

namespace tinctoria::test {

namespace {

// Turns "A & B" into "A &amp; B" and a "<" into "&lt;", so a value cannot open a tag or be taken
// for one by the prefix rewriting.
QString escaped(const QString& text) { return text.toHtmlEscaped(); }

} // namespace

QString FaXmlFixture::text() const
{
    QString payment;
    if (dueDate)
        payment += QStringLiteral("<TerminPlatnosci><Termin>%1</Termin></TerminPlatnosci>").arg(*dueDate);
    // Put in front of the due date, while the payment form goes after it. With no due date,
    // payment date or form the block stays empty and no Platnosc element is written.
    if (!paidOn.isEmpty())
        payment = QStringLiteral("<Zaplacono>1</Zaplacono><DataZaplaty>%1</DataZaplaty>").arg(paidOn) + payment;
    if (!paymentForm.isEmpty())
        payment += QStringLiteral("<FormaPlatnosci>%1</FormaPlatnosci>").arg(paymentForm);
    // The first arg call fills %1 to %9, the second %10 and %11. %8 appears twice, so the net
    // total and the line's value stay equal. Nothing is calculated: the fixed 20 kg at 50.00
    // matches only the default net of 1000.00.
    QString xml =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<Faktura xmlns=\"http://crd.gov.pl/wzor/2025/06/25/13775/\">\n"
                       "<Naglowek><KodFormularza kodSystemowy=\"FA (3)\" wersjaSchemy=\"1-0E\">FA</KodFormularza>"
                       "<WariantFormularza>3</WariantFormularza><DataWytworzeniaFa>2025-09-10T09:30:00Z"
                       "</DataWytworzeniaFa><SystemInfo>Tinctoria</SystemInfo></Naglowek>\n"
                       "<Podmiot1><DaneIdentyfikacyjne><NIP>%1</NIP><Nazwa>%2</Nazwa></DaneIdentyfikacyjne>"
                       "<Adres><KodKraju>PL</KodKraju><AdresL1>ul. Piotrkowska 10, 90-001 Łódź</AdresL1></Adres>"
                       "</Podmiot1>\n"
                       "<Podmiot2><DaneIdentyfikacyjne><NIP>%3</NIP><Nazwa>%4</Nazwa></DaneIdentyfikacyjne>"
                       "<Adres><KodKraju>PL</KodKraju><AdresL1>ul. Grunwaldzka 7, 60-783 Poznań</AdresL1></Adres>"
                       "<JST>2</JST><GV>2</GV></Podmiot2>\n"
                       "<Fa><KodWaluty>%5</KodWaluty><P_1>%6</P_1><P_2>%7</P_2><P_13_1>%8</P_13_1>"
                       "<P_14_1>%9</P_14_1><P_15>%10</P_15>"
                       "<Adnotacje><P_16>2</P_16><P_17>2</P_17><P_18>2</P_18><P_18A>2</P_18A>"
                       "<Zwolnienie><P_19N>1</P_19N></Zwolnienie><NoweSrodkiTransportu><P_22N>1</P_22N>"
                       "</NoweSrodkiTransportu><P_23>2</P_23><PMarzy><P_PMarzyN>1</P_PMarzyN></PMarzy></Adnotacje>"
                       "<RodzajFaktury>VAT</RodzajFaktury>"
                       "<FaWiersz><NrWierszaFa>1</NrWierszaFa><P_7>Farba proszkowa RAL 9005</P_7><P_8A>kg</P_8A>"
                       "<P_8B>20</P_8B><P_9A>50.00</P_9A><P_11>%8</P_11><P_12>23</P_12></FaWiersz>"
                       "%11</Fa>\n"
                       "</Faktura>\n")
            .arg(escaped(sellerNip), escaped(sellerName), escaped(buyerNip), escaped(buyerName), escaped(currency),
                 escaped(issueDate), escaped(number), escaped(net), escaped(vat))
            .arg(escaped(gross), payment.isEmpty()
                                     ? QString()
                                     : QStringLiteral("<Platnosc>") + payment + QStringLiteral("</Platnosc>"));
    if (!prefix.isEmpty()) {
        // With "fa", <NIP> becomes <fa:NIP> and </NIP> becomes </fa:NIP>. The XML declaration is
        // left alone, since "?" cannot start a name here.
        static const QRegularExpression openTag(QStringLiteral("<(/?)([A-Za-z_][A-Za-z0-9_]*)([ >])"));
        xml.replace(openTag, QStringLiteral("<\\1") + prefix + QStringLiteral(":\\2\\3"));
        // Binds the prefix to the namespace; without it the renamed elements would use an
        // undeclared prefix.
        xml.replace(QStringLiteral("xmlns="), QStringLiteral("xmlns:") + prefix + QLatin1Char('='));
    }
    return xml;
}

} // namespace tinctoria::test
