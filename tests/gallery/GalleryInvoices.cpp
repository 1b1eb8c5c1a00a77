/*
 * Draws the invoice editor on both sides of its layout threshold, the dialogs around it, and the
 * invoice register with its choosers. SetUp puts one buyer and one order into the workshop, and
 * inputs() hands the same stores and settings to each editor. The editor tests move through the
 * steps by calling the editor's state rather than by clicking. The register test does not use the
 * fixture's invoice store: it writes a register file into a folder of its own and lets the screen
 * load it.
 */
#include "GalleryFixture.h"

#include "support/InvoiceEditorFixture.h"
#include "support/ScriptedHttpServer.h"

#include "base/StartDetached.h"
#include "invoices/editor/InvoiceEditorState.h"
#include "invoices/ui/NbpRateDialog.h"
#include "invoices/ui/editor/InvoiceEditorScreen.h"
#include "register/ui/InvoiceRegisterScreen.h"
#include "register/ui/NewDocumentChooser.h"
#include "register/ui/OrderPickerDialog.h"
#include "shell/ui/ConfirmDialog.h"

#include <QCheckBox>
#include <QDir>

namespace tinctoria::test {
namespace {

class GalleryInvoices : public GalleryFixture {
protected:
    void SetUp() override
    {
        GalleryFixture::SetUp();
        // The buyer and the order have to be in the extra data before loadWorkshop reads it. The
        // invoice store comes after that call because it takes the backend from m_store.
        Json extra = Json::object();
        extra["customers"] = Json::array({invoiceBuyer().toJson()});
        extra["orders"] = Json::array({invoiceableGate().toJson()});
        loadWorkshop(extra);
        m_invoices = std::make_shared<InvoiceStore>(m_dir.filePath(QStringLiteral("support/invoices/gallery.json")),
                                                    QString::fromLatin1(companyId), m_store->backend());
    }

    static constexpr const char* companyId = "8a1f4c52-5d0e-4a8e-9a55-0c3f2b7d9e11";

    // Without an argument the editor starts from the gate order; passing std::nullopt gives an
    // invoice that belongs to no order.
    InvoiceEditorInputs inputs(std::optional<Order> order = invoiceableGate()) const
    {
        InvoiceEditorInputs inputs;
        // The workshop store is passed as a plain pointer, so an editor made from these inputs
        // must not be used after the fixture has released m_store. The invoice store is shared and
        // has no such limit.
        inputs.store = m_store.get();
        inputs.invoiceStore = m_invoices;
        inputs.settings = invoiceSettings();
        inputs.order = std::move(order);
        // The rate service is pointed at the loopback address, so an editor that looks for a rate
        // does not reach beyond this machine and the picture does not depend on a live answer.
        inputs.nbpHost = QUrl(QStringLiteral("http://127.0.0.1:9"));
        return inputs;
    }

    // The editor of a new invoice of the gate order, at the step given, for a window of that width.
    InvoiceEditorScreen* editorAt(int width, int step, bool confirmed = false) const
    {
        auto* editor = new InvoiceEditorScreen(inputs(), nullptr);
        InvoiceEditorState& state = editor->state();
        // The layout is chosen before the first step is taken, because nextStep() works on the
        // layout the state holds at that moment. The width given here should be the one passed to
        // width(), or the picture shows one layout in a window meant for the other.
        state.setWideLayout(width >= InvoiceEditorState::wideLayoutFrom);
        // nextStep() may refuse to move on, for instance when a step is not filled in well enough.
        // The step is therefore compared before and after: if it stays at 0 while 2 was asked for,
        // the loop ends instead of running forever, and the editor is shown where it stopped.
        while (state.step() < step) {
            const int before = state.step();
            runTask(state.nextStep());
            if (state.step() == before)
                break;
        }
        state.setPreviewConfirmed(confirmed);
        return editor;
    }

    // A window that wide and tall enough to show a whole step, so every control of it can be looked at.
    static QList<std::pair<QSize, QString>> width(int pixels, int height = 2200)
    {
        return {{QSize(pixels, height), QString()}};
    }

