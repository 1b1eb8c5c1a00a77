#include "shell/ui/root/MainShellPages.h"

#include "shell/ui/EmptyStateView.h"
#include "shell/ui/PageLayout.h"

#include <array>

namespace tinctoria {

namespace {

QWidget* pageInPreparation(const MenuPage& page, const MenuPageContext&)
{
    return new PageLayout(page.label, QString(), new EmptyStateView(QStringLiteral("inbox"), pageInPreparationText));
}

struct MenuPageEntry {
    int id;
    MenuPageFactory create;
};

// Page ids of the main menu and the screens that show them.
constexpr std::array<MenuPageEntry, 16> menuPageEntries{{
    {0, &pageInPreparation},  // Start
    {16, &pageInPreparation}, // Zadania zespołu / Moje zadania
    {2, &pageInPreparation},  // Klienci
    {1, &pageInPreparation},  // Zlecenia
    {11, &pageInPreparation}, // Produkcja własna
    {15, &pageInPreparation}, // Montaże
    {13, &pageInPreparation}, // Centrum produkcji
    {3, &pageInPreparation},  // Farby
    {14, &pageInPreparation}, // Asystent AI
    {10, &pageInPreparation}, // Dostawcy
    {4, &pageInPreparation},  // Aplikatory
    {12, &pageInPreparation}, // Błędy malowania
    {5, &pageInPreparation},  // Statystyki
    {9, &pageInPreparation},  // Faktury
    {7, &pageInPreparation},  // Pomoc
    {6, &pageInPreparation},  // Konto
}};

} // namespace

QWidget* createMenuPage(const MenuPage& page, const MenuPageContext& context)
{
    for (const MenuPageEntry& entry : menuPageEntries) {
        if (entry.id == page.id)
            return entry.create(page, context);
    }
    return pageInPreparation(page, context);
}

QList<int> placeholderMenuPages()
{
    QList<int> ids;
    for (const MenuPageEntry& entry : menuPageEntries) {
        if (entry.create == &pageInPreparation)
            ids.append(entry.id);
    }
    return ids;
}

} // namespace tinctoria
