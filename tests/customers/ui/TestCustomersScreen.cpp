// The customers page, the editor and the details offscreen, over a store whose backend cannot be reached: changes
// land in the store's list and queue.

#include "support/CustomersFixture.h"
#include "support/RunTask.h"
#include "support/StoreFixture.h"

#include "base/StartDetached.h"
#include "customers/ui/CustomerDetailsDialog.h"
#include "customers/ui/CustomerEditorDialog.h"
#include "customers/ui/CustomersPage.h"
#include "shell/ui/ConfirmDialog.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace tinctoria::test {
namespace {

// Drives the real widgets and finds them by object name, so renaming one in the user interface
// breaks these tests. A test calls load() first, then builds the page or dialog over m_store, and
// reads the outcome from the widgets and from the store.
class TestCustomersScreen : public AppStoreFixture {
protected:
    // Writes a local data file with the wanted role and rights, then has the store read it. The
    // keys are set after the sample data is copied in, so they win over values already there. A
    // store reads its file once, so a second load() in the same test needs a new store.
    void load(bool owner = true, bool manage = true, bool prices = true, bool withCustomers = true)
    {
        Json data = withCustomers ? sampleCustomersData() : Json::object();
        data["companyId"] = "8a1f4c52-5d0e-4a8e-9a55-0c3f2b7d9e11";
        data["memberRole"] = owner ? "owner" : "worker";
        data["canManageCustomers"] = manage;
        data["canViewPrices"] = prices;
        writeData(data);
        runTask(m_store->loadLocalData());
    }

    std::unique_ptr<QWidget> showPage()
    {
        // The page gets no parent, so the unique_ptr is its only owner. It is destroyed when the
        // test body ends, while the fixture still holds the store that the page refers to.
        std::unique_ptr<QWidget> page(createCustomersPage(*m_store, nullptr));
        page->resize(1280, 720);
        page->show();
        processPendingEvents();
        return page;
    }

    // Returns null when the customer has no card, which the deletion test relies on. Call it again
    // after a change instead of keeping the pointer, since the card may be gone by then.
    static QFrame* card(QWidget& page, const Customer& customer)
    {
        return page.findChild<QFrame*>(QStringLiteral("customer-card-") + customer.id);
    }

    // Returns the first visible top-level widget of type T, or null. Testing visibility leaves out
    // a dialog that is closed but not yet deleted.
    template<typename T>
    static T* openDialog()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<T*>(widget); dialog && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    // An ASSERT in here ends only this helper and not the calling test, which runs on with the
    // failure recorded. The macro also requires the function to return void.
    static void trigger(QFrame* card, const char* entry)
    {
        auto* menu = card->findChild<QMenu*>(QStringLiteral("customer-options-menu"));
        ASSERT_NE(menu, nullptr);
        auto* action = menu->findChild<QAction*>(QString::fromLatin1(entry));
        // findChild sees only actions that are children of the menu. An action that was added to
        // the menu but has another parent turns up only in actions().
        if (!action) {
            for (QAction* candidate : menu->actions()) {
                if (candidate->objectName() == QLatin1String(entry))
                    action = candidate;
            }
        }
        ASSERT_NE(action, nullptr);
        action->trigger();
        processPendingEvents();
    }

    // Gives the text only while the bar is on screen, so a message left in a hidden bar is not
    // taken for a new one.
    static QString snackText(QWidget& page)
    {
        auto* bar = page.window()->findChild<QLabel*>(QStringLiteral("snack-bar"));
        return bar && bar->isVisible() ? bar->text() : QString();
    }
};

TEST_F(TestCustomersScreen, EmptyRegisterShowsOnlyTheInvitation)
{
    // Loads data without a customer list, the state of a newly created company.
    load(true, true, true, false);
    auto page = showPage();
    auto* empty = page->findChild<QLabel*>(QStringLiteral("empty-state-message"));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->text(), QStringLiteral("Dodaj pierwszego klienta, aby utworzyć zlecenie."));
    EXPECT_TRUE(page->findChild<QPushButton*>(QStringLiteral("customers-add"))->isVisible());
    EXPECT_EQ(page->findChild<QToolButton*>(QStringLiteral("customers-search"))->toolTip(),
              QStringLiteral("Szukaj klienta"));
}

