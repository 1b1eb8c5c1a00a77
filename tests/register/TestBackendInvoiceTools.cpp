// The register's settings and tools against the local backend: numbering and seller data from the settings dialog,
// a catalogue and settings saved on two devices without either undoing the other, the logo on new documents, and a
// white-list check recorded from a fixture register. Each test ends by comparing what the register holds with the
// server's settings row.

#include "support/InvoiceFixtures.h"
#include "support/RegisterBackendFixture.h"

#include "base/Clock.h"
#include "base/Formatting.h"
#include "invoices/editor/InvoiceEditorState.h"
#include "invoices/editor/ServiceCatalogState.h"
#include "invoices/lookups/VatWhiteListCheck.h"
#include "invoices/settings/InvoiceSettingsDialogState.h"
#include "invoices/store/InvoiceRegisterFiles.h"
#include "invoices/ui/InvoiceSettingsDialog.h"
#include "invoices/ui/VatWhiteListDialog.h"

#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tinctoria {
namespace {

using test::control;
using test::press;
using test::typeInto;

// The exact text the dialog's error label must show when a save is refused over a key changed on
// another device. It is compared as a whole, so a change of wording in the dialog has to be
// repeated here.
const QString changedElsewhere =
    QStringLiteral("Te ustawienia zmieniono na innym urządzeniu. Zamknij okno i odśwież dane przed ponowną edycją.");

class TestBackendInvoiceTools : public test::RegisterBackendFixture {
protected:
    // A second device of the owner with a register of its own, holding the settings as it loads them now.
    struct OtherDevice {
        // The state keeps a bare pointer to the store, so the store must outlive it. Members are
        // destroyed in reverse order of declaration, which takes the state down first; swapping
        // these two lines would break that. Moving the struct leaves both objects where they are,
        // so the pointer stays valid when otherDevice() returns.
        std::unique_ptr<InvoiceStore> store;
        std::unique_ptr<InvoiceRegisterStateBase> state;
        void reload() { state->setHeldSettings(test::runTask(store->loadSettings())); }
    };
    OtherDevice otherDevice()
    {
        // The same owner signs in, but with a device file and a support folder of its own, so
        // whatever one device learns from the other has to travel through the server.
        AppStore& device = openDevice(m_owner, QStringLiteral("device-b.json"));
        OtherDevice other;
        other.store = std::make_unique<InvoiceStore>(
            invoiceRegisterFile(m_folder.filePath(QStringLiteral("support-b")), m_companyId), m_companyId,
            device.backend());
        other.state = std::make_unique<InvoiceRegisterStateBase>(device, other.store.get());
        // The held settings are a snapshot of this moment. Later saves by the first register stay
        // unseen here until a test calls reload().
        other.reload();
        return other;
    }

    // Opens "Ustawienia faktur" from the header's settings menu.
    InvoiceSettingsDialog* openSettings(InvoiceRegisterScreen& screen)
    {
        // The menu button may not be shown yet, so its presence is tested before its enabled
        // state. A timeout is recorded without stopping the helper; callers check the returned
        // dialog for null.
        EXPECT_TRUE(test::waitUntil([&] {
            return test::shownControl(&screen, "invoice-register-settings")
                   && test::shownControl(&screen, "invoice-register-settings")->isEnabled();
        }));
        chooseMenuEntry(screen, "invoice-setting-settings");
        return test::waitForWindow<InvoiceSettingsDialog>();
    }

    // Saves the open settings dialog; true once it closed.
    static bool saveSettings(InvoiceSettingsDialog* dialog)
    {
        // The pointer turns null once the dialog is deleted. The wait ends when the dialog is
        // gone, is hidden, or has stopped saving while still open. That last case gives false, and
        // the caller can then read the dialog's error label.
        QPointer<InvoiceSettingsDialog> alive = dialog;
        press(dialog, "settings-save");
        return test::waitUntil([&] { return !alive || !alive->isVisible() || !alive->state().saving(); })
               && (!alive || !alive->isVisible());
    }

    // The register has loaded again after a dialog closed and holds what the server holds.
    void expectHeldSettingsAgree(InvoiceRegisterScreen& screen)
    {
        // The loading and acting flags are tested first, so the server is asked only when the
        // register is at rest. The two objects are compared whole: a surplus key on either side
        // fails just as a differing value does. On a timeout both are printed.
        EXPECT_TRUE(test::waitUntil([&] {
            return !screen.state().loading() && !screen.state().acting()
                   && screen.state().heldSettings() == serverSettings();
        })) << json::dump(screen.state().heldSettings()).toStdString()
            << "\n"
            << json::dump(serverSettings()).toStdString();
    }

