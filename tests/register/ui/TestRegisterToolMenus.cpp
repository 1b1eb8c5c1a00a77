// The register header's menus of invoice tools offscreen: which entries each offers, when they can be used, that
// the main menu's page lets the logo be picked through the device's file dialog, and that the owner reaches the
// accountant's access and period package from them.

#include "support/AppDataOverride.h"
#include "support/BackupFixture.h"
#include "support/FakeFileDialogs.h"
#include "support/RegisterScreenFixture.h"
#include "support/TestSupport.h"
#include "support/WidgetDriving.h"

#include "documents/ArchiveEntries.h"
#include "documents/ZipFiles.h"
#include "invoices/ui/InvoiceSettingsDialog.h"
#include "invoices/ui/ServiceCatalogDialog.h"
#include "register/RegisterMenuEntries.h"
#include "register/ui/InvoiceRegisterScreen.h"
#include "root/ui/MainShellPages.h"

#include <QCoroSignal>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace tinctoria {
namespace {

using test::shownControl;

QStringList entryNames(QToolButton* button)
{
    emit button->menu()->aboutToShow();
    QStringList names;
    for (QAction* action : button->menu()->actions())
        names.append(action->objectName() + QStringLiteral("=") + action->text());
    return names;
}

class TestRegisterToolMenus : public test::RegisterScreenFixture {
protected:
    InvoiceRegisterScreen& showRegister(bool canPickFiles)
    {
        return RegisterScreenFixture::showRegister(services(canPickFiles));
    }
};

TEST_F(TestRegisterToolMenus, EachMenuOffersItsEntriesInOrder)
{
    InvoiceRegisterScreen& screen = showRegister(true);
    auto* tools = shownControl<QToolButton>(&screen, "invoice-register-tools");
    auto* settings = shownControl<QToolButton>(&screen, "invoice-register-settings");
    auto* office = shownControl<QToolButton>(&screen, "invoice-register-office");
    for (QToolButton* button : {tools, settings, office}) {
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible());
        EXPECT_TRUE(button->isEnabled());
    }
    EXPECT_EQ(tools->toolTip(), QStringLiteral("Narzędzia fakturowania"));
    EXPECT_EQ(settings->toolTip(), QStringLiteral("Ustawienia i narzędzia"));
    EXPECT_EQ(office->toolTip(), QStringLiteral("Biuro faktur"));
    EXPECT_EQ(office->text(), QStringLiteral("Rozrachunki i narzędzia"));
    EXPECT_EQ(entryNames(tools),
              (QStringList{"invoice-tool-catalog=Katalog usług i cen", "invoice-tool-logo=Logo lakierni na fakturach",
                           "invoice-tool-accountant=Paczka dla księgowej",
                           "invoice-tool-recurring=Faktury cykliczne — szkice",
                           "invoice-tool-vat=Sprawdź kontrahenta i rachunek VAT", "invoice-tool-nbp=Kursy walut NBP"}));
    EXPECT_EQ(entryNames(settings), (QStringList{"invoice-setting-settings=Ustawienia faktur i numeracja",
                                                 "invoice-setting-tools=Narzędzia i eksport"}));
    EXPECT_EQ(entryNames(office),
              (QStringList{"office-ledger=Rozrachunki", "office-calendar=Terminarz", "office-catalog=Usługi i ceny",
                           "office-recurring=Cykliczne", "office-accountant=Paczka dla księgowej"}));
}

TEST_F(TestRegisterToolMenus, WithoutAFileDialogTheLogoIsNotOffered)
{
    InvoiceRegisterScreen& screen = showRegister(false);
    const QStringList names = entryNames(shownControl<QToolButton>(&screen, "invoice-register-tools"));
    EXPECT_FALSE(names.join(u';').contains(QStringLiteral("invoice-tool-logo")));
    EXPECT_EQ(names.size(), 5);
}

TEST_F(TestRegisterToolMenus, WhileAnActionRunsOnlyTheToolsStayClosed)
{
    InvoiceRegisterScreen& screen = showRegister(true);
    QTimer release;
    release.setSingleShot(true);
    bool ran = false;
    QCoro::Task<void> running = screen.state().runAction([&]() -> QCoro::Task<void> {
        ran = true;
        co_await qCoro(&release, &QTimer::timeout);
    });
    ASSERT_TRUE(ran);
    ASSERT_TRUE(screen.state().acting());
    test::processPendingEvents();
    for (const char* name : {"invoice-register-tools", "invoice-register-settings", "invoice-register-office"})
        EXPECT_FALSE(shownControl<QToolButton>(&screen, name)->isEnabled()) << name;
    release.start(0);
    test::runTask(std::move(running));
    test::processPendingEvents();
    for (const char* name : {"invoice-register-tools", "invoice-register-settings", "invoice-register-office"})
        EXPECT_TRUE(shownControl<QToolButton>(&screen, name)->isEnabled()) << name;
}