TEST_F(TestCustomersScreen, CardsShowContactLinesCountsAndProfitability)
{
    load();
    auto page = showPage();
    const QList<Customer> customers = m_store->data().customers;
    ASSERT_EQ(customers.size(), 4);
    const Customer ferrum = sampleCustomers()[0];
    const Customer kowalski = sampleCustomers()[1];
    // Kowalski has only a phone number; contact fields that are empty take up no line on the card.
    EXPECT_EQ(card(*page, kowalski)->findChild<QLabel*>(QStringLiteral("customer-lines"))->text(),
              QStringLiteral("600 100 200\n0 zleceń"));
    EXPECT_EQ(card(*page, ferrum)->findChild<QLabel*>(QStringLiteral("customer-lines"))->text(),
              QStringLiteral("22 610 40 17\nbiuro@ferrum.pl\nNIP 5261041727\nul. Przemysłowa 14, 02-232 Warszawa\n"
                             "3 zleceń"));
    // The details dialog gives 690.75 zł as the cost of collected orders, so their revenue is
    // 1359.25 + 690.75 = 2050.00 zł, and 1359.25 / 2050.00 = 66.3%.
    EXPECT_EQ(card(*page, ferrum)->findChild<QLabel*>(QStringLiteral("customer-profitability-text"))->text(),
              QStringLiteral("Rentowność: 1359.25 zł • marża 66.3%"));
    EXPECT_EQ(card(*page, kowalski)->findChild<QLabel*>(QStringLiteral("customer-profitability-text"))->text(),
              QStringLiteral("Rentowność: brak odebranych zleceń"));
}

TEST_F(TestCustomersScreen, MemberWithoutRightsSeesNoPricesAndCannotChange)
{
    load(false, false, false);
    auto page = showPage();
    // Without the right to view prices the frame is not created at all, so there is no hidden
    // widget holding the figures.
    EXPECT_EQ(page->findChild<QFrame*>(QStringLiteral("customer-profitability")), nullptr);
    EXPECT_FALSE(page->findChild<QPushButton*>(QStringLiteral("customers-add"))->isEnabled());
    auto* menu = card(*page, sampleCustomers()[1])->findChild<QMenu*>(QStringLiteral("customer-options-menu"));
    // Viewing the history changes nothing, so it is the one entry left enabled.
    for (QAction* action : menu->actions())
        EXPECT_EQ(action->isEnabled(), action->objectName() == QLatin1String("history"))
            << action->text().toStdString();
}

TEST_F(TestCustomersScreen, EditorSavesNewCustomerWithPastedNipDigits)
{
    load();
    auto page = showPage();
    page->findChild<QPushButton*>(QStringLiteral("customers-add"))->click();
    processPendingEvents();
    auto* editor = openDialog<CustomerEditorDialog>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Nowy klient"));
    auto* save = editor->findChild<QPushButton*>(QStringLiteral("customer-save"));
    auto* error = editor->findChild<QLabel*>(QStringLiteral("customer-editor-error"));

    // Key events pass through the field's input handling one character at a time, as with a real
    // user.
    QTest::keyClicks(editor->findChild<QLineEdit*>(QStringLiteral("customer-name")), QStringLiteral("   "));
    save->click();
    processPendingEvents();
    EXPECT_EQ(error->text(), QStringLiteral("Wpisz nazwę klienta."));
    EXPECT_TRUE(editor->isVisible());

    auto* name = editor->findChild<QLineEdit*>(QStringLiteral("customer-name"));
    name->setText(QStringLiteral("Bramy i Ogrodzenia Łukasz"));
    auto* nip = editor->findChild<QLineEdit*>(QStringLiteral("customer-nip"));
    // The weighted sum of 677235487 is 270, and 270 mod 11 = 6, so the final 5 is refused on
    // saving and the 6 typed later is accepted.
    QTest::keyClicks(nip, QStringLiteral("677-235-48-75"));
    EXPECT_EQ(nip->text(), QStringLiteral("6772354875"));
    save->click();
    processPendingEvents();
    EXPECT_TRUE(error->text().startsWith(QStringLiteral("Numer NIP jest nieprawidłowy.")));
    // A refused save leaves the four sample customers as they were.
    EXPECT_EQ(m_store->data().customers.size(), 4);

    // The field holds ten digits at most, so it has to be emptied before another number can be
    // typed.
    nip->clear();
    QTest::keyClicks(nip, QStringLiteral("677 235 48 76"));
    QTest::keyClicks(editor->findChild<QLineEdit*>(QStringLiteral("customer-price")), QStringLiteral("12,5"));
    // A second press while the first save runs saves nothing more.
    save->click();
    QMetaObject::invokeMethod(save, "click");
    ASSERT_TRUE(waitUntil([&] { return m_store->data().customers.size() == 5; }));
    // The dialog closes once the change is on disk, which a busy machine may take a while to write.
    ASSERT_TRUE(waitUntil([&] { return openDialog<CustomerEditorDialog>() == nullptr; }));
    // One queued operation shows that the second press added nothing. With the backend out of
    // reach, the operation stays in the queue.
    EXPECT_EQ(m_store->data().pendingOperations.size(), 1);
    // The test does not know the id given to the new customer, so it searches by name.
    const auto added =
        std::find_if(m_store->data().customers.cbegin(), m_store->data().customers.cend(),
                     [](const Customer& c) { return c.name == QStringLiteral("Bramy i Ogrodzenia Łukasz"); });
    ASSERT_NE(added, m_store->data().customers.cend());
    EXPECT_EQ(added->taxId, QStringLiteral("6772354876"));
    EXPECT_DOUBLE_EQ(added->defaultRateM2, 12.5);
    // The open page has picked up the new customer without being rebuilt by the test.
    EXPECT_NE(card(*page, *added), nullptr);
}

