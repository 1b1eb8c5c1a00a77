// The register header's menus of invoice tools offscreen: which entries each offers, when they can be used, that
// the main menu's page lets the logo be picked through the device's file dialog, and that the owner reaches the
// accountant's access and period package from them.

#include "support/AppDataOverride.h"
#include "support/BackupFixture.h"
#include "support/FaXmlFixture.h"
#include "support/FakeFileDialogs.h"
#include "support/InvoiceFixtures.h"
#include "support/RegisterScreenFixture.h"
#include "support/TestSupport.h"
#include "support/WidgetDriving.h"

#include "base/Clock.h"
#include "documents/ArchiveEntries.h"
#include "documents/ZipFiles.h"
#include "invoices/ui/InvoiceSettingsDialog.h"
#include "invoices/ui/ServiceCatalogDialog.h"
#include "purchases/ui/PurchaseInvoicePreviewScreen.h"
#include "register/RegisterMenuEntries.h"
#include "register/ui/InvoiceRegisterScreen.h"
#include "register/ui/RegisterToolsDialog.h"
#include "root/ui/MainShellPages.h"
#include "shell/ui/OverlayPage.h"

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

// The tests trigger the register's menu actions by object name and then look for the result: a
// dialog, a page over the register, the snack bar's text or a written file. Documents and company
// data are put on the device before the screen is built. Triggers that follow one another are
// separated by waits for the earlier result to finish or be cleared away, so that one step cannot
// be taken for the next. entryNames emits aboutToShow by hand, so a menu that updates itself on
// that signal is current without being popped up.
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
    // Hides the base method that takes whole services. A test with its own file picker calls that
    // one by its qualified name.
    InvoiceRegisterScreen& showRegister(bool canPickFiles)
    {
        return RegisterScreenFixture::showRegister(services(canPickFiles));
    }
};

// Each entry is compared as key=text in one ordered list, so a renamed key, a changed label and a
// moved entry all fail.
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
                           "invoice-tool-bank=Import wpłat z CSV", "invoice-tool-accountant=Paczka dla księgowej",
                           "invoice-tool-recurring=Faktury cykliczne — szkice",
                           "invoice-tool-vat=Sprawdź kontrahenta i rachunek VAT", "invoice-tool-nbp=Kursy walut NBP",
                           "invoice-tool-purchases=Połączenie produkcyjne KSeF",
                           "invoice-tool-purchase=Podgląd faktury zakupowej XML",
                           "invoice-tool-readiness=Gotowość KSeF i zakres obsługi"}));
    EXPECT_EQ(entryNames(settings), (QStringList{"invoice-setting-settings=Ustawienia faktur i numeracja",
                                                 "invoice-setting-ksef-production=Połączenie produkcyjne KSeF",
                                                 "invoice-setting-tools=Narzędzia i eksport"}));
    EXPECT_EQ(entryNames(office),
              (QStringList{"office-ledger=Rozrachunki", "office-calendar=Terminarz", "office-catalog=Usługi i ceny",
                           "office-recurring=Cykliczne", "office-accountant=Paczka dla księgowej"}));
}

// Three of the ten entries need a picked file: the logo, the bank CSV and the purchase XML.
// Without a file dialog 10 - 3 = 7 remain.
TEST_F(TestRegisterToolMenus, WithoutAFileDialogTheLogoIsNotOffered)
{
    InvoiceRegisterScreen& screen = showRegister(false);
    const QStringList names = entryNames(shownControl<QToolButton>(&screen, "invoice-register-tools"));
    EXPECT_FALSE(names.join(u';').contains(QStringLiteral("invoice-tool-logo")));
    EXPECT_FALSE(names.join(u';').contains(QStringLiteral("invoice-tool-bank")));
    // The equals sign ends the key. Without it the search would also match invoice-tool-purchases,
    // which stays in the menu.
    EXPECT_FALSE(names.join(u';').contains(QStringLiteral("invoice-tool-purchase=")));
    EXPECT_EQ(names.size(), 7);
}

