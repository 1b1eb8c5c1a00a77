/*
 * Turns the chosen sample situation into the texts, numbers and colours that the line monitor view
 * draws, and holds the fixed Polish wording of its lists. The state's methods work from
 * `scenario`: currentBoundary() maps it to a half-hour index, and demoData() builds a data set
 * that is asked for values at that index. The preview reads the shift up to this boundary, while
 * the shift-run texts cover all of it. Nothing derived is cached, so the methods can be called in
 * any order and follow a changed scenario at once.
 */
#include "production/monitor/LineMonitorState.h"

#include "production/monitor/LineDemoState.h"

#include <QStringList>

#include <algorithm>

namespace tinctoria {

namespace {

// These four colours are shared between tiles, badges and status colours, so changing one
// recolours several places: piecesColor marks the pieces tile of the preview, the production badge
// and the running status.
const QColor energyColor(0x75, 0x57, 0xB9);
const QColor piecesColor(0x17, 0x78, 0x59);
const QColor stoppageColor(0xB7, 0x35, 0x49);
const QColor amber(0x94, 0x60, 0x00);

QString piecesText(int pieces) { return QString::number(pieces) + QStringLiteral(" szt."); }
QString energyText(double kwh) { return formatDemoDecimal(kwh) + QStringLiteral(" kWh"); }

} // namespace

// Example: 700 px with a minimum of 220 px and four cards gives 700 / 220 = 3 columns, and each
// card is (700 - 2 * 12) / 3 = 225.3 px wide.
ResponsiveColumns responsiveColumns(int availableWidth, int minimumWidth, int cards)
{
    ResponsiveColumns out;
    // The integer division gives 0 when the width is below the minimum, and the outer max lifts
    // that to one column. A minimum of zero or less skips the division and also gives one column.
    // With no cards the upper bound is still 1.
    out.columns = std::max(1, std::min(minimumWidth > 0 ? availableWidth / minimumWidth : 1, std::max(cards, 1)));
    // A row of n cards has n - 1 gaps, which are taken off before the rest is shared out. The
    // divisor is at least 1 after the line above.
    out.cardWidth = (availableWidth - (out.columns - 1) * 12.0) / out.columns;
    return out;
}

int stationStripColumns(int availableWidth)
{
    if (availableWidth >= 950)
        return 5;
    // In this middle range the five stations break into a row of three and a row of two.
    if (availableWidth >= 500)
        return 3;
    return 1;
}

// The result counts half hours from 06:00, so 8 stands for 10:00 and 11 for 11:30. It is used both
// as a clock time and as the index into the sample data, so the two cannot drift apart.
int LineMonitorState::currentBoundary() const
{
    switch (scenario) {
    case LineDemoScenario::colorChange:
        return 8;
    case LineDemoScenario::stoppage:
        return 11;
    case LineDemoScenario::production:
    // Offline also gets the end of the shift, although its readings stop earlier. Callers
    // therefore have to handle it themselves: hourText() and chartNote() use their own wording,
    // previewMetrics() shows no temperature, and chartAccessibleLabel() limits the step.
    case LineDemoScenario::offline:
        return lineDemoLastStep;
    }
    // The switch has no default, so compilers that check enum switches can point out a new
    // scenario without a case. This return only serves a value outside the enumerators.
    return lineDemoLastStep;
}

QString LineMonitorState::badgeText() const
{
    return QStringLiteral("Przykład: ") + lineMonitorScenarioLabel(scenario);
}

QColor LineMonitorState::badgeColor() const
{
    switch (scenario) {
    case LineDemoScenario::production:
        return piecesColor;
    case LineDemoScenario::colorChange:
        return amber;
    case LineDemoScenario::stoppage:
        return stoppageColor;
    case LineDemoScenario::offline:
        return QColor(0x58, 0x67, 0x78);
    }
    return piecesColor;
}

QString LineMonitorState::hourText() const
{
    // The boundary would give the end of the shift here, so the hour of the last reading is
    // written out. The same 12:30 stands in chartNote(); neither is derived from the data, so they
    // have to change together.
    if (scenario == LineDemoScenario::offline)
        return QStringLiteral("Ostatni przykładowy odczyt: 12:30");
    return QStringLiteral("Przykładowa godzina: ") + formatShiftTime(currentBoundary());
}

QList<LineMonitorMetric> LineMonitorState::previewMetrics() const
{
    const LineDemoData data = demoData();
    const bool offline = scenario == LineDemoScenario::offline;
    const int boundary = currentBoundary();
    QString air = lineDemoNoValue;
    // Offline is singled out before value_or(0) is reached, because an absent reading would
    // otherwise be printed as 0 °C and look like a measurement.
    if (!offline)
        air = QString::number(data.airTemperatureAt(boundary).value_or(0), 'f', 0) + QStringLiteral(" °C");
    QString speed = lineDemoNoValue;
    // Three cases: the line moves in production, stands still in a colour change or stoppage, and
    // has no known speed offline. A speed of 0,0 is a reading, so it must not be merged with the
    // no-value text.
    if (scenario == LineDemoScenario::production)
        speed = QStringLiteral("1,8 m/min");
    else if (!offline)
        speed = QStringLiteral("0,0 m/min");
    // The two counters keep showing a total offline, so their caption changes to say that the sum
    // reaches only to the last reading.
    const QString sumCaption = QStringLiteral("Suma do ostatniego odczytu");
    return {
        {QStringLiteral("Powietrze w piecu"), air, QStringLiteral("Odczyt przykładowy, nie nastawa"),
         QStringLiteral("production/thermometer"), QColor(0xB7, 0x5C, 0x2A)},
        {QStringLiteral("Prędkość transportu"), speed, QStringLiteral("Przykładowa prędkość chwilowa"),
         QStringLiteral("production/conveyor"), lineMonitorAccent},
        {QStringLiteral("Elementy od 06:00"), piecesText(data.piecesUntil(boundary)),
         offline ? sumCaption : QStringLiteral("Suma z przykładowych odczytów"), QStringLiteral("production/counter"),
         piecesColor},
        {QStringLiteral("Energia od 06:00"), energyText(data.energyUntil(boundary)),
         offline ? sumCaption : QStringLiteral("Przykład narastającego licznika"),
         QStringLiteral("production/lightning"), energyColor},
    };
}

QString LineMonitorState::chartNote() const
{
    if (scenario == LineDemoScenario::offline)
        return QStringLiteral("Brak danych po 12:30 — wykres nie uzupełnia odczytów.");
    // For a colour change the boundary 8 makes this read "do 10:00", the same hour that hourText()
    // shows.
    return QStringLiteral("Przykładowy przebieg do ") + formatShiftTime(currentBoundary())
           + QStringLiteral(". Wartości nie są zaleceniem technologicznym.");
}

QString LineMonitorState::chartAccessibleLabel() const
{
    const LineDemoData data = demoData();
    // Offline the boundary lies after the last reading, so the smaller of the two steps picks the
    // last hour that has a temperature. For a colour change it stays at 8 as long as the readings
    // reach that far. The starting 22 degrees in the text below is fixed and not read from the
    // data.
    const double last = data.airTemperatureAt(std::min(currentBoundary(), data.readingLimit())).value_or(0);
    return QStringLiteral("Wykres przykładowej temperatury, od 22 do ") + QString::number(last, 'f', 1)
           + QStringLiteral(" stopni Celsjusza.");
}

QString LineMonitorState::segmentTooltip(int segment) const
{
    // Segment n runs from step n to step n + 1, so segment 8 reads "10:00–10:30". The last segment
    // is therefore lineDemoLastStep - 1, one less than the last step.
    return formatShiftTime(segment) + QStringLiteral("–") + formatShiftTime(segment + 1) + QStringLiteral(": ")
           + demoData().segmentStatus(segment);
}

// Speaks the same entries in the same order as statusBadges() shows them, since both walk
// statusMinutes(). The minutes are spelled out here and shortened to "min" there.
QString LineMonitorState::timelineAccessibleLabel() const
{
    QStringList parts;
    for (const LineDemoStatusMinutes& entry : demoData().statusMinutes())
        parts.append(QStringLiteral("%1: %2 minut").arg(entry.status).arg(entry.minutes));
    return parts.join(QStringLiteral(", "));
}

QList<std::pair<QString, QColor>> LineMonitorState::statusBadges() const
{
    QList<std::pair<QString, QColor>> out;
    for (const LineDemoStatusMinutes& entry : demoData().statusMinutes())
        out.append(
            {QStringLiteral("%1: %2 min").arg(entry.status).arg(entry.minutes), lineMonitorStatusColor(entry.status)});
    return out;
}

QList<LineMonitorMetric> LineMonitorState::shiftMetrics() const
{
    const LineDemoData data = demoData();
    // Stays 0 when the situation has no stoppage entry, and the tile then reads "0 min" instead of
    // disappearing.
    int stoppage = 0;
    for (const LineDemoStatusMinutes& entry : data.statusMinutes()) {
        if (entry.status == lineDemoStoppage)
            stoppage = entry.minutes;
    }
    // The totals are asked for up to lineDemoLastStep and not currentBoundary(). In the stoppage
    // situation the preview thus counts until 11:30, while these tiles count until 14:00.
    return {
        {QStringLiteral("Elementy w znanych odczytach"), piecesText(data.piecesUntil(lineDemoLastStep)),
         QStringLiteral("Cała przykładowa zmiana"), QStringLiteral("production/counter"), lineMonitorAccent},
        {QStringLiteral("Energia w znanych odczytach"), energyText(data.energyUntil(lineDemoLastStep)),
         QStringLiteral("Nie jest przypisana do zleceń"), QStringLiteral("production/lightning"), energyColor},
        {QStringLiteral("Potwierdzony przestój"), QString::number(stoppage) + QStringLiteral(" min"),
         QStringLiteral("Scenariusz demonstracyjny"), QStringLiteral("production/timer-off"), stoppageColor},
    };
}

QString lineMonitorScenarioLabel(LineDemoScenario scenario)
{
    // The dashboard calls the running line's situation by what the line does; the others read as on the demo page.
    return scenario == LineDemoScenario::production ? QStringLiteral("Praca") : lineDemoScenarioLabel(scenario);
}

// Matches the whole status text against the constants of the sample data. A status added there
// gets the neutral grey at the end until it has its own branch here.
QColor lineMonitorStatusColor(const QString& status)
{
    if (status == lineDemoRunning)
        return piecesColor;
    if (status == lineDemoWarmUp)
        return energyColor;
    if (status == lineDemoColorChange)
        return amber;
    if (status == lineDemoStoppage)
        return stoppageColor;
    return QColor(0x64, 0x74, 0x8B);
}

const QList<QString>& lineMonitorModes()
{
    // The position in this list is the value of LineMonitorState::mode, so the order must stay
    // preview, shift run, integration. Like the lists below, it is built once on first use, and
    // the returned reference stays valid while the program runs.
    static const QList<QString> modes = {QStringLiteral("Podgląd linii"), QStringLiteral("Przebieg zmiany"),
                                         QStringLiteral("Możliwości integracji")};
    return modes;
}

const QList<LineMonitorStation>& lineMonitorStations()
{
    // `selectedStation` is an index into this list, and its default 2 means "Kabina", so moving an
    // entry changes which station is selected at the start. The numbers "01" to "05" are plain
    // text and have to be renumbered by hand.
    static const QList<LineMonitorStation> stations = {
        {QStringLiteral("Załadunek"), QStringLiteral("Elementy na zawieszkach"), QStringLiteral("01"),
         QStringLiteral("Powiąż partię z zawieszką i sprawdź liczbę elementów przed wejściem na linię."),
         QStringLiteral("production/robot-arm")},
        {QStringLiteral("Przygotowanie"), QStringLiteral("Mycie i suszenie"), QStringLiteral("02"),
         QStringLiteral("Zbierz historię przygotowania powierzchni. Dostępne czujniki ustalimy podczas podłączenia."),
         QStringLiteral("production/drop")},
        {QStringLiteral("Kabina"), QStringLiteral("Nakładanie proszku"), QStringLiteral("03"),
         QStringLiteral("Obserwuj pracę kabiny i zmianę koloru. Pomiar zużycia proszku wymaga odpowiedniego źródła "
                        "danych."),
         QStringLiteral("production/air")},
        {QStringLiteral("Piec"), QStringLiteral("Wygrzewanie powłoki"), QStringLiteral("04"),
         QStringLiteral("Porównuj przebieg temperatury powietrza z historią pracy pieca. To nie temperatura detalu ani "
                        "receptura."),
         QStringLiteral("production/flame")},
        {QStringLiteral("Kontrola"), QStringLiteral("Pomiar i odbiór"), QStringLiteral("05"),
         QStringLiteral("Zapisuj pomiary grubości, decyzję i zdjęcia w zakładce Jakość. Miernik Bluetooth wymaga "
                        "osobnej integracji."),
         QStringLiteral("production/checklist")},
    };
    return stations;
}

const QList<LineMonitorBatchRow>& lineMonitorBatchRows()
{
    // These rows do not depend on the scenario. Their times adjoin each other from 06:30 to 14:00,
    // and each swatch is given separately from the RAL text, so a changed colour needs both
    // edited.
    static const QList<LineMonitorBatchRow> rows = {
        {QStringLiteral("DEMO / 001"), QStringLiteral("Profile aluminiowe"), QStringLiteral("RAL 9005"),
         QStringLiteral("06:30–09:00"), QColor(0x22, 0x2D, 0x38)},
        {QStringLiteral("DEMO / 002"), QStringLiteral("Panele ogrodzeniowe"), QStringLiteral("RAL 7016"),
         QStringLiteral("09:00–11:30"), QColor(0x53, 0x61, 0x6B)},
        {QStringLiteral("DEMO / 003"), QStringLiteral("Wsporniki stalowe"), QStringLiteral("RAL 9016"),
         QStringLiteral("11:30–14:00"), QColor(0xF1, 0xF3, 0xF4)},
    };
    return rows;
}

const QList<LineMonitorPath>& lineMonitorPaths()
{
    // `selectedConnection` is an index into this list, with the controller path as default 0. Each
    // flow holds four nodes. The amber badge sets apart the path that has no ready connector; the
    // other two use the accent colour.
    static const QList<LineMonitorPath> paths = {
        {QStringLiteral("Sterownik / OPC UA"),
         {QStringLiteral("Sterownik linii"), QStringLiteral("Bramka w lakierni"), QStringLiteral("Odbiorcze API"),
          QStringLiteral("Tinctoria")},
         QStringLiteral("Adapter przygotowany • wymaga uruchomienia"),
         lineMonitorAccent,
         QStringLiteral("Potrzebujemy modelu sterownika, listy udostępnionych sygnałów, jednostek oraz certyfikatów. "
                        "Adapter odczytuje dane; nie zmienia nastaw. Dostępność OPC UA musi potwierdzić producent lub "
                        "integrator.")},
        {QStringLiteral("Plik z odczytami / JSON"),
         {QStringLiteral("Plik JSON"), QStringLiteral("Import operatora"), QStringLiteral("Sprawdzenie danych"),
          QStringLiteral("Tinctoria")},
         QStringLiteral("Import dostępny • nie jest odczytem na żywo"),
         lineMonitorAccent,
         QStringLiteral("W zakładce Linie i stanowiska można zaimportować pojedynczy odczyt JSON. Dane zachowują "
                        "rzeczywisty czas pomiaru i oznaczenie importu. Pliki CSV wymagają osobnego przekształcenia.")},
        {QStringLiteral("System producenta / API"),
         {QStringLiteral("System producenta"), QStringLiteral("Adapter do opracowania"),
          QStringLiteral("Odbiorcze API"), QStringLiteral("Tinctoria")},
         QStringLiteral("Możliwość do uzgodnienia • brak gotowego konektora"),
         amber,
         QStringLiteral("Zakres odczytów zależy od dokumentacji API, zgody i licencji producenta. Nie deklarujemy "
                        "gotowej integracji z WAGNER COATIFY ani innym zamkniętym systemem.")},
    };
    return paths;
}

const QList<LineMonitorCapability>& lineMonitorCapabilities()
{
    static const QList<LineMonitorCapability> cards = {
        {QStringLiteral("Parametry procesu"),
         QStringLiteral("Temperatura powietrza i prędkość transportu — jeśli urządzenie udostępnia te sygnały."),
         QStringLiteral("production/thermometer")},
        {QStringLiteral("Praca i przestoje"),
         QStringLiteral("Status, czas zdarzenia i historia. Brak sygnału pokazujemy jako brak danych."),
         QStringLiteral("production/timer")},
        {QStringLiteral("Liczniki zużycia"),
         QStringLiteral("Energia, proszek i godziny pracy — po ustaleniu źródeł pomiaru i zasad zerowania."),
         QStringLiteral("production/lightning")},
        {QStringLiteral("Partie i jakość"),
         QStringLiteral("Działające partie, QR i kontrola ręczna. Automatyczne wiązanie z maszyną wymaga wdrożenia."),
         QStringLiteral("production/qr-scanner")},
    };
    return cards;
}

const QStringList& lineMonitorRolloutSteps()
{
    // The numbering is part of the texts, so inserting or moving a step means renumbering the
    // others.
    static const QStringList steps = {QStringLiteral("1. Model linii i dokumentacja dostępnych sygnałów."),
                                      QStringLiteral("2. Uzgodnienie zakresu, sieci, uprawnień i kosztu."),
                                      QStringLiteral("3. Konfiguracja odczytu i porównanie z panelem maszyny."),
                                      QStringLiteral("4. Odbiór połączenia, prób zaniku sieci i wznowienia.")};
    return steps;
}

} // namespace tinctoria
