// The main shell's two layouts and its navigation, over a store loaded from a data file (no server).

#include "production/ui/InstallationsScreen.h"
#include "root/ui/MainShell.h"
#include "root/ui/MainShellPages.h"
#include "shell/ui/AppTheme.h"
#include "shell/ui/BottomNavBar.h"
#include "shell/ui/SideBar.h"
#include "stock/ui/PaintStockScreen.h"

#include "support/RunTask.h"
#include "support/StoreFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

namespace tinctoria::test {
namespace {

// Tests first write and load the company's data with loadOwner, then build a shell over the same
// store with openShell. What the menu offers comes from the store, and which layout is used comes
// from the width.
class TestMainShell : public AppStoreFixture {
protected:
    void SetUp() override
    {
        AppStoreFixture::SetUp();
        applyAppTheme(*qApp);
    }

    // Loads an owner with the flags below set, so that missing rights do not take pages out of the
    // menu. Pages are hidden only through the ids given here.
    void loadOwner(const QList<int>& hiddenPages = {})
    {
        Json data = Json::object();
        data["companyId"] = "company-1";
        data["companyName"] = "Lakiernia";
        data["memberRole"] = "owner";
        for (const char* flag : {"canViewStatistics", "canViewPrices", "canManageCustomers", "canManageInventory",
                                 "canEditOrders", "canManageInternalProduction", "canManageEmployees"})
            data[flag] = true;
        // The list is written even when no page is hidden, as an empty array.
        Json hidden = Json::array();
        for (const int id : hiddenPages)
            hidden.push_back(id);
        data["menuPreferences"] = Json{{"hidden_pages", hidden}};
        writeData(data);
        runTask(m_store->loadLocalData());
    }

    // The width chooses the layout: from 1000 pixels the side bar, below that the bottom bar and
    // the drawer. Events are processed so the layout is settled when the shell is returned.
    std::unique_ptr<MainShell> openShell(int width)
    {
        auto shell = std::make_unique<MainShell>(*m_store);
        shell->resize(width, 720);
        shell->show();
        processPendingEvents();
        return shell;
    }