// Holds a register action open on a timer that nobody has started, so the busy state lasts exactly
// as long as the checks need it.
TEST_F(TestRegisterToolMenus, WhileAnActionRunsOnlyTheToolsStayClosed)
{
    InvoiceRegisterScreen& screen = showRegister(true);
    QTimer release;
    release.setSingleShot(true);
    bool ran = false;
    QCoro::Task<void> running = screen.state().runAction([&]() -> QCoro::Task<void> {
        ran = true;
        // The action stops here until the timer fires, and acting stays true meanwhile.
        co_await qCoro(&release, &QTimer::timeout);
    });
    // The body has to run up to its first co_await before runAction returns. If it had not begun,
    // the disabled buttons below would prove nothing about a running action.
    ASSERT_TRUE(ran);
    ASSERT_TRUE(screen.state().acting());
    test::processPendingEvents();
    for (const char* name : {"invoice-register-tools", "invoice-register-settings", "invoice-register-office"})
        EXPECT_FALSE(shownControl<QToolButton>(&screen, name)->isEnabled()) << name;
    // Started before the task is awaited: runTask would otherwise wait for a timeout that never
    // comes. A delay of 0 fires on the next turn of the event loop.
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
    // Each row pairs an action's object name with that of the dialog it must open. The catalog,
    // recurring and accountant dialogs appear twice because two menus lead to each of them.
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
        {"invoice-tool-readiness", "invoice-readiness-dialog"},
    };
    for (const auto& row : cases) {
        screen.findChild<QAction*>(QString::fromLatin1(row.entry))->trigger();
        QDialog* dialog = test::waitForDialog(row.dialog);
        ASSERT_NE(dialog, nullptr) << row.entry;
        dialog->reject();
        test::processPendingEvents();
        // Some entries run as register actions, the accountant's package among them, and stay
        // active while their dialog is open. The next row starts only when the register is idle
        // again.
        ASSERT_TRUE(test::waitUntil([&] { return !screen.state().loading() && !screen.state().acting(); }));
    }
}

// Two menu entries with different keys must lead to the same page, and that page must name the
// company.
TEST_F(TestRegisterToolMenus, BothMenusOpenTheProductionConnectionOfTheCompany)
{
    InvoiceRegisterScreen& screen = showRegister(true);
    for (const char* entry : {"invoice-setting-ksef-production", "invoice-tool-purchases"}) {
        screen.findChild<QAction*>(QString::fromLatin1(entry))->trigger();
        QWidget* page = nullptr;
        ASSERT_TRUE(test::waitUntil([&] {
            // The page is stored from inside the polled condition, so the pointer used afterwards
            // is the one that ended the wait.
            page = shownControl<QWidget>(&screen, "ksef-connection");
            return page != nullptr;
        })) << entry;
        EXPECT_EQ(shownControl<QLabel>(page, "ksef-connection-company")->text(),
                  QStringLiteral("Lakiernia Proszkowa Orzeł"))
            << entry;
        qobject_cast<OverlayPage*>(page)->finish();
        // The first page must be gone before the second entry is triggered, or the next search
        // would find the old page and pass without a new one.
        ASSERT_TRUE(test::waitUntil([&] { return shownControl<QWidget>(&screen, "ksef-connection") == nullptr; }));
    }
}