TEST_F(TestRegisterToolMenus, TheEntriesOpenTheirDialogs)
{
    // The package opens the device's received invoices before its preview: they live in the test's folder.
    const test::AppDataOverride appData(m_dir.filePath(QStringLiteral("appdata")).toUtf8());
    InvoiceRegisterScreen& screen = showRegister(true);
    const struct {
        const char* entry;
        const char* dialog;
    } cases[] = {
        {"invoice-setting-settings", "invoice-settings-dialog"},
        {"invoice-tool-catalog", "service-catalog-dialog"},
        {"office-catalog", "service-catalog-dialog"},
        {"invoice-tool-vat", "vat-white-list-dialog"},
        {"invoice-tool-recurring", "recurring-invoices-dialog"},
        {"office-recurring", "recurring-invoices-dialog"},
        {"invoice-tool-nbp", "nbp-rate-dialog"},
        {"invoice-setting-tools", "invoice-tools-dialog"},
        {"invoice-tool-accountant", "accountant-package-preview"},
        {"office-accountant", "accountant-package-preview"},
    };
    for (const auto& row : cases) {
        screen.findChild<QAction*>(QString::fromLatin1(row.entry))->trigger();
        QDialog* dialog = test::waitForDialog(row.dialog);
        ASSERT_NE(dialog, nullptr) << row.entry;
        dialog->reject();
        test::processPendingEvents();
        ASSERT_TRUE(test::waitUntil([&] { return !screen.state().loading() && !screen.state().acting(); }));
    }
}

TEST_F(TestRegisterToolMenus, TheToolsDialogOpensTheOwnersAccountantAccessForTheCompany)
{
    InvoiceRegisterScreen& screen = showRegister(true);
    screen.findChild<QAction*>(QStringLiteral("invoice-setting-tools"))->trigger();
    QPointer<QDialog> dialog = test::waitForDialog("invoice-tools-dialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(shownControl<QWidget>(dialog, "receivables-panel"), nullptr);
    auto* access = shownControl<QPushButton>(dialog, "invoice-tools-access");
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->text(), QStringLiteral("Dostęp księgowości"));
    access->click();

    QWidget* page = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        page = shownControl<QWidget>(&screen, "accountant-access-screen");
        return page != nullptr;
    }));
    EXPECT_TRUE(!dialog || !dialog->isVisible()) << "the dialog closes before the page opens";
    EXPECT_FALSE(test::control(page, "accountant-access-denied")->isVisible());
    EXPECT_NE(shownControl<QWidget>(page, "accountant-access-email"), nullptr);
}

