#pragma once

#include "register/RegisterActionItem.h"

#include <QList>

namespace tinctoria {

// The entries of the "Narzędzia fakturowania" menu, in menu order; each key names the tool it opens.
QList<RegisterActionItem> invoiceToolsMenuEntries();

} // namespace tinctoria
