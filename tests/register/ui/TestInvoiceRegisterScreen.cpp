// The first register page offscreen: its rows, "Nowa faktura" through the chooser, a draft opened in the editor,
// the order's page and the main menu's page.

#include "support/AppDataOverride.h"
#include "support/InvoiceEditorFixture.h"
#include "support/TestSupport.h"
#include "support/WidgetDriving.h"

#include "invoices/editor/InvoiceEditorState.h"
#include "invoices/ui/NbpRateDialog.h"
#include "invoices/ui/editor/InvoiceEditorScreen.h"
#include "register/InvoiceRegisterListModel.h"
#include "register/ui/InvoiceRegisterScreen.h"
#include "register/ui/NewDocumentChooser.h"
#include "register/ui/OrderInvoicesPage.h"
#include "register/ui/OrderPickerDialog.h"
#include "root/ui/MainShellPages.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace tinctoria {
namespace {

using test::control;
using test::press;

class TestInvoiceRegisterScreen : public test::InvoiceEditorFixture {
protected:
    // The register's loads read the store's backend: they end before the store does.
    void TearDown() override
    {
        test::closeOpenDialogs();
        if (m_screen) {
            EXPECT_TRUE(test::waitUntil([&] { return !m_screen->state().loading() && !m_screen->state().acting(); }));
        }
        m_screen.reset();
        InvoiceEditorFixture::TearDown();
    }

    InvoiceRegisterServices services() const
    {
        return {[this] { return supportFolder(); }, QUrl(QStringLiteral("http://127.0.0.1:9"))};
    }

    InvoiceRegisterScreen& showRegister()
    {
        m_screen = std::make_unique<InvoiceRegisterScreen>(*m_store, std::nullopt, false, services());
        m_screen->resize(1000, 800);
        m_screen->show();
        EXPECT_TRUE(test::waitUntil([&] { return !m_screen->state().loading(); }));
        test::processPendingEvents();
        return *m_screen;
    }

    void keepOnDevice(const QList<Invoice>& documents)
    {
        QDir().mkpath(supportFolder() + QStringLiteral("/invoices"));
        replaceInvoiceRegisterNow(registerFile(), encodeInvoiceRegister(test::invoiceCompany, documents));
    }

    static QStringList rowTexts(QTableView* table, int row)
    {
        QStringList texts;
        for (int column = 0; column < table->model()->columnCount(); ++column)
            texts.append(table->model()->index(row, column).data().toString());
        return texts;
    }