TEST_F(TestCustomersScreen, EditorLookupExplainsWhyItDidNotAsk)
{
    load();
    const Customer ferrum = sampleCustomers()[0];
    auto* editor = new CustomerEditorDialog(*m_store, ferrum, nullptr);
    // The dialog deletes itself when closed, which is why it is created with new and has no owner
    // here. The pointer must not be used after reject().
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->open();
    auto* nip = editor->findChild<QLineEdit*>(QStringLiteral("customer-nip"));
    auto* lookup = editor->findChild<QToolButton*>(QStringLiteral("customer-nip-lookup"));
    auto* message = editor->findChild<QLabel*>(QStringLiteral("customer-lookup-message"));
    // The rows follow the order of the lookup's checks: first the number itself, then a clash with
    // another customer in the register, then the session. A row reaches its message only by
    // passing the checks before it.
    const std::pair<const char*, const char*> cases[] = {
        {"526104172", "Podaj prawidłowy, 10-cyfrowy numer NIP."},
        {"7792389217", "Ten NIP jest już zapisany: Zakład Ślusarski Józef Wiśniewski."},
        // Its own NIP is no conflict; without a session the lookup stops before the server.
        {"5261041727", "Zaloguj się, aby pobrać dane firmy."},
    };
    for (const auto& [typed, expected] : cases) {
        nip->setText(QString::fromUtf8(typed));
        lookup->click();
        // The lookup may finish after click() returns, so wait until it is idle and its message is
        // shown.
        ASSERT_TRUE(waitUntil([&] { return !editor->lookupBusy() && message->isVisible(); }));
        EXPECT_EQ(message->text(), QString::fromUtf8(expected)) << typed;
    }
    // A lookup that stops early must leave the typed fields alone.
    EXPECT_EQ(editor->findChild<QLineEdit*>(QStringLiteral("customer-name"))->text(), ferrum.name);
    editor->reject();
    processPendingEvents();
}

TEST_F(TestCustomersScreen, DeleteIsBlockedByOrdersAndOtherwiseConfirmed)
{
    load();
    auto page = showPage();
    // This customer has orders, so the request ends in a snack bar message and no confirmation is
    // opened.
    trigger(card(*page, sampleCustomers()[0]), "delete");
    EXPECT_EQ(snackText(*page), QStringLiteral("Klient ma 3 zleceń i nie może zostać usunięty."));
    EXPECT_EQ(openDialog<ConfirmDialog>(), nullptr);

    const Customer kowalski = sampleCustomers()[1];
    trigger(card(*page, kowalski), "delete");
    auto* box = openDialog<ConfirmDialog>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Klient „Jan Kowalski” zostanie usunięty."));
    box->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
    processPendingEvents();
    // Cancelling keeps the customer in the store.
    EXPECT_TRUE(m_store->customerById(kowalski.id).has_value());

    trigger(card(*page, kowalski), "delete");
    // The second request opens a dialog of its own, so the pointer from the first one is not
    // reused.
    box = openDialog<ConfirmDialog>();
    ASSERT_NE(box, nullptr);
    box->findChild<QPushButton*>(QStringLiteral("confirm"))->click();
    // Deleting runs on after the click, so the test waits for the store before it looks at the
    // page.
    ASSERT_TRUE(waitUntil([&] { return !m_store->customerById(kowalski.id).has_value(); }));
    processPendingEvents();
    EXPECT_EQ(card(*page, kowalski), nullptr);
}

