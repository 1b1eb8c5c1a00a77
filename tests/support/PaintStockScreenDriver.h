#pragma once
// Drives the "Farby" page offscreen over a store whose backend cannot be reached: opening it, finding its controls,
// dialogs and snack bar, and a picture picker that hands over what the test sets.

#include "support/PaintStockFixture.h"
#include "support/RunTask.h"
#include "support/StoreFixture.h"
#include "support/WidgetDriving.h"

#include "stock/ui/PaintStockScreen.h"
#include "stock/ui/PaintTile.h"
#include "stock/ui/PaintTileGrid.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace tinctoria::test {

inline QCoro::Task<std::optional<PickedPhoto>> handOverPicture(std::optional<PickedPhoto> photo) { co_return photo; }

// The RALs of the tiles in view, in list order.
inline QStringList shownRals(PaintStockScreen& screen)
{
    QStringList rals;
    for (PaintTile* tile : screen.tiles()->shownTiles())
        rals.append(tile->lines().first());
    return rals;
}

// The tile in view that shows the paint, if any.
inline PaintTile* tileOf(PaintStockScreen& screen, const QString& powderId)
{
    for (PaintTile* tile : screen.tiles()->shownTiles()) {
        if (tile->powderId() == powderId)
            return tile;
    }
    return nullptr;
}

class PaintStockScreenTest : public AppStoreFixture {
protected:
    void load(bool withStock = true, const Json& extra = Json::object())
    {
        writeData(paintStockData(withStock, extra));
        runTask(m_store->loadLocalData());
    }

    PaintStockServices services()
    {
        PaintStockServices services;
        services.pickImage = [this] { return handOverPicture(m_nextPicture); };
        return services;
    }

    std::unique_ptr<PaintStockScreen> openScreen(QSize size = {1280, 900})
    {
        auto screen = std::make_unique<PaintStockScreen>(*m_store, services());
        screen->resize(size);
        screen->show();
        processPendingEvents();
        return screen;
    }

    template<typename T = QWidget>
    static T* child(QWidget& root, const QString& name)
    {
        return root.findChild<T*>(name);
    }

    std::optional<PickedPhoto> m_nextPicture;
};

} // namespace tinctoria::test
