#include "shell/ui/AppTheme.h"
#include "shell/ui/CardShadow.h"
#include "shell/ui/RaisedCard.h"

#include "support/RunTask.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QImage>
#include <QPointer>

#include <memory>

namespace tinctoria::test {
namespace {

class TestCardShadow : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        registerApplicationFonts();
        applyAppTheme(*qApp);
    }

    // A white page with one card, either raised by the application or with the drop-shadow effect raised cards
    // had before.
    static QImage pageWithCard(QSize card, bool withFormerEffect, qreal devicePixelRatio)
    {
        QWidget page;
        page.setAttribute(Qt::WA_StyledBackground);
        page.setStyleSheet(QStringLiteral("background: #FFFFFF;"));
        page.resize(card + QSize(80, 80));
        auto* frame = new QFrame(&page);
        frame->setGeometry(QRect(QPoint(40, 40), card));
        if (withFormerEffect) {
            frame->setProperty("card", true);
            frame->setAttribute(Qt::WA_StyledBackground, true);
            auto* shadow = new QGraphicsDropShadowEffect(frame);
            shadow->setBlurRadius(24);
            shadow->setOffset(0, 4);
            shadow->setColor(QColor(0x17, 0x1E, 0x26, 28));
            frame->setGraphicsEffect(shadow);
        } else {
            makeRaisedCard(*frame);
        }
        QImage image(page.size() * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(devicePixelRatio);
        image.fill(Qt::white);
        page.render(&image);
        return image;
    }

    struct Difference {
        int largest = 0;
        int overOneStep = 0; // pixels that differ by more than one step
    };
    static Difference differenceOf(const QImage& a, const QImage& b)
    {
        Difference difference;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y);
                const QRgb q = b.pixel(x, y);
                const int d = std::max(
                    {std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
                difference.largest = std::max(difference.largest, d);
                difference.overOneStep += d > 1 ? 1 : 0;
            }
        }
        return difference;
    }
};

TEST_F(TestCardShadow, LooksAsTheDropShadowEffectDrewIt)
{
    struct Row {
        QSize card;
        qreal ratio;
    };
    // Small cards (drawn whole), large ones of both parities (drawn in nine pieces), wide and short or narrow and tall
    // ones (stretched along their long side only), and a doubled screen.
    for (const Row row : {Row{{120, 80}, 1.0}, Row{{193, 260}, 1.0}, Row{{420, 300}, 1.0}, Row{{421, 301}, 1.0},
                          Row{{1200, 330}, 1.0}, Row{{1201, 150}, 1.0}, Row{{150, 601}, 1.0}, Row{{640, 251}, 2.0}}) {
        const QImage before = pageWithCard(row.card, true, row.ratio);
        const QImage after = pageWithCard(row.card, false, row.ratio);
        ASSERT_EQ(before.size(), after.size());
        // Rounding on the soft edge of the card's round corners, where the card lets part of the shadow through, may
        // differ by two steps at a few pixels; everywhere else by one step at most.
        const Difference difference = differenceOf(before, after);
        EXPECT_LE(difference.largest, 2) << row.card.width() << "x" << row.card.height() << " @" << row.ratio;
        EXPECT_LE(difference.overOneStep, 8) << row.card.width() << "x" << row.card.height() << " @" << row.ratio;
    }
}

TEST_F(TestCardShadow, FollowsItsCard)
{
    QWidget page;
    page.resize(800, 600);
    auto* below = new QFrame(&page);
    auto* card = new QFrame(&page);
    makeRaisedCard(*card);
    auto* shadow = page.findChild<CardShadow*>();
    ASSERT_NE(shadow, nullptr);
    page.show();
    processPendingEvents();

    card->setGeometry(50, 60, 300, 200);
    EXPECT_EQ(shadow->geometry(), QRect(50, 60, 300, 200).marginsAdded(CardShadow::reach));
    EXPECT_TRUE(shadow->isVisible());
    const auto stackedRightUnder = [&] {
        const QObjectList siblings = page.children();
        return siblings.indexOf(shadow) + 1 == siblings.indexOf(card);
    };
    EXPECT_TRUE(stackedRightUnder());

    // A card raised or lowered keeps its shadow right under it, so the cards around overlap both alike.
    below->raise();
    card->raise();
    EXPECT_TRUE(stackedRightUnder());
    card->lower();
    EXPECT_TRUE(stackedRightUnder());
    EXPECT_TRUE(shadow->testAttribute(Qt::WA_TransparentForMouseEvents));

    card->hide();
    EXPECT_FALSE(shadow->isVisible());
    card->show();
    EXPECT_TRUE(shadow->isVisible());

    QWidget other(&page);
    card->setParent(&other);
    EXPECT_EQ(shadow->parentWidget(), &other);
    EXPECT_TRUE(other.children().indexOf(shadow) + 1 == other.children().indexOf(card));

    QPointer<CardShadow> watched(shadow);
    delete card;
    EXPECT_TRUE(watched.isNull());
}

TEST_F(TestCardShadow, ACardWithoutAParentHasNoShadowUntilItGetsOne)
{
    auto card = std::make_unique<QFrame>();
    makeRaisedCard(*card);
    QWidget page;
    EXPECT_EQ(page.findChild<CardShadow*>(), nullptr);
    card->setParent(&page);
    EXPECT_NE(page.findChild<CardShadow*>(), nullptr);
    card->setParent(nullptr);
    EXPECT_EQ(page.findChild<CardShadow*>(), nullptr);
}

} // namespace
} // namespace tinctoria::test
