#include "KsefDocumentArchive.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <map>

namespace tinctoria::localbackend {

namespace {

constexpr int deepestElement = 64;

struct FaFields {
    QString issueDate;
    QString invoiceNumber;
    QString currency;
    QString gross;
    QString sellerName;
    QString sellerNip;
    QString buyerNip;
    // Cents of the P_13_* (net) and P_14_* (VAT) sums; the W variants restate VAT in PLN and are left out.
    qint64 netCents = 0;
    qint64 vatCents = 0;
};

QString localName(QStringView qualified)
{
    const qsizetype colon = qualified.indexOf(u':');
    return (colon > 0 ? qualified.mid(colon + 1) : qualified).toString();
}

std::optional<qint64> centsOf(const QString& text)
{
    static const QRegularExpression decimal(QStringLiteral("^(-?)(\\d{1,14})(?:\\.(\\d{1,2}))?$"));
    const QRegularExpressionMatch match = decimal.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const qint64 units = match.captured(2).toLongLong();
    const qint64 cents = match.captured(3).leftJustified(2, u'0').toLongLong();
    const qint64 value = units * 100 + cents;
    return match.captured(1).isEmpty() ? value : -value;
}

QString centsText(qint64 cents)
{
    const qint64 magnitude = cents < 0 ? -cents : cents;
    return (cents < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100) + u'.'
           + QString::number(magnitude % 100).rightJustified(2, u'0');
}

std::optional<FaFields> readFields(const QByteArray& xml)
{
    if (xml.size() > KsefDocumentArchive::maxXmlBytes)
        return std::nullopt;
    const QByteArray lower = xml.toLower();
    if (lower.contains("<!doctype") || lower.contains("<!entity"))
        return std::nullopt;
    QXmlStreamReader reader(xml);
    reader.setNamespaceProcessing(false);
    QStringList path;
    QString text;
    FaFields fields;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (path.size() >= deepestElement)
                return std::nullopt;
            path.append(localName(reader.qualifiedName()));
            text.clear();
            break;
        case QXmlStreamReader::Characters:
            text += reader.text();
            break;
        case QXmlStreamReader::EndElement: {
            const QString joined = path.join(u'/');
            const QString value = text.trimmed();
            if (joined == u"Faktura/Fa/P_1")
                fields.issueDate = value;
            else if (joined == u"Faktura/Fa/P_2")
                fields.invoiceNumber = value;
            else if (joined == u"Faktura/Fa/KodWaluty")
                fields.currency = value;
            else if (joined == u"Faktura/Fa/P_15")
                fields.gross = value;
            else if (joined == u"Faktura/Podmiot1/DaneIdentyfikacyjne/Nazwa")
                fields.sellerName = value;
            else if (joined == u"Faktura/Podmiot1/DaneIdentyfikacyjne/NIP")
                fields.sellerNip = value;
            else if (joined == u"Faktura/Podmiot2/DaneIdentyfikacyjne/NIP")
                fields.buyerNip = value;
            else if (path.size() == 3 && path.at(1) == u"Fa" && !path.back().endsWith(u'W')) {
                const QString& name = path.back();
                if (name.startsWith(u"P_13_"))
                    fields.netCents += centsOf(value).value_or(0);
                else if (name.startsWith(u"P_14_"))
                    fields.vatCents += centsOf(value).value_or(0);
            }
            path.removeLast();
            text.clear();
            break;
        }
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            return std::nullopt;
        default:
            break;
        }
    }
    if (reader.hasError() || fields.invoiceNumber.isEmpty() || fields.sellerName.isEmpty()
        || fields.buyerNip.isEmpty() || !centsOf(fields.gross)
        || !QDate::fromString(fields.issueDate, Qt::ISODate).isValid())
        return std::nullopt;
    return fields;
}

// "<seller NIP>-<yyyyMMdd>-<12 hex>-<2 hex>", as KSeF numbers its documents; the last two digits check the rest.
QString newKsefNumber(const QString& sellerNip, const QDate& day)
{
    static const QRegularExpression tenDigits(QStringLiteral("^\\d{10}$"));
    const QString nip = tenDigits.match(sellerNip).hasMatch() ? sellerNip : QStringLiteral("0000000000");
    const quint64 random = QRandomGenerator::system()->generate64() & 0xFFFFFFFFFFFFULL;
    const QString body = nip + u'-' + day.toString(QStringLiteral("yyyyMMdd")) + u'-'
                         + QStringLiteral("%1").arg(random, 12, 16, QLatin1Char('0')).toUpper();
    const quint16 check = qChecksum(body.toLatin1()) & 0xFF;
    return body + u'-' + QStringLiteral("%1").arg(check, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QString KsefDocumentArchive::rowColumns()
{
    return QStringLiteral("ksef_number, invoice_number, to_char(issue_date, 'YYYY-MM-DD'), seller_name, seller_nip, "
                          "net_amount, vat_amount, gross_amount, currency");
}

nlohmann::ordered_json KsefDocumentArchive::rowOf(const QSqlQuery& query)
{
    const auto text = [&query](int column) { return query.value(column).toString().toStdString(); };
    return {{"ksefNumber", text(0)}, {"invoiceNumber", text(1)}, {"issueDate", text(2)}, {"seller", text(3)},
            {"sellerNip", text(4)},  {"netAmount", text(5)},     {"vatAmount", text(6)}, {"grossAmount", text(7)},
            {"currency", text(8)}};
}

std::optional<nlohmann::ordered_json> KsefDocumentArchive::file(Database& database, const QByteArray& xml,
                                                               const Filed& filed)
{
    const std::optional<FaFields> fields = readFields(xml);
    if (!fields)
        return std::nullopt;
    const QDateTime storedAt = filed.permanentStorageAt.value_or(QDateTime::currentDateTimeUtc()).toUTC();
    const QString number = newKsefNumber(fields->sellerNip, storedAt.date());
    QSqlQuery& inserted = database.exec(
        QStringLiteral("insert into ksef.documents (ksef_number, seller_company_id, invoice_id, seller_nip, buyer_nip, "
                       "invoice_number, issue_date, seller_name, net_amount, vat_amount, gross_amount, currency, xml, "
                       "permanent_storage_at) values (?, nullif(?, '')::uuid, nullif(?, ''), ?, ?, ?, ?::date, ?, ?, ?, "
                       "?, ?, ?, ?::timestamptz) returning ")
            + rowColumns(),
        {number, filed.sellerCompanyId, filed.invoiceId, fields->sellerNip, fields->buyerNip, fields->invoiceNumber,
         fields->issueDate, fields->sellerName, centsText(fields->netCents), centsText(fields->vatCents),
         centsText(*centsOf(fields->gross)), fields->currency, QString::fromUtf8(xml),
         storedAt.toString(Qt::ISODateWithMs)});
    if (!inserted.next())
        return std::nullopt;
    return rowOf(inserted);
}

QString KsefDocumentArchive::companyNip(Database& database, const QString& companyId)
{
    return database
        .scalar(QStringLiteral("select ksef.company_nip(?::uuid)"), {companyId})
        .value_or(QString());
}

} // namespace tinctoria::localbackend
