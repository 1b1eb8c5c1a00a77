// The register's "Zakupy" workspace offscreen: its chip and tab, the received-invoice list it hosts (made once and
// kept while another workspace is shown, in either layout), the desk's note for it, a restored view that opens it,
// and a fresh list for another company.

#include "support/AppDataOverride.h"
#include "support/InvoiceEditorFixture.h"
#include "support/TestSupport.h"
#include "support/WidgetDriving.h"

#include "invoices/ui/InvoiceSettingsDialog.h"
#include "purchases/PurchasesTabState.h"
#include "purchases/ui/PurchasesScreen.h"
#include "purchases/ui/PurchasesTab.h"
#include "register/RegisterViewFile.h"
#include "register/ui/InvoiceRegisterScreen.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <optional>

namespace tinctoria {
namespace {

using test::control;

// Each test drives a real InvoiceRegisterScreen and judges it by widgets found under their object
// names. SetUp puts a register with one draft and the invoice settings on disk, and a test that
// needs other contents writes them before showRegister or reloads afterwards. showRegister builds
// the screen and waits for its load, choose clicks a workspace button, and purchasesTab looks up
// the tab named after the company. The width picks the layout: 1000 gives the chips, 1280 the desk
// with its tabs.
const QString tabName = QStringLiteral("purchases-") + test::invoiceCompany;

class TestRegisterPurchasesWorkspace : public test::InvoiceEditorFixture {
protected:
    // The app data override is set before a screen exists, so what the purchases tab opens there
    // stays inside the test's own folder.
    void SetUp() override
    {
        InvoiceEditorFixture::SetUp();
        m_appData.emplace(m_dir.filePath(QStringLiteral("appdata")).toUtf8());
        QDir().mkpath(supportFolder() + QStringLiteral("/invoices"));
        replaceInvoiceRegisterNow(registerFile(), encodeInvoiceRegister(test::invoiceCompany, {companyDraft()}));
        // The received invoices are those issued to the seller's tax number of these settings.
        writeInvoiceSettingsNow(registerFile(), test::invoiceSettings());
    }
    // Teardown runs from the outside in: dialogs close first, then running loads finish, then the
    // screen goes, and the app data folder is given back only when no widget can still be using
    // it. The waits use EXPECT, so a timeout is reported but the cleanup below still runs.
    void TearDown() override
    {
        test::closeOpenDialogs();
        if (m_screen) {
            EXPECT_TRUE(test::waitUntil([&] { return !m_screen->state().loading() && !m_screen->state().acting(); }));
            // A tab that never got its stores ready has no screen, and so no list load to wait
            // for.
            if (PurchasesTab* tab = purchasesTab(); tab && tab->screen()) {
                EXPECT_TRUE(test::waitUntil([tab] { return !tab->screen()->state().loading(); }));
            }
        }
        m_screen.reset();
        m_appData.reset();
        InvoiceEditorFixture::TearDown();
    }

    // The returned reference lasts until the next call or a reset of m_screen. The service address
    // is a loopback one, so requests built on it stay on this machine.
    InvoiceRegisterScreen& showRegister(int width)
    {
        m_screen = std::make_unique<InvoiceRegisterScreen>(
            *m_store, std::nullopt, false,
            InvoiceRegisterServices{[this] { return supportFolder(); }, QUrl(QStringLiteral("http://127.0.0.1:9"))});
        m_screen->resize(width, 800);
        m_screen->show();
        EXPECT_TRUE(test::waitUntil([&] { return !m_screen->state().loading(); }));
        test::processPendingEvents();
        return *m_screen;
    }

    // Gives null when no tab has that name. Needs a screen made by showRegister.
    PurchasesTab* purchasesTab(const QString& name = tabName) const { return m_screen->findChild<PurchasesTab*>(name); }
    // Counts by type and not by name, so a leftover tab of another company is counted too.
    int purchasesTabs() const { return int(m_screen->findChildren<PurchasesTab*>().size()); }

    // The tab has prepared its stores and its list has loaded them.
    static bool listShown(PurchasesTab* tab)
    {
        return test::waitUntil([tab] { return tab->screen() && !tab->screen()->state().loading(); })
               && control(tab, "purchases-screen") && control(tab, "purchases-screen")->isVisible();
    }

