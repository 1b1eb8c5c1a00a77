// The stocktake's print from its PDF page: a printer that refuses the job is told in Polish, a cancel says nothing.

#include "support/FakePrinting.h"
#include "support/WidgetDriving.h"

#include "stock/ui/StocktakePdfPage.h"

#include <gtest/gtest.h>

namespace tinctoria::test {
namespace {

TEST(TestStocktakePdfPage, RefusedPrintIsToldInPolishAndACancelSaysNothing)
{
    QWidget window;
    window.resize(1000, 700);
    window.show();
    FakePrinting printing;
    StocktakeServices services;
    services.printing = &printing;
    auto* page = new StocktakePdfPage(QByteArrayLiteral("%PDF-1.4"), QStringLiteral("Tinctoria-Remanent.pdf"), services,
                                      &window);
    page->show();
    processPendingEvents();

    press(page, "stocktake-pdf-print");
    ASSERT_EQ(printing.jobs.size(), 1);
    EXPECT_EQ(snackText(*page), QString());

    printing.refuses = true;
    press(page, "stocktake-pdf-print");
    ASSERT_TRUE(waitUntil([&] { return !snackText(*page).isEmpty(); }));
    EXPECT_EQ(snackText(*page),
              QStringLiteral("Nie udało się wydrukować remanentu. Sprawdź drukarkę albo zapisz PDF."));
    EXPECT_EQ(printing.jobs.size(), 2);
}

} // namespace
} // namespace tinctoria::test