    std::unique_ptr<InvoiceRegisterScreen> m_screen;
};

TEST_F(TestInvoiceRegisterScreen, ListsTheDocumentsByKindNumberBuyerAndGross)
{
    Invoice issued = companyDraft("issued-1");
    issued.state = "issued";
    issued.number = "FV/0001/2026";
    Invoice proforma = companyDraft("proforma-1");
    proforma.kind = "proforma";
    proforma.buyer = test::partyMap("Jan Nowak", "ul. Krótka 1", "");
    Invoice euro = companyDraft("euro-1");
    euro.extras = Json{{"currency", "EUR"}};
    keepOnDevice({issued, proforma, euro});
    InvoiceRegisterScreen& screen = showRegister();
    auto* table = control<QTableView>(&screen, "invoice-register-table");
    ASSERT_TRUE(table->isVisible());
    ASSERT_EQ(table->model()->rowCount(), 3);
    EXPECT_EQ(rowTexts(table, 0),
              (QStringList{"Faktura VAT", "FV/0001/2026", "Ferrum Konstrukcje Stalowe Sp. z o.o.", "123,00 zł"}));
    EXPECT_EQ(rowTexts(table, 1), (QStringList{"Proforma", "Szkic", "Jan Nowak", "123,00 zł"}));
    EXPECT_EQ(rowTexts(table, 2),
              (QStringList{"Faktura VAT", "Szkic", "Ferrum Konstrukcje Stalowe Sp. z o.o.", "123,00 EUR"}));
    EXPECT_EQ(control<QLabel>(&screen, "invoice-register-count")->text(), QStringLiteral("3 dokumentów"));
    EXPECT_EQ(control<QLabel>(&screen, "page-title")->text(), QStringLiteral("Faktury"));
    EXPECT_TRUE(control<QPushButton>(&screen, "invoice-register-new")->isEnabled());
    EXPECT_FALSE(control<QPushButton>(&screen, "invoice-register-finish-draft")->isEnabled());
    table->selectRow(1);
    test::processPendingEvents();
    EXPECT_TRUE(control<QPushButton>(&screen, "invoice-register-finish-draft")->isEnabled());
    table->selectRow(0);
    test::processPendingEvents();
    EXPECT_FALSE(control<QPushButton>(&screen, "invoice-register-finish-draft")->isEnabled()) << "issued";
}

TEST_F(TestInvoiceRegisterScreen, AnEmptyRegisterSaysSoAndAWorkerSeesNoInvoices)
{
    InvoiceRegisterScreen& screen = showRegister();
    EXPECT_FALSE(control(&screen, "invoice-register-table")->isVisible());
    EXPECT_EQ(control<QLabel>(&screen, "invoice-register-count")->text(), QStringLiteral("0 dokumentów"));
    EXPECT_FALSE(control(&screen, "invoice-register-owner-only")->isVisible());

    Json data = json::parse(readFile(m_path));
    data["memberRole"] = "worker";
    writeData(data);
    test::runTask(m_store->loadLocalData());
    test::processPendingEvents();
    EXPECT_TRUE(control(&screen, "invoice-register-owner-only")->isVisible());
    EXPECT_EQ(control<QLabel>(&screen, "invoice-register-owner-only")->text(),
              QStringLiteral("Faktury są dostępne dla właściciela lakierni."));
    EXPECT_FALSE(control(&screen, "invoice-register-new")->isVisible());
}

TEST_F(TestInvoiceRegisterScreen, NewInvoiceGoesThroughTheChooserToTheEditor)
{
    writeInvoiceSettingsNow(registerFile(), test::invoiceSettings());
    InvoiceRegisterScreen& screen = showRegister();
    press(&screen, "invoice-register-new");
    auto* chooser = test::waitForWindow<NewDocumentChooser>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->findChild<QLabel*>(QStringLiteral("dialog-title"))->text(), QStringLiteral("Wystaw dokument"));
    QStringList entries;
    for (QPushButton* button : chooser->findChildren<QPushButton*>()) {
        if (button->objectName().startsWith(QLatin1String("new-document-"))
            && button->objectName() != u"new-document-cancel")
            entries.append(button->accessibleName());
    }
    EXPECT_EQ(entries,
              (QStringList{"Faktura bez zlecenia", "Ze zlecenia", "Proforma", "Kilka zleceń jednego klienta"}));
    press(chooser, "new-document-proforma");
    auto* editor = test::waitForWindow<InvoiceEditorScreen>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(control<QLabel>(editor, "editor-title")->text(), QStringLiteral("Wystaw proformę"));
    EXPECT_EQ(control<QLineEdit>(editor, "editor-sellerName")->text(), QStringLiteral("Lakiernia Proszkowa Orzeł"));

    // "Zapisz szkic" stores it (on the device: no connection), and the register shows and selects it.
    test::typeInto(control<QLineEdit>(editor, "editor-buyerName"), "Jan Nowak");
    QPointer<InvoiceEditorScreen> alive = editor;
    press(editor, "editor-save-draft");
    ASSERT_TRUE(test::waitUntil([&] { return !alive; }));
    ASSERT_TRUE(test::waitUntil([&] { return screen.state().documents().size() == 1; }));
    test::processPendingEvents();
    auto* table = control<QTableView>(&screen, "invoice-register-table");
    EXPECT_EQ(rowTexts(table, 0), (QStringList{"Proforma", "Szkic", "Jan Nowak", "0,00 zł"}));
    EXPECT_EQ(screen.state().workspace(), QStringLiteral("Proformy"));
    EXPECT_EQ(table->currentIndex().row(), 0);
}

TEST_F(TestInvoiceRegisterScreen, ADraftOpensInTheEditorWithWhatItHeld)
{
    Invoice draft = companyDraft();
    draft.notes = "Odbiór w piątek";
    keepOnDevice({draft});
    InvoiceRegisterScreen& screen = showRegister();
    auto* table = control<QTableView>(&screen, "invoice-register-table");
    ASSERT_EQ(table->model()->rowCount(), 1);
    emit table->activated(table->model()->index(0, 0));
    auto* editor = test::waitForWindow<InvoiceEditorScreen>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(control<QLineEdit>(editor, "editor-buyerName")->text(),
              QStringLiteral("Ferrum Konstrukcje Stalowe Sp. z o.o."));
    EXPECT_EQ(editor->state().document().id, draft.id);
    EXPECT_EQ(editor->state().text("notes"), QStringLiteral("Odbiór w piątek"));
}

