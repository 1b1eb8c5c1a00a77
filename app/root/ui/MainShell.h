#pragma once

#include "root/ui/MainShellPages.h"
#include "shell/MainShellState.h"

#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QProgressBar;
class QVBoxLayout;

namespace tinctoria {

class AppStore;
class BottomNavBar;
class BrandLogo;
class HelpBubble;
class SideBar;
class SyncErrorBanner;

// The home of a signed-in member whose workshop is known: the page menu (a side bar from 1000 px of width; below
// it an app bar, a drawer and a bottom bar), the brand stripe, the refresh bar and the sync error banner over the
// page area, and the selected page, which is the only page alive.
class MainShell : public QWidget {
    Q_OBJECT
public:
    static constexpr int wideFrom = 1000;

    explicit MainShell(AppStore& store, QWidget* parent = nullptr, ShellServices services = {});

    MainShellState& state() noexcept { return m_state; }
    bool isWide() const noexcept { return m_wide; }
    QWidget* currentPage() const { return m_page; }
    int currentPageId() const noexcept { return m_pageId; }
    bool isDrawerOpen() const;
    void openMenuPage(int pageId);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void applyWidth(int width);
    void showSelectedPage();
    void renderHeader();
    void openDrawer();
    void closeDrawer();
    void chooseFromSideBar(int index);
    void signOut();
    void retrySync();

    AppStore& m_store;
    ShellServices m_services;
    MainShellState m_state;
    bool m_wide = true;
    bool m_widthApplied = false;

    QHBoxLayout* m_rootLayout;
    SideBar* m_sideBar;
    QWidget* m_header;
    QHBoxLayout* m_headerLayout;
    QPointer<QWidget> m_headerLead;
    QString m_headerLeadKey;
    BrandLogo* m_headerLogo;
    QWidget* m_appBar;
    QLabel* m_appBarTitle;
    HelpBubble* m_bubble;
    QProgressBar* m_progress;
    SyncErrorBanner* m_banner;
    QVBoxLayout* m_pageSlot;
    QPointer<QWidget> m_page;
    int m_pageId = -1;
    QString m_pageLabel;
    BottomNavBar* m_bottomBar;
    QWidget* m_drawer;
    QVBoxLayout* m_drawerPanel;
};

} // namespace tinctoria