// One screen handles three files in turn: a good invoice, a broken one and an oversized one. The
// picker is replaced, so no real file dialog takes part.
TEST_F(TestRegisterToolMenus, APurchaseXmlChosenAsAFileOpensItsPreviewWithoutMarksOrPayments)
{
    const QString good = m_dir.filePath(QStringLiteral("faktura.xml"));
    const QString broken = m_dir.filePath(QStringLiteral("uszkodzona.xml"));
    const QString oversized = m_dir.filePath(QStringLiteral("duza.xml"));
    writeFile(good, test::FaXmlFixture().bytes());
    // Both elements are left open, so this is not well-formed XML.
    writeFile(broken, QByteArray("<Faktura><Fa>"));
    writeFile(oversized, QByteArray(2'000'001, ' '));
    QString chosen;
    QStringList asked;
    InvoiceRegisterServices withFiles = services(true);
    // The captures are references: each trigger returns the path that chosen holds at that moment,
    // which lets the test change files without building a new screen. asked keeps the extensions
    // of the latest request.
    withFiles.pickFile = [&](QStringList extensions) -> QCoro::Task<std::optional<PickedFile>> {
        asked = extensions;
        co_return PickedFile(chosen);
    };
    InvoiceRegisterScreen& screen = RegisterScreenFixture::showRegister(std::move(withFiles));

    chosen = good;
    screen.findChild<QAction*>(QStringLiteral("invoice-tool-purchase"))->trigger();
    QWidget* page = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        page = shownControl<QWidget>(&screen, "purchase-preview");
        return page != nullptr;
    }));
    EXPECT_EQ(asked, QStringList{QStringLiteral("xml")});
    EXPECT_EQ(shownControl<QLabel>(page, "purchase-preview-number")->text(), QStringLiteral("FV/2025/03/17"));
    auto* preview = qobject_cast<PurchaseInvoicePreviewScreen*>(page);
    ASSERT_NE(preview, nullptr);
    // The inputs of a file opened from disk have no KSeF number, and the preview then shows
    // neither the mark nor the payments.
    EXPECT_FALSE(preview->state().inputs().ksefNumber.has_value());
    EXPECT_FALSE(preview->state().showsMark());
    EXPECT_FALSE(preview->state().showsPayments());
    // The preview holds the file's bytes unchanged, not a rewritten form of the XML.
    EXPECT_EQ(preview->state().inputs().xml, test::FaXmlFixture().bytes());
    preview->finish();
    ASSERT_TRUE(test::waitUntil([&] { return shownControl<QWidget>(&screen, "purchase-preview") == nullptr; }));

    // A file that is not an invoice, or one past the reader's limit, says so and opens nothing.
    for (const QString& path : {broken, oversized}) {
        chosen = path;
        screen.findChild<QAction*>(QStringLiteral("invoice-tool-purchase"))->trigger();
        ASSERT_TRUE(test::waitUntil([&] {
            // The label is looked up again on each poll and may be null or hidden until a message
            // is shown. Only the oversized file has its exact text checked; for the broken one any
            // visible message will do.
            auto* snack = screen.findChild<QLabel*>(QStringLiteral("snack-bar"));
            return snack && snack->isVisible() && !snack->text().isEmpty();
        })) << path.toStdString();
        if (path == oversized) {
            EXPECT_EQ(screen.findChild<QLabel*>(QStringLiteral("snack-bar"))->text(),
                      QStringLiteral("Nieobsługiwany lub zbyt duży XML faktury."));
        }
        EXPECT_EQ(shownControl<QWidget>(&screen, "purchase-preview"), nullptr) << path.toStdString();
        // Hidden so that the next pass waits for its own message. Otherwise the text left by the
        // broken file would satisfy the wait for the oversized one.
        screen.findChild<QLabel*>(QStringLiteral("snack-bar"))->hide();
    }
}

// Follows the owner from the tools dialog to the access page, which belongs to the register screen
// and not to the dialog.
TEST_F(TestRegisterToolMenus, TheToolsDialogOpensTheOwnersAccountantAccessForTheCompany)
{
    InvoiceRegisterScreen& screen = showRegister(true);
    screen.findChild<QAction*>(QStringLiteral("invoice-setting-tools"))->trigger();
    // A QPointer, because the dialog may be deleted after it closes. The later check accepts both
    // outcomes, deleted or merely hidden.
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
    // The denial notice exists on the page even for the owner, so it is fetched with control,
    // which also finds hidden widgets, and then tested for visibility.
    EXPECT_FALSE(test::control(page, "accountant-access-denied")->isVisible());
    EXPECT_NE(shownControl<QWidget>(page, "accountant-access-email"), nullptr);
}

