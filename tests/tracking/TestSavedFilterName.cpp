/*
 * Checks the message for a proposed filter name: one text for a blank name, another for a taken
 * one, and no value when the name may be used. The typed name is trimmed and compared without
 * regard to case.
 */
#include "support/TestSupport.h"

#include "tracking/SavedFilterName.h"

namespace tinctoria {
namespace {

TEST(TestSavedFilterName, RefusesEmptyAndTakenNames)
{
    const QStringList existing{QStringLiteral("Felgi do odbioru"), QStringLiteral(" Pilne ")};
    struct Row {
        const char* typed;
        std::optional<QString> error;
    };
    const QString empty = QStringLiteral("Wpisz nazwę filtra.");
    const QString taken = QStringLiteral("Ta nazwa już istnieje. Wybierz inną.");
    // "Felgi" passes although a saved name begins with it, because only a match of the whole name
    // counts as taken.
    const Row rows[] = {
        {"", empty},
        {"   ", empty},
        {"FELGI DO ODBIORU", taken},
        {"  felgi do odbioru  ", taken},
        {"Felgi", std::nullopt},
        {"Pilne", std::nullopt}, // the saved name " Pilne " is compared as it stands
        {"Łatwe", std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(savedFilterNameError(QString::fromUtf8(row.typed), existing), row.error) << row.typed;
}

} // namespace
} // namespace tinctoria
