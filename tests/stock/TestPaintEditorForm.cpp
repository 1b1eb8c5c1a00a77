// The paint editor's fields and its "Zapisz": defaults of a new paint, how a card fills the fields, which inputs
// save, and that an edited card is written without its quantity, the changed "Stan kg" booked as a difference.

#include "support/TestSupport.h"

#include "stock/PaintEditorForm.h"

#include <functional>

namespace tinctoria {
namespace {

// Checks the way from a paint card to the text fields that edit it, and back to a card through
// readPaintEditor. Two starting points are used: a stored card, and the form of a new paint with
// just a name typed. The tests change fields and pass them on with the stored card, or with
// std::nullopt for a new paint, and an id. The outcome tells whether the input saves, is
// incomplete or is refused with a message. For a stored card the typed quantity comes back as a
// difference, beside the card and not in it.
Powder editorCard()
{
    Powder powder;
    powder.id = QStringLiteral("card-1");
    powder.name = QStringLiteral("Tiger");
    powder.ralColor = QStringLiteral("RAL 9005");
    powder.finish = QStringLiteral("Metalik z importu");
    powder.quantityKg = 25;
    powder.minimumKg = 2.5;
    powder.unitCost = 45.5;
    powder.isPrimer = true;
    powder.category = PaintCategory::wheels;
    powder.supplierId = QStringLiteral("tiger");
    powder.sampleImageBase64 = QStringLiteral("iVBOR");
    return powder;
}

// The spaces around the name let the saving test see that it is trimmed. The other fields keep
// their defaults, so the quantity is empty and the RAL is just its prefix, and this much already
// counts as complete.
PaintEditorFields editorNewFields()
{
    PaintEditorFields fields = PaintEditorFields::from(std::nullopt);
    fields.name = QStringLiteral("  Axalta  ");
    return fields;
}

TEST(TestPaintEditorForm, ANewPaintStartsWithTheDefaults)
{
    const PaintEditorFields fields = PaintEditorFields::from(std::nullopt);
    EXPECT_EQ(fields.ral, QStringLiteral("RAL "));
    EXPECT_EQ(fields.finish, QStringLiteral("Gładka matowa"));
    EXPECT_EQ(fields.minimum, QStringLiteral("5"));
    EXPECT_TRUE(fields.quantity.isEmpty());
    EXPECT_TRUE(fields.unitCost.isEmpty());
    EXPECT_TRUE(fields.name.isEmpty());
    EXPECT_FALSE(fields.isPrimer);
    EXPECT_EQ(fields.category, PaintCategory::powder);
    EXPECT_TRUE(fields.supplierId.isEmpty());
    EXPECT_TRUE(fields.sampleBase64.isEmpty());
    EXPECT_EQ(paintFinishes().size(), 5);
}

TEST(TestPaintEditorForm, AStoredCardFillsTheFields)
{
    const PaintEditorFields fields = PaintEditorFields::from(editorCard());
    // Weights keep at least one decimal, so 25 reads "25.0", while the price has two, so 45.5
    // reads "45.50".
    EXPECT_EQ(fields.quantity, QStringLiteral("25.0"));
    EXPECT_EQ(fields.minimum, QStringLiteral("2.5"));
    EXPECT_EQ(fields.unitCost, QStringLiteral("45.50"));
    EXPECT_EQ(fields.finish, QStringLiteral("Metalik z importu"));
    EXPECT_EQ(fields.supplierId, QStringLiteral("tiger"));
    EXPECT_EQ(fields.sampleBase64, QStringLiteral("iVBOR"));
    Powder free = editorCard();
    // A price of zero leaves the field empty instead of showing a zero amount.
    free.unitCost = 0;
    EXPECT_TRUE(PaintEditorFields::from(free).unitCost.isEmpty());
    // The text has no more digits than the number needs, and a huge value is written out in full
    // with ".0" instead of with an exponent.
    EXPECT_EQ(shortestPointDecimal(0.1), QStringLiteral("0.1"));
    EXPECT_EQ(shortestPointDecimal(1e21), QStringLiteral("1000000000000000000000.0"));
}

TEST(TestPaintEditorForm, WhatZapiszDoesWithTheFields)
{
    // Each row alters at most one field of an otherwise complete form, so the outcome can be
    // traced to that field.
    struct Case {
        const char* name;
        std::function<void(PaintEditorFields&)> change;
        PaintEditorSave::Outcome outcome;
    };
    using O = PaintEditorSave::Outcome;
    // A blank name or RAL and a negative weight are incomplete, while a quantity that is no finite
    // number is refused. The minimum is treated more mildly: "x" still saves, though "-0,5" does
    // not. The price does not block saving, even at "-3".
    const Case cases[] = {
        {"complete", [](PaintEditorFields&) {}, O::save},
        {"name of spaces", [](PaintEditorFields& f) { f.name = QStringLiteral("   "); }, O::incomplete},
        {"no RAL", [](PaintEditorFields& f) { f.ral = QStringLiteral(" "); }, O::incomplete},
        {"negative quantity", [](PaintEditorFields& f) { f.quantity = QStringLiteral("-1"); }, O::incomplete},
        {"negative minimum", [](PaintEditorFields& f) { f.minimum = QStringLiteral("-0,5"); }, O::incomplete},
        {"letters in quantity", [](PaintEditorFields& f) { f.quantity = QStringLiteral("dużo"); }, O::refused},
        {"infinite quantity", [](PaintEditorFields& f) { f.quantity = QStringLiteral("inf"); }, O::refused},
        {"letters in minimum", [](PaintEditorFields& f) { f.minimum = QStringLiteral("x"); }, O::save},
        {"negative price", [](PaintEditorFields& f) { f.unitCost = QStringLiteral("-3"); }, O::save},
    };
    for (const Case& c : cases) {
        // Built anew for each row, so that a change does not leak into the next one.
        PaintEditorFields fields = editorNewFields();
        c.change(fields);
        const PaintEditorSave result = readPaintEditor(fields, std::nullopt, QStringLiteral("new-id"));
        EXPECT_EQ(result.outcome, c.outcome) << c.name;
        if (result.outcome == O::refused) {
            EXPECT_EQ(result.refusal, QStringLiteral("Podaj prawidłową ilość.")) << c.name;
        }
    }
}

TEST(TestPaintEditorForm, ANewPaintSavesWhatWasTyped)
{
    PaintEditorFields fields = editorNewFields();
    fields.quantity = QStringLiteral("12,5");
    // An unreadable minimum does not stop the save; it is stored as 0.
    fields.minimum = QStringLiteral("x");
    fields.unitCost = QStringLiteral("39,90");
    fields.supplierId = QStringLiteral("tiger");
    const PaintEditorSave result = readPaintEditor(fields, std::nullopt, QStringLiteral("new-id"));
    ASSERT_EQ(result.outcome, PaintEditorSave::Outcome::save);
    EXPECT_EQ(result.powder.id, QStringLiteral("new-id"));
    EXPECT_EQ(result.powder.name, QStringLiteral("Axalta"));
    EXPECT_EQ(result.powder.ralColor, QStringLiteral("RAL")); // the untouched default, trimmed
    EXPECT_EQ(result.powder.quantityKg, 12.5);
    EXPECT_EQ(result.powder.minimumKg, 0.0);
    EXPECT_EQ(result.powder.unitCost, 39.9);
    EXPECT_EQ(result.powder.supplierId, QStringLiteral("tiger"));
    // A new paint carries its whole quantity in the card, so there is no difference left to book.
    EXPECT_EQ(result.stockChangeKg, 0.0);
    // An empty quantity saves as 0, and an empty supplier field becomes std::nullopt, not an empty
    // id.
    fields.quantity.clear();
    fields.supplierId.clear();
    const PaintEditorSave empty = readPaintEditor(fields, std::nullopt, QStringLiteral("new-id"));
    EXPECT_EQ(empty.powder.quantityKg, 0.0);
    EXPECT_EQ(empty.powder.supplierId, std::nullopt);
}

TEST(TestPaintEditorForm, AnEditedCardKeepsItsQuantityAndBooksTheDifference)
{
    const Powder card = editorCard();
    PaintEditorFields fields = PaintEditorFields::from(card);
    // The quantity text is still the "25.0" that the card filled in, so it must read back as no
    // change at all.
    fields.minimum = QStringLiteral("4");
    // The id passed in is meant for new paints; an edited card has to keep its own, or the save
    // would point at another card.
    const PaintEditorSave untouched = readPaintEditor(fields, card, QStringLiteral("unused"));
    ASSERT_EQ(untouched.outcome, PaintEditorSave::Outcome::save);
    EXPECT_EQ(untouched.powder.id, card.id);
    EXPECT_EQ(untouched.powder.minimumKg, 4.0);
    EXPECT_EQ(untouched.powder.quantityKg, 25.0);
    EXPECT_EQ(untouched.stockChangeKg, 0.0);

    // The change is the typed value minus the card's 25 kg: "27,5" gives 2.5 as a correction, "20"
    // gives -5 as a loss, and "25" gives 0 with an empty kind.
    const struct {
        const char* typed;
        double change;
        const char* kind;
    } cases[] = {{"27,5", 2.5, "correction"}, {"20", -5.0, "loss"}, {"0", -25.0, "loss"}, {"25", 0.0, ""}};
    for (const auto& c : cases) {
        fields.quantity = QString::fromUtf8(c.typed);
        const PaintEditorSave result = readPaintEditor(fields, card, QStringLiteral("unused"));
        ASSERT_EQ(result.outcome, PaintEditorSave::Outcome::save) << c.typed;
        // The card keeps its 25 kg whatever was typed. Writing the new quantity here as well as
        // booking the difference would count the change twice.
        EXPECT_EQ(result.powder.quantityKg, 25.0) << c.typed;
        EXPECT_DOUBLE_EQ(result.stockChangeKg, c.change) << c.typed;
        EXPECT_EQ(result.stockChangeKind, QString::fromUtf8(c.kind)) << c.typed;
    }
}

} // namespace
} // namespace tinctoria
