// The stocktakes of the paint stock: the list (empty and with documents), a draft and an approved document, each
// dialog, the PDF preview and the notice for a member without the rights.

#include "GalleryFixture.h"

#include "support/PaintStockFixture.h"

#include "stock/StocktakeFileStore.h"
#include "stock/StocktakeScreenState.h"
#include "stock/pdf/StocktakePdf.h"
#include "stock/ui/StocktakeApprovalDialog.h"
#include "stock/ui/StocktakeHeaderDialog.h"
#include "stock/ui/StocktakeLineDialog.h"
#include "stock/ui/StocktakePdfPage.h"
#include "stock/ui/StocktakeScreen.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace tinctoria::test {
namespace {

// The helpers form a chain: loadStock fills the store, countedDraft builds a document from that
// data, saved writes it through files(), and the screen made by screenPage reads it back through
// services(). Both ends start from supportFolder(), so a document saved in a test turns up in the
// screen's list.
class GalleryStocktake : public GalleryFixture {
protected:
    void loadStock(Json extra = Json::object())
    {
        Json data = paintStockData(true, extra);
        // The tax number and address are put into the company data here because countedDraft
        // copies them from the store into the document's header.
        data["companyTaxId"] = "5260250995";
        data["companyAddress"] = "ul. Przemysłowa 12, 30-701 Kraków";
        loadWorkshop(data);
    }

    QString supportFolder() const { return m_dir.filePath(QStringLiteral("support")); }

    StocktakeServices services() const
    {
        StocktakeServices services;
        // The path is worked out now and captured by value, so the callable doesn't depend on the
        // fixture when the screen calls it.
        services.supportFolder = [folder = supportFolder()] { return folder; };
        return services;
    }

    StocktakeFileStore files() const
    {
        // The folder is derived from the support folder, the backend's address and the company. It
        // must be the one the screen works out for itself, or saved documents would not appear in
        // its list.
        return StocktakeFileStore(stocktakeFolder(supportFolder(), m_store->backendBaseUrl(), paintStockCompany),
                                  paintStockCompany);
    }

    // A draft with three lines counted (one foreign, one short of the record) and one still to count.
    StocktakeDocument countedDraft(const QString& day) const
    {
        // Needs loadStock to have run with at least four paints, because the lines below are
        // changed by index. The company name is optional in the data and falls back to an empty
        // string.
        const WorkshopData& data = m_store->data();
        const StocktakeDocument created =
            StocktakeDocument::create({paintStockCompany, data.companyName.value_or(QString()), data.companyTaxId,
                                       data.companyAddress, data.memberDisplayName},
                                      data.powders, data.paintSuppliers);
        // The lines are edited in a copy and given back through copyWith at the end, so the
        // created document itself is never changed.
        QList<StocktakeLine> lines = created.lines();
        lines[0] = lines[0].copyWith(Json{{"countedGrams", 2500}, {"priceConfirmed", true}});
        // The count is in grams, so 11250 stands for 11.25 kg. The price is replaced and confirmed
        // in the same step, and the note gives the line some text to show.
        lines[1] = lines[1].copyWith(Json{{"countedGrams", 11250},
                                          {"priceCents", 2700},
                                          {"priceConfirmed", true},
                                          {"notes", "Opakowanie otwarte, cena z faktury FV 12/2026"}});
        // Here just the count is set; unlike the two lines above, the price is not confirmed, so
        // the draft has a line still open on that point.
        lines[2] = lines[2].copyWith(Json{{"countedGrams", 20000}});
        lines[3] = lines[3].copyWith(Json{{"countedGrams", 400}, {"foreign", true}, {"owner", "Auto-Felgi Nowak"}});
        return created.copyWith(Json{{"day", json::utf8(day)}}, lines);
    }

    // Waits for the write to finish, so a screen loaded afterwards finds the document.
    StocktakeDocument saved(const StocktakeDocument& document) const { return runTask(files().save(document)); }

    // Turns the counted draft into an approved document. A line that has a count keeps it, such as
    // the 2500 g of the first, and a line without one takes its book quantity, so no line is left
    // uncounted. Each price and the physical count are confirmed before finalize, which comes last
    // because it works on the completed copy.
    StocktakeDocument approvedDocument() const
    {
        const StocktakeDocument draft = countedDraft(QStringLiteral("2026-06-30"));
        QList<StocktakeLine> lines;
        for (const StocktakeLine& line : draft.lines()) {
            lines << line.copyWith(
                Json{{"countedGrams", line.countedGrams().value_or(line.bookGrams())}, {"priceConfirmed", true}});
        }
        return draft.copyWith(Json{{"physicalConfirmed", true}}, lines).finalize();
    }

