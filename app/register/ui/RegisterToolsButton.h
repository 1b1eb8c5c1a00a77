#pragma once

#include <QToolButton>

#include <functional>

namespace tinctoria {

// "Narzędzia fakturowania" in the register's header: the tools menu, each entry reported by its key.
class RegisterToolsButton : public QToolButton {
    Q_OBJECT
public:
    explicit RegisterToolsButton(std::function<void(const QString&)> runTool, QWidget* parent = nullptr);
};

} // namespace tinctoria
