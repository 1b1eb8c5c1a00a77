/*
 * Turns the chosen scenario and step into everything the demonstration shows in words and numbers:
 * badge, hour, tiles, footer, composition and chart captions. The step is a point in time, while
 * the badge and the footer speak of the half hour that ended there, so they use the segment before
 * it. Figures come from the LineDemoData series, and hasReading decides whether they are shown or
 * replaced by a notice. The free functions below supply the fixed wording for scenarios, charts
 * and connection routes.
 */
#include "production/monitor/LineDemoState.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace tinctoria {

namespace {

} // namespace

// These labels name the whole situation and are separate from the segment statuses, even where the
// words agree. The offline scenario is "Brak łączności", while its missing segments are "Brak
// danych".
QString lineDemoScenarioLabel(LineDemoScenario scenario)
{
    switch (scenario) {
    case LineDemoScenario::production:
        return QStringLiteral("Produkcja");
    case LineDemoScenario::colorChange:
        return QStringLiteral("Zmiana koloru");
    case LineDemoScenario::stoppage:
        return QStringLiteral("Przestój");
    case LineDemoScenario::offline:
        return QStringLiteral("Brak łączności");
    }
    // Reached only by a value outside the enumerators. Without a default case, compilers can warn
    // when a new scenario is not handled above.
    return {};
}

QString lineDemoConnectionLabel(LineDemoConnection connection)
{
    switch (connection) {
    case LineDemoConnection::opcua:
        return QStringLiteral("OPC UA i bramka");
    case LineDemoConnection::json:
        return QStringLiteral("Import pliku JSON");
    case LineDemoConnection::vendorApi:
        return QStringLiteral("API producenta");
    }
    return {};
}

void LineDemoState::chooseScenario(LineDemoScenario chosen)
{
    scenario = chosen;
    switch (chosen) {
    case LineDemoScenario::colorChange:
        // Step 8 makes the badge look at segment 7, the first one of the colour change, so the
        // chosen situation is visible at once.
        step = 8;
        break;
    case LineDemoScenario::stoppage:
        // Step 11 shows segment 10, the middle of the stoppage in segments 9 to 11.
        step = 11;
        break;
    case LineDemoScenario::production:
    case LineDemoScenario::offline:
        // Both open at the end of the shift. Offline, that lies past the last reading at step 13,
        // so the missing data shows immediately.
        step = lineDemoLastStep;
        break;
    }
}

// Rounds to the nearest step and then clamps: 7.4 gives 7, 7.5 gives 8 and 20 gives 16. The clamp
// keeps the step within the 17 temperature entries.
void LineDemoState::setStep(double value) { step = std::clamp(int(std::lround(value)), 0, lineDemoLastStep); }

std::optional<QString> LineDemoState::badgeStatus() const
{
    if (!hasReading())
        return std::nullopt;
    // The status is that of the half hour just ended. At step 0 nothing has ended yet, so max
    // picks segment 0 instead of -1.
    return data().segmentStatus(std::max(step - 1, 0));
}

QString LineDemoState::badgeText() const
{
    return QStringLiteral("Przykład: ") + badgeStatus().value_or(QStringLiteral("brak danych"));
}

QString LineDemoState::hourLine() const
{
    QString line = QStringLiteral("Przykładowa godzina: ") + formatShiftTime(step);
    // The time in this text is fixed and has to agree with LineDemoData::readingLimit, where 13
    // means 12:30; the footer repeats it.
    if (!hasReading())
        line += QStringLiteral(" • brak odczytu po 12:30");
    return line;
}