    // Returns null without reporting it, because some tests expect a button to be missing. With
    // several buttons of one name it gives the first one found.
    static QPushButton* button(const QWidget& shell, const QString& name)
    {
        return shell.findChild<QPushButton*>(name);
    }
};

TEST_F(TestMainShell, SideBarFromExactly1000Pixels)
{
    loadOwner();
    // The two widths, 1000 and 999, stand on either side of the limit, so a limit moved by one
    // pixel fails here.
    auto wide = openShell(1000);
    EXPECT_TRUE(wide->isWide());
    // Both bars exist in either layout, so the test asks whether they are visible and not whether
    // they are found.
    EXPECT_TRUE(wide->findChild<SideBar*>()->isVisible());
    EXPECT_FALSE(wide->findChild<BottomNavBar*>()->isVisible());

    auto narrow = openShell(999);
    EXPECT_FALSE(narrow->isWide());
    EXPECT_FALSE(narrow->findChild<SideBar*>()->isVisible()) << "in the closed drawer";
    EXPECT_TRUE(narrow->findChild<BottomNavBar*>()->isVisible());
    EXPECT_TRUE(narrow->findChild<QLabel*>(QStringLiteral("shell-app-bar-title"))->isVisible());

    // The same shell switches when the window is resized.
    narrow->resize(1200, 720);
    // The change of layout is checked once the events of the resize have been handled.
    processPendingEvents();
    EXPECT_TRUE(narrow->isWide());
    EXPECT_TRUE(narrow->findChild<SideBar*>()->isVisible());
}

TEST_F(TestMainShell, SideBarTilesSwitchThePageAndOnlyTheSelectedPageLives)
{
    loadOwner();
    auto shell = openShell(1280);
    EXPECT_EQ(shell->currentPageId(), 0);
    // A QPointer turns null when its widget is deleted, which is how the test learns that the page
    // it left is gone.
    QPointer<QWidget> start = shell->currentPage();
    button(*shell, QStringLiteral("menu-page-5"))->click();
    processPendingEvents();
    // The page left is deleted later, since the click that leaves it may come from inside it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shell->currentPageId(), 5);
    EXPECT_TRUE(start.isNull()) << "the page left is gone";
    EXPECT_EQ(shell->currentPage()->findChild<QLabel*>(QStringLiteral("page-title"))->text(),
              QStringLiteral("Statystyki"));
    // A store notification keeps the page as it is.
    QPointer<QWidget> statistics = shell->currentPage();
    // The notification changes no data, so the shell has no reason to build the page again. A
    // rebuilt page would lose its scroll position and typed text.
    m_store->notify();
    processPendingEvents();
    EXPECT_EQ(shell->currentPage(), statistics.data());
}

// The tile is inside the part of the side bar's list that shows.
bool tileInView(const QWidget& shell, int pageId)
{
    auto* scroll = shell.findChild<SideBar*>()->findChild<QScrollArea*>();
    if (!scroll)
        return false;
    // The list of the previous rebuild may still wait for its deletion, hidden: only the shown tile counts.
    QPushButton* tile = nullptr;
    // Several tiles may carry the same name for a while. Visibility is asked relative to the list,
    // so hidden parents further out do not matter.
    for (QPushButton* candidate : scroll->findChildren<QPushButton*>(QStringLiteral("menu-page-%1").arg(pageId))) {
        if (candidate->isVisibleTo(scroll))
            tile = candidate;
    }
    if (!tile)
        return false;
    const QRect shown = scroll->viewport()->rect();
    // The tile is placed in the viewport's coordinates, where a tile scrolled out above has a
    // negative y. It must lie inside completely: in a viewport 400 high, a tile from 380 to 440
    // does not count as in view.
    const QRect placed(tile->mapTo(scroll->viewport(), QPoint(0, 0)), tile->size());
    return shown.contains(placed);
}

// Every label of the side bar shows its whole text in the space it has.
void expectSideBarLabelsWhole(const QWidget& shell)
{
    // Works out the room each label's text needs at the label's width and compares it with the
    // room it has. It reports failures without stopping, so one run names every label that is cut.
    auto* bar = shell.findChild<SideBar*>();
    for (QLabel* label : bar->findChildren<QLabel*>(QStringLiteral("menu-page-label"))) {
        // Labels of a list that is hidden and waiting for deletion are left out, as their sizes no
        // longer matter.
        if (!label->isVisibleTo(bar))
            continue;
        // The text is measured in the label's real width but with 10000 pixels of height, so the
        // height is practically unlimited and the result is what the wrapped text needs. The width
        // is checked as well because a single long word cannot be wrapped and would stick out at
        // the side.
        const QRect room = label->contentsRect();
        const QRect needed =
            QFontMetrics(label->font())
                .boundingRect(QRect(room.topLeft(), QSize(room.width(), 10000)), Qt::TextWordWrap, label->text());
        EXPECT_LE(needed.width(), room.width()) << label->text().toStdString();
        EXPECT_LE(needed.height(), room.height()) << label->text().toStdString();
    }
}

TEST_F(TestMainShell, ChosenPageStaysInViewAndNoLabelIsCut)
{
    loadOwner();
    auto shell = openShell(1280);
    // A lower window leaves the list of tiles less height, so keeping the chosen tile in view is
    // put to the test.
    shell->resize(1280, 520);
    processPendingEvents();
    // The start page comes last because the shell opens on it: by then another page is chosen, and
    // going back is a real change that has to scroll the list again.
    for (const int id : {6, 13, 0}) {
        SCOPED_TRACE(id);
        button(*shell, QStringLiteral("menu-page-%1").arg(id))->click();
        processPendingEvents();
        // Widgets marked for later deletion are removed only by this explicit call, since
        // processing events alone may leave them. The next round of events then settles the layout
        // without them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        processPendingEvents();
        EXPECT_EQ(shell->currentPageId(), id);
        EXPECT_TRUE(tileInView(*shell, id));
        expectSideBarLabelsWhole(*shell);
    }

    // The narrow drawer shows the chosen page too.
    auto narrow = openShell(600);
    narrow->resize(600, 520);
    // The page is chosen while the drawer is still closed, so the list has to bring the tile into
    // view when the drawer opens and not just on a click in it.
    narrow->openMenuPage(7);
    processPendingEvents();
    button(*narrow, QStringLiteral("bottom-nav-more"))->click();
    processPendingEvents();
    ASSERT_TRUE(narrow->isDrawerOpen());
    EXPECT_TRUE(tileInView(*narrow, 7));
    expectSideBarLabelsWhole(*narrow);
}

TEST_F(TestMainShell, NarrowShellMovesThroughTheBottomBarAndTheDrawer)
{
    // Both hidden pages would otherwise have a button in the bottom bar, so the bar has to follow
    // the company's choice as well as the drawer does.
    loadOwner({1, 3});
    auto shell = openShell(600);
    auto* bar = shell->findChild<BottomNavBar*>();
    EXPECT_NE(button(*shell, QStringLiteral("bottom-nav-0")), nullptr);
    EXPECT_EQ(button(*shell, QStringLiteral("bottom-nav-1")), nullptr) << "the company hid Zlecenia";
    EXPECT_EQ(button(*shell, QStringLiteral("bottom-nav-3")), nullptr) << "the company hid Farby";
    EXPECT_NE(button(*shell, QStringLiteral("bottom-nav-more")), nullptr);
    EXPECT_EQ(bar->highlighted(), 0);

    // The drawer shows the same kind of side bar as the wide layout, so its tiles are found by the
    // same names.
    button(*shell, QStringLiteral("bottom-nav-more"))->click();
    EXPECT_TRUE(shell->isDrawerOpen());
    EXPECT_TRUE(shell->findChild<SideBar*>()->isVisible());
    button(*shell, QStringLiteral("menu-page-5"))->click();
    processPendingEvents();
    EXPECT_FALSE(shell->isDrawerOpen()) << "choosing a page closes the drawer";
    EXPECT_EQ(shell->currentPageId(), 5);
    EXPECT_EQ(bar->highlighted(), -1) << "Więcej stands for page 5";
    // A page without a button of its own in the bottom bar is marked on the button that opens the
    // drawer, so the bar still shows where the user is.
    EXPECT_TRUE(button(*shell, QStringLiteral("bottom-nav-more"))->isChecked());
    EXPECT_EQ(shell->findChild<QLabel*>(QStringLiteral("shell-app-bar-title"))->text(), QStringLiteral("Statystyki"));

    // The bottom bar leads back directly, without the drawer.
    button(*shell, QStringLiteral("bottom-nav-0"))->click();
    processPendingEvents();
    EXPECT_EQ(shell->currentPageId(), 0);
}

TEST_F(TestMainShell, HiddenPageAsksForASnackBar)
{
    loadOwner({9});
    auto shell = openShell(1280);
    // A tile cannot be used here because the page is hidden, so the test calls the shell as other
    // parts of the program may. The request is refused with a message and the current page stays.
    shell->openMenuPage(9);
    processPendingEvents();
    // The shell has no parent in these tests, so window() is the shell itself.
    auto* snack = shell->window()->findChild<QLabel*>(QStringLiteral("snack-bar"));
    ASSERT_NE(snack, nullptr);
    EXPECT_TRUE(snack->isVisible());
    EXPECT_EQ(snack->text(), QStringLiteral("Ta pozycja menu jest ukryta w ustawieniach lakierni."));
    EXPECT_EQ(shell->currentPageId(), 0);
}

TEST_F(TestMainShell, InvoicesPageShowsTheModuleTiles)
{
    loadOwner();
    auto shell = openShell(1280);
    ASSERT_NE(shell->findChild<QLabel*>(QStringLiteral("shell-tagline")), nullptr);
    EXPECT_EQ(shell->findChild<QLabel*>(QStringLiteral("shell-tagline"))->text(),
              QStringLiteral("LAKIEROWANIE PROSZKOWE POD KONTROLĄ"));
    // The same call as for the hidden page above, but with nothing hidden it opens the page.
    shell->openMenuPage(9);
    processPendingEvents();
    for (const int id : {2, 9, 3, 10, 1, 5})
        EXPECT_NE(shell->findChild<QAbstractButton*>(QStringLiteral("business-module-%1").arg(id)), nullptr) << id;
    // A module tile navigates in the shell and not inside the page: the shell's current page
    // becomes 1.
    shell->findChild<QAbstractButton*>(QStringLiteral("business-module-1"))->click();
    processPendingEvents();
    EXPECT_EQ(shell->currentPageId(), 1);
}

TEST_F(TestMainShell, PlaceholderPagesSayTheyAreBeingPrepared)
{
    loadOwner();
    auto shell = openShell(1280);
    // The start page, on which the shell opens, serves as the example of a placeholder, so no
    // navigation is needed.
    auto* message = shell->currentPage()->findChild<QLabel*>(QStringLiteral("empty-state-message"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), QStringLiteral("Ta część programu jest w przygotowaniu."));
    EXPECT_EQ(shell->currentPage()->findChild<QLabel*>(QStringLiteral("page-title"))->text(), QStringLiteral("Start"));
}

TEST_F(TestMainShell, NarrowPageKeepsItsHeadline)
{
    loadOwner();
    auto shell = openShell(600);
    auto* title = shell->currentPage()->findChild<QLabel*>(QStringLiteral("page-title"));
    ASSERT_NE(title, nullptr);
    // The pixel size is -1 for a font set in points, so this also requires the headline's size to
    // be given in pixels.
    EXPECT_EQ(title->font().pixelSize(), 26);
}

// Every page still in preparation has its line in the README's list of what is not built, and no other page does.
TEST_F(TestMainShell, FarbyOpensThePaintStockPage)
{
    loadOwner();
    auto shell = openShell(1280);
    button(*shell, QStringLiteral("menu-page-3"))->click();
    processPendingEvents();
    EXPECT_EQ(shell->currentPageId(), 3);
    // The cast gives null for a page of another class, so a placeholder with the right title would
    // not pass.
    auto* page = qobject_cast<PaintStockScreen*>(shell->currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("page-title"))->text(), QStringLiteral("Farby i dostawcy"));
    EXPECT_NE(page->findChild<QPushButton*>(QStringLiteral("paint-add")), nullptr);
}

TEST_F(TestMainShell, DostawcyAndAplikatoryOpenTheirPages)
{
    loadOwner();
    auto shell = openShell(1280);
    // Each row names the menu page, the headline expected on it and a button that must stand on
    // it. The button tells a working page from one that shows just a title.
    const struct {
        int id;
        const char* title;
        const char* action;
    } pages[] = {{10, "Dostawcy", "suppliers-add"}, {4, "Aplikatory", "applicators-own"}};
    for (const auto& page : pages) {
        button(*shell, QStringLiteral("menu-page-%1").arg(page.id))->click();
        processPendingEvents();
        EXPECT_EQ(shell->currentPageId(), page.id);
        EXPECT_EQ(shell->currentPage()->findChild<QLabel*>(QStringLiteral("page-title"))->text(),
                  QString::fromUtf8(page.title));
        EXPECT_NE(shell->currentPage()->findChild<QPushButton*>(QLatin1String(page.action)), nullptr) << page.title;
    }
}

TEST_F(TestMainShell, MontazeOpensTheInstallationsWhoseOwnProductionButtonOpensItsPage)
{
    loadOwner();
    auto shell = openShell(1280);
    button(*shell, QStringLiteral("menu-page-15"))->click();
    processPendingEvents();
    EXPECT_EQ(shell->currentPageId(), 15);
    ASSERT_NE(qobject_cast<InstallationsScreen*>(shell->currentPage()), nullptr);
    EXPECT_EQ(shell->currentPage()->findChild<QLabel*>(QStringLiteral("page-title"))->text(),
              QStringLiteral("Montaże"));

    // The search starts at the current page and not at the shell, so a button elsewhere in the
    // window cannot be pressed by mistake. The click asks the shell for another menu page and
    // takes it from 15 to 11.
    button(*shell->currentPage(), QStringLiteral("installations-own-production"))->click();
    processPendingEvents();
    EXPECT_EQ(shell->currentPageId(), 11);
}

TEST_F(TestMainShell, ReadmeNamesThePagesInPreparation)
{
    loadOwner();
    // The path comes from the build as a string literal, which QStringLiteral needs, so the test
    // does not depend on the folder it is started in.
    QFile readme(QStringLiteral(TINCTORIA_README_PATH));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype from = text.indexOf(QStringLiteral("## What it does not do"));
    // Without the heading there is no section to compare, so the test stops here instead of
    // reporting each page.
    ASSERT_GE(from, 0);
    // Cuts out this one section, up to the next heading of the same level. With the heading at 100
    // and the next one at 400, 300 characters are taken from 100. The search starts one character
    // later, so it looks beyond the heading already found.
    const QString notBuilt = text.mid(from, text.indexOf(QStringLiteral("\n## "), from + 1) - from);
    const QList<int> inPreparation = placeholderMenuPages();
    const QList<MenuPage> pages = m_store->menuPages();
    // A fixed number of pages keeps the loop below from passing on an empty or shortened menu. It
    // has to be changed when a page is added or removed.
    ASSERT_EQ(pages.size(), 16);
    for (const MenuPage& page : pages) {
        // The label is searched with its quotation marks, so a short label is not found inside an
        // ordinary sentence or a longer name.
        const bool listed = notBuilt.contains(QLatin1Char('"') + page.label + QLatin1Char('"'));
        // Comparing the two answers checks both directions: a page in preparation must be listed,
        // and a finished page must have been taken off the list.
        EXPECT_EQ(listed, inPreparation.contains(page.id)) << page.label.toStdString();
    }
}

} // namespace
} // namespace tinctoria::test
