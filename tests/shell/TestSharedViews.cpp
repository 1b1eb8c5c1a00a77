/*
 * Shows the shared widgets at fixed sizes and checks where their parts land, what they say and
 * when they are visible. Fonts and theme are applied once for the whole suite, because the
 * measured pixels depend on them. The page tests build their page through pageAt, which returns it
 * already laid out, and then compare places through inPage, in the page's own coordinates.
 */
#include "shell/ui/AppTheme.h"
#include "shell/ui/BrandLogo.h"
#include "shell/ui/EmptyStateView.h"
#include "shell/ui/PageLayout.h"
#include "shell/ui/SnackBar.h"
#include "shell/ui/SyncErrorBanner.h"

#include "support/RunTask.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace tinctoria::test {
namespace {

class TestSharedViews : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, and needs the application object to exist
    // already, since qApp is dereferenced.
    static void SetUpTestSuite()
    {
        registerApplicationFonts();
        applyAppTheme(*qApp);
    }

    // A page shown at the given width, laid out.
    static std::unique_ptr<PageLayout> pageAt(int width, bool withAction)
    {
        auto* body = new QLabel(QStringLiteral("Treść"));
        QPushButton* action = withAction ? new QPushButton(QStringLiteral("Dodaj")) : nullptr;
        auto page = std::make_unique<PageLayout>(QStringLiteral("Klienci"), QStringLiteral("Lista klientów lakierni"),
                                                 body, action);
        page->resize(width, 600);
        page->show();
        // Layout requests arrive as posted events, so geometry read before this call could still
        // be the old one.
        processPendingEvents();
        return page;
    }

    // A child may sit several levels deep, where its own geometry is relative to its direct
    // parent. Mapping to the page makes places comparable; the page must be an ancestor of the
    // child.
    static QRect inPage(const PageLayout& page, const QWidget* child)
    {
        return QRect(child->mapTo(&page, QPoint(0, 0)), child->size());
    }
};

TEST_F(TestSharedViews, PageSwitchesToItsWideLayoutAt760)
{
    struct Row {
        int width;
        bool wide;
        int margin;
        int titlePixels;
    };
    // The rows stand on both sides of the switch: 759 is the last narrow width, 760 the first wide
    // one.
    for (const Row row : {Row{759, false, 16, 26}, Row{760, true, 32, 32}}) {
        auto page = pageAt(row.width, true);
        EXPECT_EQ(page->isWide(), row.wide) << row.width;
        const auto* title = page->findChild<QLabel*>(QStringLiteral("page-title"));
        const auto* subtitle = page->findChild<QLabel*>(QStringLiteral("page-subtitle"));
        ASSERT_TRUE(title && subtitle);
        EXPECT_EQ(title->font().pixelSize(), row.titlePixels);
        EXPECT_EQ(inPage(*page, title).left(), row.margin);
        const QRect action = inPage(*page, page->action());
        const QRect under = inPage(*page, subtitle);
        if (row.wide) {
            // Beside means starting right of the subtitle while still overlapping or preceding it
            // in height.
            EXPECT_GT(action.left(), under.right()) << "beside the header";
            EXPECT_LT(action.top(), under.bottom());
        } else {
            EXPECT_GE(action.top(), under.bottom() + 16) << "under the header";
            EXPECT_EQ(action.left(), row.margin);
        }
    }
}

TEST_F(TestSharedViews, WideWindowCentresAColumnOf1440)
{
    auto page = pageAt(2000, false);
    EXPECT_EQ(page->contentWidth(), PageLayout::maxContentWidth);
    const QRect body = inPage(*page, page->body());
    // The column leaves 2000 - 1440 = 560 pixels, so it starts at 280, give or take one for
    // rounding.
    EXPECT_NEAR(body.left(), (2000 - 1440) / 2, 1);
}

TEST_F(TestSharedViews, PageWithoutActionReservesNoGap)
{
    auto page = pageAt(900, false);
    const auto* title = page->findChild<QLabel*>(QStringLiteral("page-title"));
    // A gap kept for a missing action would make the title narrower than the content.
    EXPECT_EQ(title->width(), page->contentWidth());
}

TEST_F(TestSharedViews, BannerShowsRetryOnlyWhenGivenAndWrapsLongMessages)
{
    SyncErrorBanner banner(QStringLiteral("Brak połączenia."));
    banner.resize(300, 100);
    banner.show();
    auto* retry = banner.findChild<QPushButton*>(QStringLiteral("sync-retry"));
    ASSERT_NE(retry, nullptr);
    // The banner itself is shown by now, so this tells that the button is hidden on its own
    // account.
    EXPECT_FALSE(retry->isVisible());
    int retried = 0;
    banner.setRetry([&] { ++retried; });
    EXPECT_TRUE(retry->isVisible());
    EXPECT_EQ(retry->text(), QStringLiteral("Ponów"));
    retry->click();
    EXPECT_EQ(retried, 1);

    const QString longText = QStringLiteral("Nie udało się zsynchronizować danych. Dane lokalne i kolejkę zmian "
                                            "zachowano. Spróbuj ponownie za chwilę.");
    banner.setMessage(longText);
    processPendingEvents();
    auto* message = banner.findChild<QLabel*>(QStringLiteral("sync-error-message"));
    EXPECT_TRUE(message->wordWrap());
    EXPECT_LE(message->width(), banner.width());
    // Above two line heights means that the text really wrapped, to a third line at least.
    EXPECT_GT(message->heightForWidth(message->width()), message->fontMetrics().height() * 2);
}

TEST_F(TestSharedViews, LogoIs144UnlessToldAndNamesTheProduct)
{
    BrandLogo logo;
    EXPECT_EQ(logo.size(), QSize(144, 144));
    EXPECT_TRUE(logo.accessibleName().startsWith(QStringLiteral("Tinctoria — ")));
    BrandLogo small(54);
    EXPECT_EQ(small.size(), QSize(54, 54));
}

TEST_F(TestSharedViews, SnackBarShowsTheLatestTextAndGoesAway)
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    // The second call follows at once, while the first text is still up, and has to replace it,
    // not add a second bar.
    showSnackBar(&window, QStringLiteral("Pierwszy"));
    showSnackBar(&window, QStringLiteral("Drugi"));
    const auto bars = window.findChildren<QLabel*>(QStringLiteral("snack-bar"));
    ASSERT_EQ(bars.size(), 1);
    EXPECT_TRUE(bars[0]->isVisible());
    EXPECT_EQ(bars[0]->text(), QStringLiteral("Drugi"));
    // Nothing here closes the bar, so it has to hide by itself; eight seconds is only the limit of
    // the wait.
    EXPECT_TRUE(waitUntil([&] { return !bars[0]->isVisible(); }, std::chrono::seconds(8)));
}

} // namespace
} // namespace tinctoria::test
