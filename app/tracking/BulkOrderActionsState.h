#pragma once
// "Czynności zbiorcze": one action over up to 100 of the orders an order list showed, each order changed on its own
// through the store's single-order operations, with each order's outcome kept beside it.

#include "base/Instant.h"
#include "records/Order.h"
#include "records/OrderAssignee.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace tinctoria {

class AppStore;

enum class BulkAction { due, assign, labels };

// What a run needs of its page.
struct BulkRunHooks {
    // Asks "Sprawdź wybrane zlecenia" with the text; true only for "Zatwierdź".
    std::function<QCoro::Task<bool>(QString text)> confirm;
    // Prints one label per order through the system print dialog; the names map an order id to the customer.
    std::function<QCoro::Task<void>(QList<Order> orders, QString companyId, QHash<QString, QString> customerNames)>
        printLabels;
    // The page is still shown.
    std::function<bool()> shown;
};

class BulkOrderActionsState : public QObject {
    Q_OBJECT
public:
    static constexpr int maxSelection = 100;

    BulkOrderActionsState(AppStore& store, const QList<QString>& orderIds, QObject* parent = nullptr);

    // The company and member seen at the first call are still the store's, and the member may edit orders.
    bool hasAccess() const;
    // "Przydziel pracownika" is offered.
    bool mayAssign() const;
    // The handed-over orders the store still holds, in its order; own production only for those who may see it.
    QList<Order> candidates() const;

    BulkAction action() const noexcept { return m_action; }
    // Keeps the selection and the results.
    void setAction(BulkAction action);
    // The team for "Osoba odpowiedzialna"; a failure leaves "Nie pobrano zespołu. Sprawdź połączenie.".
    QCoro::Task<void> loadMembers();
    const QList<OrderAssignee>& members() const noexcept { return m_members; }

    const std::optional<Instant>& dueDate() const noexcept { return m_dueDate; }
    // The day at 12:00 local time.
    void setDueDay(QDate day);
    // A member's user id, or "" for "Nieprzydzielone".
    const std::optional<QString>& assignee() const noexcept { return m_assignee; }
    void setAssignee(QString userId);

    const QSet<QString>& selection() const noexcept { return m_selection; }
    // Ticking adds only while fewer than 100 are ticked; gives whether the order is ticked now.
    bool setTicked(const QString& orderId, bool ticked);
    // "Zaznacz do 100": the first 100 candidates join what is ticked.
    void selectFirstHundred();
    void clearSelection();

    const QHash<QString, QString>& results() const noexcept { return m_results; }
    bool running() const noexcept { return m_running; }
    const std::optional<QString>& message() const noexcept { return m_message; }

    // The tick row's texts.
    static QString rowTitle(const Order& order);
    QString rowSubtitle(const Order& order) const;
    // "Nowy termin: …" or "Osoba: …"; empty for labels.
    QString summaryLine() const;
    QString confirmationText(const QList<Order>& orders) const;

    // "Podgląd i zatwierdzenie".
    QCoro::Task<void> run(BulkRunHooks hooks);

Q_SIGNALS:
    void changed();

private:
    std::optional<OrderAssignee> chosenMember() const;
    void setMessage(std::optional<QString> message);

    AppStore& m_store;
    QSet<QString> m_orderIds;
    mutable bool m_accessTaken = false;
    mutable std::optional<QString> m_company;
    mutable QString m_user;
    BulkAction m_action = BulkAction::due;
    QSet<QString> m_selection;
    QHash<QString, QString> m_results;
    std::optional<Instant> m_dueDate;
    std::optional<QString> m_assignee;
    QList<OrderAssignee> m_members;
    bool m_running = false;
    std::optional<QString> m_message;
};

} // namespace tinctoria
