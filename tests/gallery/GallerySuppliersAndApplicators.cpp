/*
 * Renders the supplier and applicator pages with full and empty data, together with their editors,
 * the preset picker and the delete questions. Each test first fills the fixture's store, then
 * passes render() a name and a lambda that builds the widget on that store. Pages are drawn full
 * before loadEmpty() swaps the store, so that order matters within a test. A delete question
 * belongs to a page, so askedOver() keeps that page alive in the fixture while the question is
 * drawn.
 */
#include "GalleryFixture.h"

#include "support/SuppliersAndApplicatorsFixture.h"

#include "production/ui/ApplicatorEditorDialog.h"
#include "production/ui/ApplicatorPresetPicker.h"
#include "production/ui/ApplicatorsPage.h"
#include "shell/ui/ConfirmDialog.h"
#include "stock/ui/SuppliersScreen.h"
#include "stock/ui/WorkshopSupplierEditor.h"

#include <QAbstractButton>
#include <QPushButton>

namespace tinctoria::test {
namespace {

class GallerySuppliersAndApplicators : public GalleryFixture {
protected:
    // Loads sample rows for both lists and grants the inventory right, so one load serves the page
    // tests and the dialog tests.
    void loadFull()
    {
        loadWorkshop(Json{{"workshopSuppliers", sampleWorkshopSuppliersJson()},
                          {"applicators", sampleApplicatorsJson()},
                          {"canManageInventory", true}});
    }
    // Starts again with a fresh store, so no sample rows remain from loadFull(). Widgets built on
    // the earlier store must be gone by then, since the store they refer to is destroyed here.
    void loadEmpty()
    {
        m_store->dispose();
        m_store = makeStore();
        loadWorkshop();
    }

    void TearDown() override
    {
        m_page.reset(); // before the store it shows
        GalleryFixture::TearDown();
    }

    // The delete question a page asks, found over the page, which stays until the test ends.
    ConfirmDialog* askedOver(QWidget* page)
    {
        // Takes ownership of the page and destroys the one held before, if any. The question must
        // already have been asked, as this only shows the page, lets pending events run and looks
        // the dialog up by name. The result is null when no such dialog is open.
        m_page.reset(page);
        m_page->resize(wide);
        m_page->show();
        processPendingEvents();
        return m_page->findChild<ConfirmDialog*>(QStringLiteral("delete-confirmation"));
    }

    // Owns the page under a delete question. The question is found among its children, so
    // destroying the page too early would take the dialog with it.
    std::unique_ptr<QWidget> m_page;
};

TEST_F(GallerySuppliersAndApplicators, SuppliersPage)
{
    loadFull();
    render(QStringLiteral("suppliers"), [this] { return new SuppliersScreen(*m_store, nullptr); });
    render(QStringLiteral("suppliers-category"), [this] {
        auto* screen = new SuppliersScreen(*m_store, nullptr);
        // The button is clicked before the screen is returned, so the filter is already applied
        // when the picture is drawn.
        screen->findChild<QAbstractButton*>(QStringLiteral("suppliers-category-3"))->click();
        return screen;
    });
    loadEmpty();
    render(QStringLiteral("suppliers-empty"), [this] { return new SuppliersScreen(*m_store, nullptr); });
}

TEST_F(GallerySuppliersAndApplicators, SupplierDialogs)
{
    loadFull();
    render(QStringLiteral("workshop-supplier-editor-new"),
           [] { return new WorkshopSupplierEditor(std::nullopt, nullptr); });
    // A copy of the first loaded supplier; first() needs a non-empty list, so loadFull() has to
    // come before it.
    const WorkshopSupplier haki = m_store->data().workshopSuppliers.first();
    render(QStringLiteral("workshop-supplier-editor-edit"),
           [haki] { return new WorkshopSupplierEditor(haki, nullptr); });
    render(QStringLiteral("workshop-supplier-delete"), [this] {
        auto* screen = new SuppliersScreen(*m_store, nullptr);
        screen->findChild<QAbstractButton*>(QStringLiteral("workshop-supplier-delete"))->click();
        return askedOver(screen);
    });
    render(QStringLiteral("workshop-supplier-editor-name-missing"), [] {
        auto* editor = new WorkshopSupplierEditor(std::nullopt, nullptr);
        // Confirms an untouched new editor, whose name is still empty, to bring up the message
        // about the missing name.
        editor->confirm();
        return editor;
    });
}

TEST_F(GallerySuppliersAndApplicators, ApplicatorsPage)
{
    loadFull();
    render(QStringLiteral("applicators"), [this] { return new ApplicatorsPage(*m_store, nullptr); });
    loadEmpty();
    render(QStringLiteral("applicators-empty"), [this] { return new ApplicatorsPage(*m_store, nullptr); });
}

TEST_F(GallerySuppliersAndApplicators, ApplicatorDialogs)
{
    loadFull();
    render(QStringLiteral("applicator-preset-picker"),
           [this] { return new ApplicatorPresetPicker(*m_store, nullptr); });
    render(QStringLiteral("applicator-editor-new"),
           [this] { return new ApplicatorEditorDialog(*m_store, std::nullopt, nullptr); });
    const Applicator gema = m_store->data().applicators.first();
    render(QStringLiteral("applicator-editor-edit"),
           [this, gema] { return new ApplicatorEditorDialog(*m_store, gema, nullptr); });
    render(QStringLiteral("applicator-delete"), [this, gema] {
        auto* page = new ApplicatorsPage(*m_store, nullptr);
        // Calls the handler directly with the action name and the applicator, so no menu has to be
        // opened to reach the delete question.
        page->onMenuAction(QStringLiteral("delete"), gema);
        return askedOver(page);
    });
}

} // namespace
} // namespace tinctoria::test
