// The order list's own filter sheet and the dialog that names a saved filter.

#include "GalleryFixture.h"

#include "tracking/OrderListFilter.h"
#include "tracking/ui/OrderFilterSheet.h"
#include "tracking/ui/SaveOrderFilterDialog.h"

namespace tinctoria::test {
namespace {

// Adds nothing to the base fixture beyond the suite's name. Neither test loads a workshop, since
// both dialogs get their data through their constructors.
class GalleryOrderFilters : public GalleryFixture {};

TEST_F(GalleryOrderFilters, FilterSheet)
{
    // Names are keyed by customer id, and QMap keeps its keys sorted, so the entries are walked in
    // the order c-1, c-2, c-3 however they are listed.
    const QMap<QString, QString> customers{
        {QStringLiteral("c-1"), QStringLiteral("Stalbud Sp. z o.o.")},
        {QStringLiteral("c-2"), QStringLiteral("Jan Kowalczyk")},
        {QStringLiteral("c-3"), QStringLiteral("Ogrodzenia Łęczna")},
    };
    const QStringList acceptedBy{QStringLiteral("Anna Wiśniewska"), QStringLiteral("Paweł Żak")};
    render(QStringLiteral("order-filter-sheet"),
           [&] { return new OrderFilterSheet(OrderListFilter{}, customers, acceptedBy, true); });
}

TEST_F(GalleryOrderFilters, SaveFilterDialog)
{
    // The two names stand for filters that are already saved.
    render(QStringLiteral("order-filter-save"), [] {
        return new SaveOrderFilterDialog({QStringLiteral("Felgi na jutro"), QStringLiteral("Do zapłaty")});
    });
}

} // namespace
} // namespace tinctoria::test
