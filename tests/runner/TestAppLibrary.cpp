// A stand-in application library for the runner's tests. It sets an empty root; with
// TINCTORIA_TEST_APP_CLOSE_AFTER_FIRST_FRAME=1 it closes the window as soon as the first frame was shown.

#include "engine/AppBinding.h"
#include "engine/AppEntry.h"

#include <QTimer>
#include <QWidget>

TINCTORIA_APP_ENTRY(binding)
{
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("testAppRoot"));
    binding->setRootWidget(root);
    if (qEnvironmentVariableIntValue("TINCTORIA_TEST_APP_CLOSE_AFTER_FIRST_FRAME") == 1) {
        QObject::connect(binding, &tinctoria::engine::AppBinding::frameRendered, root, [root] {
            // After the runner's own frame callback has shown the window.
            QTimer::singleShot(0, root, [root] {
                if (root->window()->isVisible())
                    root->window()->close();
            });
        });
    }
}
