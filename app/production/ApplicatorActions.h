#pragma once
// The applicators register's writes: every one runs through the store's action runner and comes back as one
// Polish message or none. Adding is the only road by which entries enter the register, so its checks live here.

#include "records/Applicator.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace tinctoria {

class AppStore;

// Updates and deletions go to the store as they are (AppStore::updateApplicator, deleteApplicator): neither the
// limit nor the model is checked for them.

// The limit of six and the model check (returned without touching the store's busy flag), then the store's add.
QCoro::Task<std::optional<QString>> addApplicatorAction(AppStore& store, Applicator applicator);

// Hands the service phone to the dialler; "Nie udało się otworzyć telefonu." when nothing took it.
std::optional<QString> callServiceTechnician(const std::function<bool(const QUrl&)>& open,
                                             const Applicator& applicator);

} // namespace tinctoria
