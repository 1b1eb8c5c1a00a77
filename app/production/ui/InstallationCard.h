#pragma once

#include "base/Instant.h"
#include "records/InstallationAppointment.h"
#include "records/Order.h"

#include <QFrame>

#include <optional>

class QLabel;
class QPushButton;
class QWidget;

namespace tinctoria {

class OrderCardLines;
class WrapLayout;

// One appointment of the installation list with its order: who, when, where, which crew, the order's production
// state, and the buttons the member may use. A card is filled again for another appointment rather than made anew,
// so a keystroke in the list's search only changes the texts of the cards in view; the texts are drawn by two text
// runs, each shaped once per width, rather than a label per line.
//
// The lines, by key: "installation-customer", "installation-time", "installation-address", "installation-phone",
// "installation-crew", "installation-order", "installation-production", "installation-production-warning" and
// "installation-notes"; a line that does not apply is left out.
class InstallationCard : public QFrame {
    Q_OBJECT
public:
    struct Buttons {
        bool edit = false;    // "Termin i status"
        bool compare = false; // "Porównaj z serwerem"
    };

    explicit InstallationCard(QWidget* parent = nullptr);
    void setAppointment(const InstallationAppointment& appointment, const Order* order, Buttons buttons,
                        const Instant& now);
    const InstallationAppointment& appointment() const noexcept { return m_appointment; }
    const std::optional<Order>& order() const noexcept { return m_order; }
    // The text of the line with this key, or none when the card leaves it out.
    std::optional<QString> lineText(const QString& key) const;

Q_SIGNALS:
    void orderRequested();
    void editRequested();
    void compareRequested();

private:
    void actionButton(QPushButton*& slot, const QString& text, const QString& objectName,
                      void (InstallationCard::*requested)());

    InstallationAppointment m_appointment;
    std::optional<Order> m_order;
    OrderCardLines* m_heading;
    QPushButton* m_status;
    QLabel* m_overdue;
    OrderCardLines* m_lines;
    QWidget* m_actions;
    WrapLayout* m_actionRow;
    QPushButton* m_openOrder;
    // Made the first time a member may use them, so a card of a member without the right holds none.
    QPushButton* m_edit = nullptr;
    QPushButton* m_compare = nullptr;
};

} // namespace tinctoria
