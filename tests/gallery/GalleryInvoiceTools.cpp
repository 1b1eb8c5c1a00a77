/*
 * Draws the settings, service catalogue and VAT white-list dialogs of the invoice register, each
 * as opened and some after input was refused or a check was answered. SetUp builds a chain in
 * which each part needs the one before: a scripted backend, a client pointed at it, an invoice
 * store using the client, and a state holder over that store. The dialogs work on the holder, or
 * on a form of their own, and are driven through their state or their named child widgets before
 * the picture is taken. TearDown takes the holder and the store apart in reverse, ahead of the
 * base fixture.
 */
#include "GalleryFixture.h"

#include "support/InvoiceEditorFixture.h"
#include "support/ScriptedHttpServer.h"

#include "backend/BackendClient.h"
#include "invoices/editor/ServiceEntryForm.h"
#include "invoices/lookups/VatWhiteListCheck.h"
#include "invoices/settings/InvoiceSettingsDialogState.h"
#include "invoices/store/InvoiceRegisterStateBase.h"
#include "invoices/ui/InvoiceSettingsDialog.h"
#include "invoices/ui/ServiceCatalogDialog.h"
#include "invoices/ui/ServiceEntryDialog.h"
#include "invoices/ui/VatWhiteListDialog.h"

#include <QLineEdit>

namespace tinctoria::test {
namespace {

// The register's settings dialogs over a workshop whose settings hold a catalogue; the white-list check answers
// from a fixture register and stores through a fixture backend, so its result shows as after a real check.
class GalleryInvoiceTools : public GalleryFixture {
protected:
    void SetUp() override
    {
        GalleryFixture::SetUp();
        loadWorkshop();
        m_backend.responder = [](const ReceivedRequest& request) {
            // A call to the invoice action is answered with the "data" part of its own body, so
            // whatever is stored comes back as if the backend had accepted it unchanged. Other
            // requests get an empty list.
            if (request.target.startsWith("/rest/v1/rpc/invoice_action")) {
                const Json operation = Json::parse(request.body.toStdString());
                return ScriptedReply{200, json::dump(operation.at("data"))};
            }
            return ScriptedReply{200, "[]"};
        };
        m_client = std::make_unique<BackendClient>(BackendSettings{m_backend.baseUrl(), QStringLiteral("test-key")});
        m_invoices = std::make_shared<InvoiceStore>(m_dir.filePath(QStringLiteral("support/invoices/gallery.json")),
                                                    QString::fromLatin1(companyId), *m_client);
        // The holder receives a plain pointer to the invoice store and a reference to the workshop
        // store, so it keeps neither alive and has to go before both.
        m_holder = std::make_unique<InvoiceRegisterStateBase>(*m_store, m_invoices.get());
        Json settings = invoiceSettings();
        settings["method"] = "Blik";
        // The three entries cover gross and net prices and the 23 and 8 VAT rates, so the
        // catalogue shows its rows in more than one form. The rest of the settings stays as
        // invoiceSettings() gives it, apart from the payment method.
        settings["serviceCatalog"] = Json::parse(
            R"([{"name":"Malowanie proszkowe — kolor RAL","quantity":1000,"unit":"m²","price":12050,"vat":"23","discountBps":0,"priceMode":"gross"},
                {"name":"Piaskowanie","quantity":1000,"unit":"m²","price":4500,"vat":"23","discountBps":0,"priceMode":"net"},
                {"name":"Renowacja felg aluminiowych","quantity":1000,"unit":"szt.","price":35000,"vat":"8","discountBps":0,"priceMode":"gross"}])");
        m_holder->setHeldSettings(settings);
    }

    void TearDown() override
    {
        // The holder goes first because it points into the invoice store, and both go before the
        // base TearDown, since the holder also refers to m_store.
        m_holder.reset();
        m_invoices.reset();
        GalleryFixture::TearDown();
    }

    static constexpr const char* companyId = "8a1f4c52-5d0e-4a8e-9a55-0c3f2b7d9e11";

