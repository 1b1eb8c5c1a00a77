/*
 * Shows the state of line stations from their latest readings and checks reading files before
 * import. stationTileText builds a tile from the station record and an optional reading, using
 * isLiveReading to tell a current gateway reading from an archived or imported one.
 * readLineReadingFile accepts a file only after its size, encoding, syntax and shape have passed,
 * in that order, and throws FormatError with a message for the user at the first failure.
 */
#include "production/centre/LineReadings.h"

#include "base/Errors.h"

#include <QStringDecoder>
#include <QStringList>

#include <cstdlib>

namespace tinctoria {

namespace {

QString readingLabel(const std::string& name)
{
    static const std::pair<const char*, const char*> labels[] = {
        {"counter", "Licznik sztuk"},
        {"temperature_c", "Temperatura (°C)"},
        {"energy_kwh", "Licznik energii (kWh)"},
        {"powder_kg", "Licznik proszku (kg)"},
        {"runtime_hours", "Licznik pracy (h)"},
        {"conveyor_m_min", "Prędkość transportu (m/min)"},
    };
    for (const auto& [key, label] : labels) {
        if (name == key)
            return QString::fromUtf8(label);
    }
    // A measurement without a label is still shown, under its raw name.
    return QString::fromStdString(name);
}

// "2025-03-14 09:05:00.000" in local time.
QString readingTime(const Instant& observed)
{
    return observed.toLocal().toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

} // namespace

QString lineStatusLabel(const QString& status)
{
    if (status == u"running")
        return QStringLiteral("Praca");
    if (status == u"stopped")
        return QStringLiteral("Postój");
    if (status == u"fault")
        return QStringLiteral("Błąd");
    if (status == u"changeover")
        return QStringLiteral("Zmiana koloru");
    if (status == u"unknown")
        return QStringLiteral("Stan nieznany");
    // An unlisted status gives an empty text, which the tile leaves out; the status "unknown" is
    // different and has a label of its own.
    return {};
}

QString lineReadingsText(const Json& readings)
{
    if (!readings.is_object())
        return {};
    QStringList parts;
    for (auto it = readings.begin(); it != readings.end(); ++it)
        parts.append(readingLabel(it.key()) + QStringLiteral(": ") + json::textForm(it.value()));
    return parts.join(QStringLiteral(" • "));
}

bool isLiveReading(const Json& reading, const Instant& now)
{
    // Only gateway readings can be live; an imported one is archival however recent its time is.
    if (json::textForm(json::valueOrNull(reading, "source")) != u"gateway")
        return false;
    const std::optional<Instant> observed =
        Instant::parseIso(json::textForm(json::valueOrNull(reading, "observed_at")));
    // Without a readable time the age cannot be judged, so the reading does not count as live.
    if (!observed)
        return false;
    // Whole seconds, rounded towards zero.
    const qint64 seconds = (now.microsSinceEpoch() - observed->microsSinceEpoch()) / 1'000'000;
    // The absolute value also accepts a gateway clock running slightly ahead. An age of 119.9 s is
    // cut to 119 and is live; 120 s is not.
    return std::llabs(seconds) < 120;
}

CentreCardText stationTileText(const ProductionRecord& station, const std::optional<Json>& reading, const Instant& now)
{
    QString body = station.text("manufacturer") + QLatin1Char(' ') + station.text("model") + QStringLiteral(" • ")
                   + station.text("controller") + QLatin1Char('\n');
    // No reading at all means the station was never heard from, which is worded differently from
    // an old reading.
    if (!reading) {
        body += QStringLiteral("Oczekuje na podłączenie");
    } else {
        body += isLiveReading(*reading, now)
                    ? QStringLiteral("Aktualny odczyt bramki")
                    : QStringLiteral("Odczyt archiwalny / import — brak potwierdzenia połączenia na żywo");
        QStringList facts;
        const QString status = lineStatusLabel(json::textForm(json::valueOrNull(*reading, "status")));
        // Missing facts are left out before joining, so no stray separators appear.
        if (!status.isEmpty())
            facts.append(status);
        if (const std::optional<Instant> observed =
                Instant::parseIso(json::textForm(json::valueOrNull(*reading, "observed_at"))))
            facts.append(readingTime(*observed));
        const bool imported = json::textForm(json::valueOrNull(*reading, "source")) == u"import";
        facts.append(QStringLiteral("źródło: ") + (imported ? QStringLiteral("Import") : QStringLiteral("Bramka")));
        body += QLatin1Char('\n') + facts.join(QStringLiteral(" • ")) + QLatin1Char('\n')
                + lineReadingsText(json::valueOrNull(*reading, "readings"));
    }
    return {station.text("name"), body};
}

// Works on its own copy of the answer. Its other fields are kept, "url" and "info" are
// overwritten, and an answer that is not an object is replaced by an empty one, so that the two
// can be set.
Json gatewayKeyForDisplay(Json answer, const QString& backendUrl)
{
    if (!answer.is_object())
        answer = Json::object();
    answer["url"] = json::utf8(backendUrl);
    answer["info"] = "Klucz jest widoczny tylko teraz. Generowanie następnego unieważni poprzedni. Wygaśnięcie po 90 "
                     "dniach.";
    return answer;
}

Json readLineReadingFile(const QByteArray& bytes)
{
    // Checked first, so an oversized file is neither decoded nor parsed.
    if (bytes.size() > lineReadingFileLimit)
        throw FormatError(QStringLiteral("Plik JSON musi mieć mniej niż 20 kB."));
    // Stateless makes a character cut off at the end of the file an error; otherwise the decoder
    // would keep its bytes and wait for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding happens when the result is converted to QString, so hasError means something only
    // after this line.
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw FormatError(QStringLiteral("Plik JSON musi być zapisany w UTF-8."));
    // Read with the application's limits (nesting depth, number range); what fails them is no reading either.
    const Json value = json::parseOrDiscarded(text.toUtf8());
    // Broken JSON arrives as a discarded value, which has to be ruled out before the value's type
    // is examined.
    if (value.is_discarded())
        throw FormatError(QStringLiteral("Plik nie zawiera poprawnego JSON."));
    if (!value.is_object())
        throw FormatError(QStringLiteral("Wymagany pojedynczy obiekt odczytu."));
    return value;
}

} // namespace tinctoria