// The prefix invoice-tools- is 14 characters long, so invoice-tools-csv becomes csv, followed by
// the equals sign and the button's text. isVisibleTo asks whether a button would show if the
// dialog did, which makes this work for a dialog that was never opened.
QStringList toolKeys(QDialog* dialog)
{
    QStringList keys;
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->objectName().startsWith(QStringLiteral("invoice-tools-")) && button->isVisibleTo(dialog))
            keys.append(button->objectName().mid(14) + u'=' + button->text());
    }
    return keys;
}

// Two conditions are varied. The move appears when an issued document has revision 0, and the
// accountant's view appears when the offer passed to the dialog says so.
TEST_F(TestRegisterToolMenus, TheToolsDialogOffersTheAccountantViewAndTheMoveOnlyWhenTheyApply)
{
    Invoice shared = companyDraft(QStringLiteral("issued-shared"));
    shared.state = QStringLiteral("issued");
    shared.number = QStringLiteral("FV/0001/03/2026");
    shared.revision = 2;
    // The issued document has revision 2 and the other one is only a draft, so nothing here calls
    // for the move.
    keepOnDevice({shared, companyDraft(QStringLiteral("draft-1"))});
    {
        InvoiceRegisterScreen& screen = showRegister(true);
        screen.findChild<QAction*>(QStringLiteral("invoice-setting-tools"))->trigger();
        QDialog* dialog = test::waitForDialog("invoice-tools-dialog");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(toolKeys(dialog),
                  (QStringList{"access=Dostęp księgowości", "csv=Eksport dla księgowości CSV",
                               "json-save=Zapisz kopię JSON", "json-restore=Odtwórz z kopii JSON", "close=Zamknij"}));
        dialog->reject();
        test::processPendingEvents();
        // The first screen is dropped before the documents on the device are replaced, so the
        // second one is built from the new set.
        m_screen.reset();
    }

    Invoice local = shared;
    local.id = QStringLiteral("issued-local");
    local.number = QStringLiteral("FV/0002/03/2026");
    // Revision 0 on an issued document is the one difference that matters here: it brings up the
    // move button.
    local.revision = 0;
    keepOnDevice({shared, local});
    InvoiceRegisterScreen& screen = showRegister(true);
    screen.findChild<QAction*>(QStringLiteral("invoice-setting-tools"))->trigger();
    QDialog* dialog = test::waitForDialog("invoice-tools-dialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(toolKeys(dialog).contains(QStringLiteral("move=Przenieś do wspólnego rejestru")))
        << "an issued document has not reached the shared register";
    // Searched in the joined text because only the key counts. The check above names a whole
    // entry, label included.
    EXPECT_FALSE(toolKeys(dialog).join(u';').contains(QStringLiteral("portal=")))
        << "this member serves no other company";
    dialog->reject();

    // The member who serves other companies as their accountant reaches their documents too.
    RegisterToolsDialog offered(&screen, screen.state().rows(), QStringLiteral("PLN"), RegisterToolsOffer{true, false});
    EXPECT_EQ(toolKeys(&offered),
              (QStringList{"access=Dostęp księgowości", "portal=Widok księgowości", "csv=Eksport dla księgowości CSV",
                           "json-save=Zapisz kopię JSON", "json-restore=Odtwórz z kopii JSON", "close=Zamknij"}));
}

// The two exports differ in scope. A search narrows the register to one of three documents, and
// the CSV must follow it while the JSON copy must ignore it.
TEST_F(TestRegisterToolMenus, TheExportsWriteTheVisibleRegisterAndTheWholeCopyIntoTheDocumentsFolder)
{
    const test::ScopedDocumentsFolder documents;
    ASSERT_TRUE(documents.isValid());
    Invoice march = companyDraft(QStringLiteral("issued-march"));
    march.state = QStringLiteral("issued");
    march.number = QStringLiteral("FV/0001/03/2026");
    march.revision = 1;
    Invoice other = march;
    other.id = QStringLiteral("issued-other");
    other.number = QStringLiteral("FV/0002/03/2026");
    other.buyer = test::partyMap("Inny Odbiorca", "ul. Krótka 1, 00-002 Warszawa", "");
    keepOnDevice({march, other, companyDraft(QStringLiteral("draft-1"))});
    InvoiceRegisterScreen& screen = showRegister(true);
    // Of the numbers FV/0001/03/2026 and FV/0002/03/2026 only the second contains 0002/03, and the
    // draft does not match either, so one document stays visible.
    screen.state().updateViewState([](RegisterView& view) { view.search = QStringLiteral("0002/03"); });
    test::processPendingEvents();
    ASSERT_EQ(screen.state().visibleDocuments().size(), 1);

    // The time is fixed, so the export's name is known and an older file of that name is replaced.
    const QString stamp = QString::number(floorDiv(Clock::nowUtc().microsSinceEpoch(), 1000));
    const QString csvPath = QDir(documents.documents()).filePath(QStringLiteral("faktury_") + stamp + ".csv");
    QDir().mkpath(documents.documents());
    // The old text has a word the export does not use, so a remnant of it would show that the file
    // was not fully replaced.
    writeFile(csvPath, QByteArray("stara zawartość pliku, dłuższa niż nowa a może i nie"));
    // Each export ends with the written file's path on the register.
    const auto choose = [&](const char* tool, const QString& path) {
        screen.findChild<QAction*>(QStringLiteral("invoice-setting-tools"))->trigger();
        QDialog* dialog = test::waitForDialog("invoice-tools-dialog");
        ASSERT_NE(dialog, nullptr);
        shownControl<QPushButton>(dialog, tool)->click();
        ASSERT_TRUE(test::waitUntil([&] {
            auto* snack = screen.findChild<QLabel*>(QStringLiteral("snack-bar"));
            // The whole message is compared, path included. The CSV's message therefore cannot end
            // the wait for the JSON export, whose path has another ending.
            return snack && snack->text() == QStringLiteral("Zapisano: ") + path;
        })) << tool;
        ASSERT_TRUE(test::waitUntil([&] { return !screen.state().acting() && !screen.state().loading(); }));
    };
    choose("invoice-tools-csv", csvPath);
    const QString csv = QString::fromUtf8(readFile(csvPath));
    EXPECT_FALSE(csv.contains(QStringLiteral("stara")));
    EXPECT_TRUE(csv.contains(QStringLiteral("FV/0002/03/2026")));
    EXPECT_FALSE(csv.contains(QStringLiteral("FV/0001/03/2026"))) << "only the visible documents";

    const QString jsonPath = QDir(documents.documents()).filePath(QStringLiteral("faktury_") + stamp + ".json");
    choose("invoice-tools-json-save", jsonPath);
    const Json copy = json::parse(readFile(jsonPath));
    // In an object with sorted keys companyId would come first. Finding version at the front shows
    // that the written order is kept.
    EXPECT_EQ(copy.begin().key(), "version");
    EXPECT_EQ(copy.at("version"), 1);
    EXPECT_EQ(copy.at("companyId"), json::utf8(test::invoiceCompany));
    ASSERT_EQ(copy.at("invoices").size(), 3u) << "every document, not only the visible ones";
    QStringList ids;
    for (const Json& document : copy.at("invoices"))
        ids.append(Invoice::fromJson(document).id);
    // The copy promises no order of documents here, so the ids are sorted before they are
    // compared.
    ids.sort();
    EXPECT_EQ(ids, (QStringList{"draft-1", "issued-march", "issued-other"}));
}

// Three documents meet a period from 2026-03-01 to 2026-03-15. The invoice of 10 March belongs to
// it, the one of 27 February falls before it, and the draft is left out of the package.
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
    // Copied after March's fields are set, so February stays an issued document and differs only
    // in its id, number and dates.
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
    // One line for three stored documents: the choice is already made in the preview, before
    // anything is written.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first()->text().contains(QStringLiteral("FV/0001/03/2026")))
        << lines.first()->text().toStdString();
    shownControl<QPushButton>(preview, "accountant-package-prepare")->click();
    // Preparing the package is still part of the register action, so the folder is read only after
    // acting has ended.
    ASSERT_TRUE(test::waitUntil([&] { return !screen.state().acting(); }));

    const QStringList written = QDir(documents.documents()).entryList({QStringLiteral("*.zip")}, QDir::Files);
    ASSERT_EQ(written.size(), 1);
    // Only the start of the name is compared: it holds the first and last day of the period, and
    // what follows is left open.
    EXPECT_TRUE(written.first().startsWith(QStringLiteral("ksiegowosc_2026-03-01_2026-03-15_")))
        << written.first().toStdString();
    const ArchiveEntries entries = readZipFiles(readFile(QDir(documents.documents()).filePath(written.first())));
    // The names are compared in the order they have in the archive. One document in the period
    // gives one PDF beside the sales summary.
    EXPECT_EQ(entries.names(),
              (QStringList{QStringLiteral("Sprzedaz/zestawienie.csv"), QStringLiteral("Sprzedaz/dokument_1.pdf"),
                           QStringLiteral("manifest.json"), QStringLiteral("CZYTAJ.txt")}));
}

