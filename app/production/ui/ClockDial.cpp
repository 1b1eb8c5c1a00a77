/*
 * Shows a round dial and turns pointer positions into hours or minutes. pointFor() and valueAt()
 * are inverse mappings that share the ring shares and the radius, so a change to one must be
 * matched in the other. A left press inside the face starts a drag, pick() stores and reports each
 * new value, and the release ends the drag with valueChosen().
 */
#include "production/ui/ClockDial.h"

#include "shell/BrandColors.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace tinctoria {

namespace {

// Shares of the radius at which the two rings of numbers lie; valueAt() parts the rings halfway
// between them, at 0.70.
constexpr double innerShare = 0.58;
constexpr double outerShare = 0.82;

// The angle of a position on a dial of `steps` positions, 0 at the top, clockwise.
double angleOf(int position, int steps) { return 2.0 * std::numbers::pi * position / steps; }

} // namespace

ClockDial::ClockDial(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("clock-dial"));
    setMinimumSize(220, 220);
    setCursor(Qt::PointingHandCursor);
}

void ClockDial::setMode(Mode mode, int value)
{
    m_mode = mode;
    m_value = value;
    update();
}

double ClockDial::radius() const { return std::min(width(), height()) / 2.0 - 4.0; }

QPoint ClockDial::pointFor(int value) const
{
    // The centre is taken in floating point, because an integer centre would be half a pixel off
    // on a dial of even size.
    const QPointF centre = QRectF(rect()).center();
    double ring = outerShare;
    double angle = 0.0;
    if (m_mode == Mode::hours) {
        // Hour 15 goes on the inner ring at position 3, a quarter turn from the top; hours 0 and
        // 12 share the top.
        ring = value >= 12 ? innerShare : outerShare;
        angle = angleOf(value % 12, 12);
    } else {
        angle = angleOf(value, 60);
    }
    const double r = radius() * ring;
    return QPointF(centre.x() + r * std::sin(angle), centre.y() - r * std::cos(angle)).toPoint();
}

int ClockDial::valueAt(const QPoint& point) const
{
    const QPointF centre = QRectF(rect()).center();
    const double dx = point.x() - centre.x();
    const double dy = point.y() - centre.y();
    const double distance = std::hypot(dx, dy);
    // Close to the centre a tiny movement swings the angle widely, so the inner 15 % of the radius
    // gives no value, like the area outside the face.
    if (distance > radius() || distance < radius() * 0.15)
        return -1;
    // With the arguments in this order, 0 is at the top and angles grow clockwise. A point
    // straight to the right gives a quarter turn, which is minute 15 or hour 3.
    double angle = std::atan2(dx, -dy);
    if (angle < 0)
        angle += 2.0 * std::numbers::pi;
    // Just before the top, 59.7 rounds to 60, which the remainder folds back to 0.
    if (m_mode == Mode::minutes)
        return int(std::lround(angle / (2.0 * std::numbers::pi) * 60.0)) % 60;
    const int hour = int(std::lround(angle / (2.0 * std::numbers::pi) * 12.0)) % 12;
    const bool inner = distance < radius() * (innerShare + outerShare) / 2.0;
    return inner ? hour + 12 : hour;
}

void ClockDial::pick(const QPoint& point)
{
    const int value = valueAt(point);
    // A point without a value leaves the last one standing, and an unchanged value sends no
    // signal.
    if (value < 0 || value == m_value)
        return;
    m_value = value;
    update();
    Q_EMIT valueChanged(value);
}

void ClockDial::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A drag counts only when the press landed on a value.
    m_dragging = valueAt(event->position().toPoint()) >= 0;
    pick(event->position().toPoint());
}

void ClockDial::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        pick(event->position().toPoint());
}

void ClockDial::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    m_dragging = false;
    // The release point is picked first, so valueChosen() carries the final value.
    pick(event->position().toPoint());
    Q_EMIT valueChosen(m_value);
}

void ClockDial::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xEE, 0xF1, 0xF4));
    painter.drawEllipse(centre, radius(), radius());

    // The hand and its knob under the chosen value.
    const QPoint hand = pointFor(m_value);
    painter.setPen(QPen(colors::blue, 2));
    painter.drawLine(centre, hand);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors::blue);
    painter.drawEllipse(centre, 4, 4);
    const double knob = radius() * 0.13;
    painter.drawEllipse(QPointF(hand), knob, knob);

    QFont font = painter.font();
    // Labels are drawn after the knob, so the chosen one shows white on it. A minute such as 37
    // has no label and shows the bare knob.
    const auto label = [&](int value, const QString& text, int pointSize) {
        font.setPointSize(pointSize);
        painter.setFont(font);
        const QPoint at = pointFor(value);
        painter.setPen(value == m_value ? QColor(Qt::white) : colors::primary);
        painter.drawText(QRectF(at.x() - 20, at.y() - 12, 40, 24), Qt::AlignCenter, text);
    };
    if (m_mode == Mode::hours) {
        for (int hour = 0; hour < 24; ++hour)
            label(hour, QString::number(hour).rightJustified(2, QLatin1Char('0')), hour >= 12 ? 9 : 11);
    } else {
        for (int minute = 0; minute < 60; minute += 5)
            label(minute, QString::number(minute).rightJustified(2, QLatin1Char('0')), 11);
    }
}

} // namespace tinctoria
