/*
 * Draws module icons into images and compares them pixel by pixel with each other, so no reference
 * pictures are kept. Keys that share a picture must give equal images, and some pairs must differ,
 * which rules out that everything draws alike. The disabled look is measured against the enabled
 * one. The tile strip is tested as a live widget, so it needs a running QApplication with the
 * theme applied before the strip is built.
 */
#include "shell/ui/AppTheme.h"
#include "shell/ui/ModuleIcon.h"
#include "shell/ui/ModuleTileStrip.h"

#include "support/RunTask.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>

namespace tinctoria::test {
namespace {

TEST(TestModuleIcons, UnknownEmptyAndInvoiceDrawTheDocument)
{
    const QImage invoice = renderModuleIcon(QStringLiteral("invoice"), 32);
    EXPECT_EQ(renderModuleIcon(QString(), 32), invoice);
    EXPECT_EQ(renderModuleIcon(QStringLiteral("no-such-icon"), 32), invoice);
    EXPECT_NE(renderModuleIcon(QStringLiteral("home"), 32), invoice);
}

TEST(TestModuleIcons, KeysThatShareAPictureDrawTheSame)
{
    const std::pair<const char*, const char*> pairs[] = {
        {"settings", "equipment"}, {"check", "paid"}, {"error", "delete"}};
    for (const auto& [first, second] : pairs) {
        EXPECT_EQ(renderModuleIcon(QString::fromLatin1(first), 28), renderModuleIcon(QString::fromLatin1(second), 28))
            << first;
    }
    EXPECT_NE(renderModuleIcon(QStringLiteral("check"), 28), renderModuleIcon(QStringLiteral("error"), 28));
}

TEST(TestModuleIcons, EveryKeyDrawsSomethingOfItsOwnSize)
{
    for (const QString& key : moduleIconKeys()) {
        const QImage image = renderModuleIcon(key, 28);
        // The loops below read pixels up to 27 in both directions, so a wrong size has to end the
        // test first.
        ASSERT_EQ(image.size(), QSize(28, 28)) << key.toStdString();
        int opaque = 0;
        for (int y = 0; y < 28; ++y)
            for (int x = 0; x < 28; ++x)
                opaque += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        // The limit is 784 / 5 = 156 in whole numbers, so at least 157 pixels must be drawn. Soft
        // edge pixels count too, as every alpha above zero does.
        EXPECT_GT(opaque, 28 * 28 / 5) << key.toStdString();
    }
}

TEST(TestModuleIcons, DisabledDiffersOnlyInColourAndOpacity)
{
    for (const QString& key : {QStringLiteral("home"), QStringLiteral("pdf"), QStringLiteral("wallet")}) {
        const QImage enabled = renderModuleIcon(key, 32, true);
        const QImage disabled = renderModuleIcon(key, 32, false);
        ASSERT_EQ(disabled.size(), enabled.size());
        bool colourChanged = false;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                // fromRgba() keeps the alpha, which the plain QColor constructor for a QRgb would
                // ignore.
                const QColor on = QColor::fromRgba(enabled.pixel(x, y));
                const QColor off = QColor::fromRgba(disabled.pixel(x, y));
                // The same shape at half the opacity, in grey of the same brightness.
                EXPECT_NEAR(off.alpha(), on.alpha() * 0.5, 1.0) << key.toStdString() << " " << x << "," << y;
                // The alpha of an empty pixel has been checked by now, and its colour means
                // nothing.
                if (on.alpha() == 0)
                    continue;
                EXPECT_EQ(off.red(), off.green());
                EXPECT_EQ(off.green(), off.blue());
                // The weights add up to 1, so a grey keeps its value. Pure red (255, 0, 0) gives
                // about 54.2, and with the tolerance of 1 both 54 and 55 pass.
                const double luminance = 0.2126 * on.red() + 0.7152 * on.green() + 0.0722 * on.blue();
                EXPECT_NEAR(off.red(), luminance, 1.0);
                // Remembers whether the enabled icon had any coloured pixel; for an icon that was
                // grey from the start, the checks above would not show that disabling removes
                // colour.
                colourChanged = colourChanged || on.red() != on.green() || on.green() != on.blue();
            }
        }
        EXPECT_TRUE(colourChanged) << key.toStdString() << " has colour when enabled";
    }
}

TEST(TestModuleIcons, TileStripMarksTheCurrentModuleAndOpensOthers)
{
    // Under the theme, whose buttons have a minimum width of their own.
    applyAppTheme(*qApp);
    // Declared before the strip, whose callback holds a reference to it, and so destroyed after
    // it.
    QList<int> opened;
    ModuleTileStrip strip(
        {{2, QStringLiteral("Klienci")}, {9, QStringLiteral("Faktury")}, {1, QStringLiteral("Zlecenia")}}, 9,
        [&](int id) { opened.append(id); });
    // The strip names each button after its module id, which is how the tests find one.
    auto* invoices = strip.findChild<QAbstractButton*>(QStringLiteral("business-module-9"));
    auto* orders = strip.findChild<QAbstractButton*>(QStringLiteral("business-module-1"));
    ASSERT_TRUE(invoices && orders);
    EXPECT_TRUE(invoices->property("current").toBool());
    EXPECT_FALSE(orders->property("current").toBool());
    EXPECT_EQ(orders->text(), QStringLiteral("Zlecenia"));
    // On a strip narrower than its tiles each label still fits whole: the row scrolls rather than squeezing a tile.
    strip.resize(120, strip.height());
    strip.show();
    // The layout has to be carried out before the widths mean anything.
    processPendingEvents();
    EXPECT_GE(orders->width(), orders->sizeHint().width());
    orders->click();
    EXPECT_EQ(opened, QList<int>{1});

    // The current module, 9, has no tile here, so no tile may be marked in its place.
    ModuleTileStrip withoutCurrent({{2, QStringLiteral("Klienci")}}, 9, {});
    EXPECT_FALSE(
        withoutCurrent.findChild<QAbstractButton*>(QStringLiteral("business-module-2"))->property("current").toBool());
}

} // namespace
} // namespace tinctoria::test
