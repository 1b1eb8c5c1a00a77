#pragma once
// Sample firms of the suppliers directory and applicators of the register, in the data file's form, for the screen
// tests and the gallery.

#include "base/Json.h"

namespace tinctoria::test {

// Five firms in the store's order (preferred first, then by name): one preferred with every contact, one without
// any contact, one without a stored category.
inline Json sampleWorkshopSuppliersJson()
{
    return Json::array({
        {{"id", "s-1"},
         {"name", "Haki-Pol Zawieszki"},
         {"category", "Zawieszki lakiernicze"},
         {"contactPerson", "Grażyna Wiśniewska"},
         {"phone", "+48 600 100 200"},
         {"email", "biuro@hakipol.pl"},
         {"website", "hakipol.pl"},
         {"taxId", "5260250995"},
         {"address", "ul. Fabryczna 7, 90-001 Łódź"},
         {"notes", "Zawieszki ze stali nierdzewnej, haki S i druty"},
         {"preferred", true}},
        {{"id", "s-2"},
         {"name", "Abra-Tech"},
         {"category", "Ścierniwo i przygotowanie"},
         {"contactPerson", ""},
         {"phone", "22 100 20 30"},
         {"email", ""},
         {"website", ""},
         {"notes", "Śrut, korund, papiery ścierne"},
         {"preferred", false}},
        {{"id", "s-3"}, {"name", "Bez Kontaktu sp. z o.o."}, {"category", "Opakowania"}, {"preferred", false}},
        {{"id", "s-4"},
         {"name", "Maskol"},
         {"category", "Taśmy i maskowanie"},
         {"email", "zamowienia@maskol.pl"},
         {"website", "https://maskol.pl/sklep"},
         {"notes", "Taśmy wysokotemperaturowe, zaślepki silikonowe"},
         {"preferred", false}},
        {{"id", "s-5"}, {"name", "Stary Wpis"}, {"phone", "501 502 503"}, {"preferred", false}},
    });
}

// Applicators in name order: two presets (one with a service contact) and one typed by hand.
inline Json sampleApplicatorsJson()
{
    return Json::array({
        {{"id", "a-1"},
         {"name", "Gema"},
         {"model", "OptiFlex Pro B"},
         {"notes", "Mobilny system do szybkiej zmiany kolorów z kartonu."},
         {"serviceContactName", "Serwis Gema – Piotr"},
         {"serviceContactPhone", "+48 601 202 303"}},
        {{"id", "a-2"},
         {"name", "Pistolet warsztatowy"},
         {"model", "PW-2000"},
         {"notes", "Kabina nr 2"},
         {"serviceContactName", ""},
         {"serviceContactPhone", ""}},
        {{"id", "a-3"},
         {"name", "Wagner"},
         {"model", "Sprint XE"},
         {"notes", "Menu funkcji, części eksploatacyjne i pełna instrukcja PL."},
         {"serviceContactName", ""},
         {"serviceContactPhone", ""}},
    });
}

} // namespace tinctoria::test
