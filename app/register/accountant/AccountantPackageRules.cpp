#include "register/accountant/AccountantPackageRules.h"

#include "base/Errors.h"
#include "base/Formatting.h"
#include "base/Utf8Text.h"
#include "base/XmlDeclarations.h"

#include <QUrl>
#include <QXmlStreamReader>

namespace tinctoria {

namespace {

bool inPeriod(const QString& day, const DateRange& period)
{
    return day >= formatDateIso(period.start) && day <= formatDateIso(period.end);
}

QString wrongRootText(KsefFileKind kind)
{
    switch (kind) {
    case KsefFileKind::Receipt:
        return QStringLiteral("Usługa nie zwróciła prawidłowego UPO.");
    case KsefFileKind::FiledXml:
        return QStringLiteral("Nieprawidłowy archiwalny XML.");
    }
    return {};
}

// The local name of the document's first element: the part of its qualified name after the first ":", unless the
// name starts with it. The whole document must parse.
QString rootLocalName(const QString& text)
{
    QXmlStreamReader reader(text);
    reader.setNamespaceProcessing(false);
    std::optional<QString> root;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && !root) {
            const QString qualified = reader.qualifiedName().toString();
            const qsizetype colon = qualified.indexOf(QLatin1Char(':'));
            root = colon > 0 ? qualified.mid(colon + 1) : qualified;
        }
    }
    if (!root)
        throw FormatError(QStringLiteral("Empty XML document"));
    if (reader.hasError())
        throw FormatError(QStringLiteral("XML nie daje się odczytać: ") + reader.errorString());
    return *root;
}

} // namespace

QList<Invoice> salesDocumentsOfPeriod(const QList<Invoice>& documents, const DateRange& period)
{
    QList<Invoice> out;
    for (const Invoice& document : documents) {
        if (document.state == u"issued" && document.kind != u"proforma" && inPeriod(document.issueDate, period))
            out.append(document);
    }
    return out;
}

QList<PurchaseInvoiceMeta> purchasesOfPeriod(const QList<PurchaseInvoiceMeta>& rows, const DateRange& period)
{
    QList<PurchaseInvoiceMeta> out;
    for (const PurchaseInvoiceMeta& row : rows) {
        if (inPeriod(row.issueDate(), period))
            out.append(row);
    }
    return out;
}

QString salesPreviewLine(const Invoice& document)
{
    return QStringLiteral("Sprzedaż · ") + document.number + QStringLiteral(" · ")
           + formatMoney(document.grossTotal(), document.currency());
}

QString purchasePreviewLine(const PurchaseInvoiceMeta& row)
{
    return QStringLiteral("Zakup · ") + row.invoiceNumber() + QStringLiteral(" · ") + row.grossAmount()
           + QLatin1Char(' ') + row.currency();
}

KsefFileOutcome readKsefFile(KsefFileKind kind, const KsefFileAnswer& answer)
{
    if (answer.status != 200 || answer.body.size() >= maxKsefFileBytes) {
        switch (kind) {
        case KsefFileKind::Receipt:
            return {std::nullopt, QStringLiteral("UPO niedostępne (HTTP %1)").arg(answer.status)};
        case KsefFileKind::FiledXml:
            return {std::nullopt, QStringLiteral("brak zarchiwizowanego XML produkcyjnego KSeF")};
        }
    }
    const std::optional<QString> text = decodeUtf8Strictly(answer.body);
    if (!text)
        throw FormatError(QStringLiteral("XML nie jest zapisany w UTF-8."));
    // Type declarations and entities are refused before the parser sees them, so nothing is ever expanded.
    if (hasXmlDeclarations(*text))
        throw StateError(wrongRootText(kind));
    const QString root = rootLocalName(*text);
    switch (kind) {
    case KsefFileKind::Receipt:
        if (root != u"Potwierdzenie")
            throw StateError(wrongRootText(kind));
        return {answer.body, QStringLiteral("dołączono UPO produkcyjnego KSeF")};
    case KsefFileKind::FiledXml:
        if (root != u"Faktura")
            throw StateError(wrongRootText(kind));
        return {answer.body, QStringLiteral("dołączono archiwalny XML produkcyjnego KSeF")};
    }
    return {};
}

QString receiptStatusWithoutSession() { return QStringLiteral("brak pobranego UPO produkcyjnego KSeF"); }

QString filedXmlStatusWithoutSession() { return QStringLiteral("brak zarchiwizowanego XML produkcyjnego KSeF"); }

Json manifestDocument(const QString& pdfEntry, const QString& number, const QString& receiptStatus,
                      const QString& xmlStatus)
{
    return Json{{"file", json::utf8(pdfEntry)},
                {"number", json::utf8(number)},
                {"upo", json::utf8(receiptStatus)},
                {"xml", json::utf8(xmlStatus)}};
}

QByteArray manifestBytes(const QList<Json>& documents)
{
    Json list = Json::array();
    for (const Json& document : documents)
        list.push_back(document);
    return json::dump(Json{{"environment", "PROD"}, {"documents", std::move(list)}});
}

QByteArray readMeBytes()
{
    return QStringLiteral("Paczka z wybranego okresu. PDF i zestawienie nie potwierdzają produkcyjnego KSeF. "
                          "Dołączono dostępne oryginalne XML oraz UPO produkcyjnego KSeF. Nie generujemy zastępczego "
                          "XML w miejsce oryginalnego XML wysłanego do KSeF.")
        .toUtf8();
}

QString packageFileName(const DateRange& period, const Instant& now)
{
    return QStringLiteral("ksiegowosc_") + formatDateIso(period.start) + QLatin1Char('_') + formatDateIso(period.end)
           + QLatin1Char('_') + QString::number(now.microsSinceEpoch()) + QStringLiteral(".zip");
}

QString ksefFilePath(const QString& companyId, const QString& documentId, KsefFileKind kind)
{
    const auto segment = [](const QString& id) { return QString::fromLatin1(QUrl::toPercentEncoding(id)); };
    QString tail;
    switch (kind) {
    case KsefFileKind::Receipt:
        tail = QStringLiteral("/upo");
        break;
    case KsefFileKind::FiledXml:
        tail = QStringLiteral("/xml");
        break;
    }
    return QStringLiteral("/companies/") + segment(companyId) + QStringLiteral("/invoices/") + segment(documentId)
           + tail;
}

} // namespace tinctoria