    // The price is in hundredths of a złoty and 1000 stands for a quantity of one, so 4500 means
    // 45,00 zł for one m².
    InvoiceLine service(const char* name, qint64 price) const
    {
        InvoiceLine line = test::invoiceLine(QString::fromUtf8(name), 1000, price);
        line.unit = QStringLiteral("m²");
        return line;
    }
};

TEST_F(TestBackendInvoiceTools, MonthlyNumberingAndSellerDataFromTheDialogReachTheNextInvoice)
{
    InvoiceRegisterScreen& screen = showRegister(*m_device);
    InvoiceSettingsDialog* dialog = openSettings(screen);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(control<QLineEdit>(dialog, "settings-sellerNip")->text(), QStringLiteral("5260250995"));
    typeInto(control<QLineEdit>(dialog, "settings-sellerNip"), QStringLiteral("123-456-32-18"));
    typeInto(control<QLineEdit>(dialog, "settings-account"), QStringLiteral(" PL61 1090 1014 0000 0712 1981 2874 "));
    auto* numbering = control<QComboBox>(dialog, "settings-numberingMode");
    // Setting the index from code does not emit activated(), which Qt keeps for a choice made by
    // the user. The test therefore emits it by hand, so that the dialog reacts as it would to a
    // real selection.
    numbering->setCurrentIndex(numbering->findText(QStringLiteral("Miesięczna")));
    emit numbering->activated(numbering->currentIndex());
    // The streamed message is evaluated only on failure, when the dialog is normally still open.
    // After a successful save the label is never looked up.
    ASSERT_TRUE(saveSettings(dialog)) << control<QLabel>(dialog, "settings-error")->text().toStdString();

    const Json stored = serverSettings();
    // The tax number keeps its hyphens, while the account loses its outer spaces but keeps those
    // between the digit groups.
    EXPECT_EQ(stored.at("sellerNip"), "123-456-32-18") << "as typed";
    EXPECT_EQ(stored.at("account"), "PL61 1090 1014 0000 0712 1981 2874") << "trimmed";
    EXPECT_EQ(stored.at("numberingMode"), "monthly");
    // The test never edited these three fields. They are checked because saving the dialog must
    // not blank or alter what the user left alone.
    EXPECT_EQ(stored.at("days"), 14);
    EXPECT_EQ(stored.at("numberStartFV"), 1);
    EXPECT_EQ(stored.at("method"), "Przelew");
    expectHeldSettingsAgree(screen);

    // The draft takes its seller from the settings the register holds, which is why the wait for
    // agreement with the server comes first. A draft made earlier could still carry the old tax
    // number.
    Invoice draft = screen.state().newDraft(QStringLiteral("invoice"));
    EXPECT_EQ(draft.seller.at("nip"), "123-456-32-18");
    // The dates are fixed so that the expected number does not depend on the day of the run. Issue
    // and sale both fall in October 2026, and the counter starts at 1, so monthly numbering gives
    // FV/0001/10/2026, with the month between counter and year.
    json::MapBuilder overlay(5);
    overlay.add("issueDate", "2026-10-15");
    overlay.add("saleDate", "2026-10-15");
    overlay.add("dueDate", "2026-10-29");
    overlay.add("buyer", test::partyMap("Ferrum Konstrukcje Stalowe Sp. z o.o.", "ul. Przemysłowa 14, 02-232 Warszawa",
                                        "5261041727"));
    overlay.add("lines", invoiceLinesToJson({test::invoiceLine(QStringLiteral("Malowanie proszkowe"), 1000, 10000)}));
    const Invoice issued =
        test::runTask(screen.state().invoiceStore()->saveOrIssue(draft.copyWith(overlay.take()), true));
    EXPECT_EQ(issued.number, QStringLiteral("FV/0001/10/2026"));
    // The number is read from the table as well, since the returned invoice alone would not prove
    // that the server stored it.
    const Json rows =
        server().sql(QStringLiteral("select number from sales_invoices where id = $1::uuid"), {utf8(issued.id)});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(text(rows[0].at("number")), issued.number);
}

TEST_F(TestBackendInvoiceTools, TwoDevicesKeepEachOthersKeysAndAChangedKeyIsRefused)
{
    InvoiceRegisterScreen& screen = showRegister(*m_device);
    OtherDevice other = otherDevice();
    {
        // The catalogue is saved through the other device's state, so the first register hears
        // nothing of it. The next save here therefore starts from settings without that key.
        ServiceCatalogState catalogue(*other.state, {});
        catalogue.put(std::nullopt, service("Malowanie proszkowe", 4500));
        ASSERT_TRUE(test::runTask(catalogue.save()));
    }

    // This register still holds the settings from before the catalogue existed.
    EXPECT_FALSE(json::has(screen.state().heldSettings(), "serviceCatalog"));
    InvoiceSettingsDialog* dialog = openSettings(screen);
    ASSERT_NE(dialog, nullptr);
    // The dialog works from settings older than the server's, yet this save must succeed, because
    // the key added elsewhere is not one the dialog writes. The server's row must end with both:
    // the new catalogue and days changed to 21.
    typeInto(control<QLineEdit>(dialog, "settings-days"), QStringLiteral("21"));
    ASSERT_TRUE(saveSettings(dialog)) << control<QLabel>(dialog, "settings-error")->text().toStdString();
    Json stored = serverSettings();
    ASSERT_TRUE(stored.contains("serviceCatalog")) << "the other device's catalogue survived";
    EXPECT_EQ(stored.at("serviceCatalog").size(), 1u);
    EXPECT_EQ(stored.at("days"), 21);
    expectHeldSettingsAgree(screen);

    // The editor of a new document on this device offers the catalogue the other one built.
    InvoiceEditorState editor(screen.state().editorInputs(screen.state().newDraft(QStringLiteral("invoice"))));
    // The catalogue reaches the editor through the settings the register holds, so this works only
    // after the reload that expectHeldSettingsAgree waited for.
    ASSERT_EQ(editor.catalogueEntries().size(), 1);
    EXPECT_EQ(editor.catalogueEntries().first().name, QStringLiteral("Malowanie proszkowe"));

    // The other device now changes a key this dialog writes: the next save here refuses and stores nothing.
    other.reload();
    // The other device has just reloaded and knows days as 21, so its change to 30 is accepted.
    // This register still holds 21.
    test::runTask(other.state->saveSettingsPatch(Json{{"days", 30}}));
    dialog = openSettings(screen);
    ASSERT_NE(dialog, nullptr);
    // Only the exemption is edited, yet the save must be refused because days went from 21 to 30
    // elsewhere. The conflict covers keys the dialog writes, even those the user did not touch in
    // it.
    typeInto(control<QLineEdit>(dialog, "settings-exemption"), QStringLiteral("art. 113 ust. 1 ustawy o VAT"));
    EXPECT_FALSE(saveSettings(dialog));
    EXPECT_EQ(control<QLabel>(dialog, "settings-error")->text(), changedElsewhere);
    // A refusal is all or nothing: days keeps the other device's 30 and the exemption typed here
    // is not stored.
    stored = serverSettings();
    EXPECT_EQ(stored.at("days"), 30);
    EXPECT_EQ(stored.at("exemption"), "");
    press(dialog, "settings-cancel");
    expectHeldSettingsAgree(screen);
}

TEST_F(TestBackendInvoiceTools, TheLogoGoesOnNewDraftsWhileIssuedDocumentsKeepTheirOwn)
{
    InvoiceRegisterScreen& screen = showRegister(*m_device);
    const QString tooLong = m_folder.filePath(QStringLiteral("duze-logo.png"));
    {
        // The file is one byte above the limit of 10,000,000 bytes and is given its length without
        // writing any picture data. The inner block closes it before the register opens it.
        QFile file(tooLong);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(10000001));
    }
    // The fixture answers the file choice with this path, so it has to be set before the menu
    // entry is chosen.
    m_pickedFile = tooLong;
    chooseMenuEntry(screen, "invoice-tool-logo");
    settle();
    EXPECT_EQ(test::snackText(screen), QStringLiteral("Wybierz PNG lub JPG do 10 MB."));
    EXPECT_EQ(m_offeredExtensions, (QStringList{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg")}));
    EXPECT_FALSE(serverSettings().contains("invoiceLogo"));

    const QString picture = m_folder.filePath(QStringLiteral("logo.png"));
    // A very wide picture shows both the size limit and the kept proportions: a width of 1000
    // shrinks to 512, and the height follows as 10 × 512 / 1000 = 5.12, stored as 5.
    QImage wide(1000, 10, QImage::Format_RGB32);
    wide.fill(Qt::darkBlue);
    ASSERT_TRUE(wide.save(picture, "PNG"));
    m_pickedFile = picture;
    chooseMenuEntry(screen, "invoice-tool-logo");
    settle();
    EXPECT_EQ(test::snackText(screen), QStringLiteral("Zapisano logo lakierni. Pojawi się na nowych dokumentach; "
                                                      "wystawione zachowają swój wygląd."));
    const Json stored = serverSettings();
    ASSERT_TRUE(stored.contains("invoiceLogo"));
    // The setting holds the PNG as base64 text. It is decoded into memory and the reader takes the
    // size from the image data, so the check covers the stored picture and not the file that was
    // picked.
    QBuffer png;
    png.setData(QByteArray::fromBase64(QByteArray::fromStdString(stored.at("invoiceLogo").get<std::string>())));
    png.open(QIODevice::ReadOnly);
    EXPECT_EQ(QImageReader(&png, "png").size(), QSize(512, 5));
    expectHeldSettingsAgree(screen);

    InvoiceEditorState draft(screen.state().editorInputs(screen.state().newDraft(QStringLiteral("invoice"))));
    draft.open();
    EXPECT_EQ(draft.document().extras.at("logo"), stored.at("invoiceLogo"));
    // This document is built in memory with a logo value that differs from the stored one. Opening
    // it must leave that value alone, whereas the new draft above took the logo from the settings.
    Invoice issued = test::sampleInvoice(newId(), QStringLiteral("invoice"), m_companyId);
    issued.state = QStringLiteral("issued");
    issued.number = QStringLiteral("FV/0001/2026");
    issued.extras = Json{{"logo", "aVZCT1J3MEtHZ289"}};
    InvoiceEditorState opened(screen.state().editorInputs(issued));
    opened.open();
    EXPECT_EQ(opened.document().extras.at("logo"), "aVZCT1J3MEtHZ289");
}

TEST_F(TestBackendInvoiceTools, AWhiteListCheckIsRecordedOnlyWhenTheRegisterConfirmedIt)
{
    InvoiceRegisterScreen& screen = showRegister(*m_device);
    chooseMenuEntry(screen, "invoice-tool-vat");
    auto* dialog = test::waitForWindow<VatWhiteListDialog>();
    ASSERT_NE(dialog, nullptr);
    // The reply is queued before the button is pressed, because the request takes it from the
    // queue. The dialog stays open through all three checks, so each call overwrites both fields,
    // including an account left from the call before.
    const auto check = [&](const char* nip, const char* account, test::ScriptedReply reply) {
        m_lookups.enqueue(std::move(reply));
        typeInto(control<QLineEdit>(dialog, "vat-nip"), QString::fromLatin1(nip));
        typeInto(control<QLineEdit>(dialog, "vat-account"), QString::fromLatin1(account));
        press(dialog, "vat-check");
        EXPECT_TRUE(test::waitUntil([&] { return !dialog->check().checking(); }, std::chrono::seconds(30)));
        return control<QLabel>(dialog, "vat-result")->text();
    };
    const QByteArray confirmed =
        R"({"result":{"subject":{"name":"FERRUM KONSTRUKCJE STALOWE SP. Z O.O.","nip":"1234563218",)"
        R"("statusVat":"Czynny","accountNumbers":["61109010140000071219812874"]},"requestId":"Zx81-7ab3"}})";
    const QString today = formatDateIso(Clock::nowLocal());

    // The account is typed in lower case, with a country prefix and spaces, while the reply lists
    // bare digits. It must still be reported as found, so the comparison has to ignore those
    // differences.
    EXPECT_EQ(check("123-456-32-18", "pl61 1090 1014 0000 0712 1981 2874", {200, confirmed}),
              QStringLiteral("FERRUM KONSTRUKCJE STALOWE SP. Z O.O.\nVAT: Czynny\nData: ") + today
                  + QStringLiteral("\nIdentyfikator MF: Zx81-7ab3\nRachunek: widnieje w zwróconym wykazie"));
    ASSERT_EQ(m_lookups.received().size(), 1);
    // The request carries the tax number without hyphens and the local date, but not the account,
    // which is matched against the accounts in the reply.
    EXPECT_EQ(m_lookups.received().last().target, QByteArray("/api/search/nip/1234563218?date=") + today.toLatin1());
    EXPECT_EQ(check("1234563218", "", {500, "{}"}),
              QStringLiteral("Wykaz VAT jest niedostępny. Nie potwierdzono kontrahenta."));
    // The reply is the same one that confirmed the first check, but the number is typed with a PL
    // prefix. A 200 status with a subject is therefore not enough for a confirmed result.
    EXPECT_EQ(check("PL1234563218", "", {200, confirmed}), QStringLiteral("Brak potwierdzonego wyniku w wykazie VAT."));

    const Json checks = serverSettings().at("vatChecks");
    ASSERT_EQ(checks.size(), 1u) << "only the confirmed check is kept";
    // The record keeps the tax number as bare digits but the account just as it was typed, spaces
    // and lower case included.
    EXPECT_EQ(checks[0].at("nip"), "1234563218");
    EXPECT_EQ(checks[0].at("requestId"), "Zx81-7ab3");
    EXPECT_EQ(checks[0].at("account"), "pl61 1090 1014 0000 0712 1981 2874");
    EXPECT_EQ(checks[0].at("accountFound"), true);
    press(dialog, "vat-close");
    expectHeldSettingsAgree(screen);
}

} // namespace
} // namespace tinctoria
