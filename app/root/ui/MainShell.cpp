/*
 * Arranges the navigation around one page slot and keeps it in step with the store and the window
 * width. Page choices from the bars, the tiles, the help bubble or a page go to m_state, whose
 * selectionChanged signal runs render(); a store change first rebuilds m_state and then renders.
 * Width is handled apart from that by applyWidth(), which moves the single side bar between the
 * main row and the drawer. The header lead and the page are costly to replace, so renderHeader()
 * and showSelectedPage() remember what they last built and return early when it still fits.
 */
#include "root/ui/MainShell.h"

#include "assistant/ui/HelpBubble.h"
#include "assistant/ui/NotificationBellButton.h"
#include "base/ActionErrorMessage.h"
#include "base/StartDetached.h"
#include "root/ui/MainShellPages.h"
#include "shell/UiFonts.h"
#include "shell/ui/BottomNavBar.h"
#include "shell/ui/Brand.h"
#include "shell/ui/BrandLogo.h"
#include "shell/ui/BrandStripe.h"
#include "shell/ui/ModuleTileStrip.h"
#include "shell/ui/SideBar.h"
#include "shell/ui/SnackBar.h"
#include "shell/ui/SyncErrorBanner.h"
#include "store/AppStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

constexpr int invoicesPageId = 9;

// The pages the tile strip above the invoices offers, when the member has them.
const QList<int> invoiceStripPages{2, 9, 3, 10, 1, 5};

// Closes the drawer when the dimmed part beside it is clicked.
class DrawerScrim : public QWidget {
public:
    explicit DrawerScrim(std::function<void()> onClick, QWidget* parent)
        : QWidget(parent)
        , m_onClick(std::move(onClick))
    {
        setObjectName(QStringLiteral("drawer-scrim"));
        setAttribute(Qt::WA_StyledBackground, true);
        setStyleSheet(QStringLiteral("background: rgba(23, 30, 38, 110);"));
    }

protected:
    // The accepted press goes no further up to the drawer or the shell; the callback given by
    // MainShell then hides the drawer.
    void mousePressEvent(QMouseEvent* event) override
    {
        event->accept();
        m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

} // namespace

MainShell::MainShell(AppStore& store, QWidget* parent, ShellServices services)
    : QWidget(parent)
    , m_store(store)
    , m_services(services)
    , m_state(store)
    , m_rootLayout(new QHBoxLayout(this))
    , m_sideBar(new SideBar(this))
{
    setObjectName(QStringLiteral("main-shell"));
    m_rootLayout->setContentsMargins(0, 0, 0, 0);
    m_rootLayout->setSpacing(0);
    m_rootLayout->addWidget(m_sideBar);

    auto* column = new QWidget(this);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    m_rootLayout->addWidget(column, 1);

    // Wide header: the tagline (or the module tiles above the invoices), the bell and the logo.
    m_header = new QWidget(column);
    m_header->setObjectName(QStringLiteral("shell-header"));
    m_headerLayout = new QHBoxLayout(m_header);
    m_headerLayout->setContentsMargins(24, 10, 24, 10);
    m_headerLayout->setSpacing(12);
    m_headerLayout->addStretch(1);
    // This bell and the one in the app bar share the model held by m_state, so they agree
    // whichever of the two is visible.
    m_headerLayout->addWidget(new NotificationBellButton(m_state.bellModel(), m_header));
    m_headerLogo = new BrandLogo(88, m_header);
    m_headerLayout->addWidget(m_headerLogo);
    columnLayout->addWidget(m_header);

    // Narrow app bar: the page's label, the bell and a small logo.
    m_appBar = new QWidget(column);
    m_appBar->setObjectName(QStringLiteral("shell-app-bar"));
    m_appBar->setAttribute(Qt::WA_StyledBackground, true);
    m_appBar->setStyleSheet(QStringLiteral("QWidget#shell-app-bar { background: #FFFFFF; border-bottom: 1px solid "
                                           "#DBE0E4; }"));
    auto* appBarLayout = new QHBoxLayout(m_appBar);
    appBarLayout->setContentsMargins(16, 6, 12, 6);
    appBarLayout->setSpacing(8);
    m_appBarTitle = new QLabel(m_appBar);
    m_appBarTitle->setObjectName(QStringLiteral("shell-app-bar-title"));
    QFont titleFont(QString::fromLatin1(uiBoldFontFamily));
    titleFont.setPixelSize(20);
    titleFont.setWeight(QFont::ExtraBold);
    m_appBarTitle->setFont(titleFont);
    appBarLayout->addWidget(m_appBarTitle, 1);
    appBarLayout->addWidget(new NotificationBellButton(m_state.bellModel(), m_appBar));
    appBarLayout->addWidget(new BrandLogo(54, m_appBar));
    columnLayout->addWidget(m_appBar);

    // The page area: stripe, refresh bar, sync banner and the page, under the assistant's bubble.
    auto* pageArea = new QWidget;
    pageArea->setObjectName(QStringLiteral("shell-page-area"));
    auto* areaLayout = new QVBoxLayout(pageArea);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    areaLayout->setSpacing(0);
    areaLayout->addWidget(new BrandStripe(pageArea));
    m_progress = new QProgressBar(pageArea);
    m_progress->setObjectName(QStringLiteral("shell-refresh-progress"));
    // A minimum and maximum of 0 make QProgressBar show a moving busy indicator instead of a
    // percentage.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(2);
    areaLayout->addWidget(m_progress);
    m_banner = new SyncErrorBanner(QString(), {}, pageArea);
    areaLayout->addWidget(m_banner);
    m_pageSlot = new QVBoxLayout;
    m_pageSlot->setContentsMargins(0, 0, 0, 0);
    areaLayout->addLayout(m_pageSlot, 1);
    // pageArea was made without a parent; it is handed to the bubble, and the bubble goes into the
    // column in its place.
    m_bubble = new HelpBubble(
        m_store, [this](int pageId) { openMenuPage(pageId); }, pageArea, m_state.bellModel(), column);
    columnLayout->addWidget(m_bubble, 1);

    m_bottomBar = new BottomNavBar(column);
    columnLayout->addWidget(m_bottomBar);

    // The drawer lies over the whole shell; the side bar moves into it on narrow windows.
    m_drawer = new QWidget(this);
    m_drawer->setObjectName(QStringLiteral("shell-drawer"));
    auto* drawerLayout = new QHBoxLayout(m_drawer);
    drawerLayout->setContentsMargins(0, 0, 0, 0);
    drawerLayout->setSpacing(0);
    m_drawerPanel = new QVBoxLayout;
    m_drawerPanel->setContentsMargins(0, 0, 0, 0);
    drawerLayout->addLayout(m_drawerPanel);
    drawerLayout->addWidget(new DrawerScrim([this] { closeDrawer(); }, m_drawer), 1);
    m_drawer->hide();

    connect(m_sideBar, &SideBar::pageChosen, this, &MainShell::chooseFromSideBar);
    connect(m_sideBar, &SideBar::signOutRequested, this, &MainShell::signOut);
    connect(m_bottomBar, &BottomNavBar::pageChosen, this, &MainShell::openMenuPage);
    connect(m_bottomBar, &BottomNavBar::moreChosen, this, &MainShell::openDrawer);
    connect(&m_state, &MainShellState::selectionChanged, this, &MainShell::render);
    connect(&m_state, &MainShellState::snackRequested, this, [this](const QString& text) { showSnackBar(this, text); });
    // The state is rebuilt first because render() reads its pages, selection and label.
    connect(&m_store, &AppStore::changed, this, [this] {
        m_state.rebuild();
        render();
    });

    // Has to run after the bars and the drawer exist, since it shows, hides and moves them.
    applyWidth(width());
    render();
}

// isVisible() is also false while the shell itself is hidden, so an open drawer counts only on a
// visible shell.
bool MainShell::isDrawerOpen() const { return m_drawer->isVisible(); }

void MainShell::openMenuPage(int pageId) { m_state.openMenuPage(pageId); }

void MainShell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The drawer is in no layout of the shell, so its size has to follow the window by hand.
    m_drawer->setGeometry(rect());
    applyWidth(event->size().width());
}

