#include "support/TestSupport.h"

#include "tracking/ui/SaveOrderFilterDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace tinctoria {
namespace {

using test::runTask;

struct Controls {
    QLineEdit* name;
    QLabel* error;
    QLabel* counter;
    QPushButton* save;
    QPushButton* cancel;
};

Controls controlsOf(QDialog& dialog)
{
    return {dialog.findChild<QLineEdit*>(QStringLiteral("saveFilterName")),
            dialog.findChild<QLabel*>(QStringLiteral("saveFilterNameError")),
            dialog.findChild<QLabel*>(QStringLiteral("saveFilterNameCounter")),
            dialog.findChild<QPushButton*>(QStringLiteral("saveFilterConfirm")),
            dialog.findChild<QPushButton*>(QStringLiteral("saveFilterCancel"))};
}

TEST(TestSaveOrderFilterDialog, RefusesEmptyAndTakenNamesOnlyWhenSubmitted)
{
    SaveOrderFilterDialog dialog({QStringLiteral("Felgi do odbioru")});
    dialog.open();
    const Controls c = controlsOf(dialog);
    ASSERT_TRUE(c.name && c.error && c.counter && c.save && c.cancel);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Zapisz własny filtr"));
    EXPECT_EQ(c.name->placeholderText(), QStringLiteral("np. Felgi do odbioru"));
    EXPECT_EQ(c.name->maxLength(), 60);
    EXPECT_EQ(dialog.focusWidget(), c.name);
    EXPECT_FALSE(c.error->isVisibleTo(&dialog));

    c.save->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(c.error->isVisibleTo(&dialog));
    EXPECT_EQ(c.error->text(), QStringLiteral("Wpisz nazwę filtra."));

    QTest::keyClicks(c.name, QStringLiteral("FELGI do odbioru"));
    EXPECT_EQ(c.counter->text(), QStringLiteral("16/60"));
    EXPECT_EQ(c.error->text(), QStringLiteral("Wpisz nazwę filtra.")); // no check while typing
    c.save->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(c.error->text(), QStringLiteral("Ta nazwa już istnieje. Wybierz inną."));
    EXPECT_EQ(dialog.chosenName(), std::nullopt);
}

TEST(TestSaveOrderFilterDialog, EnterSavesTheTrimmedName)
{
    SaveOrderFilterDialog dialog({});
    dialog.open();
    const Controls c = controlsOf(dialog);
    QTest::keyClicks(c.name, QStringLiteral("  Pilne felgi  "));
    QTest::keyClick(c.name, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.chosenName(), QStringLiteral("Pilne felgi"));
}

TEST(TestSaveOrderFilterDialog, TheTaskGivesTheNameOrNothing)
{
    QWidget host;
    QCoro::Task<std::optional<QString>> named = showSaveFilterDialog(&host, {QStringLiteral("Inny")});
    SaveOrderFilterDialog* dialog = host.findChild<SaveOrderFilterDialog*>();
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(controlsOf(*dialog).name, QStringLiteral("Do odbioru"));
    controlsOf(*dialog).save->click();
    EXPECT_EQ(runTask(std::move(named)), QStringLiteral("Do odbioru"));

    QCoro::Task<std::optional<QString>> cancelled = showSaveFilterDialog(&host, {});
    SaveOrderFilterDialog* second = nullptr;
    for (SaveOrderFilterDialog* candidate : host.findChildren<SaveOrderFilterDialog*>()) {
        if (candidate->isVisible())
            second = candidate;
    }
    ASSERT_NE(second, nullptr);
    controlsOf(*second).cancel->click();
    EXPECT_EQ(runTask(std::move(cancelled)), std::nullopt);
}

} // namespace
} // namespace tinctoria
