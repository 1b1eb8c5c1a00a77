#pragma once

#include "einvoicing/PurchaseInvoiceMeta.h"
#include "purchases/PurchasePeriod.h"

#include <QList>
#include <QSet>
#include <QString>

namespace tinctoria {

// One manual download of a period, kept between runs so "Pobierz kolejne" goes on where a run stopped.
struct PurchaseRangeFetch {
    // Fails like purchaseRangeWindows for a period that is too long.
    explicit PurchaseRangeFetch(const PurchasePeriod& period)
        : windows(purchaseRangeWindows(period))
    {
    }

    QList<PurchasePeriod> windows;
    // The window being read and its next page, both from 0.
    qsizetype windowIndex = 0;
    int page = 0;
    // KSeF numbers whose XML was checked in this download, in the order they were checked.
    QList<QString> checked;
    QSet<QString> checkedSet;
    // Rows received but not checked yet, in the order they came.
    QList<PurchaseInvoiceMeta> queue;

    bool isComplete() const { return windowIndex == windows.size() && queue.isEmpty(); }
    qsizetype checkedCount() const { return checked.size(); }
    void markChecked(const QString& ksefNumber)
    {
        if (!checkedSet.contains(ksefNumber)) {
            checkedSet.insert(ksefNumber);
            checked.append(ksefNumber);
        }
    }
};

} // namespace tinctoria
