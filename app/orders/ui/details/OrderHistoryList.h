#pragma once

#include "records/OrderActivity.h"

#include <QList>
#include <QWidget>

class QVBoxLayout;

namespace tinctoria {

// The events of one order under "Historia zlecenia": a progress ring while they load, the failure or empty text,
// or one row per event (icon, title, "<actor> • <time>").
class OrderHistoryList : public QWidget {
    Q_OBJECT
public:
    explicit OrderHistoryList(QWidget* parent = nullptr);

    void showLoading();
    void showFailure();
    void showEvents(const QList<OrderActivity>& events);

private:
    void clear();

    QVBoxLayout* m_rows;
};

} // namespace tinctoria
