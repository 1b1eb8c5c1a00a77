/*
 * Holds the table of order form sections that can be switched on or off, and the operations that
 * count and change them. Each row ties its texts and icon name to two member pointers, one reading
 * the flag in the preferences and one setting it in a Changes value. Counting and switching go
 * through these pointers, so they need no code of their own for a single section. Changes are
 * applied with copyWith, which leaves the preferences passed in as they were.
 */
#include "orders/OrderFormSections.h"

namespace tinctoria {

namespace {

using Prefs = OrderFormPreferences;
using Changes = OrderFormPreferences::Changes;

} // namespace

const QList<OrderFormSection>& orderFormSections()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid for
    // later callers. The two pointers of a row must name the same setting: with a mismatched pair,
    // switching one section would change another while the count still read the first.
    static const QList<OrderFormSection> sections{
        {QStringLiteral("quantity"), QStringLiteral("Liczba sztuk"),
         QStringLiteral("Po ukryciu nowe zlecenie przyjmowane jest jako 1 sztuka."), QStringLiteral("pieces"),
         &Prefs::quantity, &Changes::quantity},
        {QStringLiteral("area"), QStringLiteral("Powierzchnia i kalkulator"),
         QStringLiteral("Metry kwadratowe można uzupełnić później."), QStringLiteral("area"), &Prefs::area,
         &Changes::area},
        {QStringLiteral("topcoat"), QStringLiteral("Farba nawierzchniowa i kolor"),
         QStringLiteral("Wybór z magazynu, RAL i planowane zużycie."), QStringLiteral("palette"), &Prefs::topcoat,
         &Changes::topcoat},
        {QStringLiteral("primer"), QStringLiteral("Malowanie z podkładem"),
         QStringLiteral("Warstwa podkładowa i wybór farby."), QStringLiteral("layers"), &Prefs::primer,
         &Changes::primer},
        {QStringLiteral("pricing"), QStringLiteral("Wycena i VAT"),
         QStringLiteral("Stawki, sposób rozliczenia i podsumowanie. Ukrycie nie zmienia zasad VAT."),
         QStringLiteral("receipt"), &Prefs::pricing, &Changes::pricing},
        {QStringLiteral("deadline"), QStringLiteral("Termin wykonania"),
         QStringLiteral("Po ukryciu nowe zlecenie nie otrzyma automatycznego terminu."), QStringLiteral("calendar"),
         &Prefs::deadline, &Changes::deadline},
        {QStringLiteral("notes"), QStringLiteral("Uwagi"), QStringLiteral("Dodatkowe instrukcje dla zespołu."),
         QStringLiteral("notes"), &Prefs::notes, &Changes::notes},
        {QStringLiteral("qr_label"), QStringLiteral("Etykieta QR po przyjęciu"),
         QStringLiteral("Propozycja wydruku etykiety przy zapisie."), QStringLiteral("qr"), &Prefs::qrLabel,
         &Changes::qrLabel},
        {QStringLiteral("weight"), QStringLiteral("Waga zlecenia"), QStringLiteral("Pole wagi w kilogramach."),
         QStringLiteral("scale"), &Prefs::weight, &Changes::weight},
        {QStringLiteral("sandblasting"), QStringLiteral("Piaskowanie"),
         QStringLiteral("Usługa i stawka za m² lub godzinę."), QStringLiteral("blast"), &Prefs::sandblasting,
         &Changes::sandblasting},
        {QStringLiteral("surface_preparation"), QStringLiteral("Przygotowanie / szlifowanie ocynku"),
         QStringLiteral("Przygotowanie powierzchni i jego wycena."), QStringLiteral("sanding"),
         &Prefs::surfacePreparation, &Changes::surfacePreparation},
        {QStringLiteral("clearcoat"), QStringLiteral("Lakier bezbarwny (klar)"),
         QStringLiteral("Trzecia warstwa, wybór klaru i wycena."), QStringLiteral("drop"), &Prefs::clearcoat,
         &Changes::clearcoat},
    };
    return sections;
}

int enabledSectionCount(const OrderFormPreferences& preferences)
{
    int count = 0;
    for (const OrderFormSection& section : orderFormSections()) {
        // Reads whichever flag the row points at, so a new row is counted without a change here.
        if (preferences.*section.flag)
            ++count;
    }
    return count;
}

QString enabledSectionsText(const OrderFormPreferences& preferences)
{
    // The total comes from the table itself: with 12 rows and two of them off the text is "10 z 12
    // sekcji włączonych".
    return QStringLiteral("%1 z %2 sekcji włączonych")
        .arg(enabledSectionCount(preferences))
        .arg(orderFormSections().size());
}

OrderFormPreferences withSection(const OrderFormPreferences& preferences, const OrderFormSection& section, bool on)
{
    // Only the member this row points at is assigned, so copyWith receives a single change.
    Changes changes;
    changes.*section.change = on;
    return preferences.copyWith(changes);
}

OrderFormPreferences withEverySection(const OrderFormPreferences& preferences, bool on)
{
    Changes changes;
    // Gathers all rows into one Changes value and copies once at the end. A preference without a
    // row in the table is not switched by this.
    for (const OrderFormSection& section : orderFormSections())
        changes.*section.change = on;
    return preferences.copyWith(changes);
}

QString orderFormSavedNotice(bool changesWaiting)
{
    // While changes still wait to be sent, the text promises only that the layout is saved on this
    // device; otherwise it says the layout is saved for the whole workshop.
    return changesWaiting ? QStringLiteral("Wygląd zapisany na tym urządzeniu. Po połączeniu z internetem ustawienia "
                                           "trafią do zespołu.")
                          : QStringLiteral("Wygląd zleceń został zapisany dla lakierni.");
}

} // namespace tinctoria
