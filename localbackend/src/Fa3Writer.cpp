/*
 * Turns an issued sales document, held as JSON, into the FA(3) XML of an e-invoice. writeFa3()
 * checks that the document is an object and hands it to Fa3Document, whose write() settles the
 * kind, currency and lines first, because the section methods read them. The sections then write
 * straight into one XML stream, so the order of the calls is the order of the elements. Input that
 * cannot be stated ends in a KsefDocumentRefusal with a Polish message; the exception leaves the
 * half-written XML behind with the object, so callers get a whole document or none.
 */
#include "Fa3Writer.h"

#include "KsefInvoiceAmounts.h"

#include <QDate>
#include <QList>
#include <QRegularExpression>
#include <QXmlStreamWriter>

#include <map>

namespace tinctoria::localbackend {

namespace {

using Json = nlohmann::ordered_json;

// The schema's longest texts: names and addresses, everything else.
constexpr qsizetype longText = 512;
constexpr qsizetype shortText = 256;

// Gives an empty string for a missing key, a value of another type, or a `map` that is no object,
// so callers have one case to test: isEmpty(). A number stored where text is expected therefore
// counts as absent.
QString text(const Json& map, const char* key)
{
    if (!map.is_object())
        return {};
    const auto it = map.find(key);
    return it != map.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// Text the schema takes as a token: runs of white space become one blank, none at either end.
QString token(const QString& value) { return value.simplified(); }

// The limit applies after white space is collapsed, so padding never causes a refusal. Length is
// counted in UTF-16 units, as QString does: a character outside the basic plane counts as two.
QString checkedToken(const QString& value, qsizetype limit, const QString& refusal)
{
    const QString out = token(value);
    if (out.size() > limit)
        throw KsefDocumentRefusal(refusal);
    return out;
}

// Both tests are needed: the pattern fixes the ten-character form, and QDate rejects days that do
// not exist, such as "2025-02-30". Because of the fixed form, payment() can compare dates as plain
// strings.
bool isDate(const QString& value)
{
    static const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    return pattern.match(value).hasMatch() && QDate::fromString(value, Qt::ISODate).isValid();
}

// Minor units as the schema writes amounts: "-12.34".
QString amount(qint64 minorUnits)
{
    const bool negative = minorUnits < 0;
    // Subtracting in unsigned arithmetic also works for the lowest qint64, whose negation would
    // overflow. The sign is written apart from the digits because -5 / 100 is 0 and would lose it:
    // -5 gives "-0.05".
    const quint64 magnitude = negative ? quint64(0) - quint64(minorUnits) : quint64(minorUnits);
    return (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100) + QLatin1Char('.')
           + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

// A fixed-point value with `digits` decimals, without trailing zeros: 1500 thousandths give "1.5".
QString decimal(qint64 value, int digits)
{
    qint64 scale = 1;
    for (int i = 0; i < digits; ++i)
        scale *= 10;
    const bool negative = value < 0;
    const quint64 magnitude = negative ? quint64(0) - quint64(value) : quint64(value);
    QString out = (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude / quint64(scale));
    // Padding to `digits` places keeps the zeros after the point: 1050 thousandths leave the
    // remainder 50, padded to "050" and then trimmed to "05", which gives "1.05". For 2000 the
    // whole fraction is trimmed away and "2" is left without a point.
    QString fraction = QStringLiteral("%1").arg(magnitude % quint64(scale), digits, 10, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (!fraction.isEmpty())
        out += QLatin1Char('.') + fraction;
    return out;
}

// Accepts JSON integers only: 1.0 or "1" gives the fallback, just as a missing key does. The
// callers here pass no fallback, so they get 0, which sums() relies on to notice a missing
// exchange rate.
qint64 wholeNumber(const Json& map, const char* key, qint64 fallback = 0)
{
    if (!map.is_object())
        return fallback;
    const auto it = map.find(key);
    return it != map.end() && it->is_number_integer() ? it->get<qint64>() : fallback;
}

// P_12 spells two rates differently from the stored codes; the other codes pass through unchanged.
QString rateField(const QString& code)
{
    if (code == u"0")
        return QStringLiteral("0 KR");
    if (code == u"np")
        return QStringLiteral("np I");
    return code;
}

// The sums of one VAT rate and the fields they go in; rates in the schema's order.
struct RateSums {
    qint64 net = 0;
    qint64 vat = 0;
};

// Maps a stored rate code to the names of its sum fields. The names are plain literals, and a null
// `vat` goes with a null `vatPln`, so `vat` has to be tested before either is written.
struct RateFields {
    const char* code;
    const char* net;
    const char* vat;    // none: the rate carries no VAT field
    const char* vatPln; // the VAT in PLN of a document in a foreign currency
};

// sums() walks this table from top to bottom, so its order is the order of the elements in the
// XML. A rate added here must also be added to the list of known codes at the end of sums(), or
// its documents are refused.
constexpr RateFields rateFields[] = {
    {"23", "P_13_1", "P_14_1", "P_14_1W"}, {"8", "P_13_2", "P_14_2", "P_14_2W"}, {"5", "P_13_3", "P_14_3", "P_14_3W"},
    {"0", "P_13_6_1", nullptr, nullptr},   {"zw", "P_13_7", nullptr, nullptr},   {"np", "P_13_8", nullptr, nullptr},
};

// A correction takes its kind from the document it corrects; when settlement.originalKind is
// neither "advance" nor "final", or is missing, it is a plain KOR. The three correction kinds
// share the prefix "KOR", which body() and lines() test for. Any kind not listed is refused, not
// just a proforma.
QString invoiceKind(const Json& invoice)
{
    const QString kind = text(invoice, "kind");
    if (kind == u"invoice")
        return QStringLiteral("VAT");
    if (kind == u"advance")
        return QStringLiteral("ZAL");
    if (kind == u"final")
        return QStringLiteral("ROZ");
    if (kind == u"correction") {
        const QString original = text(invoice.value("settlement", Json::object()), "originalKind");
        if (original == u"advance")
            return QStringLiteral("KOR_ZAL");
        if (original == u"final")
            return QStringLiteral("KOR_ROZ");
        return QStringLiteral("KOR");
    }
    throw KsefDocumentRefusal(QStringLiteral("Proforma nie jest wysyłana do KSeF."));
}

// A missing key or a value that is no array gives an empty list, but an entry that is no object
// refuses the whole document: skipping it would quietly change the totals.
QList<Json> linesOf(const Json& invoice, const char* key)
{
    QList<Json> out;
    const auto it = invoice.find(key);
    if (it != invoice.end() && it->is_array()) {
        for (const Json& line : *it) {
            if (!line.is_object())
                throw KsefDocumentRefusal(QStringLiteral("Dokument ma nieczytelną pozycję."));
            out.append(line);
        }
    }
    return out;
}

// Turns the std::invalid_argument of the reckoning into a refusal, so an unreadable line reaches
// the caller the same way as other faults of the document.
KsefLineAmounts amountsOf(const Json& line)
{
    try {
        return ksefLineAmounts(line);
    } catch (const std::invalid_argument&) {
        throw KsefDocumentRefusal(QStringLiteral("Dokument ma nieczytelną pozycję."));
    }
}

// One object writes one document. It borrows the source, which must outlive it, and write() is to
// be called once, since the output goes on accumulating in m_xml.
class Fa3Document {
public:
    explicit Fa3Document(const Fa3Source& source)
        : m_source(source)
        , m_invoice(source.invoice)
        , m_writer(&m_xml)
    {
    }

    QByteArray write()
    {
        // Comes first, so that a draft is refused for being a draft and not for a number or date
        // it does not have yet.
        if (text(m_invoice, "state") != u"issued")
            throw KsefDocumentRefusal(QStringLiteral("Do KSeF trafiają tylko wystawione dokumenty."));
        m_kind = invoiceKind(m_invoice);
        m_currency = text(m_invoice.value("extras", Json::object()), "currency");
        // A document that names no currency is in PLN, and then needs no exchange rate.
        if (m_currency.isEmpty())
            m_currency = QStringLiteral("PLN");
        m_lines = linesOf(m_invoice, "lines");
        m_writer.writeStartDocument();
        m_writer.writeStartElement(QStringLiteral("Faktura"));
        m_writer.writeDefaultNamespace(QString::fromLatin1(fa3Namespace));
        header();
        seller();
        buyer();
        body();
        m_writer.writeEndElement();
        m_writer.writeEndDocument();
        return m_xml;
    }

private:
    void element(const char* name, const QString& value) { m_writer.writeTextElement(QLatin1String(name), value); }
    void start(const char* name) { m_writer.writeStartElement(QLatin1String(name)); }
    void end() { m_writer.writeEndElement(); }

    void header()
    {
        start("Naglowek");
        m_writer.writeStartElement(QStringLiteral("KodFormularza"));
        // Attributes have to be written before the text, because writing characters closes the
        // start tag.
        m_writer.writeAttribute(QStringLiteral("kodSystemowy"), QStringLiteral("FA (3)"));
        m_writer.writeAttribute(QStringLiteral("wersjaSchemy"), QStringLiteral("1-0E"));
        m_writer.writeCharacters(QStringLiteral("FA"));
        end();
        element("WariantFormularza", QStringLiteral("3"));
        // The "Z" in the format is a literal, so the conversion to UTC must come first: 14:30 at
        // UTC+2 is written as 12:30:00Z.
        element("DataWytworzeniaFa", m_source.createdAt.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")));
        element("SystemInfo", QStringLiteral("Tinctoria"));
        end();
    }

    void address(const QString& value)
    {
        start("Adres");
        element("KodKraju", QStringLiteral("PL"));
        element("AdresL1", value);
        end();
    }

    // Name, address and a valid NIP are all required here, unlike for the buyer, and all are
    // checked before Podmiot1 is opened.
    void seller()
    {
        const Json party = m_invoice.value("seller", Json::object());
        const QString nip = tenDigitNip(text(party, "nip"));
        if (nip.isEmpty())
            throw KsefDocumentRefusal(QStringLiteral("Uzupełnij dziesięciocyfrowy NIP sprzedawcy."));
        const QString tooLong = QStringLiteral("Nazwa lub adres strony przekracza 512 znaków.");
        const QString name = checkedToken(text(party, "name"), longText, tooLong);
        const QString where = checkedToken(text(party, "address"), longText, tooLong);
        if (name.isEmpty() || where.isEmpty())
            throw KsefDocumentRefusal(QStringLiteral("Uzupełnij nazwę i adres sprzedawcy."));
        start("Podmiot1");
        start("DaneIdentyfikacyjne");
        element("NIP", nip);
        element("Nazwa", name);
        end();
        address(where);
        end();
    }

    void buyer()
    {
        const Json party = m_invoice.value("buyer", Json::object());
        const QString typedNip = token(text(party, "nip"));
        const QString nip = tenDigitNip(typedNip);
        // An empty NIP is allowed, a mistyped one is not: "526-025-09-9" has nine digits, so
        // tenDigitNip() gives nothing while the typed text is not empty. Without this test such a
        // buyer would be written as having no tax number.
        if (!typedNip.isEmpty() && nip.isEmpty())
            throw KsefDocumentRefusal(QStringLiteral(
                "Sprawdź NIP nabywcy. KSeF przyjmuje dziesięciocyfrowy NIP albo fakturę bez NIP-u nabywcy."));
        const QString tooLong = QStringLiteral("Nazwa lub adres strony przekracza 512 znaków.");
        const QString name = checkedToken(text(party, "name"), longText, tooLong);
        const QString where = checkedToken(text(party, "address"), longText, tooLong);
        start("Podmiot2");
        start("DaneIdentyfikacyjne");
        // A buyer without a Polish tax number (a private person) is named without one.
        if (nip.isEmpty())
            element("BrakID", QStringLiteral("1"));
        else
            element("NIP", nip);
        // The buyer's name and address are optional; an absent one leaves its element out instead
        // of writing it empty.
        if (!name.isEmpty())
            element("Nazwa", name);
        end();
        if (!where.isEmpty())
            address(where);
        element("JST", QStringLiteral("2"));
        element("GV", QStringLiteral("2"));
        end();
    }

    // The calls follow the element order of the Fa section, so moving one moves its elements in
    // the XML. sums() must stay ahead of lines(), which writes the exchange rate without checking
    // it again.
    void body()
    {
        start("Fa");
        element("KodWaluty", m_currency);
        const QString issueDate = text(m_invoice, "issueDate");
        const QString number = checkedToken(text(m_invoice, "number"), shortText,
                                            QStringLiteral("Numer dokumentu przekracza 256 znaków."));
        if (!isDate(issueDate) || number.isEmpty())
            throw KsefDocumentRefusal(QStringLiteral("Dokument nie ma numeru lub daty wystawienia."));
        element("P_1", issueDate);
        element("P_2", number);
        const QString saleDate = text(m_invoice, "saleDate");
        // The sale date is optional: a missing or malformed one is left out, whereas the issue
        // date above is required.
        if (isDate(saleDate))
            element("P_6", saleDate);
        sums();
        annotations();
        element("RodzajFaktury", m_kind);
        if (m_kind.startsWith(u"KOR"))
            correctedDocument();
        if (m_kind == u"ROZ")
            settledAdvances();
        lines();
        payment();
        end();
    }

    // Adds up the lines per rate, then writes the totals in the table's order and not in the
    // map's. Amounts stay in minor units until amount() formats them, so no fraction is lost in
    // adding.
    void sums()
    {
        std::map<QString, RateSums> byRate;
        qint64 gross = 0;
        for (const Json& line : std::as_const(m_lines)) {
            const KsefLineAmounts amounts = amountsOf(line);
            // A rate seen for the first time starts at zero. A rate whose lines cancel out keeps
            // its entry and is written as "0.00".
            RateSums& sums = byRate[text(line, "vat")];
            sums.net += amounts.net;
            sums.vat += amounts.vat;
            gross += amounts.gross();
        }
        const bool foreign = m_currency != u"PLN";
        // Millionths of a PLN per unit of the document's currency, so 4250000 means 4.25.
        // wholeNumber() gives 0 for a missing rate, which the test below refuses for a foreign
        // currency.
        const qint64 rate = wholeNumber(m_invoice.value("extras", Json::object()), "fxRateMicros");
        if (foreign && rate <= 0)
            throw KsefDocumentRefusal(QStringLiteral("Dokument w walucie obcej nie ma kursu NBP."));
        for (const RateFields& fields : rateFields) {
            const auto it = byRate.find(QString::fromLatin1(fields.code));
            if (it == byRate.end())
                continue;
            element(fields.net, amount(it->second.net));
            // These rates have no VAT field; going on would pass a null name to element().
            if (!fields.vat)
                continue;
            element(fields.vat, amount(it->second.vat));
            // VAT in a foreign currency is stated in PLN as well, at the document's NBP rate.
            if (foreign)
                element(fields.vatPln, amount(ksefMulDivRounded(it->second.vat, rate, 1'000'000)));
        }
        // A code outside the table was skipped by the loop above yet is part of `gross`, so P_15
        // would not match the sums per rate. The document is refused instead.
        for (const auto& [code, sums] : byRate) {
            if (code != u"23" && code != u"8" && code != u"5" && code != u"0" && code != u"zw" && code != u"np")
                throw KsefDocumentRefusal(QStringLiteral("Dokument ma nieznaną stawkę VAT."));
        }
        element("P_15", amount(gross));
    }

    void annotations()
    {
        const Json extras = m_invoice.value("extras", Json::object());
        start("Adnotacje");
        element("P_16", QStringLiteral("2"));
        element("P_17", QStringLiteral("2"));
        element("P_18", QStringLiteral("2"));
        const auto mpp = extras.find("mpp");
        // Split payment is stated only for a JSON true; a missing value, a number or the text
        // "true" counts as no.
        element("P_18A", mpp != extras.end() && mpp->is_boolean() && mpp->get<bool>() ? QStringLiteral("1")
                                                                                      : QStringLiteral("2"));
        start("Zwolnienie");
        bool exempt = false;
        for (const Json& line : std::as_const(m_lines))
            exempt = exempt || text(line, "vat") == u"zw";
        // One exempt line is enough to require the basis of the exemption. Without such a line
        // P_19N is written, and a basis the document may hold is ignored.
        if (exempt) {
            const QString basis = checkedToken(text(m_invoice, "exemption"), shortText,
                                               QStringLiteral("Podstawa zwolnienia z VAT przekracza 256 znaków."));
            if (basis.isEmpty())
                throw KsefDocumentRefusal(QStringLiteral("Uzupełnij podstawę zwolnienia z VAT."));
            const QString type = text(extras, "exemptionBasisType");
            element("P_19", QStringLiteral("1"));
            // A missing or unknown basis type falls to P_19A.
            element(type == u"B" ? "P_19B" : type == u"C" ? "P_19C" : "P_19A", basis);
        } else {
            element("P_19N", QStringLiteral("1"));
        }
        end();
        start("NoweSrodkiTransportu");
        element("P_22N", QStringLiteral("1"));
        end();
        element("P_23", QStringLiteral("2"));
        start("PMarzy");
        element("P_PMarzyN", QStringLiteral("1"));
        end();
        end();
    }

    void correctedDocument()
    {
        const QString reason = checkedToken(text(m_invoice, "reason"), shortText,
                                            QStringLiteral("Przyczyna korekty przekracza 256 znaków."));
        const QString number = checkedToken(text(m_invoice, "originalNumber"), shortText,
                                            QStringLiteral("Numer dokumentu przekracza 256 znaków."));
        const QString date = text(m_invoice, "originalIssueDate");
        if (number.isEmpty() || !isDate(date))
            throw KsefDocumentRefusal(QStringLiteral("Korekta nie wskazuje numeru i daty korygowanej faktury."));
        if (!reason.isEmpty())
            element("PrzyczynaKorekty", reason);
        start("DaneFaKorygowanej");
        element("DataWystFaKorygowanej", date);
        element("NrFaKorygowanej", number);
        // The KSeF number is looked up by the id of the corrected document, not by its printed
        // number. When it is not in the map, NrKSeFN takes the place of the pair of elements.
        const auto known = m_source.ksefNumbers.find(text(m_invoice, "originalId"));
        if (known != m_source.ksefNumbers.end()) {
            element("NrKSeF", QStringLiteral("1"));
            element("NrKSeFFaKorygowanej", known->second);
        } else {
            element("NrKSeFN", QStringLiteral("1"));
        }
        end();
    }

    // Writes one FakturaZaliczkowa per settled advance invoice, named by its KSeF number if that
    // is known and by its own number otherwise. References of another kind are passed over, and a
    // final invoice without a list of references gets none of these elements.
    void settledAdvances()
    {
        const Json settlement = m_invoice.value("settlement", Json::object());
        const auto references = settlement.find("references");
        if (references == settlement.end() || !references->is_array())
            return;
        for (const Json& reference : *references) {
            if (text(reference, "kind") != u"advance")
                continue;
            start("FakturaZaliczkowa");
            const auto known = m_source.ksefNumbers.find(text(reference, "id"));
            if (known != m_source.ksefNumbers.end()) {
                element("NrKSeFFaZaliczkowej", known->second);
            } else {
                element("NrKSeFZN", QStringLiteral("1"));
                element("NrFaZaliczkowej", checkedToken(text(reference, "number"), shortText,
                                                        QStringLiteral("Numer dokumentu przekracza 256 znaków.")));
            }
            end();
        }
    }

    void lines()
    {
        // A correction states the lines before it (marked) and after it; other documents their own lines.
        QList<std::pair<Json, bool>> rows;
        const QList<Json> before = linesOf(m_invoice, "originalLines");
        const QList<Json> after = linesOf(m_invoice, "replacementLines");
        // A correction that holds neither list falls back to its own lines. Where the lists are
        // used, P_15 and the sums per rate still come from "lines", not from these rows.
        if (m_kind.startsWith(u"KOR") && !(before.isEmpty() && after.isEmpty())) {
            for (const Json& line : before)
                rows.append({line, true});
            for (const Json& line : after)
                rows.append({line, false});
        } else {
            for (const Json& line : std::as_const(m_lines))
                rows.append({line, false});
        }
        const qint64 rate = wholeNumber(m_invoice.value("extras", Json::object()), "fxRateMicros");
        int index = 0;
        for (const auto& [line, stateBefore] : std::as_const(rows)) {
            const KsefLineAmounts amounts = amountsOf(line);
            const bool gross = text(line, "priceMode") == u"gross";
            start("FaWiersz");
            // Numbering runs on across both lists: two lines before and two after a correction are
            // numbered 1 to 4.
            element("NrWierszaFa", QString::number(++index));
            const QString name =
                checkedToken(text(line, "name"), longText, QStringLiteral("Nazwa pozycji przekracza 512 znaków."));
            if (!name.isEmpty())
                element("P_7", name);
            const QString unit =
                checkedToken(text(line, "unit"), shortText, QStringLiteral("Jednostka przekracza 256 znaków."));
            if (!unit.isEmpty())
                element("P_8A", unit);
            // Quantities are stored in thousandths: 2500 is written as "2.5".
            element("P_8B", decimal(wholeNumber(line, "quantity"), 3));
            // The price mode picks the pair of fields: a line priced gross fills P_9B and P_11A,
            // any other P_9A and P_11. The two choices must agree, or a net price would stand
            // beside a gross value.
            element(gross ? "P_9B" : "P_9A", amount(wholeNumber(line, "price")));
            // P_10 is the amount taken off, not the price after it: a value of 10000 discounted to
            // 9000 gives "10.00". A line without a discount has no such field.
            if (amounts.discounted != amounts.value)
                element("P_10", amount(amounts.value - amounts.discounted));
            element(gross ? "P_11A" : "P_11", amount(gross ? amounts.gross() : amounts.net));
            element("P_12", rateField(text(line, "vat")));
            if (m_currency != u"PLN")
                element("KursWaluty", decimal(rate, 6));
            if (stateBefore)
                element("StanPrzed", QStringLiteral("1"));
            end();
        }
    }

    void payment()
    {
        start("Platnosc");
        qint64 gross = 0;
        for (const Json& line : std::as_const(m_lines))
            gross += amountsOf(line).gross();
        qint64 paid = 0;
        QString lastPayment;
        const auto payments = m_invoice.find("payments");
        if (payments != m_invoice.end() && payments->is_array()) {
            for (const Json& entry : *payments) {
                // A payment without a valid date still counts towards the sum; it just cannot
                // become the date of payment.
                paid += wholeNumber(entry, "amount");
                const QString date = text(entry, "date");
                if (isDate(date) && date > lastPayment)
                    lastPayment = date;
            }
        }
        // Paid means that the payments cover a positive total: 10000 and 2300 against 12300 do,
        // and the later date is stated. The first condition keeps a correction with a zero or
        // negative total from counting as paid. Part payments are not mentioned.
        if (gross > 0 && paid >= gross && !lastPayment.isEmpty()) {
            element("Zaplacono", QStringLiteral("1"));
            element("DataZaplaty", lastPayment);
        }
        const QString due = text(m_invoice, "dueDate");
        if (isDate(due)) {
            start("TerminPlatnosci");
            element("Termin", due);
            end();
        }
        // The methods are matched by their exact Polish names, capital letter included. Any other
        // text is written as a description, cut to 256 characters rather than refused.
        const QString method = token(text(m_invoice, "method"));
        if (method == u"Gotówka") {
            element("FormaPlatnosci", QStringLiteral("1"));
        } else if (method == u"Karta") {
            element("FormaPlatnosci", QStringLiteral("2"));
        } else if (method == u"Przelew") {
            element("FormaPlatnosci", QStringLiteral("6"));
        } else if (!method.isEmpty()) {
            element("PlatnoscInna", QStringLiteral("1"));
            element("OpisPlatnosci", method.left(shortText));
        }
        const QString account = text(m_invoice, "account").remove(QRegularExpression(QStringLiteral("\\s")));
        // The length is judged without white space, so an account typed in groups of four passes.
        // One outside 10 to 34 characters is left out and the document still goes through.
        if (account.size() >= 10 && account.size() <= 34) {
            start("RachunekBankowy");
            element("NrRB", account);
            end();
        }
        end();
    }

    const Fa3Source& m_source;
    const Json& m_invoice;
    // Must stay declared before m_writer, which is given its address on construction and is
    // destroyed first.
    QByteArray m_xml;
    QXmlStreamWriter m_writer;
    QString m_kind;
    QString m_currency;
    QList<Json> m_lines;
};

} // namespace

// Drops everything but ASCII digits before matching, so hyphens, blanks and a "PL" prefix do no
// harm. The pattern itself demands ten digits: one, then two, then seven. "1001234567" is refused
// for the two zeros after the first digit.
QString tenDigitNip(const QString& typed)
{
    QString digits;
    for (const QChar c : typed) {
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    }
    // The national system's form of a NIP: the tax office's code never starts with 0 nor has two zeros after it.
    static const QRegularExpression pattern(QStringLiteral("^[1-9]((\\d[1-9])|([1-9]\\d))\\d{7}$"));
    return pattern.match(digits).hasMatch() ? digits : QString();
}

QByteArray writeFa3(const Fa3Source& source)
{
    // Must come before the rest: value(), used throughout Fa3Document, throws the JSON library's
    // own type error on anything but an object.
    if (!source.invoice.is_object())
        throw KsefDocumentRefusal(QStringLiteral("Nieprawidłowy dokument."));
    Fa3Document document(source);
    return document.write();
}

} // namespace tinctoria::localbackend
