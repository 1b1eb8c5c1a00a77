// The order card's drawn texts: what they measure is what they draw, and the card draws each line in its colour.

#include "support/OrdersFixture.h"
#include "support/RunTask.h"

#include "base/Clock.h"
#include "orders/ui/card/OrderCard.h"
#include "orders/ui/card/OrderCardActions.h"
#include "shell/BrandColors.h"
#include "shell/ui/OrderCardLines.h"

#include <QImage>
#include <QPainter>

#include <memory>

namespace tinctoria::test {
namespace {

// The rows of `image` holding anything but the background: first and last, or {-1, -1}.
std::pair<int, int> inkedRows(const QImage& image)
{
    // The top-left pixel counts as the background, so the result holds only for drawings that
    // leave that corner empty. An image of one single colour gives {-1, -1}.
    const QRgb background = image.pixel(0, 0);
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != background) {
                // `first` is set once, by the topmost inked row, while `last` moves down with each
                // inked row. One differing pixel settles a row, hence the break.
                first = first < 0 ? y : first;
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

// The caller owns the returned widget, which has no parent; both tests put it straight into a
// unique_ptr.
OrderCardLines* sampleLines()
{
    auto* lines = new OrderCardLines;
    lines->addLine(
        {QStringLiteral("order-title"), QStringLiteral("ZL/2026/0042 • Brama przesuwna dwuskrzydłowa"), {}, true}, 16);
    lines->addBadges({QStringLiteral("Klient jednorazowy"), QStringLiteral("Powierzchnia do uzupełnienia")},
                     QStringLiteral("order-badges"));
    lines->beginBox(QColor(), colors::outline);
    // The embedded newline makes this entry two lines tall even at a width where nothing has to
    // wrap.
    lines->addLine({QStringLiteral("order-service"), QStringLiteral("✓ Malowanie proszkowe\n    RAL 7016 mat")});
    lines->endBox();
    lines->addLine({QStringLiteral("order-deadline"), QStringLiteral("OPÓŹNIONE • Po terminie o 1 dni • 01.03.2026"),
                    colors::error, true});
    return lines;
}

TEST(TestOrderCardLines, DrawsAllItMeasuresAndNothingBeyondAtAnyWidth)
{
    std::unique_ptr<OrderCardLines> lines(sampleLines());
    // Polishing settles the widget's style and font first. The widget is never shown here, so
    // otherwise the font read for `oneLine` could differ from the one used to draw.
    lines->ensurePolished();
    const int oneLine = QFontMetrics(lines->font()).height();
    int previous = 0;
    // The order matters: widths go from wide to narrow, so each height can be compared with the
    // one before it.
    for (const int width : {2000, 600, 240, 120, 60}) {
        const int height = lines->heightForWidth(width);
        EXPECT_GE(height, previous) << "narrower never needs less room, at " << width;
        previous = height;
        // The 40 spare pixels below the measured height let text that runs over show up in the
        // image. At the exact height the widget's edge would cut it off and the check below would
        // pass.
        lines->resize(width, height + 40);
        QImage image(lines->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        lines->render(&image);
        const auto [first, last] = inkedRows(image);
        ASSERT_GE(first, 0) << "nothing drawn at " << width;
        EXPECT_LE(last, height) << "drawn below the measured height at " << width;
        // The last inked row must lie within one text line of the measured height. With a line of
        // 16 and a height of 100, `last` has to be between 85 and 100.
        EXPECT_GT(last, height - oneLine) << "the measured height has room nothing uses at " << width;
    }
    EXPECT_GT(lines->heightForWidth(60), 2 * lines->heightForWidth(2000)) << "narrow widths wrap";
}

TEST(TestOrderCardLines, ReadersGetEveryTextAndEachBadgeInDrawingOrder)
{
    std::unique_ptr<OrderCardLines> lines(sampleLines());
    QStringList keys;
    QStringList texts;
    for (const OrderCardLine& line : lines->lines()) {
        keys.append(line.key);
        texts.append(line.text);
    }
    // A single addBadges call with two texts yields two entries sharing one key, so the key alone
    // doesn't identify a badge. Index 2 below is the second badge.
    EXPECT_EQ(keys, (QStringList{QStringLiteral("order-title"), QStringLiteral("order-badges"),
                                 QStringLiteral("order-badges"), QStringLiteral("order-service"),
                                 QStringLiteral("order-deadline")}));
    EXPECT_EQ(texts.at(2), QStringLiteral("Powierzchnia do uzupełnienia"));
    lines->ensurePolished();
    EXPECT_EQ(lines->accessibleName(), texts.join(QLatin1Char('\n')));
}

class TestOrderCardDrawnLines : public OrdersFixture {};

TEST_F(TestOrderCardDrawnLines, DeadlineAndServiceLinesKeepTheirColourAndWeight)
{
    struct Row {
        const char* name;
        int dueInDays;
        OrderStatus status;
        bool overdue;
    };
    // The first two rows share the same past date and differ only in status: a collected order is
    // not overdue however late it is.
    const Row rows[] = {
        {"yesterday, accepted", -1, OrderStatus::accepted, true},
        {"yesterday, collected", -1, OrderStatus::collected, false},
        {"in five days", 5, OrderStatus::accepted, false},
    };
    for (const Row& row : rows) {
        Order order = gateOrder();
        order.status = row.status;
        order.dueAt = Clock::nowUtc().addSecs(qint64(row.dueInDays) * 86400);
        order.requiresSandblasting = true;
        order.revenueGross = 500;
        loadWithOrders({order});
        // Declared before the card, which is given its address, so that it is destroyed after the
        // card.
        OrderCardActions actions;
        OrderCard card(*m_store, order, OrderCardOptions{}, &actions, ContactServices{});
        card.resize(1000, 600);
        card.show();
        processPendingEvents();

        std::optional<OrderCardLine> deadline;
        std::optional<OrderCardLine> sandblasting;
        for (const OrderCardLine& line : card.lines()) {
            if (line.key == QLatin1String("order-deadline"))
                deadline = line;
            // The prefix is needed besides the key, because the key names a service line in
            // general and not this particular service.
            if (line.key == QLatin1String("order-service-line") && line.text.startsWith(QStringLiteral("Piaskowanie")))
                sandblasting = line;
        }
        // Ends the test when the card has no deadline line, before the empty optional would be
        // dereferenced.
        ASSERT_TRUE(deadline) << row.name;
        EXPECT_EQ(deadline->text.startsWith(QStringLiteral("OPÓŹNIONE • ")), row.overdue) << row.name;
        EXPECT_EQ(deadline->colour, row.overdue ? colors::error : colors::notice) << row.name;
        EXPECT_EQ(deadline->bold, row.overdue) << row.name;
        ASSERT_TRUE(sandblasting) << row.name;
        EXPECT_EQ(sandblasting->colour, colors::violet) << row.name;
        EXPECT_EQ(card.lineText(QStringLiteral("order-price")), QStringLiteral("Cena netto: 500.00 zł")) << row.name;
    }
}

} // namespace
} // namespace tinctoria::test
