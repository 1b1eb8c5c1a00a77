// The layout settings' sections: each switch changes its own flag, the count text and the saved notice.

#include "support/TestSupport.h"

#include "orders/OrderFormSections.h"

#include <set>

namespace tinctoria::test {
namespace {

// The whole list is compared at once, so the titles, their order and their number are all fixed
// here. CountTextFollowsTheFlags picks sections by index, 0 and 11, and relies on the same length.
TEST(TestOrderFormSections, ListsTheTwelveSectionsInDialogOrder)
{
    QStringList titles;
    for (const OrderFormSection& section : orderFormSections())
        titles.append(section.title);
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("Liczba sztuk"), QStringLiteral("Powierzchnia i kalkulator"),
                           QStringLiteral("Farba nawierzchniowa i kolor"), QStringLiteral("Malowanie z podkładem"),
                           QStringLiteral("Wycena i VAT"), QStringLiteral("Termin wykonania"), QStringLiteral("Uwagi"),
                           QStringLiteral("Etykieta QR po przyjęciu"), QStringLiteral("Waga zlecenia"),
                           QStringLiteral("Piaskowanie"), QStringLiteral("Przygotowanie / szlifowanie ocynku"),
                           QStringLiteral("Lakier bezbarwny (klar)")}));
}

// A section's switch must turn off exactly the flag stored under its own key, and read back the same flag.
TEST(TestOrderFormSections, EachSectionSwitchesItsOwnStoredFlag)
{
    // A set drops duplicates, so its final size is 12 only if no two sections share a key.
    std::set<std::string> keys;
    for (const OrderFormSection& section : orderFormSections()) {
        const std::string key = section.key.toStdString();
        keys.insert(key);
        // The starting preferences have every section on, so turning one off must leave 11.
        // withSection returns a changed copy, which is why each pass begins again from fresh
        // defaults.
        const OrderFormPreferences off = withSection(OrderFormPreferences{}, section, false);
        EXPECT_FALSE(off.*section.flag) << key;
        EXPECT_EQ(enabledSectionCount(off), 11) << key;
        const Json stored = off.toJson();
        // The comparison expects false for the entry stored under this section's key and true for
        // the rest. A flag wired to a neighbour's key fails on that neighbour's entry, and the
        // message names it.
        for (auto it = stored.begin(); it != stored.end(); ++it)
            EXPECT_EQ(it.value().get<bool>(), it.key() != key) << key << " changed " << it.key();
        EXPECT_EQ(withSection(off, section, true), OrderFormPreferences{}) << key;
    }
    EXPECT_EQ(keys.size(), 12u);
}

TEST(TestOrderFormSections, CountTextFollowsTheFlags)
{
    const OrderFormPreferences all;
    EXPECT_EQ(enabledSectionsText(all), QStringLiteral("12 z 12 sekcji włączonych"));
    const OrderFormPreferences basic = withEverySection(all, false);
    EXPECT_EQ(enabledSectionsText(basic), QStringLiteral("0 z 12 sekcji włączonych"));
    // The inner call turns on the first section and the outer call the last, starting from none,
    // which gives 2 of 12. Both ends of the list are covered.
    const OrderFormPreferences two =
        withSection(withSection(basic, orderFormSections().at(0), true), orderFormSections().at(11), true);
    EXPECT_EQ(enabledSectionsText(two), QStringLiteral("2 z 12 sekcji włączonych"));
    EXPECT_EQ(withEverySection(two, true), all);
}

TEST(TestOrderFormSections, SavedNoticeSaysWhetherTheTeamHasItYet)
{
    // The argument is true while the settings are saved only on the device and still wait for a
    // connection, and false once they are saved for the workshop.
    EXPECT_EQ(orderFormSavedNotice(true), QStringLiteral("Wygląd zapisany na tym urządzeniu. Po połączeniu z "
                                                         "internetem ustawienia trafią do zespołu."));
    EXPECT_EQ(orderFormSavedNotice(false), QStringLiteral("Wygląd zleceń został zapisany dla lakierni."));
}

} // namespace
} // namespace tinctoria::test
