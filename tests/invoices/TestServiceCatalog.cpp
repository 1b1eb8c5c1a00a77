// The service catalogue without its widgets: the entry dialog's confirmation, the rows' text and the working list.

#include "support/TestSupport.h"

#include "invoices/editor/ServiceCatalogState.h"
#include "invoices/editor/ServiceEntryForm.h"
#include "invoices/store/InvoiceRegisterStateBase.h"
#include "support/InvoiceEditorFixture.h"

namespace tinctoria {
namespace {

// Fills the form as a user would have typed it. An empty vat means that no rate was chosen, which
// differs from a rate of zero.
ServiceEntryForm form(const char* name, const char* unit, const char* price, std::optional<QString> vat,
                      bool gross = false)
{
    ServiceEntryForm entry;
    entry.name = QString::fromUtf8(name);
    entry.unit = QString::fromUtf8(unit);
    entry.price = QString::fromUtf8(price);
    entry.vat = std::move(vat);
    entry.gross = gross;
    return entry;
}

TEST(TestServiceCatalog, AnEntryNeedsANameAUnitARateAndAPriceUpToTenMillion)
{
    const QString refused = QStringLiteral("Uzupełnij nazwę, jednostkę i poprawną cenę.");
    const QString rate = QStringLiteral("23");
    // A row without a price expects a refusal. The price is read with a comma or a dot and kept in
    // hundredths, so 120,50 becomes 12050. Zero is accepted and so is exactly ten million, but one
    // hundredth more is not. A name or unit made of spaces counts as empty.
    const struct {
        ServiceEntryForm entry;
        std::optional<qint64> price;
    } cases[] = {
        {form("Malowanie proszkowe", "m²", "120,50", rate, true), 12050},
        {form("Piaskowanie", "m²", "45.5", rate), 4550},
        {form("Montaż", "godz.", "0", rate), 0},
        {form("Cała hala", "szt.", "10000000", rate), 1000000000},
        {form("Cała hala", "szt.", "10000000,01", rate), std::nullopt},
        {form("Malowanie", "m²", "-1", rate), std::nullopt},
        {form("Malowanie", "m²", "sto", rate), std::nullopt},
        {form("Malowanie", "m²", "", rate), std::nullopt},
        {form("Malowanie", "m²", "120", std::nullopt), std::nullopt},
        {form("  ", "m²", "120", rate), std::nullopt},
        {form("Malowanie", " ", "120", rate), std::nullopt},
    };
    for (const auto& row : cases) {
        // applyServiceEntry writes its error into the form it is given, so it works on a copy of
        // the constant row.
        ServiceEntryForm entry = row.entry;
        const std::optional<InvoiceLine> line = applyServiceEntry(entry);
        ASSERT_EQ(line.has_value(), row.price.has_value()) << row.entry.price.toStdString();
        if (!line) {
            // Whatever field is at fault, the user sees one and the same message.
            EXPECT_EQ(entry.error, refused);
            continue;
        }
        EXPECT_FALSE(entry.error);
        EXPECT_EQ(line->price, *row.price);
        // The form has no quantity or discount, so an entry gets fixed values: one unit, written
        // as 1000 thousandths, and no discount.
        EXPECT_EQ(line->quantity, 1000);
        EXPECT_EQ(line->discountBps, 0);
        EXPECT_EQ(line->priceMode, row.entry.gross ? QStringLiteral("gross") : QStringLiteral("net"));
    }
}

TEST(TestServiceCatalog, EditingRewritesTheWholeEntryAndNewOnesStartFromTheSettings)
{
    // Quantity 2500 and discount 500 are values the form cannot show. They are set here to prove
    // that saving an edit replaces them with 1000 and 0 instead of carrying them over.
    InvoiceLine stored;
    stored.name = QStringLiteral("Malowanie proszkowe");
    stored.quantity = 2500;
    stored.unit = QStringLiteral("m²");
    stored.price = 12050;
    stored.vat = QStringLiteral("8");
    stored.discountBps = 500;
    stored.priceMode = QStringLiteral("gross");
    ServiceEntryForm edited = ServiceEntryForm::forEntry(stored);
    EXPECT_FALSE(edited.isNew);
    // The stored 12050 is shown as 120,50, which must read back to the same 12050 when the form is
    // confirmed unchanged.
    EXPECT_EQ(edited.price, QStringLiteral("120,50"));
    EXPECT_EQ(edited.vat, QStringLiteral("8"));
    EXPECT_TRUE(edited.gross);
    const std::optional<InvoiceLine> line = applyServiceEntry(edited);
    ASSERT_TRUE(line);
    // Compares the written JSON byte for byte, so the order of the keys is checked as well as
    // their values.
    EXPECT_EQ(json::dump(line->toJson()),
              QByteArray(R"({"name":"Malowanie proszkowe","quantity":1000,"unit":"m²",)"
                         R"("price":12050,"vat":"8","discountBps":0,"priceMode":"gross"})"));
    EXPECT_EQ(serviceCatalogEntryText(*line), QStringLiteral("120,50 zł / m² · VAT 8 · brutto"));

    // The rate comes from the settings, while the unit starts as m² and the price as net. Without
    // a rate in the settings vat stays empty, and the form cannot be confirmed until one is
    // picked.
    const ServiceEntryForm fresh = ServiceEntryForm::forNew(Json{{"vat", "23"}});
    EXPECT_TRUE(fresh.isNew);
    EXPECT_EQ(fresh.unit, QStringLiteral("m²"));
    EXPECT_EQ(fresh.vat, QStringLiteral("23"));
    EXPECT_FALSE(fresh.gross);
    EXPECT_FALSE(ServiceEntryForm::forNew(Json::object()).vat) << "no rate until one is chosen";
}

class TestServiceCatalogState : public test::InvoiceEditorFixture {};

TEST_F(TestServiceCatalogState, SearchFindsAnyPartOfANameAndChangesActOnTheEntryShown)
{
    // The third entry has only a name and cannot be read as a line. It sits in the middle so that
    // leaving it out shifts the one after it.
    Json settings = test::invoiceSettings();
    settings["serviceCatalog"] = Json::parse(
        R"([{"name":"Malowanie proszkowe","quantity":1000,"unit":"m²","price":12050,"vat":"23","discountBps":0,"priceMode":"gross"},
            {"name":"Piaskowanie","quantity":1000,"unit":"m²","price":4500,"vat":"23","discountBps":0,"priceMode":"net"},
            {"name":"zepsuty wpis"},
            {"name":"Malowanie felg","quantity":1000,"unit":"szt.","price":15000,"vat":"23","discountBps":0,"priceMode":"net"}])");
    // The holder is declared before the state that refers to it, so it is also destroyed after it.
    InvoiceRegisterStateBase holder(*m_store, m_invoices.get());
    holder.setHeldSettings(settings);
    ServiceCatalogState state(holder, {});
    ASSERT_EQ(state.entries().size(), 3) << "an entry that does not read is left out";
    // visibleEntries gives positions in entries(), not in the stored JSON: the last entry is 3
    // there but 2 here.
    EXPECT_EQ(state.visibleEntries(), (QList<qsizetype>{0, 1, 2}));
    // The search ignores case, and the result keeps positions in the whole list, here 0 and 2 with
    // a gap.
    state.setSearch(QStringLiteral("MALOWANIE"));
    EXPECT_EQ(state.visibleEntries(), (QList<qsizetype>{0, 2}));
    state.setSearch(QStringLiteral("felg"));
    EXPECT_EQ(state.visibleEntries(), (QList<qsizetype>{2}));
    state.setSearch(QStringLiteral("lakier"));
    EXPECT_TRUE(state.visibleEntries().isEmpty());

    // With the filter on, the only row shown is entry 2. The new name still contains the searched
    // text, so it stays visible after put().
    state.setSearch(QStringLiteral("felg"));
    InvoiceLine renamed = state.entries().at(2);
    renamed.name = QStringLiteral("Malowanie felg aluminiowych");
    state.put(2, renamed);
    EXPECT_EQ(state.entries().at(2).name, renamed.name);
    // The first visible row maps to entry 2, so that one is removed. Taking the row number 0 as
    // the position would have deleted the first entry instead.
    state.remove(state.visibleEntries().first());
    EXPECT_EQ(state.entries().size(), 2);
    EXPECT_EQ(state.entries().last().name, QStringLiteral("Piaskowanie"));
    // Without a position put() appends, whereas with one it replaces.
    state.put(std::nullopt, renamed);
    EXPECT_EQ(state.entries().last().name, renamed.name) << "a new entry goes to the end";
    EXPECT_EQ(holder.heldSettings(), settings) << "nothing reaches the settings before a save";
}

} // namespace
} // namespace tinctoria
