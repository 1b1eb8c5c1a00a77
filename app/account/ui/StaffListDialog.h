#pragma once

#include "base/Json.h"

#include <QCoroTask>
#include <QDialog>
#include <QList>

class QVBoxLayout;

namespace tinctoria {

class AppStore;

// "Pracownicy i dostęp": the company's members in the backend's order, each with its role and sign-in code, and the
// actions to copy the code, change the access and remove the member. Reads the list again after each change.
class StaffListDialog : public QDialog {
    Q_OBJECT
public:
    StaffListDialog(AppStore& store, QList<Json> members, QWidget* parent = nullptr);

    const QList<Json>& members() const noexcept { return m_members; }
    void setMembers(QList<Json> members);

    static const QString emptyText;
    static const QString codeCopiedText;

private:
    void render();
    void changeAccess(const Json& member);
    // Runs the store's change and reads the list again when it went through.
    QCoro::Task<void> applyAndReload(QCoro::Task<std::optional<QString>> change);

    AppStore& m_store;
    QList<Json> m_members;
    QWidget* m_rows = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
};

// Reads the members and, when `context` is still shown, opens the list over it. A failed read opens nothing.
QCoro::Task<void> openStaffManagement(QWidget* context, AppStore& store);

} // namespace tinctoria
