#pragma once
// The view state of one open production centre page, and the runner through which its actions start: one at a
// time, each failure turned into the one sentence the page shows.

#include "production/centre/ProductionAreas.h"

#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace tinctoria {

// The own message of a format or state error (a check that failed, in the Polish words shown); none for anything else.
std::optional<QString> productionOwnMessage(const std::exception_ptr& failure);
// A format or state error's own message; anything else "Operacja nie została zakończona. Sprawdź połączenie i
// synchronizację.".
QString productionActionErrorText(const std::exception_ptr& failure);

inline const QString productionActionFailedText =
    QStringLiteral("Operacja nie została zakończona. Sprawdź połączenie i synchronizację.");

class ProductionCenterState : public QObject {
    Q_OBJECT
public:
    // The page opens on the dashboard, on the day it opens.
    explicit ProductionCenterState(QDate today, QObject* parent = nullptr);

    int selectedArea() const noexcept { return m_selectedArea; }
    void setSelectedArea(int area);
    const QDate& selectedDay() const noexcept { return m_selectedDay; }
    void setSelectedDay(const QDate& day);
    // Held in lower case.
    const QString& batchSearch() const noexcept { return m_batchSearch; }
    void setBatchSearch(const QString& text);
    bool busy() const noexcept { return m_busy; }

    // Runs the action unless one runs already (then nothing happens). None when it was not run or succeeded;
    // otherwise the message to show. Never throws.
    QCoro::Task<std::optional<QString>> runAction(std::function<QCoro::Task<void>()> action);

signals:
    void changed();

private:
    int m_selectedArea = productionDashboardArea;
    QDate m_selectedDay;
    QString m_batchSearch;
    bool m_busy = false;
};

} // namespace tinctoria
