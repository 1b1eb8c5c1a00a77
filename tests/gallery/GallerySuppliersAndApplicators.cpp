#include "GalleryFixture.h"

#include "support/SuppliersAndApplicatorsFixture.h"

#include "production/ui/ApplicatorEditorDialog.h"
#include "production/ui/ApplicatorPresetPicker.h"
#include "production/ui/ApplicatorsPage.h"
#include "stock/ui/SuppliersScreen.h"
#include "stock/ui/WorkshopSupplierEditor.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

namespace tinctoria::test {
namespace {

class GallerySuppliersAndApplicators : public GalleryFixture {
protected:
    void loadFull()
    {
        loadWorkshop(Json{{"workshopSuppliers", sampleWorkshopSuppliersJson()},
                          {"applicators", sampleApplicatorsJson()},
                          {"canManageInventory", true}});
    }
    void loadEmpty()
    {
        m_store->dispose();
        m_store = makeStore();
        loadWorkshop();
    }
};

TEST_F(GallerySuppliersAndApplicators, SuppliersPage)
{
    loadFull();
    render(QStringLiteral("suppliers"), [this] { return new SuppliersScreen(*m_store, nullptr); });
    render(QStringLiteral("suppliers-category"), [this] {
        auto* screen = new SuppliersScreen(*m_store, nullptr);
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
    const WorkshopSupplier haki = m_store->data().workshopSuppliers.first();
    render(QStringLiteral("workshop-supplier-editor-edit"),
           [haki] { return new WorkshopSupplierEditor(haki, nullptr); });
    render(QStringLiteral("workshop-supplier-editor-name-missing"), [] {
        auto* editor = new WorkshopSupplierEditor(std::nullopt, nullptr);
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
}

} // namespace
} // namespace tinctoria::test
