// The register's tool dialogs offscreen, over a workshop whose backend cannot be reached: the invoice settings with
// their field checks, the service catalogue with its entry dialog, and the VAT white-list check's refusals that
// need no answer. What a save stores on the server is checked against the local backend elsewhere.

#include "support/InvoiceEditorFixture.h"
#include "support/ScriptedHttpServer.h"
#include "support/TestSupport.h"
#include "support/WidgetDriving.h"

#include "invoices/editor/ServiceCatalogState.h"
#include "invoices/lookups/VatWhiteListCheck.h"
#include "invoices/settings/InvoiceSettingsDialogState.h"
#include "invoices/store/InvoiceRegisterStateBase.h"
#include "invoices/ui/InvoiceSettingsDialog.h"
#include "invoices/ui/ServiceCatalogDialog.h"
#include "invoices/ui/ServiceEntryDialog.h"
#include "invoices/ui/VatWhiteListDialog.h"
#include "store/AppStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace tinctoria {
namespace {

using test::control;
using test::press;
using test::typeInto;

// Two entries matter to the tests below: an added service becomes the third, at index 2, and
// deleting 1 and 0 empties the list. Prices are whole hundredths, so 12050 is shown as 120,50 zł.
const char* catalogueOfTwo =
    R"([{"name":"Malowanie proszkowe","quantity":1000,"unit":"m²","price":12050,"vat":"23","discountBps":0,"priceMode":"gross"},
        {"name":"Piaskowanie","quantity":1000,"unit":"m²","price":4500,"vat":"23","discountBps":0,"priceMode":"net"}])";

// Gives each test a register state over the base fixture's store, already holding settings with
// the two-entry catalogue. The dialogs take that state by reference, so it has to outlive them.
class TestInvoiceToolDialogs : public test::InvoiceEditorFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first because the next line dereferences its store and passes on
        // its invoices.
        InvoiceEditorFixture::SetUp();
        m_holder = std::make_unique<InvoiceRegisterStateBase>(*m_store, m_invoices.get());
        Json settings = test::invoiceSettings();
        settings["serviceCatalog"] = Json::parse(catalogueOfTwo);
        hold(settings);
    }
    // The settings as the register loaded them, kept on the device too as its load leaves them.
    void hold(const Json& settings)
    {
        // mkpath also succeeds when the folder exists, so a test may call hold() again after SetUp
        // to change the settings. It has to do so before it builds the dialog under test.
        QDir().mkpath(supportFolder() + QStringLiteral("/invoices"));
        writeInvoiceSettingsNow(registerFile(), settings);
        m_holder->setHeldSettings(settings);
    }
    void TearDown() override
    {
        // Teardown runs against the order of construction: dialogs still open refer to m_holder,
        // and m_holder refers to the store that the base fixture takes down last.
        test::closeOpenDialogs();
        m_holder.reset();
        InvoiceEditorFixture::TearDown();
    }

    // The message under the settings field after the last save attempt, empty when it shows none.
    static QString fieldMessage(QWidget* dialog, const QString& key)
    {
        // Uses isHidden(), which reports the label's own state, where isVisible() would also be
        // false under a parent that is not shown. A null QString equals an empty one, so the
        // result compares directly with a "" in a table of cases.
        auto* line = dialog->findChild<QLabel*>(QStringLiteral("settings-") + key + QStringLiteral("-error"));
        return line && !line->isHidden() ? line->text() : QString();
    }

    // Looks for the ".pending" file beside the register file; the tests take its absence as the
    // sign that no operation was begun.
    bool journalWritten() const { return QFile::exists(registerFile() + QStringLiteral(".pending")); }

    // Reset by hand in TearDown, since as a member it would otherwise live on until after the base
    // fixture's TearDown.
    std::unique_ptr<InvoiceRegisterStateBase> m_holder;
};

