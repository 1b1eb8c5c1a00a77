#pragma once

class QCoreApplication;

namespace tinctoria {

// Loads Qt's own Polish catalogue ("qtbase_pl" from Qt's translations folder) into the application, so the dialogs
// Qt draws itself (file, print and message dialogs, their buttons and context menus) speak Polish. Returns false,
// and changes nothing, when the catalogue is not installed.
bool installQtTranslations(QCoreApplication& application);

} // namespace tinctoria
