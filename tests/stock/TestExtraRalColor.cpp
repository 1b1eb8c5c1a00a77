// The any-colour picker's rules: the suggestions for a typed text and what "Dodaj" accepts.

#include "support/TestSupport.h"

#include "stock/ExtraRalColor.h"

namespace tinctoria {
namespace {

// Runs typed colours and amounts through checkExtraRalColor as a table, then checks which palette
// keys ralKeysContaining suggests for part of a key. The check can answer with a colour, an error
// or neither, so both halves of the answer are compared for each row. The finish is passed in
// separately and comes back unchanged in an accepted colour.
TEST(TestExtraRalColor, DodajAcceptsAPaletteKeyWithAPositiveAmount)
{
    // Both optionals empty means that the amount was refused without a message; the error text is
    // kept for colours outside the palette.
    struct Row {
        const char* colour;
        const char* quantity;
        std::optional<ExtraRalColor> color;
        std::optional<QString> error;
    };
    const QString invalid = QStringLiteral("Wybierz prawidłowy kolor RAL");
    const QString mat = QStringLiteral("Mat");
    // The colour is judged before the amount: RAL 5000 with 0 reports the colour, while RAL 7016
    // with 0 reports nothing. A decimal comma is read as a point, so 2,5 gives 2.5, but RAL7016
    // without its blank is not a key.
    const Row rows[] = {
        {"7016", "25", ExtraRalColor{QStringLiteral("RAL 7016"), 25.0, mat}, std::nullopt},
        {"ral 9005 mat", "2,5", ExtraRalColor{QStringLiteral("RAL 9005"), 2.5, mat}, std::nullopt},
        {"RAL 7016", " 0.75 ", ExtraRalColor{QStringLiteral("RAL 7016"), 0.75, mat}, std::nullopt},
        {"RAL 5000", "25", std::nullopt, invalid},
        {"RAL7016", "25", std::nullopt, invalid},
        {"", "25", std::nullopt, invalid},
        {"RAL 5000", "0", std::nullopt, invalid},
        {"RAL 7016", "0", std::nullopt, std::nullopt},
        {"RAL 7016", "-3", std::nullopt, std::nullopt},
        {"RAL 7016", "dużo", std::nullopt, std::nullopt},
        {"RAL 7016", "inf", std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        const ExtraRalColorCheck check =
            checkExtraRalColor(QString::fromUtf8(row.colour), QString::fromUtf8(row.quantity), mat);
        EXPECT_EQ(check.color, row.color) << row.colour << " / " << row.quantity;
        EXPECT_EQ(check.error, row.error) << row.colour << " / " << row.quantity;
    }
}

TEST(TestExtraRalColor, SuggestionsContainTheTrimmedUpperCasedText)
{
    EXPECT_EQ(ralKeysContaining(QString()).size(), 212);
    // The text is trimmed and upper-cased to RAL, which all 212 keys contain, so it narrows
    // nothing.
    EXPECT_EQ(ralKeysContaining(QStringLiteral("  ral ")).size(), 212);
    // Six keys and not ten: the palette has gaps, such as 7014.
    EXPECT_EQ(ralKeysContaining(QStringLiteral("ral 701")),
              (QStringList{QStringLiteral("RAL 7010"), QStringLiteral("RAL 7011"), QStringLiteral("RAL 7012"),
                           QStringLiteral("RAL 7013"), QStringLiteral("RAL 7015"), QStringLiteral("RAL 7016")}));
    EXPECT_EQ(ralKeysContaining(QStringLiteral("9018")), QStringList{QStringLiteral("RAL 9018")});
    EXPECT_TRUE(ralKeysContaining(QStringLiteral("RAL 5000")).isEmpty());
    EXPECT_EQ(extraRalColorFinishes(),
              (QStringList{QStringLiteral("Mat"), QStringLiteral("Satyna"), QStringLiteral("Połysk"),
                           QStringLiteral("Drobna struktura"), QStringLiteral("Gruba struktura")}));
}

} // namespace
} // namespace tinctoria
