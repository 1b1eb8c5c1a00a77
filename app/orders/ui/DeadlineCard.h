#pragma once

#include "base/Instant.h"

#include <QCoroTask>
#include <QFrame>

class QPushButton;

namespace tinctoria {

// "Deadline – pomalować dla klienta do *": quick chips for 1, 3, 7 and 14 days from now and a button that opens the
// date picker (today to today + 730 days). Reports the chosen moment; the form owns it.
class DeadlineCard : public QFrame {
    Q_OBJECT
public:
    explicit DeadlineCard(QWidget* parent = nullptr);

    void setDueAt(const Instant& dueAt);
    void setActionsEnabled(bool enabled);

signals:
    void dueChosen(const Instant& dueAt);

private:
    QCoro::Task<void> pickDate();

    Instant m_dueAt;
    QPushButton* m_dateButton;
    QList<QPushButton*> m_chips;
};

} // namespace tinctoria