    // More than one button may carry the same workspace name, so the visible one is taken. The
    // result is null when none is visible.
    QPushButton* workspaceButton(const QString& workspace) const
    {
        for (auto* button : m_screen->findChildren<QPushButton*>(QStringLiteral("workspace-") + workspace)) {
            if (button->isVisible())
                return button;
        }
        return nullptr;
    }
    // Reads the bar of the current layout only. The texts come in child order, hidden buttons
    // included, so comparing the list checks the order as well as the names.
    QStringList shownWorkspaces() const
    {
        QStringList names;
        const char* bar = m_screen->isWide() ? "invoice-workspace-tabs" : "invoice-workspace-chips";
        for (auto* button : control(m_screen.get(), bar)->findChildren<QPushButton*>())
            names.append(button->text());
        return names;
    }
    // ASSERT_NE leaves only this function, so after a missing button the calling test still goes
    // on to its own checks.
    void choose(const QString& workspace) const
    {
        QPushButton* button = workspaceButton(workspace);
        ASSERT_NE(button, nullptr) << workspace.toStdString();
        button->click();
        test::processPendingEvents();
    }
    // True as soon as one widget of that name is visible, whichever layout it belongs to.
    bool columnShown() const
    {
        for (auto* column : m_screen->findChildren<QWidget*>(QStringLiteral("invoice-register-column"))) {
            if (column->isVisible())
                return true;
        }
        return false;
    }

