#pragma once
// What the details dialog of a document shows, one item under another: the buyer, dates, deadline, lines, sums,
// related documents, the e-invoicing state, the history and the payments. The dialog only lays the items out.

#include "base/Json.h"
#include "invoices/model/Invoice.h"
#include "register/KsefStatusMap.h"

#include <QDate>
#include <QList>
#include <QString>

namespace tinctoria {

struct DocumentDetailsItem {
    enum class Kind { text, divider, heading, deadline, line, ksefButton };
    Kind kind = Kind::text;
    // The control's object name ("details-<name>").
    QString name;
    QString text;
    // A line's subtitle and trailing gross value.
    QString subtitle;
    QString trailing;

    bool operator==(const DocumentDetailsItem&) const = default;
};

// The kind label, a space and the number (empty for an unnumbered draft).
QString documentDetailsTitle(const Invoice& document);
// The history text of an event: "Wystawiono dokument", "Zapisano rozliczenie", "Zapisano szkic", "Przeniesiono
// dokument", "Usunięto szkic", any other event as it is.
QString historyEventText(const QString& event);
// A number of thousandths or hundredths as a decimal with a point and at least one digit after it, in its shortest
// form: 2500 / 1000 reads "2.5", 1000 / 1000 "1.0".
QString shortestDecimal(qint64 value, int divisor);
// "<quantity> <unit> × <price> netto|brutto • rabat <discount>% • VAT <rate>".
QString detailsLineSubtitle(const InvoiceLine& line, const QString& currency);
// The items of the e-invoicing section, the "Wysyłka, status i UPO" button last.
QList<DocumentDetailsItem> ksefSectionItems(const Invoice& document, const KsefStatusMap& statuses,
                                            bool statusesUnavailable);
// Every item of the dialog, in order.
QList<DocumentDetailsItem> documentDetailsItems(const Invoice& document, const QList<Json>& history,
                                                const KsefStatusMap& statuses, bool statusesUnavailable, QDate today);

} // namespace tinctoria