// The role is changed in the store's data file and loaded again before the screen is built, so the
// screen knows this member only as a worker.
TEST_F(TestRegisterToolMenus, AMemberWhoIsNotTheOwnerIsOfferedNoneOfTheTools)
{
    Json data = json::parse(readFile(m_store->dataFilePath()));
    data["memberRole"] = "worker";
    writeFile(m_store->dataFilePath(), json::dump(data));
    test::runTask(m_store->loadLocalData());
    // If the role had not been taken over, the checks below would be looking at the owner's
    // screen.
    ASSERT_EQ(m_store->data().memberRole, QStringLiteral("worker"));
    InvoiceRegisterScreen& screen = showRegister(true);
    for (const int width : {1000, 1280}) {
        screen.resize(width, 800);
        test::processPendingEvents();
        // Looked up as plain QWidget, which covers the tool buttons of the cards as well as the
        // push buttons of the desk. Both layouts are tried because each has its own controls.
        for (const char* name : {"invoice-register-tools", "invoice-register-settings", "invoice-register-office",
                                 "invoice-register-office-row", "office-accountant"})
            EXPECT_EQ(shownControl<QWidget>(&screen, name), nullptr) << name << " at " << width;
    }
    EXPECT_EQ(shownControl<QWidget>(&screen, "accountant-access-screen"), nullptr);
}

