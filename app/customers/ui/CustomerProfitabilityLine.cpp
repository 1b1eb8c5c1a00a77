/*
 * Turns a profitability summary into a framed row with an icon and a text. The trend picks one
 * colour, which then tints background, border, icon and text alike. The work is done in the
 * constructor and the summary is not kept, so changed figures need a new widget.
 */
#include "customers/ui/CustomerProfitabilityLine.h"

#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tinctoria {

namespace {

// Converts the percentage to the 0-255 alpha scale: 10 gives 25 and 28 gives 71, rounded down. The
// multiplication must come first, as 10 / 100 in integers would be 0.
QString rgba(const QColor& color, int alphaPercent)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(alphaPercent * 255 / 100);
}

} // namespace

CustomerProfitabilityLine::CustomerProfitabilityLine(const ProfitabilitySummary& summary, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("customer-profitability"));
    QColor color;
    QString icon;
    switch (profitabilityTrend(summary)) {
    case ProfitabilityTrend::up:
        color = colors::notice;
        icon = QStringLiteral("trend-up");
        break;
    case ProfitabilityTrend::down:
        color = colors::error;
        icon = QStringLiteral("trend-down");
        break;
    case ProfitabilityTrend::none:
        color = colors::secondaryText;
        icon = QStringLiteral("insights");
        break;
    }
    // The selector names this object because QLabel derives from QFrame: a bare QFrame rule would
    // also draw the border and background around both labels. It must match the object name set
    // above.
    setStyleSheet(QStringLiteral("QFrame#customer-profitability { background: %1; border: 1px solid %2; "
                                 "border-radius: 6px; }")
                      .arg(rgba(color, 10), rgba(color, 28)));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 6, 10, 6);
    layout->setSpacing(8);
    auto* iconLabel = new QLabel(this);
    iconLabel->setObjectName(QStringLiteral("customer-profitability-icon"));
    iconLabel->setProperty("icon", icon);
    iconLabel->setPixmap(iconPixmap(icon, color, 18, devicePixelRatioF()));
    layout->addWidget(iconLabel, 0, Qt::AlignTop);
    auto* text = new QLabel(profitabilityLineText(summary), this);
    text->setObjectName(QStringLiteral("customer-profitability-text"));
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(color.name()));
    layout->addWidget(text, 1);
}

} // namespace tinctoria