    // Members are destroyed in reverse order of declaration, so the server outlives the client,
    // and the client outlives the store and the holder that were built on it. Keep this order when
    // adding members.
    ScriptedHttpServer m_backend;
    std::unique_ptr<BackendClient> m_client;
    std::shared_ptr<InvoiceStore> m_invoices;
    std::unique_ptr<InvoiceRegisterStateBase> m_holder;
};

TEST_F(GalleryInvoiceTools, SettingsDialogAsOpenedAndWithItsFieldMessages)
{
    render(QStringLiteral("invoice-settings-dialog"),
           [this] { return new InvoiceSettingsDialog(*m_holder, m_store->data(), nullptr); });
    render(QStringLiteral("invoice-settings-dialog-errors"), [this] {
        auto* dialog = new InvoiceSettingsDialog(*m_holder, m_store->data(), nullptr);
        // An empty NIP, 366 days and a starting number of 0 are entered to bring up the field
        // messages. They go in through the dialog's state, and it is save() that checks them, so
        // the picture has to wait until it has run.
        dialog->state().setText(QStringLiteral("sellerNip"), QString());
        dialog->state().setText(QStringLiteral("days"), QStringLiteral("366"));
        dialog->state().setText(QStringLiteral("numberStartFV"), QStringLiteral("0"));
        dialog->state().setNumberingMode(QStringLiteral("monthly"));
        runTask(dialog->state().save());
        return dialog;
    });
}

TEST_F(GalleryInvoiceTools, ServiceCatalogueAndItsEntryDialog)
{
    render(QStringLiteral("invoice-service-catalog"),
           [this] { return new ServiceCatalogDialog(*m_holder, {}, nullptr); });
    // The new entry starts from an empty JSON object, so nothing of the settings held by the
    // fixture reaches this form.
    render(QStringLiteral("invoice-service-entry-new"),
           [] { return new ServiceEntryDialog(ServiceEntryForm::forNew(Json::object()), nullptr); });
    render(QStringLiteral("invoice-service-entry-refused"), [] {
        // The entry repeats the first row of the catalogue, 12050 with a gross price, so the form
        // starts from ordinary values. The price text replaced below is then the one thing that
        // differs from that row.
        InvoiceLine entry;
        entry.name = QStringLiteral("Malowanie proszkowe — kolor RAL");
        entry.quantity = 1000;
        entry.unit = QStringLiteral("m²");
        entry.price = 12050;
        entry.vat = QStringLiteral("23");
        entry.priceMode = QStringLiteral("gross");
        ServiceEntryForm form = ServiceEntryForm::forEntry(entry);
        form.price = QStringLiteral("10000000,01");
        applyServiceEntry(form);
        auto* dialog = new ServiceEntryDialog(form, nullptr);
        // The refusal as the dialog shows it after "Zastosuj".
        dialog->findChild<QPushButton*>(QStringLiteral("entry-apply"))->click();
        return dialog;
    });
}

TEST_F(GalleryInvoiceTools, WhiteListCheckWithAConfirmedSubject)
{
    // The server is a local that both factories capture by reference, so it has to stay in scope
    // until the last render is done. It gives the same answer to every request, whatever NIP or
    // account is asked for.
    ScriptedHttpServer whiteList;
    whiteList.responder = [](const ReceivedRequest&) {
        return ScriptedReply{
            200, R"({"result":{"subject":{"name":"FERRUM KONSTRUKCJE STALOWE SPÓŁKA Z OGRANICZONĄ ODPOWIEDZIALNOŚCIĄ",)"
                 R"("nip":"5261041727","statusVat":"Czynny","accountNumbers":["61109010140000071219812874"]},)"
                 R"("requestId":"Zx81-7ab3d5e0"}})"};
    };
    render(QStringLiteral("invoice-vat-white-list"),
           [this, &whiteList] { return new VatWhiteListDialog(*m_holder, QUrl(whiteList.baseUrl()), nullptr); });
    render(QStringLiteral("invoice-vat-white-list-result"), [this, &whiteList] {
        auto* dialog = new VatWhiteListDialog(*m_holder, QUrl(whiteList.baseUrl()), nullptr);
        // The NIP and account are typed with separators and a country prefix, while the reply
        // holds bare digits: "526-104-17-27" stands for 5261041727, and the account without "PL"
        // and spaces equals the one in accountNumbers. The result thus depends on the input being
        // reduced to digits first.
        dialog->findChild<QLineEdit*>(QStringLiteral("vat-nip"))->setText(QStringLiteral("526-104-17-27"));
        dialog->findChild<QLineEdit*>(QStringLiteral("vat-account"))
            ->setText(QStringLiteral("PL61 1090 1014 0000 0712 1981 2874"));
        // The check runs to its end before the dialog is returned. The render above leaves this
        // call out and shows the dialog with its fields untouched.
        runTask(dialog->check().check());
        return dialog;
    });
}

} // namespace
} // namespace tinctoria::test
