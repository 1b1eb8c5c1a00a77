// The check box whose long text wraps beside its box: it can be narrower than its text, takes the lines it needs in
// a layout, and a click on its text toggles it as a click on the box does.

#include "shell/ui/WrappingCheckBox.h"

#include "support/TestSupport.h"

#include <QTest>
#include <QVBoxLayout>

namespace tinctoria::test {
namespace {

const QString statement =
    QStringLiteral("Sprawdziłem otwarte szkice i zamówienia; chcę przygotować te pozycje przed wysłaniem.");

TEST(TestWrappingCheckBox, ANarrowColumnGetsMoreLinesInsteadOfAWiderWindow)
{
    QWidget host;
    auto* column = new QVBoxLayout(&host);
    auto* box = new WrappingCheckBox(statement, &host);
    column->addWidget(box);

    const int oneLine = box->heightForWidth(box->sizeHint().width());
    EXPECT_LT(box->minimumSizeHint().width(), box->sizeHint().width() / 3);
    EXPECT_GE(box->heightForWidth(160), 3 * box->fontMetrics().height());
    EXPECT_GT(box->heightForWidth(160), oneLine);

    host.resize(200, column->totalHeightForWidth(200));
    host.show();
    processPendingEvents();
    EXPECT_LE(box->width(), 200);
    EXPECT_GE(box->height(), box->heightForWidth(box->width()));
}

TEST(TestWrappingCheckBox, AClickOnTheTextToggles)
{
    QWidget host;
    auto* column = new QVBoxLayout(&host);
    auto* box = new WrappingCheckBox(statement, &host);
    column->addWidget(box);
    host.resize(200, column->totalHeightForWidth(200));
    host.show();
    processPendingEvents();
    const QPoint onTheLastLine(box->width() / 2, box->height() - 4);
    QTest::mouseClick(box, Qt::LeftButton, {}, onTheLastLine);
    EXPECT_TRUE(box->isChecked());
    QTest::mouseClick(box, Qt::LeftButton, {}, onTheLastLine);
    EXPECT_FALSE(box->isChecked());
}

} // namespace
} // namespace tinctoria::test
