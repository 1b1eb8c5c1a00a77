/*
 * Holds the sample shift as constant tables and derives every figure from them and the chosen
 * scenario. segmentStatus is the centre: pieces, energy and the minutes per status all ask it
 * first, so a change of the scenario's segments reaches them together. Tables of points have one
 * entry more than tables of segments, and readingLimit cuts both short when the scenario is
 * offline.
 */
#include "production/monitor/LineDemoData.h"

#include <algorithm>
#include <array>

namespace tinctoria {

namespace {

constexpr std::array<double, lineDemoLastStep + 1> airTemperatures = {22,  86,  149, 179, 181, 182, 181, 183, 182,
                                                                      181, 182, 184, 183, 182, 181, 182, 182};
constexpr std::array<int, lineDemoSegments> segmentPieces = {0,  30, 42, 46, 46, 46, 44, 44,
                                                             44, 38, 44, 46, 46, 46, 42, 40};
constexpr std::array<double, lineDemoSegments> segmentEnergy = {3.2, 7.8, 8.6, 8.2, 7.8, 7.6, 7.5, 7.3,
                                                                7.4, 7.6, 7.5, 7.3, 7.2, 7.1, 7.3, 7.4};

} // namespace

QString formatShiftTime(int step)
{
    // Two steps make an hour, and the hour is padded to two digits: step 3 gives 6 + 1 and an odd
    // half, "07:30".
    return QStringLiteral("%1:%2").arg(6 + step / 2, 2, 10, QLatin1Char('0')).arg(step % 2 ? u"30" : u"00");
}

QString LineDemoData::segmentStatus(int segment) const
{
    // The limit is tested before the scenarios, so offline segments 13 to 15 have no data. Segment
    // 0 is warm-up in all four scenarios.
    if (segment >= readingLimit())
        return lineDemoNoData;
    if (segment == 0)
        return lineDemoWarmUp;
    if (m_scenario == LineDemoScenario::colorChange && (segment == 7 || segment == 8))
        return lineDemoColorChange;
    if (m_scenario == LineDemoScenario::stoppage && segment >= 9 && segment <= 11)
        return lineDemoStoppage;
    return lineDemoRunning;
}

std::optional<int> LineDemoData::piecesInSegment(int segment) const
{
    if (segment < 0 || segment >= readingLimit())
        return std::nullopt;
    // The tables describe undisturbed production; the status overrides them where the line makes
    // nothing.
    const QString status = segmentStatus(segment);
    if (status == lineDemoColorChange || status == lineDemoStoppage)
        return 0;
    return segmentPieces[std::size_t(segment)];
}

double LineDemoData::energyInSegment(int segment) const
{
    const QString status = segmentStatus(segment);
    // Energy use falls but does not stop while the line stands or changes colour, unlike the piece
    // count.
    if (status == lineDemoStoppage)
        return 3.2;
    if (status == lineDemoColorChange)
        return 5.2;
    return segment >= 0 && segment < lineDemoSegments ? segmentEnergy[std::size_t(segment)] : 0.0;
}

int LineDemoData::piecesUntil(int step) const
{
    int sum = 0;
    // The step itself is excluded because segment j ends at step j + 1. Step 4 in normal
    // production adds segments 0 to 3: 0 + 30 + 42 + 46 = 118.
    for (int segment = 0; segment < std::min(step, readingLimit()); ++segment)
        sum += piecesInSegment(segment).value_or(0);
    return sum;
}

double LineDemoData::energyUntil(int step) const
{
    double sum = 0;
    // The bound by readingLimit matters here: energyInSegment still returns table figures for
    // offline segments 13 to 15.
    for (int segment = 0; segment < std::min(step, readingLimit()); ++segment)
        sum += energyInSegment(segment);
    return sum;
}

std::optional<double> LineDemoData::airTemperatureAt(int step) const
{
    // The limit is inclusive because a step is a point in time: offline, step 13 still has a
    // temperature although segment 13 has no data.
    if (step < 0 || step > readingLimit())
        return std::nullopt;
    return airTemperatures[std::size_t(step)];
}

QList<LineDemoStatusMinutes> LineDemoData::statusMinutes() const
{
    QList<LineDemoStatusMinutes> out;
    for (int segment = 0; segment < lineDemoSegments; ++segment) {
        const QString status = segmentStatus(segment);
        // Segments with the same status are merged even when they are apart. A colour change
        // splits production in two, yet the result is one entry each: warm-up 30, production 390,
        // colour change 60.
        auto it = std::find_if(out.begin(), out.end(), [&](const auto& entry) { return entry.status == status; });
        if (it == out.end())
            out.append({status, 30});
        else
            it->minutes += 30;
    }
    return out;
}

QString formatDemoDecimal(double value)
{
    // QString::number always writes a point whatever the locale, so the replacement is reliable.
    return QString::number(value, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
}

QColor lineDemoStatusColor(const QString& status)
{
    if (status == lineDemoRunning)
        return QColor(0x00, 0xB8, 0xED);
    if (status == lineDemoWarmUp)
        return QColor(0x58, 0x30, 0xD6);
    if (status == lineDemoColorChange)
        return QColor(0xFF, 0xBD, 0x00);
    if (status == lineDemoStoppage)
        return QColor(0xF0, 0x00, 0x83);
    // The pale grey serves segments without data and any text that matches no known status.
    return QColor(0xDB, 0xE0, 0xE4);
}

} // namespace tinctoria
