// Ordering paint: the order sheet to a supplier, the single-paint dialog, the e-mail dialog, the page "Brakujące
// farby" (device report while fetching, full report, failed fetch, no orders) and the reorder page.

#include "GalleryFixture.h"

#include "support/PaintDemandFixture.h"

#include "base/Errors.h"
#include "stock/WorkshopPaintDemand.h"
#include "stock/ui/PaintDemandScreen.h"
#include "stock/ui/PaintReorderSheet.h"
#include "stock/ui/SinglePaintOrderDialog.h"
#include "stock/ui/SupplierOrderEmailDialog.h"
#include "stock/ui/SupplierOrderSheet.h"

#include <QCheckBox>
#include <QCoro/QCoroSignal>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace tinctoria::test {
namespace {

// Waits on the timeout of a timer that is never started, so the task stays pending and the page is
// drawn while its fetch is still running. The final co_return only satisfies the return type;
// control does not get there.
QCoro::Task<PaintDemandReport> neverAnswers()
{
    // A local of a coroutine lives in its frame, so the timer stays valid for as long as the wait
    // is suspended.
    QTimer never;
    auto timeout = qCoro(&never, &QTimer::timeout);
    co_await std::move(timeout);
    co_return PaintDemandReport{};
}

// The co_return after the throw is what makes this function a coroutine. The exception is
// therefore stored in the task and reaches whoever awaits it, instead of leaving the call itself.
QCoro::Task<PaintDemandReport> refused()
{
    throw StateError(QStringLiteral("Brak połączenia"));
    co_return {};
}

// The report is taken by value, so the coroutine frame owns the copy it changes. It marks the
// figures as the server's and gives them a fixed time, which keeps the picture independent of the
// day the test runs.
QCoro::Task<PaintDemandReport> answered(PaintDemandReport report)
{
    report.isServerReport = true;
    report.computedAt = *Instant::parseIso(u"2026-12-18T08:30:00.000Z");
    co_return report;
}

QCoro::Task<std::optional<QString>> stored() { co_return std::nullopt; }

class GallerySupplierOrders : public GalleryFixture {
protected:
    void loadDemand(const Json& extra = Json::object()) { loadWorkshop(paintDemandData(extra)); }