TEST_F(TestRegisterToolMenus, ThePackageTakesTheRegistersIssuedDocumentsOfThePeriodIntoTheDocumentsFolder)
{
    const test::AppDataOverride appData(m_dir.filePath(QStringLiteral("appdata")).toUtf8());
    const test::ScopedDocumentsFolder documents;
    ASSERT_TRUE(documents.isValid());
    // Today is 2026-03-15: with no period chosen the package takes March up to today.
    Invoice march = companyDraft(QStringLiteral("issued-march"));
    march.state = QStringLiteral("issued");
    march.number = QStringLiteral("FV/0001/03/2026");
    march.issueDate = QStringLiteral("2026-03-10");
    march.saleDate = march.issueDate;
    Invoice february = march;
    february.id = QStringLiteral("issued-february");
    february.number = QStringLiteral("FV/0009/02/2026");
    february.issueDate = QStringLiteral("2026-02-27");
    february.saleDate = february.issueDate;
    keepOnDevice({february, march, companyDraft(QStringLiteral("draft-1"))});
    InvoiceRegisterScreen& screen = showRegister(true);

    screen.findChild<QAction*>(QStringLiteral("office-accountant"))->trigger();
    QDialog* preview = test::waitForDialog("accountant-package-preview");
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(screen.state().acting()) << "the package runs as a register action";
    const QList<QLabel*> lines = preview->findChildren<QLabel*>(QStringLiteral("accountant-package-line"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first()->text().contains(QStringLiteral("FV/0001/03/2026")))
        << lines.first()->text().toStdString();
    shownControl<QPushButton>(preview, "accountant-package-prepare")->click();
    ASSERT_TRUE(test::waitUntil([&] { return !screen.state().acting(); }));

    const QStringList written = QDir(documents.documents()).entryList({QStringLiteral("*.zip")}, QDir::Files);
    ASSERT_EQ(written.size(), 1);
    EXPECT_TRUE(written.first().startsWith(QStringLiteral("ksiegowosc_2026-03-01_2026-03-15_")))
        << written.first().toStdString();
    const ArchiveEntries entries = readZipFiles(readFile(QDir(documents.documents()).filePath(written.first())));
    EXPECT_EQ(entries.names(),
              (QStringList{QStringLiteral("Sprzedaz/zestawienie.csv"), QStringLiteral("Sprzedaz/dokument_1.pdf"),
                           QStringLiteral("manifest.json"), QStringLiteral("CZYTAJ.txt")}));
}

TEST_F(TestRegisterToolMenus, AMemberWhoIsNotTheOwnerIsOfferedNoneOfTheTools)
{
    Json data = json::parse(readFile(m_store->dataFilePath()));
    data["memberRole"] = "worker";
    writeFile(m_store->dataFilePath(), json::dump(data));
    test::runTask(m_store->loadLocalData());
    ASSERT_EQ(m_store->data().memberRole, QStringLiteral("worker"));
    InvoiceRegisterScreen& screen = showRegister(true);
    for (const int width : {1000, 1280}) {
        screen.resize(width, 800);
        test::processPendingEvents();
        for (const char* name : {"invoice-register-tools", "invoice-register-settings", "invoice-register-office",
                                 "invoice-register-office-row", "office-accountant"})
            EXPECT_EQ(shownControl<QWidget>(&screen, name), nullptr) << name << " at " << width;
    }
    EXPECT_EQ(shownControl<QWidget>(&screen, "accountant-access-screen"), nullptr);
}

TEST_F(TestRegisterToolMenus, TheDeskOffersTheOfficeEntriesAsButtons)
{
    InvoiceRegisterScreen& screen = showRegister(true);
    screen.resize(1280, 800);
    test::processPendingEvents();
    ASSERT_TRUE(screen.isWide());
    EXPECT_EQ(shownControl<QToolButton>(&screen, "invoice-register-office"), nullptr);
    auto* catalog = shownControl<QPushButton>(&screen, "office-catalog");
    auto* recurring = shownControl<QPushButton>(&screen, "office-recurring");
    ASSERT_NE(catalog, nullptr);
    ASSERT_NE(recurring, nullptr);
    EXPECT_EQ(catalog->text(), QStringLiteral("Usługi i ceny"));
    EXPECT_EQ(recurring->text(), QStringLiteral("Cykliczne"));

    QTimer release;
    release.setSingleShot(true);
    QCoro::Task<void> running =
        screen.state().runAction([&]() -> QCoro::Task<void> { co_await qCoro(&release, &QTimer::timeout); });
    test::processPendingEvents();
    EXPECT_FALSE(catalog->isEnabled()) << "while an action runs";
    release.start(0);
    test::runTask(std::move(running));
    test::processPendingEvents();
    ASSERT_TRUE(catalog->isEnabled());

    catalog->click();
    QDialog* dialog = test::waitForDialog("service-catalog-dialog");
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
}

TEST_F(TestRegisterToolMenus, TheMainMenusPagePicksTheLogoThroughTheDevicesDialog)
{
    const test::AppDataOverride appData(m_dir.filePath(QStringLiteral("appdata")).toUtf8());
    test::FakeFileDialogs dialogs;
    ShellServices shell;
    shell.fileDialogs = &dialogs;
    std::unique_ptr<QWidget> page(createMenuPage(9, *m_store, MenuPageContext{QStringLiteral("Faktury"), {}, shell}));
    auto* screen = qobject_cast<InvoiceRegisterScreen*>(page.get());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return !screen->state().loading(); }));
    auto* logo = screen->findChild<QAction*>(QStringLiteral("invoice-tool-logo"));
    ASSERT_NE(logo, nullptr);
    logo->trigger();
    ASSERT_TRUE(test::waitUntil([&] { return !screen->state().acting(); }));
    ASSERT_EQ(dialogs.requests.size(), 1u);
    ASSERT_EQ(dialogs.requests.front().filters.size(), 1u);
    EXPECT_EQ(dialogs.requests.front().filters.front().name, QStringLiteral("Pliki"));
    EXPECT_EQ(dialogs.requests.front().filters.front().patterns, (QStringList{"*.png", "*.jpg", "*.jpeg"}));
}

TEST(TestRegisterMenuEntries, TheLogoNeedsAFileDialog)
{
    EXPECT_EQ(invoiceToolsMenuEntries(true).size(), invoiceToolsMenuEntries(false).size() + 1);
    EXPECT_EQ(settingsMenuItems().first().key, QStringLiteral("settings"));
    EXPECT_EQ(officeMenuEntries(0).first(),
              (RegisterActionItem{QStringLiteral("ledger"), QStringLiteral("Rozrachunki")}));
    EXPECT_EQ(officeMenuEntries(0).at(2),
              (RegisterActionItem{QStringLiteral("catalog"), QStringLiteral("Usługi i ceny")}));
}

} // namespace
} // namespace tinctoria
