#include "shell/ui/AppResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE has to be used outside any namespace.
static void initCompiledResources()
{
    Q_INIT_RESOURCE(app);
    Q_INIT_RESOURCE(applicators);
    Q_INIT_RESOURCE(fonts);
    Q_INIT_RESOURCE(icons);
    Q_INIT_RESOURCE(production);
    Q_INIT_RESOURCE(stock);
}

namespace tinctoria {

void initAppResources() { initCompiledResources(); }

} // namespace tinctoria