    // Declared before m_screen, so even without TearDown the screen would be destroyed first. It
    // is optional because its path is passed in only during SetUp.
    std::optional<test::AppDataOverride> m_appData;
    std::unique_ptr<InvoiceRegisterScreen> m_screen;
};

// Goes from chips to desk and back to chips, comparing pointers at each stop to prove that one tab
// and one list serve both layouts.
TEST_F(TestRegisterPurchasesWorkspace, TheOwnerOpensTheListFromTheChipAndTheTabAndItIsMadeOnce)
{
    InvoiceRegisterScreen& screen = showRegister(1000);
    const QStringList order{"Sprzedaż", "Zakupy", "Proformy", "Zaliczki i rozliczenia", "Korekty"};
    EXPECT_EQ(shownWorkspaces(), order);
    EXPECT_EQ(purchasesTabs(), 0) << "nothing is prepared before the workspace is opened";

    choose(QStringLiteral("Zakupy"));
    EXPECT_EQ(screen.state().workspace(), QStringLiteral("Zakupy"));
    EXPECT_TRUE(workspaceButton(QStringLiteral("Zakupy"))->isChecked());
    // The QPointer turns null if the tab is deleted, so a tab that was thrown away and made again
    // fails the later comparisons.
    QPointer<PurchasesTab> tab = purchasesTab();
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(listShown(tab));
    EXPECT_FALSE(columnShown());
    EXPECT_EQ(test::control<QLabel>(tab, "purchases-nip")->text(),
              QStringLiteral("Faktury wystawione na NIP 5260250995"));
    EXPECT_TRUE(tab->screen()->state().isActive());

    choose(QStringLiteral("Proformy"));
    EXPECT_TRUE(columnShown());
    EXPECT_FALSE(tab->isVisible());
    EXPECT_FALSE(tab->screen()->state().isActive());
    // Kept apart from the tab because the tab could survive while the list inside it was rebuilt.
    PurchasesScreen* list = tab->screen();

    // The desk shows the same tab, not a second one.
    screen.resize(1280, 800);
    test::processPendingEvents();
    ASSERT_TRUE(screen.isWide());
    EXPECT_EQ(shownWorkspaces(), order);
    choose(QStringLiteral("Zakupy"));
    EXPECT_EQ(purchasesTab(), tab.data());
    EXPECT_EQ(tab->screen(), list);
    EXPECT_EQ(purchasesTabs(), 1);
    EXPECT_TRUE(tab->isVisible());
    EXPECT_TRUE(tab->screen()->state().isActive());
    EXPECT_FALSE(columnShown());
    EXPECT_EQ(test::control<QLabel>(&screen, "invoice-desk-caption")->text(), QStringLiteral("FAKTURY ZAKUPOWE"));
    EXPECT_TRUE(control(&screen, "invoice-desk-purchases-note")->isVisible());
    // The settings button belongs to the desk while purchases are shown; in the sales workspace
    // below it is hidden again.
    test::press(&screen, "invoice-desk-settings");
    EXPECT_NE(test::waitForWindow<InvoiceSettingsDialog>(), nullptr);
    test::closeOpenDialogs();
    // The next workspace is chosen only once the register is idle, whatever closing the settings
    // started.
    ASSERT_TRUE(test::waitUntil([&] { return !screen.state().loading(); }));

    choose(QStringLiteral("Sprzedaż"));
    EXPECT_EQ(test::control<QLabel>(&screen, "invoice-desk-caption")->text(), QStringLiteral("WYBRANY DOKUMENT"));
    EXPECT_FALSE(control(&screen, "invoice-desk-purchases-note")->isVisible());
    EXPECT_FALSE(control(&screen, "invoice-desk-settings")->isVisible());
    EXPECT_FALSE(tab->screen()->state().isActive());
    // Back in the cards, still the same one.
    screen.resize(1000, 800);
    test::processPendingEvents();
    choose(QStringLiteral("Zakupy"));
    EXPECT_EQ(purchasesTab(), tab.data());
    EXPECT_EQ(tab->screen(), list);
    EXPECT_EQ(purchasesTabs(), 1);
    EXPECT_TRUE(tab->isVisible());
}

// No workspace button is clicked here: the checked button and the visible list can come only from
// the view file written before the screen is built.
TEST_F(TestRegisterPurchasesWorkspace, ARestoredPurchasesViewOpensTheListInEitherLayout)
{
    RegisterView view;
    view.workspace = QStringLiteral("Zakupy");
    writeRegisterViewFileNow(registerViewFile(registerFile()), view);
    for (const int width : {1280, 1000}) {
        SCOPED_TRACE(width);
        showRegister(width);
        EXPECT_TRUE(workspaceButton(QStringLiteral("Zakupy"))->isChecked());
        PurchasesTab* tab = purchasesTab();
        ASSERT_NE(tab, nullptr);
        ASSERT_TRUE(listShown(tab));
        EXPECT_TRUE(tab->screen()->state().isActive());
        EXPECT_FALSE(columnShown());
        // Without this reset showRegister would build the second screen while the first was still
        // alive. The tab pointer dies with the screen and is not used again.
        m_screen.reset();
    }
}

// An empty settings object has no tax number, so the tab first ends in its failed phase. After the
// settings are written and the register reloaded, the same tab has to recover without being opened
// again.
TEST_F(TestRegisterPurchasesWorkspace, SettingsWithATaxNumberLoadedLaterLetTheListPrepare)
{
    writeInvoiceSettingsNow(registerFile(), Json::object());
    InvoiceRegisterScreen& screen = showRegister(1280);
    choose(QStringLiteral("Zakupy"));
    PurchasesTab* tab = purchasesTab();
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(test::waitUntil([tab] { return tab->state().phase() == PurchasesTabState::Phase::failed; }));
    EXPECT_EQ(test::control<QLabel>(tab, "purchases-failure")->text(),
              QStringLiteral("Uzupełnij poprawny NIP lakierni w ustawieniach faktur."));

    writeInvoiceSettingsNow(registerFile(), test::invoiceSettings());
    test::runTask(screen.state().reload());
    test::processPendingEvents();
    // Compared before the list is awaited: the failed tab itself goes on, not a replacement.
    EXPECT_EQ(purchasesTab(), tab);
    ASSERT_TRUE(listShown(tab));
    EXPECT_EQ(test::control<QLabel>(tab, "purchases-nip")->text(),
              QStringLiteral("Faktury wystawione na NIP 5260250995"));
}

// The company changes underneath an open screen. The store reloads its data file and the screen
// must follow, with no click to open the workspace again.
TEST_F(TestRegisterPurchasesWorkspace, AnotherCompanyGetsAFreshList)
{
    showRegister(1280);
    choose(QStringLiteral("Zakupy"));
    QPointer<PurchasesTab> first = purchasesTab();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(listShown(first));

    const QString other = QStringLiteral("3c4d5e6f-7a8b-4c9d-8e0f-1a2b3c4d5e6f");
    // Only the company id is changed, so a difference in the tabs can come from nothing else.
    Json data = readData();
    data["companyId"] = other.toStdString();
    writeData(data);
    test::runTask(m_store->loadLocalData());
    test::processPendingEvents();
    // An object passed to deleteLater goes only when its DeferredDelete event is delivered, and
    // plain event processing may leave that event queued. Sending it here makes the QPointer check
    // below dependable.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(first.isNull()) << "the first company's list is gone";
    // The new tab is found under the new company's id, which shows that the name follows the
    // company and not the screen.
    PurchasesTab* fresh = purchasesTab(QStringLiteral("purchases-") + other);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->isVisible());
    EXPECT_EQ(purchasesTabs(), 1);
    ASSERT_TRUE(listShown(fresh));
}

} // namespace
} // namespace tinctoria
