#pragma once
// The busy workshop the production centre's benchmarks share: 10,000 production records over 200 orders, in a
// store that works offline from its data file, with the clock fixed on 4 May 2026.

#include "OfflineStore.h"
#include "support/ProductionCentreWorkshop.h"

#include "base/Clock.h"
#include "store/AppStore.h"
#include "store/ProductionStore.h"

#include <QTemporaryDir>

#include <memory>

namespace tinctoria::bench {

inline constexpr int centreRecordCount = 10000;

struct ProductionCentreBench {
    QTemporaryDir dir;
    std::unique_ptr<AppStore> store;

    ProductionCentreBench()
    {
        Clock::setFixed(*Instant::fromLocalFields(2026, 5, 4, 9, 30));
        store = openOfflineStore(dir.filePath(QStringLiteral("tinctoria_data.json")),
                                 test::centreWorkshopData(test::largeCentreWorkshop(centreRecordCount)));
    }
    ~ProductionCentreBench() { store->dispose(); }
    ProductionStore& production() { return store->productionWorkspace(); }
};

} // namespace tinctoria::bench