TEST_F(TestInvoiceToolDialogs, SettingsFieldsAreCheckedOnSaveAndNothingIsSentUntilAllPass)
{
    InvoiceSettingsDialog dialog(*m_holder, m_store->data());
    dialog.show();
    EXPECT_EQ(control<QLineEdit>(&dialog, "settings-sellerNip")->text(), QStringLiteral("5260250995"));
    EXPECT_EQ(control<QLineEdit>(&dialog, "settings-days")->text(), QStringLiteral("14"));
    // The rows run in order on one dialog, and a field keeps its text for the rows after it, so
    // each field's last row is a valid value. In 123-456-32-18 the weighted sum of the first nine
    // digits is 118, and 118 mod 11 is 8, the last digit. The other rows probe both sides of the
    // limits, such as 365 and 366 days.
    const struct {
        const char* key;
        const char* text;
        const char* message;
    } cases[] = {
        {"sellerNip", "", "Sprawdź NIP."},
        {"sellerNip", "123-456-32-18", ""},
        {"days", "-1", "Podaj od 0 do 365 dni."},
        {"days", "366", "Podaj od 0 do 365 dni."},
        {"days", "0", ""},
        {"days", "365", ""},
        {"numberStartFV", "0", "Podaj liczbę od 1 do 999999999."},
        {"numberStartFV", "1000000000", "Podaj liczbę od 1 do 999999999."},
        {"numberStartFV", "999999999", ""},
    };
    for (const auto& row : cases) {
        // The joined name is a temporary that lives until the end of the whole statement, so the
        // pointer from constData() is still valid while control() searches.
        typeInto(control<QLineEdit>(&dialog, QByteArray(QByteArray("settings-") + row.key).constData()),
                 QString::fromUtf8(row.text));
        press(&dialog, "settings-save");
        EXPECT_EQ(fieldMessage(&dialog, QString::fromLatin1(row.key)), QString::fromUtf8(row.message))
            << row.key << " = " << row.text;
        // Wait for a save that passed its checks to end: it fails here, the backend being out of reach.
        ASSERT_TRUE(test::waitUntil([&] { return !dialog.state().saving(); }));
    }
    // Several rows passed their checks and had their save fail on the connection, so the remaining
    // checks describe the form after a failed save: still open, the number with its hyphens as
    // typed, and the reason in the general error label rather than under a field.
    EXPECT_TRUE(dialog.isVisible()) << "a failed save keeps the form";
    EXPECT_EQ(control<QLineEdit>(&dialog, "settings-sellerNip")->text(), QStringLiteral("123-456-32-18"));
    EXPECT_EQ(control<QLabel>(&dialog, "settings-error")->text(),
              QStringLiteral("Brak połączenia. Szkice pozostają zapisane lokalnie. Odśwież dane po połączeniu z "
                             "internetem, aby sprawdzić wynik operacji."));
}

TEST_F(TestInvoiceToolDialogs, TheExampleFollowsTheNumberingAtOnceAndAStoredMethodStays)
{
    // Works on a copy and hands it back through hold(), because the dialog built next is expected
    // to show the changed method.
    Json settings = m_holder->heldSettings();
    settings["method"] = "Blik";
    hold(settings);
    InvoiceSettingsDialog dialog(*m_holder, m_store->data());
    dialog.show();
    auto* example = control<QLabel>(&dialog, "settings-numbering-example");
    auto* numbering = control<QComboBox>(&dialog, "settings-numberingMode");
    EXPECT_EQ(numbering->currentText(), QStringLiteral("Roczna"));
    EXPECT_EQ(example->text(), QStringLiteral("Przykład: FV/0001/2026"));
    numbering->setCurrentIndex(1);
    // setCurrentIndex() does not send activated(), which Qt keeps for a choice made by the user,
    // so the test sends it to stand for the click.
    emit numbering->activated(1);
    // Monthly numbering puts the month between number and year, so FV/0001/2026 becomes
    // FV/0001/10/2026 without a save.
    EXPECT_EQ(example->text(), QStringLiteral("Przykład: FV/0001/10/2026"));
    EXPECT_EQ(dialog.state().numberingMode(), QStringLiteral("monthly"));

    auto* method = control<QComboBox>(&dialog, "settings-method");
    QStringList methods;
    for (int i = 0; i < method->count(); ++i)
        methods.append(method->itemText(i));
    // A stored method outside the four standard ones is added at the end of the list and selected.
    // Without that the box could not show it, and the next save could replace it.
    EXPECT_EQ(methods, (QStringList{"Przelew", "Gotówka", "Karta", "Pobranie", "Blik"}));
    EXPECT_EQ(method->currentText(), QStringLiteral("Blik"));
    EXPECT_EQ(control<QComboBox>(&dialog, "settings-vat")->currentText(), QStringLiteral("23"));
}

