// What the details, the history and the quality issue dialog show and read, without a screen.

#include "support/LocalZone.h"
#include "support/TestSupport.h"

#include "base/Errors.h"
#include "orders/OrderDetailsText.h"
#include "orders/OrderHistory.h"
#include "orders/QualityIssueForm.h"

namespace tinctoria::test {
namespace {

// Sets only the four fields that the history texts and icons are tested with; the order id and the
// details keep their defaults.
OrderActivity event(std::optional<QString> type, std::optional<QString> actor, std::optional<QString> summary,
                    std::optional<QString> createdAt)
{
    OrderActivity activity;
    activity.eventType = std::move(type);
    activity.actorName = std::move(actor);
    activity.summary = std::move(summary);
    activity.createdAt = std::move(createdAt);
    return activity;
}

TEST(TestOrderTexts, HistoryRowsNameTheActorTheTimeAndTheEvent)
{
    // The expected times are Warsaw local time. 08:05 UTC in March becomes 09:05 (one hour ahead),
    // and 22:30 UTC on 1 July becomes 00:30 on 2 July (two hours ahead), so the date can change as
    // well.
    const LocalZone warsaw;
    // Wraps any text as a present optional, for actors and summaries as well as times. A missing
    // value is written as std::nullopt, which keeps missing apart from blank in the rows.
    const auto at = [](const char* text) { return std::optional<QString>(QString::fromUtf8(text)); };
    struct Row {
        OrderActivity activity;
        const char* title;
        const char* subtitle;
        OrderHistoryIcon icon;
    };
    // Each row takes a different way to a fallback. A missing or blank actor becomes "System
    // Tinctoria", and a missing or empty summary becomes "Zmieniono zlecenie". A time that is
    // missing, is plain text, or has the right pattern but names month 13 becomes "brak daty". An
    // event type without an icon of its own, or no type at all, gets the note icon.
    const Row rows[] = {
        {event(at("accepted"), at("Anna Nowak"), at("Przyjęto zlecenie"), at("2026-03-10T08:05:00.123456+00:00")),
         "Przyjęto zlecenie", "Anna Nowak • 10.03.2026, 09:05", OrderHistoryIcon::accepted},
        {event(at("status_changed"), std::nullopt, std::nullopt, at("2026-07-01T22:30:00Z")), "Zmieniono zlecenie",
         "System Tinctoria • 02.07.2026, 00:30", OrderHistoryIcon::statusChanged},
        {event(at("payment_changed"), at("  "), at(""), at("wczoraj")), "Zmieniono zlecenie",
         "System Tinctoria • brak daty", OrderHistoryIcon::paymentChanged},
        {event(at("photo_added"), at("Jan"), at("Dodano zdjęcie"), std::nullopt), "Dodano zdjęcie", "Jan • brak daty",
         OrderHistoryIcon::note},
        {event(std::nullopt, at("Jan"), at("Zmiana"), at("2026-13-40T00:00:00Z")), "Zmiana", "Jan • brak daty",
         OrderHistoryIcon::note},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(orderHistoryTitle(row.activity), QString::fromUtf8(row.title));
        EXPECT_EQ(orderHistorySubtitle(row.activity), QString::fromUtf8(row.subtitle));
        EXPECT_EQ(orderHistoryIcon(row.activity.eventType), row.icon) << row.title;
    }
}

TEST(TestOrderTexts, HistoryRowsAreReadLeniently)
{
    // A null actor_name has to read as no value rather than as an empty text or an error.
    const Json row = Json{{"order_id", "o1"},
                          {"event_type", "status_changed"},
                          {"actor_name", nullptr},
                          {"summary", "Pomalowane"},
                          {"details", Json{{"from", "accepted"}}},
                          {"created_at", "2026-03-10T08:05:00+00:00"}};
    const OrderActivity activity = OrderActivity::fromRow(row);
    EXPECT_EQ(activity.orderId, QStringLiteral("o1"));
    EXPECT_EQ(activity.actorName, std::nullopt);
    EXPECT_EQ(activity.summary, QStringLiteral("Pomalowane"));
    EXPECT_EQ(activity.details, (Json{{"from", "accepted"}}));
    // Missing keys are tolerated down to an empty object, which equals a default activity. A row
    // that is not an object at all is refused with FormatError.
    EXPECT_EQ(OrderActivity::fromRow(Json::object()), OrderActivity{});
    EXPECT_THROW(OrderActivity::fromRow(Json::array()), FormatError);
}

TEST(TestOrderTexts, QualityAmountsReadCommasAndCountTheUnreadableAsZero)
{
    struct Row {
        const char* text;
        double value;
    };
    // Comma and point both work and outer spaces are ignored. "nan" has its own row because number
    // parsers often accept it, and here it must count as zero. "-3" stays -3, so the reader does
    // not limit the range and a caller that needs a positive amount has to check for it.
    for (const Row row :
         {Row{"0,75", 0.75}, Row{"abc", 0.0}, Row{"", 0.0}, Row{"-3", -3.0}, Row{" 12.5 ", 12.5}, Row{"nan", 0.0}}) {
        EXPECT_DOUBLE_EQ(qualityIssueAmount(QString::fromUtf8(row.text)), row.value) << row.text;
    }
    // Joining key and label lets one comparison fix the keys, the labels and their order together.
    QStringList labels;
    for (const QualityIssueType& type : qualityIssueTypes())
        labels.append(type.key + QLatin1Char('=') + type.label);
    EXPECT_EQ(labels, (QStringList{"defect=Wada", "rework=Ponowne malowanie", "rejected=Odrzucone"}));
    // The default is the second type in the list, so it cannot be replaced by taking the first
    // entry.
    EXPECT_EQ(defaultQualityIssueType, QStringLiteral("rework"));
}

TEST(TestOrderTexts, DetailsNameTheCustomerServicesAndElements)
{
    Order order;
    Customer customer;
    customer.name = QStringLiteral("Jan Kowalski");
    EXPECT_EQ(orderDetailsCustomerLine(order, customer), QStringLiteral("Jan Kowalski"));
    EXPECT_EQ(orderDetailsCustomerLine(order, std::nullopt), QStringLiteral("Nieznany klient"));
    // The internal flag wins over the customer: the same customer is passed as before, yet the
    // name is no longer shown.
    order.isInternal = true;
    EXPECT_EQ(orderDetailsCustomerLine(order, customer), QStringLiteral("Produkcja własna • bez rozliczenia"));

    // The sums follow from 2 m² and 1.5 hours: preparation 2 × 10 = 20, sandblasting 1.5 × 120 =
    // 180 because it is billed by the hour, clear coat 2 × 15 = 30 and primer 2 × 12.5 = 25.
    Order priced;
    priced.areaM2 = 2.0;
    priced.requiresSurfacePreparation = true;
    priced.surfacePreparationPricePerM2 = 10.0;
    priced.requiresSandblasting = true;
    priced.sandblastingBillingMode = QStringLiteral("hour");
    priced.sandblastingHourlyRate = 120.0;
    priced.sandblastingHours = 1.5;
    priced.requiresClearcoat = true;
    priced.clearcoatPricePerM2 = 15.0;
    priced.requiresPrimer = true;
    priced.primerPricePerM2 = 12.5;
    const QStringList lines = orderServiceLines(priced, true);
    // Asserted rather than expected, because the checks below index the list and must not run on a
    // shorter one.
    ASSERT_EQ(lines.size(), 4);
    // Only the service name and the amount are fixed here; the text between them may change
    // without breaking the test. The clear coat line has no middle part, so it is compared whole.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Przygotowanie / szlifowanie • "))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" • 20.00 zł"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Piaskowanie • "))) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" • 180.00 zł"))) << lines[1].toStdString();
    EXPECT_EQ(lines[2], QStringLiteral("Lakier (klar) • 30.00 zł"));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("Podkład • "))) << lines[3].toStdString();
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral(" • 25.00 zł"))) << lines[3].toStdString();
    // With false the list is empty although four services are switched on.
    EXPECT_TRUE(orderServiceLines(priced, false).isEmpty());
    // A rim order shows no service lines even with true, while the services and their prices are
    // still set on the order.
    priced.isWheelRenovation = true;
    EXPECT_TRUE(orderServiceLines(priced, true).isEmpty());

    OrderItem item;
    item.name = QStringLiteral("Felga");
    item.quantity = 4;
    item.areaM2 = 1.5;
    item.ralColor = QStringLiteral("RAL 9006");
    EXPECT_EQ(orderElementSubtitle(item, false), QStringLiteral("4 szt. • 1.50 m² • RAL 9006"));
    // With true the area is left out although the item has one; pieces and colour stay.
    EXPECT_EQ(orderElementSubtitle(item, true), QStringLiteral("4 szt. • RAL 9006"));
}

} // namespace
} // namespace tinctoria::test