TEST_F(TestCustomersScreen, DetailsShowCountsTurnoverAndOrders)
{
    load();
    const Customer ferrum = sampleCustomers()[0];
    CustomerDetailsDialog details(*m_store, ferrum, nullptr);
    EXPECT_EQ(details.findChild<QLabel*>(QStringLiteral("customer-details-nip"))->text(),
              QStringLiteral("NIP: 5261041727"));
    // The turnover covers more than the collected orders: 2690.00 zł here, against the 2050.00 zł
    // behind the profitability figure.
    EXPECT_EQ(details.findChild<QLabel*>(QStringLiteral("customer-details-counts"))->text(),
              QStringLiteral("3 zleceń • 1 otwartych • obrót 2690.00 zł"));
    EXPECT_EQ(details.findChild<QLabel*>(QStringLiteral("customer-details-costs"))->text(),
              QStringLiteral("Koszty odebranych zleceń: 690.75 zł"));
    EXPECT_NE(details.findChild<QWidget*>(QStringLiteral("customer-order-d1000000-0000-4000-8000-000000000003")),
              nullptr);

    // A fresh store: this one has read its file already.
    m_store->dispose();
    m_store = makeStore();
    // A worker who may manage customers but not view prices: the order counts stay, while
    // turnover, costs and profitability disappear.
    load(false, true, false);
    CustomerDetailsDialog hidden(*m_store, ferrum, nullptr);
    EXPECT_EQ(hidden.findChild<QLabel*>(QStringLiteral("customer-details-counts"))->text(),
              QStringLiteral("3 zleceń • 1 otwartych"));
    EXPECT_EQ(hidden.findChild<QLabel*>(QStringLiteral("customer-details-costs")), nullptr);
    EXPECT_EQ(hidden.findChild<QFrame*>(QStringLiteral("customer-profitability")), nullptr);

    CustomerDetailsDialog empty(*m_store, sampleCustomers()[1], nullptr);
    EXPECT_EQ(empty.findChild<QLabel*>(QStringLiteral("customer-details-empty"))->text(),
              QStringLiteral("Ten klient nie ma jeszcze zleceń."));
}

// The opener is awaited by the pages that open the editor (the order list's first order goes through it), so it has
// to finish once the dialog is closed, whichever way.
TEST_F(TestCustomersScreen, EditorOpenerFinishesWhenTheDialogCloses)
{
    load();
    for (const bool accept : {false, true}) {
        // The flag is shared because the detached coroutine may still be running when this round
        // of the loop ends.
        auto done = std::make_shared<bool>(false);
        // Store and flag are passed as parameters, which are kept in the coroutine's own frame.
        // Captures would live in the lambda object and be lost when it goes out of scope at the
        // end of the round.
        auto opener = [](AppStore& store, std::shared_ptr<bool> flag) -> QCoro::Task<void> {
            QCoro::Task<void> editor = showCustomerEditor(nullptr, store, std::nullopt);
            co_await std::move(editor);
            *flag = true;
        };
        startDetached(opener(*m_store, done));
        processPendingEvents();
        auto* dialog = openDialog<CustomerEditorDialog>();
        ASSERT_NE(dialog, nullptr);
        if (accept)
            dialog->accept();
        else
            dialog->reject();
        // Before the dialog closes, the opener is suspended at co_await, so the flag turns true
        // only if the editor task really finishes.
        EXPECT_TRUE(waitUntil([&done] { return *done; })) << (accept ? "accepted" : "rejected");
        processPendingEvents();
        // The dialog must be gone before the next round, or openDialog could find the old one.
        EXPECT_EQ(openDialog<CustomerEditorDialog>(), nullptr);
    }
}

} // namespace
} // namespace tinctoria::test
