/*
 * Builds a checkable button out of four centred labels and paints its own background from the
 * checked state. The labels are child widgets drawn over what paintEvent paints, so the frame and
 * the text are independent of each other.
 */
#include "production/ui/monitor/StationCard.h"

#include "production/ui/CentreParts.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tinctoria {

StationCard::StationCard(const LineMonitorStation& station, QWidget* parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    // The button's own text is never set, so assistive tools get the name from here.
    setAccessibleName(station.name);
    setCursor(Qt::PointingHandCursor);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(2);
    auto* icon = new QLabel(this);
    icon->setPixmap(iconPixmap(station.icon, lineMonitorAccent, 26, devicePixelRatioF()));
    auto* name = new QLabel(station.name, this);
    name->setStyleSheet(QStringLiteral("font-weight: 700;"));
    const QList<QLabel*> lines = {icon, new QLabel(station.number, this), name, new QLabel(station.description, this)};
    lines.last()->setProperty("textRole", QStringLiteral("secondary"));
    for (QLabel* line : lines) {
        line->setAlignment(Qt::AlignCenter);
        // Clicks pass through the labels to the button; otherwise a label could take the press
        // meant for the card.
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(line);
    }
}

void StationCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool chosen = isChecked();
    QColor tint = lineMonitorAccent;
    tint.setAlpha(20);
    painter.setBrush(chosen ? tint : QColor(Qt::white));
    painter.setPen(QPen(chosen ? lineMonitorAccent : colors::outline, chosen ? 2 : 1));
    // A pen is centred on its path, so the 2 pixel frame reaches 1 pixel outwards; the inset of 1
    // keeps it from being cut off.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
}

} // namespace tinctoria