    // Builds a page over the fixture's current store with fetch as the only service set here; the
    // others keep their defaults. Each picture chooses its state through the coroutine it passes:
    // pending, failed or answered.
    PaintDemandScreen* demandPage(std::function<QCoro::Task<PaintDemandReport>()> fetch)
    {
        PaintDemandServices services;
        services.fetch = std::move(fetch);
        auto* page = new PaintDemandScreen(*m_store, std::move(services), nullptr);
        // 60000 ms is a full minute, which keeps a delayed refresh far away from the moment the
        // page is built.
        page->setRefreshDelayMs(60000);
        return page;
    }
};

TEST_F(GallerySupplierOrders, OrderDialogs)
{
    loadDemand();
    // The lambdas below capture this supplier by value, so each sheet is built from the same copy.
    const PaintSupplier tiger = samplePaintSuppliers()[1];
    render(QStringLiteral("stock-supplier-order-email"), [this, tiger] {
        auto* sheet = new SupplierOrderSheet(tiger, m_store->data().powders, true);
        // The check box is found by a prefix plus the paint's id. findChild returns null when no
        // such child exists, so the sample paint has to be among the powders handed to the sheet.
        sheet->findChild<QCheckBox*>(QStringLiteral("supplier-order-paint-") + samplePaints()[2].id)->click();
        // One whole and one fractional quantity, 25 and 2.5, so the sheet is seen with both kinds
        // of number.
        sheet->addExtraColor({QStringLiteral("RAL 7016"), 25, QStringLiteral("Mat")});
        sheet->addExtraColor({QStringLiteral("RAL 9005"), 2.5, QStringLiteral("Połysk")});
        return sheet;
    });
    // The paint is ticked, its quantity set to "0" and the form submitted before the sheet is
    // returned, so the picture shows the answer to a quantity of zero.
    render(QStringLiteral("stock-supplier-order-sms-error"), [this, tiger] {
        auto* sheet = new SupplierOrderSheet(tiger, m_store->data().powders, false);
        const QString id = samplePaints()[0].id;
        sheet->findChild<QCheckBox*>(QStringLiteral("supplier-order-paint-") + id)->click();
        sheet->findChild<QLineEdit*>(QStringLiteral("supplier-order-quantity-") + id)->setText(QStringLiteral("0"));
        sheet->findChild<QPushButton*>(QStringLiteral("supplier-order-submit"))->click();
        return sheet;
    });
    // The supplier id is dereferenced without a check, so the second sample paint must have a
    // supplier.
    render(QStringLiteral("stock-single-paint-order"), [this] {
        return new SinglePaintOrderDialog(samplePaints()[1], m_store->data().paintSuppliers,
                                          *samplePaints()[1].supplierId);
    });
    // Fixed text, not taken from a sheet, so the mail pictures do not change with the order sheet.
    // Quantities use the Polish decimal comma, as in "2,5 kg".
    const QString body = QStringLiteral(
        "Dzień dobry,\n\nproszę o przygotowanie zamówienia:\n1. Tiger Drylac • RAL 9005 • Gładka matowa • Farby "
        "proszkowe — 25 kg\n2. RAL 7016 (Mat) — 2,5 kg\n\nProszę o potwierdzenie dostępności, ceny oraz "
        "przewidywanego terminu dostawy.\n\nDane zamawiającego:\nLakiernia Proszkowa Orzeł\n\nPozdrawiam,\n"
        "Lakiernia Proszkowa Orzeł");
    render(QStringLiteral("stock-supplier-order-mail"), [body] {
        return new SupplierOrderEmailDialog(QStringLiteral("zamowienia@tiger.example.pl"),
                                            QStringLiteral("Zamówienie farby — Lakiernia Proszkowa Orzeł"), body,
                                            [] { return stored(); }, {});
    });
    // The recipient is an empty string and the open button is clicked before the dialog is
    // returned, so the picture shows how the dialog reacts to a missing address.
    render(QStringLiteral("stock-supplier-order-mail-errors"), [body] {
        auto* dialog = new SupplierOrderEmailDialog(QString(), QStringLiteral("Zamówienie farby — Lakiernia"), body,
                                                    [] { return stored(); }, {});
        dialog->findChild<QPushButton*>(QStringLiteral("supplier-email-open"))->click();
        return dialog;
    });
}

// The local, server and failed-fetch pictures share one loaded workshop; the last picture needs a
// workshop with no orders and so gets a store of its own.
TEST_F(GallerySupplierOrders, DemandPage)
{
    loadDemand();
    render(QStringLiteral("stock-demand-local"), [this] { return demandPage([] { return neverAnswers(); }); });
    // Computed from the store and then replayed through answered(), so the server picture rests on
    // the same demand figures as the local one and differs in its origin and time.
    const PaintDemandReport local = buildPowderDemandSummary(*m_store);
    render(QStringLiteral("stock-demand-server"), [this, local] {
        PaintDemandScreen* page = demandPage([local] { return answered(local); });
        page->findChild<QPushButton*>(QStringLiteral("paint-demand-mark-short"))->click();
        return page;
    });
    render(QStringLiteral("stock-demand-error"), [this] { return demandPage([] { return refused(); }); });
    // The old store is disposed before it is replaced. demandPage() dereferences m_store at the
    // time of the call, so the page built below uses the new store.
    m_store->dispose();
    m_store = makeStore();
    // An empty order list overrides the sample orders, and the fetch is refused as well, so
    // neither source supplies any demand.
    loadDemand(Json{{"orders", Json::array()}});
    render(QStringLiteral("stock-demand-empty"), [this] { return demandPage([] { return refused(); }); });
}

TEST_F(GallerySupplierOrders, ReorderPage)
{
    // An earlier purchase of 5 kg of the third sample paint from the second supplier. It gives the
    // reorder page some order history, and its fixed creation time keeps the data the same on each
    // run.
    PowderPurchaseOrder earlier;
    earlier.id = QStringLiteral("3b3b3b3b-0000-4000-8000-000000000001");
    earlier.supplierId = samplePaintSuppliers()[1].id;
    earlier.powderId = samplePaints()[2].id;
    earlier.ralColor = QStringLiteral("RAL 9005");
    earlier.quantityKg = 5;
    earlier.createdAt = *Instant::parseIso(u"2026-12-10T09:00:00.000Z");
    loadDemand(Json{{"powderPurchaseOrders", Json::array({earlier.toJson()})}});
    // Has to come after the load, because the summary is computed from what the store holds at
    // that moment.
    const PaintDemandReport report = buildPowderDemandSummary(*m_store);
    render(QStringLiteral("stock-reorder"),
           [this, report] { return new PaintReorderSheet(*m_store, report.summary.lines, {}, nullptr); });
}

} // namespace
} // namespace tinctoria::test
