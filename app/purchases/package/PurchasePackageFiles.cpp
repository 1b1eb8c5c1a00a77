/*
 * Writes the texts of the two entries that describe the rest of the package: a JSON manifest and a
 * Polish read-me. Neither function touches the archive; they turn the store's environment and tax
 * number, the documents and the digests into bytes that the caller adds. The read-me names other
 * entries in its text, so those names have to agree with the ones the package builder uses.
 */
#include "purchases/package/PurchasePackageFiles.h"

#include "base/Json.h"
#include "purchases/PurchaseInvoiceStore.h"

#include <QStringList>

namespace tinctoria {

// The documents are expected to be free of repeats already: the count and the list of numbers are
// taken from them as they are, so a number given twice would be listed and counted twice.
QByteArray purchasePackageManifest(const PurchaseInvoiceStore& store, const QList<PurchaseInvoiceMeta>& documents,
                                   const QList<std::pair<QString, QString>>& digests, const Instant& createdAt)
{
    Json numbers = Json::array();
    for (const PurchaseInvoiceMeta& document : documents)
        numbers.push_back(json::value(document.ksefNumber()));
    json::MapBuilder sha256(std::size_t(digests.size()));
    // Entry names can serve as keys because CappedZipWriter refuses a name it has already added,
    // so no digest takes the place of another.
    for (const auto& [name, digest] : digests)
        sha256.add(json::utf8(name), json::value(digest));
    json::MapBuilder manifest(6);
    manifest.add("environment", json::value(store.environment()));
    manifest.add("buyerNip", json::value(store.nip()));
    // Converted to UTC first, so the text does not depend on the time zone of the computer.
    manifest.add("createdAt", json::value(createdAt.toUtc().toIso()));
    manifest.add("invoiceCount", Json(documents.size()));
    manifest.add("ksefNumbers", std::move(numbers));
    manifest.add("sha256", sha256.take());
    return json::dump(manifest.take(), 2);
}

QByteArray purchasePackageReadme(const QString& environment, int documentCount)
{
    // Each element is one line of the read-me, and an empty string gives a blank line.
    // Neighbouring literals without a comma join into a single line, as in the long paragraph on
    // own payments, so a comma added there would split it.
    const QStringList lines = {
        QStringLiteral("Tinctoria — paczka faktur otrzymanych KSeF ") + environment,
        QStringLiteral("Środowisko ") + environment + QStringLiteral(". XML stanowi źródło danych dokumentu."),
        QString(),
        QStringLiteral("Zakres: ") + QString::number(documentCount)
            + QStringLiteral(" pozycji wybranej, pobranej listy. Paczka nie potwierdza"),
        QStringLiteral("kompletności wszystkich zakupów lakierni ani wszystkich stron wyników KSeF."),
        QStringLiteral("XML: niezmienione bajty pobranych dokumentów."),
        QStringLiteral("PDF: pomocniczy podgląd przygotowany przez Tinctoria, nie dokument źródłowy."),
        QStringLiteral("Procedury szczególne i dodatkowe dane należy sprawdzić w pełnym XML."),
        QStringLiteral("CSV: pomocnicze zestawienie metadanych i własnych oznaczeń z chwili eksportu."),
        QStringLiteral("Kwoty w CSV pochodzą z metadanych, nie stanowią salda płatności. Niektóre pola"),
        QStringLiteral("mogą być tekstem, aby zapobiec wykonaniu formuł w programie arkuszowym."),
        QStringLiteral("platnosci-wlasne-") + environment
            + QStringLiteral(".csv: własny rejestr rozliczeń, nie potwierdzenie bankowe. Podsumowania są powtarzane "
                             "przy każdym wpisie — nie sumuj ich po wierszach. Wycofanie zachowuje historię; wpisy "
                             "oczekujące nie zmieniają salda."),
        QStringLiteral("manifest.json: lista dokumentów i sumy SHA-256 XML/PDF/CSV, bez podpisu cyfrowego."),
        QString(),
        QStringLiteral("Statusy i notatki nie potwierdzają płatności ani zaksięgowania. Paczka nie jest"),
        QStringLiteral("automatycznym importem do dowolnego programu księgowego. Sprawdź oryginały."),
        QStringLiteral("Paczka zawiera dane kontrahentów i notatki; nie jest zaszyfrowana. Przekazuj ją"),
        QStringLiteral("wyłącznie uprawnionej osobie. Tinctoria nie wysyła jej automatycznie."),
    };
    QString text;
    // The line feed is added after each line, the last one included, which a join would not do.
    for (const QString& line : lines)
        text += line + u'\n';
    return text.toUtf8();
}

} // namespace tinctoria