// Switches the arrangement at wideFrom: a width of 1000 gives the side bar and header, 999 the app
// bar, bottom bar and drawer. Calls that stay on the same side of the limit return at once. The
// first call goes through regardless, because m_wide starts as true before anything has been
// arranged.
void MainShell::applyWidth(int width)
{
    const bool wide = width >= wideFrom;
    if (m_widthApplied && wide == m_wide)
        return;
    m_widthApplied = true;
    m_wide = wide;
    // Becoming wide takes the side bar out of the drawer; left open, the drawer would cover the
    // shell with nothing but the dimmed part.
    closeDrawer();
    if (wide) {
        m_drawerPanel->removeWidget(m_sideBar);
        m_sideBar->setParent(this);
        m_rootLayout->insertWidget(0, m_sideBar);
        // setParent() hides a widget, so the side bar has to be shown again after either move.
        m_sideBar->show();
    } else {
        m_rootLayout->removeWidget(m_sideBar);
        m_sideBar->setParent(m_drawer);
        m_drawerPanel->addWidget(m_sideBar);
        m_sideBar->show();
    }
    m_header->setVisible(wide);
    m_appBar->setVisible(!wide);
    m_bottomBar->setVisible(!wide);
}

// Brings the visible parts in line with m_state and m_store. It runs on each store change, so it
// must stay cheap to repeat and must not replace a page the user is working in.
void MainShell::render()
{
    const QList<MenuPage>& pages = m_state.pages();
    // The side bar is told the selected position in the full list, the bottom bar the selected
    // page id, since its own list is a different one.
    m_sideBar->setPages(pages, m_state.selectedIndex());
    m_bottomBar->setPages(bottomBarPages(pages), m_state.selectedPageId());
    m_appBarTitle->setText(m_state.selectedLabel());
    renderHeader();

    const bool refreshing = m_store.refreshing();
    m_progress->setVisible(refreshing);
    const std::optional<QString>& status = m_store.syncStatus();
    m_banner->setVisible(status.has_value());
    m_banner->setMessage(status.value_or(QString()));
    // "Ponów" only while no refresh runs.
    if (refreshing)
        m_banner->setRetry({});
    else
        m_banner->setRetry([this] { retrySync(); });

    showSelectedPage();
}

