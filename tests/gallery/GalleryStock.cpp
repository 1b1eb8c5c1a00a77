// The paint stock: the "Farby" page (stocked, empty, filtered, for a member without prices) and every dialog opened
// from it, and the any-colour picker of the orders to suppliers.

#include "GalleryFixture.h"

#include "support/PaintStockFixture.h"

#include "base/StartDetached.h"
#include "shell/ui/ConfirmDeleteDialog.h"
#include "shell/ui/ConfirmDialog.h"
#include "stock/PaintSample.h"
#include "stock/ui/AnyRalColorDialog.h"
#include "stock/ui/PaintEditorDialog.h"
#include "stock/ui/PaintStockScreen.h"
#include "stock/ui/PaintSupplierEditor.h"
#include "stock/ui/PaintSuppliersDialog.h"
#include "stock/ui/StockHistoryDialog.h"
#include "stock/ui/StockMovementDialog.h"

#include <QBuffer>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

namespace tinctoria::test {
namespace {

// A photo of a metallic powder: a sheen across a dark copper.
QString metallicSample()
{
    QImage photo(640, 480, QImage::Format_RGB32);
    QPainter painter(&photo);
    // The gradient runs from corner to corner with its lightest tone at 0.45, which is the point
    // 288, 216 of the 640 by 480 picture. The fill covers every pixel, which matters because a new
    // QImage starts with undefined contents.
    QLinearGradient sheen(0, 0, 640, 480);
    sheen.setColorAt(0, QColor(0x5A, 0x3A, 0x22));
    sheen.setColorAt(0.45, QColor(0xC9, 0x8E, 0x5A));
    sheen.setColorAt(1, QColor(0x3B, 0x26, 0x18));
    painter.fillRect(photo.rect(), sheen);
    // The painter must let go of the image before it is saved.
    painter.end();
    QByteArray bytes;
    // The buffer writes straight into bytes, so the encoded PNG can be passed on without a file on
    // disk.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "PNG");
    return makePaintSampleNow(bytes);
}

// Answers at once with no photo, as when the user closes the picker without choosing.
QCoro::Task<std::optional<PickedPhoto>> nothingPicked() { co_return std::nullopt; }

// The editor as the application opens it: with a picture picker, so its sample button is live.
PaintStockServices editorServices()
{
    PaintStockServices services;
    services.pickImage = [] { return nothingPicked(); };
    return services;
}

class GalleryStock : public GalleryFixture {
protected:
    // Builds the paint data, adds one paint that has a sample photo, and loads the result into the
    // current m_store. Without stock the extra paint is left out too, so the page stays empty. The
    // extra object goes through to paintStockData, which is how a test brings in another member.
    void loadStock(bool withStock = true, Json extra = Json::object())
    {
        Json data = paintStockData(withStock, extra);
        if (withStock) {
            Powder copper = samplePaint(QStringLiteral("06"), QStringLiteral("RAL 8004"),
                                        QStringLiteral("Miedź antyczna metalik"), 7.5, 2, 96);
            copper.sampleImageBase64 = metallicSample();
            copper.finish = QStringLiteral("Drobna struktura");
            data["powders"].push_back(copper.toJson());
        }
        loadWorkshop(data);
    }

    // Returns a copy of the first paint with this colour code, so the caller can keep it after the
    // store changes. When no paint matches, the result is a default Powder and not an error, so
    // the code asked for has to be in the loaded data.
    Powder paintNamed(const QString& ral) const
    {
        for (const Powder& powder : m_store->data().powders) {
            if (powder.ralColor == ral)
                return powder;
        }
        return {};
    }

    // Works through the section's own button, so it opens the section just as a user would.
    // Clicking it a second time on the same screen would toggle the button again.
    static void openSuppliers(QWidget* screen)
    {
        screen->findChild<QToolButton*>(QStringLiteral("paint-suppliers-section"))->click();
    }

