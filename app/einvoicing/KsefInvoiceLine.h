#pragma once

#include <QString>

namespace tinctoria {

// One FaWiersz line of a received invoice, as the XML writes it: every field is the trimmed text of its element,
// empty when the element is missing.
struct KsefInvoiceLine {
    QString number;         // NrWierszaFa
    QString name;           // P_7
    QString unit;           // P_8A
    QString quantity;       // P_8B
    QString unitNetPrice;   // P_9A
    QString unitGrossPrice; // P_9B
    QString netValue;       // P_11
    QString grossValue;     // P_11A
    QString vatRate;        // P_12
    // StanPrzed is exactly "1": the line shows the state before a correction.
    bool beforeCorrection = false;

    bool operator==(const KsefInvoiceLine&) const = default;
};

} // namespace tinctoria