QList<LineDemoTile> LineDemoState::tiles() const
{
    const LineDemoData series = data();
    const bool reading = hasReading();
    // Every tile value passes through this helper, so without a reading all six show the dash
    // while their titles and units stay.
    const auto value = [reading](const QString& text) { return reading ? text : lineDemoNoValue; };
    int runningSegments = 0;
    // Counts the same segments that piecesUntil and energyUntil add up, so the work counter
    // matches the other totals.
    for (int segment = 0; segment < std::min(step, series.readingLimit()); ++segment) {
        if (series.segmentStatus(segment) == lineDemoRunning)
            ++runningSegments;
    }
    const int pieces = series.piecesUntil(step);
    // Powder and work hours are derived, not tabulated. Normal production at step 16 has 644
    // pieces, and × 0.045 that is 28.98, shown as "29,0"; 15 running segments add 7.5 to 1248,
    // shown as "1255,5". The transport speed depends on the badge's segment, so it is "0,0" during
    // warm-up, colour change and stoppage.
    return {
        {QStringLiteral("production/flame"), QStringLiteral("Powietrze w piecu"),
         value(formatDemoDecimal(series.airTemperatureAt(step).value_or(0))), QStringLiteral("°C")},
        {QStringLiteral("production/conveyor"), QStringLiteral("Transport"),
         value(badgeStatus() == lineDemoRunning ? QStringLiteral("1,8") : QStringLiteral("0,0")),
         QStringLiteral("m/min")},
        {QStringLiteral("production/counter"), QStringLiteral("Licznik elementów"), value(QString::number(pieces)),
         QStringLiteral("szt. od 06:00")},
        {QStringLiteral("production/lightning"), QStringLiteral("Energia zmiany"),
         value(formatDemoDecimal(series.energyUntil(step))), QStringLiteral("kWh od 06:00")},
        {QStringLiteral("production/powder"), QStringLiteral("Licznik proszku"),
         value(formatDemoDecimal(pieces * 0.045)), QStringLiteral("kg • przykład")},
        {QStringLiteral("production/timer"), QStringLiteral("Licznik pracy"),
         value(formatDemoDecimal(1248 + 0.5 * runningSegments)), QStringLiteral("h • przykład")},
    };
}

QString LineDemoState::footer() const
{
    QString text = QStringLiteral("Dane wymyślone do demonstracji • ") + formatShiftTime(step);
    if (hasReading()) {
        // The two max calls make step 0 read 06:00–06:30, the same segment 0 that the badge
        // reports there. Step 8 reads 09:30–10:00.
        text += QStringLiteral(" • przedział ") + formatShiftTime(std::max(step - 1, 0)) + QStringLiteral("–")
                + formatShiftTime(std::max(step, 1));
    } else {
        text += QStringLiteral(" • ostatni przykładowy odczyt 12:30");
    }
    return text;
}

QString LineDemoState::compositionDescription() const
{
    QStringList parts;
    // Covers the whole shift whatever the current step is. Normal production gives "Rozgrzewanie:
    // 30 minut, Produkcja: 450 minut".
    for (const LineDemoStatusMinutes& entry : data().statusMinutes())
        parts.append(QStringLiteral("%1: %2 minut").arg(entry.status).arg(entry.minutes));
    return parts.join(QStringLiteral(", "));
}

QString LineDemoState::compositionTotal() const
{
    // The 480 is 16 segments of 30 minutes written out, and it includes minutes without data. The
    // pieces stop at the last reading: 644 in normal production, 516 offline.
    return QStringLiteral("Razem: 480 min • %1 szt. w dostępnych odczytach").arg(data().piecesUntil(lineDemoLastStep));
}

QString lineDemoChartDescription(LineDemoSeries series)
{
    // Holds only the middle of the sentence, so each phrase must fit grammatically after
    // "Przykładowy wykres".
    QString what;
    switch (series) {
    case LineDemoSeries::temperature:
        what = QStringLiteral("temperatury powietrza w stopniach Celsjusza");
        break;
    case LineDemoSeries::pieces:
        what = QStringLiteral("sztuk co 30 minut");
        break;
    case LineDemoSeries::energy:
        what = QStringLiteral("energii w kWh");
        break;
    }
    return QStringLiteral("Przykładowy wykres ") + what + QStringLiteral(", od 06:00 do 14:00. Dane demonstracyjne.");
}

