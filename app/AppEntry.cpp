// The application library's entry: the engine calls it once, after the runner registered the plug-ins.

#include "engine/AppBinding.h"
#include "engine/AppEntry.h"

#include <QWidget>

// The application's start-up builds its store and screens here; until then the root view is empty.
TINCTORIA_APP_ENTRY(binding)
{
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("appRoot"));
    binding->setRootWidget(root);
}
