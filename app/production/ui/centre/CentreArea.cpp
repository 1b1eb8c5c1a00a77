/*
 * Sets up an empty column and, from start() on, has the subclass redraw it at each change signal
 * of either store.
 */
#include "production/ui/centre/CentreArea.h"

#include "store/AppStore.h"
#include "store/ProductionStore.h"

#include <QVBoxLayout>

namespace tinctoria {

CentreArea::CentreArea(CentreContext context, const QString& objectName, QWidget* parent)
    : QWidget(parent)
    , m_context(std::move(context))
    , m_column(new QVBoxLayout(this))
{
    setObjectName(objectName);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(12);
}

// Not part of the constructor, because render() is still pure virtual while this base is being
// built.
void CentreArea::start()
{
    connect(&m_context.store.productionWorkspace(), &ProductionStore::changed, this, [this] { render(); });
    connect(&m_context.store, &AppStore::changed, this, [this] { render(); });
    render();
}

} // namespace tinctoria