    // The screen over a window of the gallery's size, after its list is read; `prepare` acts on it first.
    std::function<QWidget*()> screenPage(std::function<void(StocktakeScreen*)> prepare = {})
    {
        // Returns a callable and builds nothing yet. The window and screen are made when render
        // calls it, so the list holds what was saved up to that moment.
        return [this, prepare] {
            auto* window = new QWidget;
            window->resize(wide);
            auto* screen = new StocktakeScreen(*m_store, services(), window);
            screen->load();
            // The list is read asynchronously, and prepare may open a document from it, so the
            // wait has to end before prepare runs.
            waitUntil([screen] { return !screen->state().busy(); });
            if (prepare)
                prepare(screen);
            // Lets the changes made by prepare reach the widgets before the window is handed over.
            processPendingEvents();
            return window;
        };
    }

    static void openFirst(StocktakeScreen* screen)
    {
        // Takes the first document without checking, so a test has to save one before it uses
        // this.
        screen->state().openFromList(screen->state().documents().first());
    }
};

TEST_F(GalleryStocktake, Lists)
{
    loadStock();
    // Rendered before anything is saved, since the documents below stay in the folder for the rest
    // of the test.
    render(QStringLiteral("stocktake-list-empty"), screenPage());
    saved(countedDraft(QStringLiteral("2026-12-18")));
    saved(approvedDocument());
    // Giving copyWith an empty list of lines keeps the header and drops every line, which puts a
    // document without lines, dated in another year, into the list.
    saved(countedDraft(QStringLiteral("2025-12-31")).copyWith({}, QList<StocktakeLine>{}));
    render(QStringLiteral("stocktake-list"), screenPage());
}

TEST_F(GalleryStocktake, Documents)
{
    loadStock();
    saved(countedDraft(QStringLiteral("2026-12-18")));
    render(QStringLiteral("stocktake-document-draft"), screenPage([](StocktakeScreen* screen) {
               openFirst(screen);
               // The check runs on a draft that still has a line to count, so it meets a document
               // that isn't complete.
               screen->state().checkApproval();
           }));
    render(QStringLiteral("stocktake-document-differences"), screenPage([](StocktakeScreen* screen) {
               openFirst(screen);
               // The filter is set after the document is open, because it applies to the lines of
               // that document.
               screen->state().setDifferencesOnly(true);
           }));
}

TEST_F(GalleryStocktake, ApprovedDocument)
{
    loadStock();
    saved(approvedDocument());
    render(QStringLiteral("stocktake-document-approved"), screenPage(&GalleryStocktake::openFirst));
}

TEST_F(GalleryStocktake, Dialogs)
{
    loadStock();
    const StocktakeDocument draft = countedDraft(QStringLiteral("2026-12-18"));
    render(QStringLiteral("stocktake-line-edit"),
           [draft] { return new StocktakeLineDialog(draft.lines()[1], nullptr); });
    render(QStringLiteral("stocktake-line-foreign"),
           [draft] { return new StocktakeLineDialog(draft.lines()[3], nullptr); });
    render(QStringLiteral("stocktake-line-new"), [] {
        auto* dialog = new StocktakeLineDialog(std::nullopt, nullptr);
        // The count has five decimals. Read as kilograms it would be 1234.56 g, which doesn't fit
        // the whole grams used for the counts above. The click on save then shows how the dialog
        // answers it.
        dialog->findChild<QLineEdit*>(QStringLiteral("stocktake-line-counted"))->setText(QStringLiteral("1,23456"));
        dialog->findChild<QPushButton*>(QStringLiteral("stocktake-line-save"))->click();
        return dialog;
    });
    render(QStringLiteral("stocktake-header"), [draft] { return new StocktakeHeaderDialog(draft, nullptr); });
    render(QStringLiteral("stocktake-approval"), [] { return new StocktakeApprovalDialog(125670, nullptr); });
}

TEST_F(GalleryStocktake, PdfPreviewAndNoAccess)
{
    loadStock();
    const StocktakeDocument draft = countedDraft(QStringLiteral("2026-12-18"));
    render(
        QStringLiteral("stocktake-pdf"),
        [draft] {
            auto* window = new QWidget;
            window->resize(wide);
            // The page isn't kept in a variable because the window is its parent and deletes it.
            new StocktakePdfPage(buildStocktakePdf(draft, false), stocktakeFileBase(draft) + QStringLiteral(".pdf"), {},
                                 window);
            processPendingEvents();
            return window;
        },
        &waitForRenderedPdfPage);
    render(
        QStringLiteral("stocktake-pdf-sheet"),
        [draft] {
            auto* window = new QWidget;
            window->resize(wide);
            // The flag is true for both the document and its file name, and the two have to be
            // changed together, or the sheet would carry the name of the other variant.
            new StocktakePdfPage(buildStocktakePdf(draft, true),
                                 stocktakeFileBase(draft, true) + QStringLiteral(".pdf"), {}, window);
            processPendingEvents();
            return window;
        },
        &waitForRenderedPdfPage);
    m_store->dispose();
    m_store = makeStore();
    // The member without the rights is loaded into a new store, so the same page builder now leads
    // to the notice instead of the list.
    loadStock(stockWorkerWithoutPrices());
    render(QStringLiteral("stocktake-no-access"), screenPage());
}

} // namespace
} // namespace tinctoria::test
