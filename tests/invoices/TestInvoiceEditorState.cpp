// The invoice editor's working state without its screens: opening, building the document, the steps and their
// checks, the automatic local draft, saving and closing.

#include "support/InvoiceEditorFixture.h"
#include "support/TestSupport.h"

#include "invoices/editor/InvoiceEditorState.h"
#include "invoices/editor/OrderDefaultLines.h"
#include "invoices/model/SettlementInvoices.h"

#include <QDir>
#include <QFile>

namespace tinctoria {
namespace {

using Field = InvoiceLineEditorRow::Field;
using test::invoiceLine;

// The tests wait for this status to learn that the automatic save has finished, instead of
// sleeping for a guessed time.
const QString draftKept = QStringLiteral("Szkic zachowany na tym urządzeniu");
const QString draftNotKept = QStringLiteral("Nie zapisano szkicu. Pozostań na tym ekranie i spróbuj ponownie.");

// Most tests build an editor with open() or openNew() and then drive it through its public calls.
// Asynchronous steps go through runTask, and automatic drafts are awaited through the status text.
// What reached the device is read back with storedDocuments().
class TestInvoiceEditorState : public test::InvoiceEditorFixture {
protected:
    std::unique_ptr<InvoiceEditorState> open(InvoiceEditorInputs inputs)
    {
        auto editor = std::make_unique<InvoiceEditorState>(std::move(inputs));
        editor->open();
        return editor;
    }
    // The two empty optionals mean that there is neither an existing document nor an order, so the
    // editor starts a draft from the settings alone.
    std::unique_ptr<InvoiceEditorState> openNew(Json settings = test::invoiceSettings())
    {
        return open(editorInputs(std::nullopt, std::nullopt, std::move(settings)));
    }