TEST_F(TestInvoiceRegisterScreen, FromAnOrderThePickerListsTheOrdersToInvoice)
{
    InvoiceRegisterScreen& screen = showRegister();
    press(&screen, "invoice-register-new");
    auto* chooser = test::waitForWindow<NewDocumentChooser>();
    ASSERT_NE(chooser, nullptr);
    press(chooser, "new-document-order");
    auto* picker = test::waitForWindow<OrderPickerDialog>();
    ASSERT_NE(picker, nullptr);
    auto* list = control<QListWidget>(picker, "order-picker-list");
    ASSERT_EQ(list->count(), 1) << "the internal order is not offered";
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("ZL/2026/0042\nBrama przesuwna"));
    emit list->itemClicked(list->item(0));
    auto* editor = test::waitForWindow<InvoiceEditorScreen>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->state().orderNumber(), QStringLiteral("ZL/2026/0042"));
    EXPECT_EQ(control<QLineEdit>(editor, "editor-line-0-name")->text(),
              QStringLiteral("Malowanie proszkowe — Brama przesuwna"));
    EXPECT_FALSE(control(editor, "editor-currency")->isEnabled()) << "an order's invoice stays in PLN";

    OrderPickerDialog none({});
    EXPECT_EQ(control<QLabel>(&none, "order-picker-empty")->text(),
              QStringLiteral("Brak zleceń. Możesz wystawić nową fakturę bez zlecenia."));
}

TEST_F(TestInvoiceRegisterScreen, TheOrdersPageOpensTheEditorForTheOrderOnceLoaded)
{
    Invoice own = companyDraft("own");
    own.orderId = test::invoiceOrder;
    keepOnDevice({own, companyDraft("other")});
    QWidget window;
    window.resize(1280, 800);
    window.show();
    auto* page = new OrderInvoicesPage(*m_store, test::invoiceableGate(), true, &window, services());
    page->setAttribute(Qt::WA_DeleteOnClose);
    page->open();
    auto* editor = test::waitForWindow<InvoiceEditorScreen>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(page->windowTitle(), QStringLiteral("Faktury · ZL/2026/0042"));
    EXPECT_EQ(control<QLabel>(page, "page-title")->text(), QStringLiteral("Faktury · ZL/2026/0042"));
    EXPECT_EQ(control<QTableView>(page, "invoice-register-table")->model()->rowCount(), 1) << "the order's own";
    EXPECT_EQ(editor->state().orderId(), test::invoiceOrder);
    EXPECT_EQ(editor->state().text("buyerName"), test::invoiceBuyer().name);
    EXPECT_EQ(editor->state().rows().size(), 1);
    QPointer<OrderInvoicesPage> alive = page;
    // Closing the page takes the editor with it.
    QPointer<InvoiceEditorScreen> editorAlive = editor;
    page->close();
    EXPECT_FALSE(page->isVisible());
    delete alive.data();
    EXPECT_FALSE(editorAlive);
}

TEST_F(TestInvoiceRegisterScreen, TheToolsMenuOpensTheNbpRates)
{
    InvoiceRegisterScreen& screen = showRegister();
    auto* tools = control<QToolButton>(&screen, "invoice-register-tools");
    ASSERT_TRUE(tools->isVisible());
    EXPECT_EQ(tools->toolTip(), QStringLiteral("Narzędzia fakturowania"));
    QAction* nbp = tools->menu()->findChild<QAction*>(QStringLiteral("invoice-tool-nbp"));
    ASSERT_NE(nbp, nullptr);
    EXPECT_EQ(nbp->text(), QStringLiteral("Kursy walut NBP"));
    nbp->trigger();
    auto* dialog = test::waitForWindow<NbpRateDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("dialog-title"))->text(),
              QStringLiteral("Kursy NBP — informacja"));
}

TEST_F(TestInvoiceRegisterScreen, TheMainMenusInvoicesPageIsTheRegister)
{
    // The page keeps its files in the user's application folder: here, the test's own.
    const test::AppDataOverride appData(m_dir.filePath(QStringLiteral("appdata")).toUtf8());
    std::unique_ptr<QWidget> page(createMenuPage(9, *m_store, MenuPageContext{QStringLiteral("Faktury"), {}, {}}));
    EXPECT_NE(qobject_cast<InvoiceRegisterScreen*>(page.get()), nullptr);
    EXPECT_FALSE(placeholderMenuPages().contains(9));
    auto* screen = qobject_cast<InvoiceRegisterScreen*>(page.get());
    ASSERT_TRUE(test::waitUntil([&] { return !screen->state().loading(); }));
    ASSERT_NE(screen->state().invoiceStore(), nullptr);
    EXPECT_TRUE(screen->state().invoiceStore()->registerFile().startsWith(m_dir.filePath(QStringLiteral("appdata"))));
}

} // namespace
} // namespace tinctoria