// Temperature and pieces have fixed tops above their table maxima of 184 and 46, so the scale
// stays the same between scenarios.
double lineDemoChartMaximum(const LineDemoData& data, LineDemoSeries series)
{
    switch (series) {
    case LineDemoSeries::temperature:
        return 200;
    case LineDemoSeries::pieces:
        return 60;
    case LineDemoSeries::energy:
        // The top is taken from the energy summed over the shift, not from one segment, and
        // rounded up to a multiple of 20: 116.8 gives 120, and the offline 95.0 gives 100. The
        // lower bound of 1 keeps the scale above zero if the sum were 0.
        return std::max(1.0, std::ceil(data.energyUntil(lineDemoLastStep) / 20.0) * 20.0);
    }
    return 1;
}

QString lineDemoChartUnit(LineDemoSeries series)
{
    switch (series) {
    case LineDemoSeries::temperature:
        return QStringLiteral("°C");
    case LineDemoSeries::pieces:
        // The unit names the interval because each value is the count of one segment, not a
        // running total.
        return QStringLiteral("szt. / 30 min");
    case LineDemoSeries::energy:
        return QStringLiteral("kWh");
    }
    return {};
}

// Each route has four boxes in the order a reading travels, from its source to Tinctoria. The list
// order therefore carries meaning, and each box gives an icon name, a heading and a detail line.
QList<LineDemoBox> lineDemoConnectionBoxes(LineDemoConnection connection)
{
    switch (connection) {
    case LineDemoConnection::opcua:
        return {{QStringLiteral("production/machine"), QStringLiteral("Sterownik linii"),
                 QStringLiteral("OPC UA • jeżeli udostępnia")},
                {QStringLiteral("production/router"), QStringLiteral("Bramka w zakładzie"),
                 QStringLiteral("Odczyt i lokalna kolejka")},
                {QStringLiteral("production/shield"), QStringLiteral("Bezpieczne API"),
                 QStringLiteral("HTTPS • klucz tej linii")},
                {QStringLiteral("production/dashboard"), QStringLiteral("Tinctoria"),
                 QStringLiteral("Parametry i historia")}};
    case LineDemoConnection::json:
        return {{QStringLiteral("production/file"), QStringLiteral("Plik z odczytami"),
                 QStringLiteral("JSON • rzeczywisty czas")},
                {QStringLiteral("person"), QStringLiteral("Import operatora"), QStringLiteral("Wybór właściwej linii")},
                {QStringLiteral("production/shield"), QStringLiteral("Weryfikacja danych"),
                 QStringLiteral("Format, źródło i duplikaty")},
                {QStringLiteral("production/dashboard"), QStringLiteral("Tinctoria"),
                 QStringLiteral("Oznaczenie: import")}};
    case LineDemoConnection::vendorApi:
        return {{QStringLiteral("production/machine"), QStringLiteral("System producenta"),
                 QStringLiteral("Udokumentowane API")},
                {QStringLiteral("production/handshake"), QStringLiteral("Adapter do uzgodnienia"),
                 QStringLiteral("Zgoda, zakres, licencja")},
                {QStringLiteral("production/shield"), QStringLiteral("Bezpieczne API"),
                 QStringLiteral("Odczyt, bez sterowania")},
                {QStringLiteral("production/dashboard"), QStringLiteral("Tinctoria"),
                 QStringLiteral("Po odbiorze integracji")}};
    }
    return {};
}

// The notes state the limits of each route, for example that a JSON import does not prove a live
// connection, so they should change together with the boxes above.
QString lineDemoConnectionNote(LineDemoConnection connection)
{
    switch (connection) {
    case LineDemoConnection::opcua:
        return QStringLiteral("Przygotowany jest adapter OPC UA tylko do odczytu. Potrzebne będą model sterownika, "
                              "węzły, certyfikaty i test na linii.");
    case LineDemoConnection::json:
        return QStringLiteral("Przygotowany import JSON pozwala wczytać pojedynczy odczyt. Import nie potwierdza "
                              "połączenia na żywo. Pliki CSV wymagają osobnego konwertera.");
    case LineDemoConnection::vendorApi:
        return QStringLiteral("To możliwość do oceny, a nie gotowy konektor do dowolnego producenta. Zakres zależy od "
                              "dokumentacji, uprawnień i dostępności API.");
    }
    return {};
}

} // namespace tinctoria