    std::shared_ptr<InvoiceStore> m_invoices;
};

TEST_F(GalleryInvoices, EditorStepsAt999And1000Pixels)
{
    // One pixel separates the two groups: at 999 the editor is drawn at steps 0, 1 and 2, at 1000
    // at steps 0 and 2. The preview is confirmed in the narrow group and left unconfirmed in the
    // wide one, so both states of it are seen.
    renderAt(
        QStringLiteral("invoice-editor-999-client"), [this] { return editorAt(999, 0); }, width(999));
    renderAt(
        QStringLiteral("invoice-editor-999-lines"), [this] { return editorAt(999, 1); }, width(999));
    renderAt(
        QStringLiteral("invoice-editor-999-preview"), [this] { return editorAt(999, 2, true); }, width(999));
    renderAt(
        QStringLiteral("invoice-editor-1000-data"), [this] { return editorAt(1000, 0); }, width(1000));
    renderAt(
        QStringLiteral("invoice-editor-1000-preview"), [this] { return editorAt(1000, 2); }, width(1000));
}

TEST_F(GalleryInvoices, EditorOfAForeignCurrencyInvoiceWithItsFieldMessages)
{
    renderAt(
        QStringLiteral("invoice-editor-1000-euro"),
        [this] {
            auto* editor = new InvoiceEditorScreen(inputs(std::nullopt), nullptr);
            InvoiceEditorState& state = editor->state();
            // This editor does not come from editorAt, so the wide layout has to be switched on by
            // hand to suit the 1000 pixel window.
            state.setWideLayout(true);
            state.setCurrency(QStringLiteral("EUR"));
            state.setMoreOptionsOpen(true);
            // Rows are addressed by their id and not by their position, so the id is read from the
            // first row before the edits. This relies on a new invoice starting with at least one
            // row.
            const int row = state.rows().first().id;
            state.setRowText(row, InvoiceLineEditorRow::Field::quantity, QStringLiteral("1 000"));
            state.setRowVat(row, QStringLiteral("zw"));
            // validateStep() brings up the field messages without asking for the next step, so the
            // editor remains on the step whose fields they belong to.
            state.validateStep();
            return editor;
        },
        width(1000, 3000));
}

TEST_F(GalleryInvoices, KeepDraftQuestion)
{
    render(QStringLiteral("invoice-keep-draft"), [] {
        ConfirmAnswers answers;
        answers.confirmText = QStringLiteral("Zachowaj i zamknij");
        answers.cancelText = QStringLiteral("Wróć do edycji");
        return new ConfirmDialog(nullptr, QStringLiteral("keep-draft-dialog"), QStringLiteral("Zachować szkic?"),
                                 QStringLiteral("Zachować szkic?"),
                                 QStringLiteral("Możesz dokończyć dokument później. Nie otrzyma numeru, dopóki go "
                                                "nie wystawisz."),
                                 answers);
    });
}

TEST_F(GalleryInvoices, NbpRateDialogWithARate)
{
    ScriptedHttpServer nbp;
    nbp.responder = [](const ReceivedRequest&) {
        return ScriptedReply{200, R"({"rates":[{"no":"051/A/NBP/2026","effectiveDate":"2026-03-13","mid":4.2512}]})"};
    };
    render(QStringLiteral("invoice-nbp-dialog"), [&nbp] {
        auto* dialog = new NbpRateDialog(QUrl(nbp.baseUrl()), nullptr);
        // The rate is fetched inside the factory, so the dialog is drawn with the scripted 4.2512
        // in place. The second picture has no address and makes no such call.
        runTask(dialog->fetchRate());
        return dialog;
    });
    render(QStringLiteral("invoice-nbp-dialog-empty"), [] { return new NbpRateDialog(QUrl(), nullptr); });
}

TEST_F(GalleryInvoices, RegisterChooserAndOrderPicker)
{
    const QString support = m_dir.filePath(QStringLiteral("register-support"));
    // The register file is written directly and not through a store, so its folder is created
    // first.
    QDir().mkpath(support + QStringLiteral("/invoices"));
    Invoice issued =
        sampleInvoice(QStringLiteral("issued-1"), QStringLiteral("invoice"), QString::fromLatin1(companyId));
    issued.state = "issued";
    issued.number = "FV/0001/2026";
    Invoice proforma =
        sampleInvoice(QStringLiteral("proforma-1"), QStringLiteral("proforma"), QString::fromLatin1(companyId));
    proforma.buyer = partyMap("Bramy i Ogrodzenia Łukasz Żak", "ul. Zakopiańska 102, 30-418 Kraków", "6772354876");
    // The file must be in place before the screen is built, since the screen loads it. The same
    // company id goes into the file name, the content and both documents, which keeps them one
    // register.
    replaceInvoiceRegisterNow(invoiceRegisterFile(support, QString::fromLatin1(companyId)),
                              encodeInvoiceRegister(QString::fromLatin1(companyId), {issued, proforma}));
    const InvoiceRegisterServices services{[support] { return support; }, QUrl()};
    render(QStringLiteral("invoice-register"), [this, services] {
        auto* screen = new InvoiceRegisterScreen(*m_store, std::nullopt, false, services);
        // Loading goes on after the constructor returns. Without this wait the picture could show
        // the loading state instead of the two documents.
        waitUntil([screen] { return !screen->state().loading(); });
        return screen;
    });
    render(QStringLiteral("invoice-new-document-chooser"), [] { return new NewDocumentChooser(nullptr); });
    render(QStringLiteral("invoice-order-picker"), [] {
        // The second order is a copy of the gate with another number and item name, so the picker
        // has two rows that can be told apart.
        Order second = invoiceableGate();
        second.number = QStringLiteral("ZL/2026/0043");
        second.itemName = QStringLiteral("Felgi 17\" × 4");
        return new OrderPickerDialog({invoiceableGate(), second}, nullptr);
    });
    render(QStringLiteral("invoice-order-picker-empty"), [] { return new OrderPickerDialog({}, nullptr); });
}

} // namespace
} // namespace tinctoria::test
