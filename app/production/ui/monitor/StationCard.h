#pragma once
// One station of the sample line as a card that can be chosen: its icon, number, name in bold and what happens
// there, framed in the accent colour on a tint while chosen.

#include "production/monitor/LineMonitorState.h"

#include <QAbstractButton>

namespace tinctoria {

class StationCard : public QAbstractButton {
    Q_OBJECT
public:
    StationCard(const LineMonitorStation& station, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tinctoria
