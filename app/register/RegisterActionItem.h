#pragma once

#include <QString>

namespace tinctoria {

// One entry of a document's "Więcej" menu: the key the command runner knows it by and its label.
struct RegisterActionItem {
    QString key;
    QString label;

    bool operator==(const RegisterActionItem&) const = default;
};

// The module icon drawn beside an action of the register.
QString registerActionIcon(const QString& key);

} // namespace tinctoria