    // Held by the fixture because the callable given to render returns before the dialog on this
    // widget is finished with. It stays null until the delete question is rendered.
    std::unique_ptr<QWidget> m_page;
};

TEST_F(GalleryStock, Page)
{
    loadStock();
    render(QStringLiteral("stock-paints"), [this] {
        auto* screen = new PaintStockScreen(*m_store);
        openSuppliers(screen);
        return screen;
    });
    render(QStringLiteral("stock-paints-suppliers"), [this] {
        auto* screen = new PaintStockScreen(*m_store);
        openSuppliers(screen);
        // The section sits under the tiles: scrolled there once the page is laid out.
        QTimer::singleShot(0, screen, [screen] {
            // Before the layout has run, the bar's maximum doesn't reflect the full content, so
            // setting it right away would not reach the end. The zero timer waits for the event
            // loop, and naming the screen as its context cancels the call if the screen is gone by
            // then.
            QScrollBar* bar = screen->findChild<QScrollArea*>()->verticalScrollBar();
            bar->setValue(bar->maximum());
        });
        return screen;
    });
    render(QStringLiteral("stock-paints-filtered"), [this] {
        auto* screen = new PaintStockScreen(*m_store);
        screen->findChild<QPushButton*>(QStringLiteral("paint-tab-topcoat"))->click();
        // The filter panel is opened before its quantity field is used.
        screen->findChild<QPushButton*>(QStringLiteral("paint-filters-toggle"))->click();
        auto* from = screen->findChild<QLineEdit*>(QStringLiteral("paint-quantity-from"));
        // The text goes in at the cursor like an edit and is checked by the field's validator,
        // where setText would replace the contents outright.
        from->insert(QStringLiteral("2,5"));
        screen->findChild<QLineEdit*>(QStringLiteral("paint-search"))->setText(QStringLiteral("ral 9"));
        return screen;
    });
    // The next view needs a different member, so the store is replaced instead of reloaded. The
    // old one is disposed first, and loadStock comes last because it fills whatever m_store points
    // to.
    m_store->dispose();
    m_store = makeStore();
    loadStock(true, stockWorkerWithoutPrices());
    render(QStringLiteral("stock-paints-no-prices"), [this] {
        auto* screen = new PaintStockScreen(*m_store);
        screen->findChild<QPushButton*>(QStringLiteral("paint-filters-toggle"))->click();
        return screen;
    });
    m_store->dispose();
    m_store = makeStore();
    // Loading without stock on a new store keeps the paints of the earlier views out of the empty
    // page.
    loadStock(false);
    render(QStringLiteral("stock-paints-empty"), [this] {
        auto* screen = new PaintStockScreen(*m_store);
        openSuppliers(screen);
        return screen;
    });
}

TEST_F(GalleryStock, PaintEditor)
{
    loadStock();
    render(QStringLiteral("stock-paint-editor-new"),
           [this] { return new PaintEditorDialog(*m_store, std::nullopt, editorServices()); });
    // This is the paint that loadStock adds with a photo, so the editor opens with a sample
    // already in place.
    const Powder copper = paintNamed(QStringLiteral("RAL 8004"));
    render(QStringLiteral("stock-paint-editor-edit"),
           [this, copper] { return new PaintEditorDialog(*m_store, copper, editorServices()); });
}

TEST_F(GalleryStock, MovementsAndHistory)
{
    loadStock();
    const Powder black = paintNamed(QStringLiteral("RAL 9005"));
    // The last argument picks the kind of movement: true opens a delivery, false the correction
    // rendered next.
    render(QStringLiteral("stock-delivery"), [this, black] { return new StockMovementDialog(*m_store, black, true); });
    render(QStringLiteral("stock-correction"),
           [this, black] { return new StockMovementDialog(*m_store, black, false); });
    QList<StockMovementEntry> movements;
    // The rows run from newest to oldest, one of each type. Paint that leaves the stock has a
    // negative delta: -1.25 + 25 - 0.4 + 0.75 gives a net change of 24.1 kg. The loss has an empty
    // note, so the list also shows an entry without one.
    const struct {
        const char* type;
        double delta;
        const char* note;
        const char* at;
    } rows[] = {{"usage", -1.25, "ZL/2026/0142 • Brama przesuwna", "2026-03-04T13:20:00Z"},
                {"delivery", 25, "WZ 118/03/2026", "2026-03-02T08:05:00Z"},
                {"loss", -0.4, "", "2026-02-27T15:40:00Z"},
                {"correction", 0.75, "Remanent lutowy", "2026-02-26T17:00:00Z"}};
    for (const auto& row : rows) {
        StockMovementEntry entry;
        entry.type = QString::fromLatin1(row.type);
        entry.deltaKg = row.delta;
        // Notes contain a bullet sign and are read as UTF-8; the type and the time are ASCII.
        entry.note = QString::fromUtf8(row.note);
        entry.createdAt = Instant::parseIso(QString::fromLatin1(row.at));
        movements.append(entry);
    }
    render(QStringLiteral("stock-history"), [black, movements] { return new StockHistoryDialog(black, movements); });
    render(QStringLiteral("stock-history-empty"), [black] { return new StockHistoryDialog(black, {}); });
    render(QStringLiteral("stock-paint-delete"), [this, black] {
        // The question the flow asks; the widget it opens over stays until the test ends.
        m_page = std::make_unique<QWidget>();
        // The question is a coroutine that would wait for an answer, so it is started without
        // waiting. The dialog has to exist by the time it first suspends, because the lookup below
        // follows immediately.
        startDetached(confirmDeleteDialog(m_page.get(), QStringLiteral("Usunąć farbę?"),
                                          black.ralColor + QStringLiteral(" • ") + black.name),
                      m_page.get());
        // The dialog belongs to m_page, so render gets a pointer to a child and m_page has to stay
        // alive behind it.
        return m_page->findChild<ConfirmDialog*>(QStringLiteral("delete-confirmation"));
    });
}

TEST_F(GalleryStock, Suppliers)
{
    loadStock();
    render(QStringLiteral("stock-supplier-editor-new"),
           [this] { return new PaintSupplierEditor(*m_store, std::nullopt); });
    // Takes a copy of the last supplier, so the loaded data must hold at least one.
    const PaintSupplier tiger = m_store->data().paintSuppliers.last();
    render(QStringLiteral("stock-supplier-editor-edit"), [this, tiger] {
        auto* editor = new PaintSupplierEditor(*m_store, tiger);
        editor->findChild<QLineEdit*>(QStringLiteral("supplier-phone"))->clear();
        // Confirming directly after the phone is cleared shows how the editor answers an empty
        // phone field.
        editor->confirm();
        return editor;
    });
    render(QStringLiteral("stock-suppliers"), [this] { return new PaintSuppliersDialog(*m_store); });
    // A new store is needed for the empty list, since the suppliers loaded above are still in the
    // old one.
    m_store->dispose();
    m_store = makeStore();
    loadStock(false);
    render(QStringLiteral("stock-suppliers-empty"), [this] { return new PaintSuppliersDialog(*m_store); });
}

TEST_F(GalleryStock, AnyRalColorPicker)
{
    render(QStringLiteral("stock-any-ral-colour"), [] { return new AnyRalColorDialog; });
    render(QStringLiteral("stock-any-ral-colour-refused"), [] {
        auto* dialog = new AnyRalColorDialog;
        // The text is set before the click because click runs the button's handler at once. The
        // dialog is returned afterwards and so shows its answer to this colour.
        dialog->findChild<QLineEdit*>(QStringLiteral("any-ral-colour"))->setText(QStringLiteral("RAL 5000"));
        dialog->findChild<QPushButton*>(QStringLiteral("any-ral-add"))->click();
        return dialog;
    });
}

} // namespace
} // namespace tinctoria::test