// In the wide layout the office menu button gives way to separate buttons, which must obey the
// same busy rule and open the same dialogs as the menu.
TEST_F(TestRegisterToolMenus, TheDeskOffersTheOfficeEntriesAsButtons)
{
    InvoiceRegisterScreen& screen = showRegister(true);
    screen.resize(1280, 800);
    test::processPendingEvents();
    ASSERT_TRUE(screen.isWide());
    EXPECT_EQ(shownControl<QToolButton>(&screen, "invoice-register-office"), nullptr);
    // The menu's action uses this object name too. The type asked for decides which one is found:
    // here the button, in the menu tests the QAction.
    auto* catalog = shownControl<QPushButton>(&screen, "office-catalog");
    auto* recurring = shownControl<QPushButton>(&screen, "office-recurring");
    ASSERT_NE(catalog, nullptr);
    ASSERT_NE(recurring, nullptr);
    EXPECT_EQ(catalog->text(), QStringLiteral("Usługi i ceny"));
    EXPECT_EQ(recurring->text(), QStringLiteral("Cykliczne"));

    QTimer release;
    release.setSingleShot(true);
    // The timer is not running yet, so the action stays open until the disabled state has been
    // checked.
    QCoro::Task<void> running =
        screen.state().runAction([&]() -> QCoro::Task<void> { co_await qCoro(&release, &QTimer::timeout); });
    test::processPendingEvents();
    EXPECT_FALSE(catalog->isEnabled()) << "while an action runs";
    release.start(0);
    test::runTask(std::move(running));
    test::processPendingEvents();
    // An ASSERT, because a click on a disabled button does nothing and the wait for the dialog
    // would then fail for the wrong reason.
    ASSERT_TRUE(catalog->isEnabled());

    catalog->click();
    QDialog* dialog = test::waitForDialog("service-catalog-dialog");
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
}