void MainShell::renderHeader()
{
    const int selected = m_state.selectedPageId();
    const bool invoices = selected == invoicesPageId;
    m_headerLogo->setLogoSize(invoices ? 56 : 88);
    // The lead is rebuilt only when what it shows changes: the tiles follow the table, the tagline never changes.
    QList<ModuleTileStrip::Item> items;
    // The key names what the lead shows. With pages 1, 2, 4 and 9 in that order and the invoices
    // selected, it becomes "tiles 1 2 9": 4 is not a strip page, and the order comes from the
    // member's pages, not from invoiceStripPages.
    QString leadKey = QStringLiteral("tagline");
    if (invoices) {
        leadKey = QStringLiteral("tiles");
        for (const MenuPage& page : m_state.pages()) {
            if (invoiceStripPages.contains(page.id)) {
                items.append({page.id, page.label});
                leadKey += QLatin1Char(' ') + QString::number(page.id);
            }
        }
    }
    if (m_headerLead && m_headerLeadKey == leadKey)
        return;
    if (m_headerLead) {
        m_headerLayout->removeWidget(m_headerLead);
        m_headerLead->hide();
        m_headerLead->deleteLater();
    }
    m_headerLeadKey = leadKey;
    if (invoices) {
        m_headerLead = new ModuleTileStrip(
            items, invoicesPageId, [this](int pageId) { openMenuPage(pageId); }, m_header);
    } else {
        auto* tagline = new QLabel(brand::tagline, m_header);
        tagline->setObjectName(QStringLiteral("shell-tagline"));
        QFont font(QString::fromLatin1(uiBoldFontFamily));
        font.setPixelSize(12);
        font.setWeight(QFont::ExtraBold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
        tagline->setFont(font);
        tagline->setStyleSheet(QStringLiteral("color: #515B64;"));
        m_headerLead = tagline;
    }
    // Inserting the lead at index 0 puts the constructor's stretch item at index 1, which the last
    // line relies on. The old lead therefore has to leave the layout first.
    m_headerLayout->insertWidget(0, m_headerLead, invoices ? 1 : 0);
    // The tiles take the free width; the tagline leaves it empty.
    m_headerLayout->setStretch(1, invoices ? 0 : 1);
}

void MainShell::showSelectedPage()
{
    const int selected = m_state.selectedPageId();
    const QString label = m_state.selectedLabel();
    // A page is built again only when another one is chosen (or its label changed with the member's rights).
    if (m_page && m_pageId == selected && m_pageLabel == label)
        return;
    // The old page may itself have asked for the change through openMenuPage(), so it is only
    // hidden now and deleted once the event loop runs again.
    if (m_page) {
        m_pageSlot->removeWidget(m_page);
        m_page->hide();
        m_page->deleteLater();
    }
    m_pageId = selected;
    m_pageLabel = label;
    const MenuPageContext context{label, [this](int pageId) { openMenuPage(pageId); }, m_services};
    m_page = createMenuPage(selected, m_store, context);
    m_pageSlot->addWidget(m_page);
    m_page->show();
}

void MainShell::openDrawer()
{
    // On a wide window the side bar stands in the main row and the drawer panel is empty, so there
    // is nothing to open.
    if (m_wide)
        return;
    m_drawer->setGeometry(rect());
    m_drawer->show();
    m_drawer->raise();
}

void MainShell::closeDrawer() { m_drawer->hide(); }

// The index is a position in m_state.pages(), as render() gave them to the side bar, and not a
// page id as openMenuPage() takes.
void MainShell::chooseFromSideBar(int index)
{
    if (!m_wide)
        closeDrawer();
    m_state.selectPageIndex(index);
}

void MainShell::signOut()
{
    // Signing out can make MainApp replace this shell before the task ends, so the callback holds
    // a QPointer and shows the error only if the shell is still there.
    QPointer<MainShell> self(this);
    startDetached(m_store.signOut(), &m_store, [self](std::exception_ptr failure) {
        if (self)
            showSnackBar(self, actionErrorMessage(failure));
    });
}

// No callback is given here; render() takes the progress bar and the banner from refreshing() and
// syncStatus() when the store next signals a change.
void MainShell::retrySync() { startDetached(m_store.refreshAll(), &m_store); }

} // namespace tinctoria
