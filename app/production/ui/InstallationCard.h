#pragma once

#include "base/Instant.h"
#include "records/InstallationAppointment.h"
#include "records/Order.h"

#include <QFrame>

namespace tinctoria {

// One appointment of the installation list with its order: who, when, where, which crew, the order's production
// state, and the buttons the member may use.
class InstallationCard : public QFrame {
    Q_OBJECT
public:
    struct Buttons {
        bool edit = false;    // "Termin i status"
        bool compare = false; // "Porównaj z serwerem"
    };

    InstallationCard(const InstallationAppointment& appointment, const Order* order, Buttons buttons,
                     const Instant& now, QWidget* parent = nullptr);

Q_SIGNALS:
    void orderRequested();
    void editRequested();
    void compareRequested();
};

} // namespace tinctoria
