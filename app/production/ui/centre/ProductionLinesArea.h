#pragma once
// "Linie i stanowiska": the stations with their latest reading, gateway keys and the import of one reading.

#include "production/ui/centre/CentreArea.h"
#include "records/ProductionRecord.h"

class QLabel;
class QPushButton;

namespace tinctoria {

class CentreCardList;

class ProductionLinesArea : public CentreArea {
    Q_OBJECT
public:
    explicit ProductionLinesArea(CentreContext context, QWidget* parent = nullptr);
    void render() override;

private:
    QPushButton* m_add;
    QLabel* m_none;
    CentreCardList* m_list;
};

// After a synchronisation with nothing left waiting, a new key of the line shown once to copy. Fails with
// "Najpierw zsynchronizuj stanowisko." while any change still waits.
QCoro::Task<void> showLineKey(CentreContext context, ProductionRecord station);
// One reading picked from a JSON file and stored for the station.
QCoro::Task<void> importLineReading(CentreContext context, ProductionRecord station);

} // namespace tinctoria
