// An application library that exports no entry.

#include <QtCore/qglobal.h>

extern "C" Q_DECL_EXPORT int tinctoria_not_the_entry() { return 42; }