TEST_F(TestInvoiceToolDialogs, WhileSavingNothingCanBePressedOrClosed)
{
    InvoiceSettingsDialog dialog(*m_holder, m_store->data());
    dialog.show();
    // The click starts the save, which waits for the backend before anything else runs.
    control<QPushButton>(&dialog, "settings-save")->click();
    ASSERT_TRUE(dialog.state().saving());
    EXPECT_FALSE(control<QPushButton>(&dialog, "settings-cancel")->isEnabled());
    EXPECT_FALSE(control<QPushButton>(&dialog, "settings-save")->isEnabled());
    EXPECT_EQ(control<QPushButton>(&dialog, "settings-save")->text(), QStringLiteral("Zapisywanie…"));
    EXPECT_FALSE(control<QLineEdit>(&dialog, "settings-sellerName")->isEnabled());
    // Escape ends in reject() too, so this covers closing by keyboard as well as by the disabled
    // cancel button.
    dialog.reject();
    EXPECT_TRUE(dialog.isVisible());
    // The dialog is a local object, so the save is left to end before it is destroyed; the end of
    // the save must also enable the buttons again.
    ASSERT_TRUE(test::waitUntil([&] { return !dialog.state().saving(); }));
    EXPECT_TRUE(control<QPushButton>(&dialog, "settings-cancel")->isEnabled());
}

TEST_F(TestInvoiceToolDialogs, ANewServiceIsListedWithItsPriceUnitRateAndMode)
{
    ServiceCatalogDialog catalogue(*m_holder, {});
    catalogue.show();
    test::processPendingEvents();
    press(&catalogue, "catalog-add");
    // The catalogue opens the entry dialog itself, so the test has to find it among the open
    // windows.
    auto* entry = test::waitForWindow<ServiceEntryDialog>();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(control<QLineEdit>(entry, "entry-unit")->text(), QStringLiteral("m²"));
    EXPECT_EQ(control<QComboBox>(entry, "entry-vat")->currentText(), QStringLiteral("23"));
    typeInto(control<QLineEdit>(entry, "entry-name"), QStringLiteral("Malowanie bram"));
    // The name and unit are already filled in, so only the price can cause a refusal. The accepted
    // price comes last because it ends the entry dialog, and the loop does not touch that dialog
    // again.
    const struct {
        const char* price;
        bool accepted;
    } prices[] = {{"10000000,01", false}, {"-5", false}, {"120,50", true}};
    for (const auto& row : prices) {
        typeInto(control<QLineEdit>(entry, "entry-price"), QString::fromLatin1(row.price));
        control<QCheckBox>(entry, "entry-gross")->setChecked(true);
        press(entry, "entry-apply");
        if (!row.accepted) {
            EXPECT_EQ(control<QLabel>(entry, "entry-error")->text(),
                      QStringLiteral("Uzupełnij nazwę, jednostkę i poprawną cenę."))
                << row.price;
            EXPECT_TRUE(entry->isVisible());
        }
    }
    // The two stored services plus the new one make three; the list grows only when the entry is
    // accepted.
    ASSERT_TRUE(test::waitUntil([&] { return catalogue.state().entries().size() == 3; }));
    const InvoiceLine& added = catalogue.state().entries().last();
    EXPECT_EQ(added.price, 12050);
    EXPECT_EQ(added.priceMode, QStringLiteral("gross"));
    test::processPendingEvents();
    // Row names count from 0, so the third service is entry 2. Its detail line joins the price
    // (12050 as 120,50 zł), the unit, the rate and the mode, where "gross" reads "brutto".
    auto* detail = control<QLabel>(&catalogue, "catalog-entry-2-detail");
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->text(), QStringLiteral("120,50 zł / m² · VAT 23 · brutto"));
}