// Builds the register the way the main menu does, through createMenuPage, so it covers the passing
// of the shell's file dialogs to the screen. The other tests hand the services over directly.
TEST_F(TestRegisterToolMenus, TheMainMenusPagePicksTheLogoThroughTheDevicesDialog)
{
    const test::AppDataOverride appData(m_dir.filePath(QStringLiteral("appdata")).toUtf8());
    // Declared before the page, so it is destroyed after it: shell passes on only a pointer to
    // this object.
    test::FakeFileDialogs dialogs;
    ShellServices shell;
    shell.fileDialogs = &dialogs;
    std::unique_ptr<QWidget> page(createMenuPage(9, *m_store, MenuPageContext{QStringLiteral("Faktury"), {}, shell}));
    auto* screen = qobject_cast<InvoiceRegisterScreen*>(page.get());
    // The cast also checks the page number: if 9 led to another page, the result would be null and
    // the test would stop here.
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return !screen->state().loading(); }));
    auto* logo = screen->findChild<QAction*>(QStringLiteral("invoice-tool-logo"));
    ASSERT_NE(logo, nullptr);
    logo->trigger();
    // The logo's choice runs as a register action. Once it has ended, the fake has recorded the
    // request that is examined below.
    ASSERT_TRUE(test::waitUntil([&] { return !screen->state().acting(); }));
    // The sizes are asserted first because front() on an empty list is undefined.
    ASSERT_EQ(dialogs.requests.size(), 1u);
    ASSERT_EQ(dialogs.requests.front().filters.size(), 1u);
    EXPECT_EQ(dialogs.requests.front().filters.front().name, QStringLiteral("Pliki"));
    EXPECT_EQ(dialogs.requests.front().filters.front().patterns, (QStringList{"*.png", "*.jpg", "*.jpeg"}));
}

// Checks the entry lists themselves, without a screen or a store. The difference of 3 is the same
// as between the ten and seven entries seen in the tools menu above.
TEST(TestRegisterMenuEntries, TheLogoNeedsAFileDialog)
{
    // The logo, the bank file and the purchase XML are each chosen in a file dialog.
    EXPECT_EQ(invoiceToolsMenuEntries(true).size(), invoiceToolsMenuEntries(false).size() + 3);
    EXPECT_EQ(settingsMenuItems(true).first().key, QStringLiteral("settings"));
    EXPECT_EQ(settingsMenuItems(true).size(), 3);
    // The argument decides whether the production connection is listed: with true there are three
    // items, with false it must be missing.
    for (const RegisterActionItem& entry : settingsMenuItems(false))
        EXPECT_NE(entry.key, QStringLiteral("ksef-production")) << "only the owner connects the company";
    EXPECT_EQ(officeMenuEntries(0).first(),
              (RegisterActionItem{QStringLiteral("ledger"), QStringLiteral("Rozrachunki")}));
    // Index 2 is the third entry, after the ledger and the calendar, as in the office menu on the
    // screen.
    EXPECT_EQ(officeMenuEntries(0).at(2),
              (RegisterActionItem{QStringLiteral("catalog"), QStringLiteral("Usługi i ceny")}));
}

} // namespace
} // namespace tinctoria