    // Fills the buyer and gives the only row a price, so that the document passes the issue rules.
    static void completeNewInvoice(InvoiceEditorState& editor)
    {
        // Needs an editor with at least one row, since the price goes to the first one. With the
        // placeholder's quantity of one and 23% VAT, a price of 100 gives a gross total of 12300
        // grosze, which the offline save test checks.
        editor.setText("buyerName", "Ferrum Konstrukcje Stalowe Sp. z o.o.");
        editor.setText("buyerAddress", "ul. Przemysłowa 14, 02-232 Warszawa");
        editor.setText("buyerNip", "5261041727");
        editor.setRowText(editor.rows().first().id, Field::price, "100");
    }
};

TEST_F(TestInvoiceEditorState, ANewDraftComesFromTheSettingsAndTheCompany)
{
    // The issue date is 15 March. Without usable days the term is 14 days, giving 29 March; 30.9
    // is cut to 30 and gives 14 April. A missing seller name falls back to the company's, while an
    // empty one is respected as a choice.
    const struct {
        const char* name;
        Json settings;
        const char* dueDate;
        const char* sellerName;
    } cases[] = {
        {"no days", test::invoiceSettings(), "2026-03-29", "Lakiernia Proszkowa Orzeł"},
        {"a fraction of days is cut off", Json{{"days", 30.9}, {"sellerName", "Orzeł"}}, "2026-04-14", "Orzeł"},
        {"days as text count as none", Json{{"days", "30"}}, "2026-03-29", "Lakiernia Proszkowa Orzeł"},
        {"an empty seller name stays empty", Json{{"sellerName", ""}}, "2026-03-29", ""},
    };
    for (const auto& [name, settings, dueDate, sellerName] : cases) {
        const auto editor = openNew(settings);
        const Invoice built = editor->buildDocument();
        EXPECT_EQ(built.issueDate, QStringLiteral("2026-03-15")) << name;
        EXPECT_EQ(built.saleDate, QStringLiteral("2026-03-15")) << name;
        EXPECT_EQ(built.dueDate, QString::fromLatin1(dueDate)) << name;
        EXPECT_EQ(editor->text("sellerName"), QString::fromUtf8(sellerName)) << name;
        EXPECT_EQ(built.companyId, test::invoiceCompany) << name;
        EXPECT_EQ(built.state, QStringLiteral("draft")) << name;
        EXPECT_EQ(built.method, QStringLiteral("Przelew")) << name;
        // Filling in defaults is not an edit. If it were, closing an untouched editor would ask
        // about keeping a draft.
        EXPECT_FALSE(editor->isChanged()) << name;
    }
    // The placeholder line a new invoice starts with.
    const auto editor = openNew();
    ASSERT_EQ(editor->rows().size(), 1);
    // Quantities are in thousandths, so 1000 is one unit, and the price is zero. Whole lines are
    // compared, so a changed default in another field of the line fails here too.
    InvoiceLine placeholder = invoiceLine("Malowanie proszkowe", 1000, 0);
    placeholder.unit = "usł.";
    EXPECT_EQ(editor->rows().first().toLine(), placeholder);
}

TEST_F(TestInvoiceEditorState, AnOrderFillsBuyerAndLinesAndIsKeptOnTheDeviceSoonAfter)
{
    const auto editor = open(editorInputs(std::nullopt, test::invoiceableGate()));
    EXPECT_EQ(editor->orderId(), test::invoiceOrder);
    EXPECT_EQ(editor->orderNumber(), QStringLiteral("ZL/2026/0042"));
    EXPECT_EQ(editor->text("buyerName"), test::invoiceBuyer().name);
    EXPECT_EQ(editor->text("buyerNip"), QStringLiteral("5261041727"));
    const Invoice built = editor->buildDocument();
    EXPECT_EQ(built.lines, orderDefaultLines(test::invoiceableGate()));
    // Unlike the defaults of a blank invoice, data taken from an order counts as a change, and the
    // automatic draft awaited below follows from it.
    EXPECT_TRUE(editor->isChanged());
    EXPECT_FALSE(editor->canChangeCurrency()) << "an invoice of an order stays in PLN";

    ASSERT_TRUE(test::waitUntil([&] { return editor->draftStatus() == draftKept; }));
    const QList<Invoice> stored = storedDocuments();
    ASSERT_EQ(stored.size(), 1);
    // The identifier is the one buildDocument returned before the save, so building the document
    // again for storage does not create a new identity.
    EXPECT_EQ(stored.first().id, built.id);
    EXPECT_TRUE(stored.first().pendingSync);
    EXPECT_EQ(stored.first().orderId, test::invoiceOrder);
    EXPECT_TRUE(editor->isChanged()) << "only the user's own save clears it";
}

TEST_F(TestInvoiceEditorState, InternalOrdersAndUnpricedWheelsChangeWhatTheySay)
{
    const auto editor = openNew();
    Order internal = test::invoiceableGate();
    internal.isInternal = true;
    // An internal order is ignored as a whole: the placeholder row stays, no order is attached and
    // the editor remains unchanged.
    editor->loadFromOrder(internal);
    EXPECT_EQ(editor->rows().size(), 1);
    EXPECT_FALSE(editor->isChanged());
    EXPECT_TRUE(editor->orderId().isEmpty());

    Order wheels = test::invoiceableGate();
    wheels.isWheelRenovation = true;
    // Billing per item at a price of zero yields no line to charge, so loading this order leaves
    // the rows empty instead of falling back to the placeholder.
    wheels.paintingBillingMode = "item";
    wheels.paintingPricePerItem = 0.0;
    editor->loadFromOrder(wheels);
    EXPECT_TRUE(editor->rows().isEmpty()) << "the placeholder goes as well";
    EXPECT_TRUE(editor->isChanged());
    EXPECT_EQ(editor->invoiceableOrders().size(), 1) << "the internal order is not offered";
}

TEST_F(TestInvoiceEditorState, FinalInvoicesAndTheirCorrectionsSettleTheAdvances)
{
    // Prices are net, in grosze. At 23% VAT the contract of 100000 is 123000 gross and the advance
    // of 30000 is 36900 gross, so the final invoice comes to 86100.
    const QList<InvoiceLine> contract = {invoiceLine("Malowanie bramy", 1000, 100000)};
    const QList<InvoiceLine> advance = {invoiceLine("Zaliczka", 1000, 30000)};
    Json reference = Json::object();
    reference["id"] = "advance-1";
    reference["number"] = "ZAL/0001/2026";
    reference["lines"] = invoiceLinesToJson(advance);
    Invoice final = companyDraft();
    final.kind = "final";
    // The document's lines are the contract followed by the advance with its sign turned. The
    // settlement below keeps the contract and the advance apart, so the editor can show the one
    // without the other.
    final.lines = finalInvoiceLines(contract, {reference});
    final.settlement = Json{{"contractId", "proforma-1"},
                            {"contractLines", invoiceLinesToJson(contract)},
                            {"references", Json::array({reference})}};

    const auto finalEditor = open(editorInputs(final));
    ASSERT_EQ(finalEditor->rows().size(), 1) << "only the contract lines are edited";
    EXPECT_FALSE(finalEditor->isPlainDocument());
    const Invoice builtFinal = finalEditor->buildDocument();
    // The advance is not among the rows, yet building the document must put its negated line back
    // after the contract. Without it the buyer would be charged again for what was already paid.
    EXPECT_EQ(builtFinal.lines, contract + negatedLines(advance));
    EXPECT_EQ(builtFinal.contractLines(), contract);
    EXPECT_EQ(builtFinal.grossTotal(), 123000 - 36900);

    Invoice correction = final;
    correction.id = "correction-1";
    correction.kind = "correction";
    correction.originalId = final.id;
    correction.originalNumber = "ROZ/0001/2026";
    // The correction reverses the final invoice as issued, so it needs the full lines including
    // the deducted advance, not just the contract.
    correction.originalLines = final.lines;
    correction.replacementLines =
        QList<InvoiceLine>{invoiceLine("Malowanie bramy", 1000, 90000)} + negatedLines(advance);
    correction.settlement["originalKind"] = "final";
    // The copied settlement still describes the old price of 100000. Its contract lines are
    // changed together with the replacement lines so that both give 90000.
    correction.settlement["contractLines"] = invoiceLinesToJson({invoiceLine("Malowanie bramy", 1000, 90000)});
    const auto correctionEditor = open(editorInputs(correction));
    const Invoice builtCorrection = correctionEditor->buildDocument();
    const QList<InvoiceLine> rows = {invoiceLine("Malowanie bramy", 1000, 90000)};
    // The original is reversed first, then the corrected state is added. In gross terms that is
    // -123000 + 36900 + 110700 - 36900 = -12300, so the advance cancels out and the price
    // difference remains.
    EXPECT_EQ(builtCorrection.lines, negatedLines(final.lines) + rows + negatedLines(advance));
    EXPECT_EQ(builtCorrection.replacementLines, rows + negatedLines(advance));
    EXPECT_EQ(builtCorrection.grossTotal(), -12300);
}

TEST_F(TestInvoiceEditorState, ACorrectionFindsTheLinesItCorrectsInTheRegister)
{
    // The correction below carries the original's identifier but not its lines. The original is
    // passed to the editor as a document of the register, where it must be found by that
    // identifier.
    Invoice original = companyDraft("original-1");
    original.state = "issued";
    original.number = "FV/0007/2026";
    original.issueDate = "2026-03-01";
    Invoice correction = companyDraft("correction-2");
    correction.kind = "correction";
    correction.originalId = original.id;
    // Without replacement lines the correction has nothing to add after reversing the original,
    // which is why its total is the original's with the sign turned.
    correction.lines.clear();
    const auto editor = open(editorInputs(correction, std::nullopt, test::invoiceSettings(), {original}));
    EXPECT_EQ(editor->document().originalLines, original.lines);
    EXPECT_EQ(editor->document().originalIssueDate, QStringLiteral("2026-03-01"));
    EXPECT_TRUE(editor->rows().isEmpty()) << "a correction gets no placeholder line";
    EXPECT_EQ(editor->buildDocument().grossTotal(), -original.grossTotal()) << "a correction to zero";
}

TEST_F(TestInvoiceEditorState, ChangingTheCurrencyEmptiesTheRateAndOnlyAPlainInvoiceMay)
{
    Invoice euro = companyDraft();
    // The draft starts with a complete, confirmed rate, so the test can tell a rate that was
    // cleared from one that was not there.
    euro.extras = Json{{"currency", "EUR"},           {"fxRateMicros", 4251200},     {"fxDate", "2026-03-13"},
                       {"fxTable", "051/A/NBP/2026"}, {"fxBasisDate", "2026-03-15"}, {"fxConfirmed", true}};
    const auto editor = open(editorInputs(euro));
    EXPECT_EQ(editor->currency(), QStringLiteral("EUR"));
    EXPECT_TRUE(editor->fxConfirmed());
    editor->setCurrency("USD");
    // The rate's four keys are removed rather than blanked, while the confirmation stays as an
    // explicit false. A rate for euro must not survive beside another currency.
    const Json extras = editor->buildDocument().extras;
    EXPECT_EQ(extras.at("currency"), "USD");
    EXPECT_EQ(extras.at("fxConfirmed"), false);
    for (const char* key : {"fxRateMicros", "fxDate", "fxTable", "fxBasisDate"})
        EXPECT_FALSE(extras.contains(key)) << key;

    // For these kinds setCurrency leaves the document as it is, without throwing or switching, so
    // a caller must read the currency back to know the result.
    for (const char* kind : {"proforma", "advance", "final", "correction"}) {
        Invoice other = companyDraft();
        other.kind = kind;
        const auto kept = open(editorInputs(other));
        kept->setCurrency("EUR");
        EXPECT_EQ(kept->currency(), QStringLiteral("PLN")) << kind;
    }
    Invoice bundle = companyDraft();
    // Two entries under orders make this an invoice for several orders, which is held to PLN
    // although its kind is that of an ordinary invoice.
    bundle.extras = Json{{"orders", Json::array({Json{{"id", "a"}}, Json{{"id", "b"}}})}};
    const auto severalOrders = open(editorInputs(bundle));
    severalOrders->setCurrency("EUR");
    EXPECT_EQ(severalOrders->currency(), QStringLiteral("PLN"));
}

TEST_F(TestInvoiceEditorState, EveryChoiceMarksTheEditorChangedAndClearsThePreviewTick)
{
    // Each entry makes one change through a different setter. A new setter that alters the
    // document belongs in this table, because the tick vouches for a preview that the change has
    // made out of date.
    const struct {
        const char* name;
        std::function<void(InvoiceEditorState&)> change;
    } changes[] = {
        // The basis of an exemption is kept with the document like every other choice.
        {"exemption basis", [](InvoiceEditorState& e) { e.setExemptionBasisType("B"); }},
        {"method", [](InvoiceEditorState& e) { e.setMethod("Gotówka"); }},
        {"split payment", [](InvoiceEditorState& e) { e.setMpp(true); }},
        {"language", [](InvoiceEditorState& e) { e.setLanguage("pl-en"); }},
        {"due date", [](InvoiceEditorState& e) { e.setDueDate(QDate(2026, 4, 30)); }},
        {"text", [](InvoiceEditorState& e) { e.setText("notes", "Odbiór osobisty"); }},
        {"line VAT", [](InvoiceEditorState& e) { e.setRowVat(e.rows().first().id, "8"); }},
        {"line text", [](InvoiceEditorState& e) { e.setRowText(e.rows().first().id, Field::quantity, "2"); }},
        {"kind", [](InvoiceEditorState& e) { e.chooseKind("proforma"); }},
        {"new line", [](InvoiceEditorState& e) { e.addEmptyLine(); }},
    };
    for (const auto& [name, change] : changes) {
        // A fresh editor per case is needed because the changed flag stays set after the first
        // edit and would hide a setter that fails to raise it.
        const auto editor = openNew();
        editor->setPreviewConfirmed(true);
        EXPECT_TRUE(editor->previewConfirmed()) << name;
        EXPECT_FALSE(editor->isChanged()) << "the tick alone changes nothing: " << name;
        change(*editor);
        EXPECT_TRUE(editor->isChanged()) << name;
        EXPECT_FALSE(editor->previewConfirmed()) << name;
    }
    const auto editor = openNew();
    // The table above proves only that the flag is raised; this checks that the value itself
    // reaches the built document.
    editor->setExemptionBasisType("C");
    EXPECT_EQ(editor->buildDocument().extras.at("exemptionBasisType"), "C");
}

TEST_F(TestInvoiceEditorState, ACatalogueServiceReplacesOnlyAnUnpricedOnlyLine)
{
    Json settings = test::invoiceSettings();
    // The service is priced gross and has its own unit, so the comparison below fails if adding it
    // from the catalogue loses the price mode or the unit.
    InvoiceLine service = invoiceLine("Piaskowanie felgi", 1000, 8000, "23", "gross");
    service.unit = "szt.";
    settings["serviceCatalog"] = Json::array({service.toJson()});

    const auto single = openNew(settings);
    // The index points into the settings' serviceCatalog. The sole row still has price zero, so it
    // is treated as a placeholder and replaced.
    single->addCatalogueLine(0);
    EXPECT_EQ(single->buildDocument().lines, QList<InvoiceLine>{service});

    const auto priced = openNew(settings);
    // Once the row has a price it is the user's work, so the service is appended and there are two
    // rows.
    priced->setRowText(priced->rows().first().id, Field::price, "10");
    priced->addCatalogueLine(0);
    EXPECT_EQ(priced->rows().size(), 2);

    const auto two = openNew(settings);
    // Both rows are unpriced here, yet neither is replaced: the replacement applies only when the
    // row stands alone, so the count goes from two to three.
    two->addEmptyLine();
    two->addCatalogueLine(0);
    EXPECT_EQ(two->rows().size(), 3);

    const auto euro = openNew(settings);
    euro->setCurrency("EUR");
    EXPECT_TRUE(euro->catalogueEntries().isEmpty()) << "the catalogue holds PLN prices only";
}

TEST_F(TestInvoiceEditorState, SuggestionsAreTheLatestLineOfEachNameFromIssuedInvoices)
{
    // Builds a register document that qualifies by default, so each call names just the kind or
    // state that should exclude it.
    const auto issued = [](const QString& id, QList<InvoiceLine> lines, const char* kind = "invoice",
                           const char* state = "issued") {
        Invoice document = companyDraft(id);
        document.kind = kind;
        document.state = state;
        document.lines = std::move(lines);
        return document;
    };
    Invoice euro = issued("e", {invoiceLine("Po euro", 1000, 100)});
    euro.extras = Json{{"currency", "EUR"}};
    // "Malowanie" from b replaces the price from a but keeps its first place. The negative line,
    // the proforma, the draft and the euro invoice are left out. Six names would remain, and the
    // list stops at five, so P6 is dropped.
    const QList<Invoice> documents = {
        issued("a", {invoiceLine("Malowanie", 1000, 100), invoiceLine("Klar", 1000, 50)}),
        issued("b", {invoiceLine("Malowanie", 2000, 120), invoiceLine("Rabat", 1000, -10)}),
        issued("c", {invoiceLine("Proforma", 1000, 1)}, "proforma"),
        issued("d", {invoiceLine("Szkic", 1000, 1)}, "invoice", "draft"),
        euro,
        issued("f", {invoiceLine("P3", 1000, 1), invoiceLine("P4", 1000, 1), invoiceLine("P5", 1000, 1),
                     invoiceLine("P6", 1000, 1)}),
    };
    const auto editor = open(editorInputs(std::nullopt, std::nullopt, test::invoiceSettings(), documents));
    const QList<InvoiceLine> suggestions = editor->lineSuggestions();
    QStringList names;
    for (const InvoiceLine& line : suggestions)
        names.append(line.name);
    EXPECT_EQ(names, (QStringList{"Malowanie", "Klar", "P3", "P4", "P5"}));
    EXPECT_EQ(suggestions.first().price, 120) << "the later line of the same name";

    const int row = editor->rows().first().id;
    // The text 3 is stored as 3000 thousandths. The suggestion carries 2000, so the check below
    // can tell whether applying it overwrote the quantity.
    editor->setRowText(row, Field::quantity, "3");
    editor->applyLineSuggestion(row, suggestions.first());
    const InvoiceLine applied = editor->rows().first().toLine();
    EXPECT_EQ(applied.name, QStringLiteral("Malowanie"));
    EXPECT_EQ(applied.price, 120);
    EXPECT_EQ(applied.quantity, 3000) << "the quantity stays";
}

TEST_F(TestInvoiceEditorState, NarrowWindowsHaveThreeStepsThatNeverJumpForwards)
{
    // Steps are numbered from 0. A chip leads back to a step already passed, while moving forward
    // goes through nextStep(), which validates the current step first.
    const auto editor = openNew();
    EXPECT_EQ(editor->stepLabels(), (QStringList{"1. Klient", "2. Pozycje i płatność", "3. Podgląd"}));
    EXPECT_TRUE(editor->stepChipEnabled(0));
    EXPECT_FALSE(editor->stepChipEnabled(1));
    EXPECT_FALSE(editor->stepChipEnabled(2));
    // The chip is disabled, and calling its handler directly must not get round that: the step
    // stays at 0.
    editor->chooseStepChip(2);
    EXPECT_EQ(editor->step(), 0);
    EXPECT_EQ(editor->primaryLabel(), QStringLiteral("Dalej: pozycje"));

    completeNewInvoice(*editor);
    test::runTask(editor->nextStep());
    EXPECT_EQ(editor->step(), 1);
    EXPECT_EQ(editor->primaryLabel(), QStringLiteral("Sprawdź dokument"));
    test::runTask(editor->nextStep());
    ASSERT_EQ(editor->step(), 2) << editor->errorText().value_or(QString()).toStdString();
    EXPECT_EQ(editor->primaryLabel(), QStringLiteral("Wystaw fakturę"));
    EXPECT_TRUE(editor->stepChipEnabled(0));
    EXPECT_TRUE(editor->stepChipEnabled(1));
    editor->chooseStepChip(1);
    EXPECT_EQ(editor->step(), 1);
    editor->goBack();
    EXPECT_EQ(editor->step(), 0);

    // The wide layout merges the first two steps into one screen, so there are two chips but the
    // step numbers stay the same. Chip 1 stands for step 2, as the check after the repaired name
    // shows.
    editor->setWideLayout(true);
    EXPECT_EQ(editor->stepLabels(), (QStringList{"1. Dane i pozycje", "2. Podgląd i wystawienie"}));
    EXPECT_EQ(editor->primaryLabel(), QStringLiteral("Sprawdź dokument"));
    // The preview chip checks the whole document first.
    editor->setText("buyerName", "");
    editor->chooseStepChip(1);
    EXPECT_EQ(editor->step(), 0);
    EXPECT_EQ(editor->fieldErrors().value("buyerName"), QStringLiteral("Uzupełnij Nazwa lub imię i nazwisko."));
    editor->setText("buyerName", "Ferrum");
    editor->chooseStepChip(1);
    EXPECT_EQ(editor->step(), 2);
    EXPECT_TRUE(editor->fieldErrors().isEmpty());
}

TEST_F(TestInvoiceEditorState, TheChecksOfAStepNameTheFieldsThatFail)
{
    // The settings hold nothing but a seller name, so the seller's NIP is missing and must be
    // reported even though its panel is closed.
    const auto editor = openNew(Json{{"sellerName", "Orzeł"}});
    // The recipient is checked while its panel is open. The name is given without an address, and
    // that is what produces the recipientAddress error.
    editor->setRecipientPanelOpen(true);
    editor->setText("recipientName", "Oddział Kraków");
    editor->setText("buyerNip", "123");
    EXPECT_FALSE(editor->validateStep());
    // One validation gathers the errors of several fields instead of stopping at the first, so the
    // user can correct them together.
    const QHash<QString, QString> party = editor->fieldErrors();
    EXPECT_EQ(party.value("buyerName"), QStringLiteral("Uzupełnij Nazwa lub imię i nazwisko."));
    EXPECT_EQ(party.value("buyerNip"), QStringLiteral("Sprawdź NIP — 10 cyfr i poprawna suma kontrolna."));
    EXPECT_EQ(party.value("recipientAddress"), QStringLiteral("Uzupełnij Adres odbiorcy."));
    EXPECT_EQ(party.value("sellerNip"), QStringLiteral("Uzupełnij NIP sprzedawcy.")) << "checked though collapsed";
    EXPECT_FALSE(party.contains("sellerName"));

    completeNewInvoice(*editor);
    editor->setText("sellerAddress", "ul. Fabryczna 1");
    editor->setText("sellerNip", "5260250995");
    // The recipient's address is still empty. Closing the panel takes the recipient out of the
    // checks, so the step can pass.
    editor->setRecipientPanelOpen(false);
    ASSERT_TRUE(editor->validateStep()) << editor->fieldErrors().keys().join(", ").toStdString();
    test::runTask(editor->nextStep());
    const int row = editor->rows().first().id;
    // A space inside the number is not accepted as a thousands separator. An empty discount is not
    // read as zero, and the price with a decimal comma is understood but refused for its size.
    editor->setRowText(row, Field::quantity, "1 000");
    editor->setRowText(row, Field::discount, "");
    editor->setRowText(row, Field::price, "1000000,01");
    // The exempt rate brings in a further requirement: the document must state the basis of the
    // exemption, reported under its own key and not under the row's.
    editor->setRowVat(row, "zw");
    EXPECT_FALSE(editor->validateStep());
    const QHash<QString, QString> lines = editor->fieldErrors();
    // Row errors are keyed by row identifier and field, so two rows with the same fault do not
    // overwrite each other's message.
    EXPECT_EQ(lines.value(InvoiceEditorState::rowFieldKey(row, Field::quantity)),
              QStringLiteral("Podaj poprawną liczbę."));
    EXPECT_EQ(lines.value(InvoiceEditorState::rowFieldKey(row, Field::discount)), QStringLiteral("Od 0 do 100%."));
    EXPECT_EQ(lines.value(InvoiceEditorState::rowFieldKey(row, Field::price)),
              QStringLiteral("Wartość jest zbyt duża."));
    EXPECT_EQ(lines.value("exemption"), QStringLiteral("Uzupełnij Podstawa zwolnienia z VAT."));
    EXPECT_FALSE(lines.contains("buyerName")) << "the party step is not on the screen";
    EXPECT_EQ(editor->step(), 1);
}

TEST_F(TestInvoiceEditorState, ACorrectionNeedsItsReason)
{
    // Everything the first step needs is filled in and the reason is left out, so the second
    // nextStep() can be stopped by that alone.
    Invoice correction = companyDraft("correction-3");
    correction.kind = "correction";
    correction.originalId = "original";
    correction.originalNumber = "FV/0001/2026";
    correction.originalLines = {invoiceLine("Malowanie", 1000, 10000)};
    correction.replacementLines = {invoiceLine("Malowanie", 1000, 8000)};
    const auto editor = open(editorInputs(correction));
    EXPECT_EQ(editor->title(), QStringLiteral("Popraw fakturę"));
    test::runTask(editor->nextStep());
    test::runTask(editor->nextStep());
    EXPECT_EQ(editor->step(), 1);
    EXPECT_EQ(editor->fieldErrors().value("reason"), QStringLiteral("Uzupełnij Przyczyna korekty."));

    // On the wide preview the reason's field is not on the screen; the document check names it.
    editor->setWideLayout(true);
    editor->setText("reason", "Zmiana ceny");
    editor->chooseStepChip(1);
    ASSERT_EQ(editor->step(), 2) << editor->errorText().value_or(QString()).toStdString();
    // Spaces do not count as a reason. The check on the preview reports through errorText(),
    // because the field that fieldErrors() would mark is on another screen.
    editor->setText("reason", "   ");
    EXPECT_FALSE(editor->validateStep());
    EXPECT_EQ(editor->errorText(), QStringLiteral("Podaj przyczynę korekty."));
    EXPECT_EQ(editor->primaryLabel(), QStringLiteral("Wystaw korektę"));
}

TEST_F(TestInvoiceEditorState, IssuingWaitsForTheTickAndAFailureKeepsEverything)
{
    const auto editor = openNew();
    completeNewInvoice(*editor);
    editor->setWideLayout(true);
    // In the wide layout a single call goes from step 0 to step 2, where the confirmation tick is
    // required.
    test::runTask(editor->nextStep());
    ASSERT_EQ(editor->step(), 2);
    EXPECT_FALSE(editor->primaryEnabled());
    // Calling the operation directly must respect the tick just as the disabled button does. It
    // returns quietly, without storing or reporting anything.
    test::runTask(editor->saveOrIssue(true));
    EXPECT_TRUE(storedDocuments().isEmpty()) << "nothing happens without the tick";
    EXPECT_FALSE(editor->errorText());

    editor->setPreviewConfirmed(true);
    EXPECT_TRUE(editor->primaryEnabled());
    // The waiter is created before the call so that it would catch the signal even if it came
    // during the call.
    test::SignalWaiter finished(editor.get(), &InvoiceEditorState::finished);
    // On the preview the same nextStep() no longer moves on but issues the document, now that the
    // tick is set.
    test::runTask(editor->nextStep());
    // The backend cannot be reached: the document is not issued and the editor stays as it was.
    EXPECT_EQ(editor->errorText(), QStringLiteral("Brak połączenia. Szkice pozostają zapisane lokalnie. Odśwież dane "
                                                  "po połączeniu z internetem, aby sprawdzić wynik operacji."));
    // The busy flag must be cleared on failure as well, or the user could not try again with the
    // data that was kept.
    EXPECT_FALSE(editor->busy());
    EXPECT_TRUE(editor->isChanged());
    EXPECT_EQ(finished.size(), 0);
    EXPECT_EQ(editor->text("buyerName"), QStringLiteral("Ferrum Konstrukcje Stalowe Sp. z o.o."));
}

TEST_F(TestInvoiceEditorState, SavingADraftOfflineKeepsItOnTheDeviceAndCloses)
{
    const auto editor = openNew();
    completeNewInvoice(*editor);
    test::SignalWaiter finished(editor.get(), &InvoiceEditorState::finished);
    // False saves a draft instead of issuing. It works from the first step, without the preview or
    // its tick.
    test::runTask(editor->saveOrIssue(false));
    ASSERT_EQ(finished.size(), 1);
    ASSERT_TRUE(editor->result());
    EXPECT_TRUE(editor->closing());
    // The user's own save clears the changed flag, whereas the automatic draft in the order test
    // leaves it set.
    EXPECT_FALSE(editor->isChanged());
    EXPECT_TRUE(editor->result()->pendingSync);
    const QList<Invoice> stored = storedDocuments();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().id, editor->result()->id);
    // One unit at 100.00 net plus 23% VAT is 123.00, held as 12300 grosze.
    EXPECT_EQ(stored.first().grossTotal(), 12300);
}

TEST_F(TestInvoiceEditorState, ClosingAChangedEditorAsksAndStaysWhenTheDraftCannotBeKept)
{
    // The register's folder lies under a file, so no draft can be written there.
    writeFile(m_dir.filePath("blocked"), "plik");
    auto blocked = std::make_shared<InvoiceStore>(invoiceRegisterFile(m_dir.filePath("blocked"), test::invoiceCompany),
                                                  test::invoiceCompany, m_store->backend());
    InvoiceEditorInputs inputs = editorInputs();
    inputs.invoiceStore = blocked;
    const auto editor = open(std::move(inputs));
    int asked = 0;
    bool answer = true;
    // The callback reads answer by reference, so changing the variable later changes the reply
    // without installing a new callback. Because the lambda is a coroutine, its captures live in
    // the closure, which must outlast the running task.
    editor->askKeepDraft = [&]() -> QCoro::Task<bool> {
        ++asked;
        co_return answer;
    };
    test::SignalWaiter finished(editor.get(), &InvoiceEditorState::finished);

    // Nothing changed: it closes without a question.
    {
        // This editor uses the ordinary store and shares the counter, so a question asked by
        // mistake would show up in asked.
        const auto unchanged = open(editorInputs());
        unchanged->askKeepDraft = editor->askKeepDraft;
        test::SignalWaiter closed(unchanged.get(), &InvoiceEditorState::finished);
        test::runTask(unchanged->requestClose());
        EXPECT_EQ(closed.size(), 1);
        EXPECT_EQ(asked, 0);
    }

    editor->setText("buyerName", "Jan Nowak");
    // The edit starts an automatic save, which fails against the blocked folder. Waiting for its
    // status keeps that attempt from mixing with the close that follows.
    ASSERT_TRUE(test::waitUntil([&] { return editor->draftStatus() == draftNotKept; }));
    // The answer is to keep the draft, but the write fails. Closing anyway would lose the user's
    // text, so the editor must stay open.
    test::runTask(editor->requestClose());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(finished.size(), 0) << "a draft that could not be kept keeps the editor open";
    EXPECT_EQ(editor->draftStatus(), draftNotKept);

    answer = false;
    test::runTask(editor->requestClose());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(finished.size(), 0) << "\"Wróć do edycji\" keeps the editor";

    // Once the draft can be written, "Zachowaj i zamknij" keeps it and closes.
    QFile::remove(m_dir.filePath("blocked"));
    answer = true;
    test::runTask(editor->requestClose());
    // The waiter has been counting since the start, so one signal in total also confirms that the
    // two earlier attempts did not close the editor.
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(editor->draftStatus(), draftKept);
    // Closing with a kept draft leaves the result empty, unlike saveOrIssue(false), so a receiver
    // of finished must not expect a document each time.
    EXPECT_FALSE(editor->result());
    // The register is read from its file rather than through the store, which proves that the
    // draft was really written.
    EXPECT_EQ(readInvoiceRegisterNow(blocked->registerFile(), test::invoiceCompany).size(), 1);
}

TEST_F(TestInvoiceEditorState, AutomaticSavesCollapseIntoOneAfterTheLastEdit)
{
    const auto editor = openNew();
    // The five edits follow one another without a return to the event loop, so a delayed save
    // cannot run between them, and what is stored must be the last text.
    for (const char* name : {"J", "Ja", "Jan", "Jan N", "Jan Nowak"})
        editor->setText("buyerName", name);
    ASSERT_TRUE(test::waitUntil([&] { return editor->draftStatus() == draftKept; }));
    const QList<Invoice> stored = storedDocuments();
    // The draft is kept as a single document under one identifier, not as one entry per keystroke.
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().buyer.at("name"), "Jan Nowak");
    EXPECT_TRUE(stored.first().pendingSync);
}

} // namespace
} // namespace tinctoria