TEST_F(TestInvoiceToolDialogs, WithoutADefaultRateANewServiceWaitsForOne)
{
    Json settings = m_holder->heldSettings();
    // The entry dialog takes its first rate from the settings; with the key gone it must not pick
    // one by itself.
    settings.erase("vat");
    hold(settings);
    ServiceCatalogDialog catalogue(*m_holder, {});
    catalogue.show();
    press(&catalogue, "catalog-add");
    auto* entry = test::waitForWindow<ServiceEntryDialog>();
    ASSERT_NE(entry, nullptr);
    auto* rate = control<QComboBox>(entry, "entry-vat");
    // Index -1 is how QComboBox reports that nothing is selected.
    EXPECT_EQ(rate->currentIndex(), -1);
    typeInto(control<QLineEdit>(entry, "entry-name"), QStringLiteral("Piaskowanie felg"));
    typeInto(control<QLineEdit>(entry, "entry-price"), QStringLiteral("1000000,01"));
    press(entry, "entry-apply");
    // The refusal comes from the missing rate alone: the same name and price are accepted below
    // once a rate is chosen. The message is the one used for a wrong price.
    EXPECT_EQ(control<QLabel>(entry, "entry-error")->text(),
              QStringLiteral("Uzupełnij nazwę, jednostkę i poprawną cenę."));
    rate->setCurrentIndex(rate->findText(QStringLiteral("8")));
    press(entry, "entry-apply");
    ASSERT_TRUE(test::waitUntil([&] { return catalogue.state().entries().size() == 3; }));
    // 1000000,01 becomes 100000001 hundredths with the last digit kept, while the test above has
    // 10000000,01 refused.
    EXPECT_EQ(catalogue.state().entries().last().price, 100000001);
    EXPECT_EQ(catalogue.state().entries().last().vat, QStringLiteral("8"));
}

TEST_F(TestInvoiceToolDialogs, CancellingAfterDeletionsKeepsTheStoredCatalogue)
{
    const Json before = m_holder->heldSettings();
    // WA_DeleteOnClose makes Qt delete the dialog, so it must be on the heap. The QPointer turns
    // null at that moment and can be tested afterwards, unlike the plain pointer.
    auto* catalogue = new ServiceCatalogDialog(*m_holder, {});
    QPointer<ServiceCatalogDialog> alive = catalogue;
    catalogue->setAttribute(Qt::WA_DeleteOnClose);
    catalogue->show();
    test::processPendingEvents();
    // Deleting from the end leaves the other row's index at 0, so the second button name holds
    // whether or not rows are renumbered.
    press(catalogue, "catalog-delete-1");
    press(catalogue, "catalog-delete-0");
    EXPECT_TRUE(catalogue->state().entries().isEmpty());
    EXPECT_EQ(control<QWidget>(catalogue, "catalog-entry-0"), nullptr);
    press(catalogue, "catalog-cancel");
    // Deletion may wait for the event loop, so a dialog that is closed but not yet deleted passes
    // as well.
    EXPECT_TRUE(!alive || !alive->isVisible());
    EXPECT_EQ(m_holder->heldSettings(), before);
    EXPECT_FALSE(journalWritten()) << "nothing was sent";
}

TEST_F(TestInvoiceToolDialogs, AWrongAccountOrNipIsRefusedWithoutAskingTheRegister)
{
    // No reply is queued; the server is here only to record any request that reaches it.
    test::ScriptedHttpServer whiteList;
    VatWhiteListDialog dialog(*m_holder, QUrl(whiteList.baseUrl()));
    dialog.show();
    // Changing the final 4 of the first account to 5 makes its IBAN remainder modulo 97 come to 28
    // instead of 1. The second has valid check digits but is refused in this spelling, with prefix
    // and hyphens. In the last row the NIP ends in 9 where its checksum gives 8, and the account
    // is left empty.
    const struct {
        const char* nip;
        const char* account;
        const char* message;
    } cases[] = {
        {"123-456-32-18", "61 1090 1014 0000 0712 1981 2875", "Sprawdź numer rachunku."},
        {"123-456-32-18", "PL61-1090-1014-0000-0712-1981-2874", "Sprawdź numer rachunku."},
        {"123-456-32-19", "", "Sprawdź NIP."},
    };
    for (const auto& row : cases) {
        typeInto(control<QLineEdit>(&dialog, "vat-nip"), QString::fromLatin1(row.nip));
        typeInto(control<QLineEdit>(&dialog, "vat-account"), QString::fromLatin1(row.account));
        press(&dialog, "vat-check");
        ASSERT_TRUE(test::waitUntil([&] { return !dialog.check().checking(); }));
        EXPECT_EQ(control<QLabel>(&dialog, "vat-result")->text(), QString::fromUtf8(row.message)) << row.account;
    }
    // Together with the messages above, this shows that the refusals were decided before any
    // request went out.
    EXPECT_TRUE(whiteList.received().isEmpty());
    EXPECT_FALSE(journalWritten());
}

} // namespace
} // namespace tinctoria
