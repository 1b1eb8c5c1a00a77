/*
 * Puts the main application widget into a layout without margins: directly when there is no update
 * checker, otherwise through an UpdateGate that is given the widget and takes its place in the
 * layout.
 */
#include "root/ui/RootHost.h"

#include "root/ui/MainApp.h"
#include "update/ui/UpdateGate.h"

#include <QVBoxLayout>

namespace tinctoria {

RootHost::RootHost(AppStore& store, MainApp* mainApp, QWidget* parent, UpdateChecker* updates)
    : QWidget(parent)
    , m_store(store)
    , m_mainApp(mainApp)
{
    setObjectName(QStringLiteral("appRoot"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (updates) {
        layout->addWidget(new UpdateGate(*updates, mainApp, this));
        return;
    }
    mainApp->setParent(this);
    layout->addWidget(mainApp);
}

} // namespace tinctoria
