#pragma once

#include "register/RegisterRows.h"

#include <QCoroTask>
#include <QDialog>
#include <QString>

#include <optional>

namespace tinctoria {

// The tools that depend on the register as it is when the dialog opens.
struct RegisterToolsOffer {
    // The member serves other companies as their accountant: "Widok księgowości".
    bool accountantView = false;
    // Some issued document has not reached the shared register: "Przenieś do wspólnego rejestru".
    bool moveToShared = false;
};

// "Narzędzia fakturowania": the receivables of the visible documents and the register-wide tools. Choosing a tool
// closes the dialog first, so its work runs with the register as its context.
class RegisterToolsDialog : public QDialog {
    Q_OBJECT
public:
    RegisterToolsDialog(QWidget* parent, const RegisterRows& visible, const QString& currency,
                        RegisterToolsOffer offer);

    // The chosen tool's key ("access", "portal", "csv", "json-save", "json-restore", "move"); none when the dialog
    // was closed.
    const std::optional<QString>& chosenKey() const noexcept { return m_chosen; }

private:
    std::optional<QString> m_chosen;
};

// Opens the dialog over the parent's window and gives the chosen tool's key once it has closed.
QCoro::Task<std::optional<QString>> chooseRegisterTool(QWidget* parent, const RegisterRows& visible,
                                                       const QString& currency, RegisterToolsOffer offer);

} // namespace tinctoria
