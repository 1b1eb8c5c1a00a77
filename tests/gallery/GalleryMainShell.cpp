// The main shell for an owner and a worker, and the sheet of module icons.

#include "GalleryFixture.h"

#include "root/ui/MainShell.h"
#include "shell/ui/ModuleIcon.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria::test {
namespace {

// Both tests with an owner start from loadOwner; the worker test loads its own rights and the icon
// sheet loads no workshop.
class GalleryMainShell : public GalleryFixture {
protected:
    void loadOwner()
    {
        // Each flag becomes a true entry in one JSON object, which loadWorkshop receives. A right
        // missing from this list is not granted here, so a new one has to be added to show in the
        // owner's pictures.
        Json rights = Json::object();
        for (const char* flag : {"canViewStatistics", "canViewPrices", "canManageCustomers", "canManageInventory",
                                 "canEditOrders", "canManageInternalProduction", "canManageEmployees"})
            rights[flag] = true;
        loadWorkshop(rights);
    }
};

TEST_F(GalleryMainShell, Owner)
{
    loadOwner();
    render(QStringLiteral("main-shell-owner"), [this] { return new MainShell(*m_store); });
    render(QStringLiteral("main-shell-owner-invoices"), [this] {
        auto* shell = new MainShell(*m_store);
        // The page is opened before the shell is handed back, and each picture builds its own
        // shell, so this choice doesn't carry over to another one.
        shell->openMenuPage(9);
        return shell;
    });
}

TEST_F(GalleryMainShell, Worker)
{
    // Only two rights are refused by name; the other flags that loadOwner sets are left out here.
    loadWorkshop(Json{{"memberRole", "worker"},
                      {"memberDisplayName", "Kamil Wójcik"},
                      {"canManageCustomers", false},
                      {"canEditOrders", false}});
    render(QStringLiteral("main-shell-worker"), [this] { return new MainShell(*m_store); });
}

TEST_F(GalleryMainShell, OwnerWithOpenDrawer)
{
    loadOwner();
    render(QStringLiteral("main-shell-drawer"), [this] {
        auto* shell = new MainShell(*m_store);
        // The width is set before the shell is shown and its events run, so the click below meets
        // a shell already laid out as narrow.
        shell->resize(narrow);
        shell->show();
        processPendingEvents();
        // On the narrow window "Więcej" opens the drawer with the whole menu.
        shell->findChild<QPushButton*>(QStringLiteral("bottom-nav-more"))->click();
        return shell;
    });
}

TEST_F(GalleryMainShell, IconSheet)
{
    render(QStringLiteral("module-icons"), [] {
        auto* sheet = new QWidget;
        sheet->setAttribute(Qt::WA_StyledBackground, true);
        // A style sheet without a selector also reaches the child widgets, so the cells and labels
        // get the same white.
        sheet->setStyleSheet(QStringLiteral("background: #FFFFFF;"));
        auto* grid = new QGridLayout(sheet);
        grid->setContentsMargins(16, 16, 16, 16);
        grid->setHorizontalSpacing(10);
        grid->setVerticalSpacing(6);
        const QStringList& keys = moduleIconKeys();
        constexpr int columns = 4;
        for (qsizetype i = 0; i < keys.size(); ++i) {
            auto* cell = new QWidget(sheet);
            auto* row = new QHBoxLayout(cell);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(6);
            // Each key is drawn twice at size 32, with the flag on and then off. The label beside
            // them takes the spare width, which keeps the icons together at the left.
            row->addWidget(new ModuleIcon(keys[i], 32, true, cell));
            row->addWidget(new ModuleIcon(keys[i], 32, false, cell));
            row->addWidget(new QLabel(keys[i], cell), 1);
            // Cells fill row by row: with four columns, key 5 lands in row 5 / 4 = 1 and column 5
            // % 4 = 1, both counted from zero.
            grid->addWidget(cell, int(i / columns), int(i % columns));
        }
        return sheet;
    });
}

} // namespace
} // namespace tinctoria::test
