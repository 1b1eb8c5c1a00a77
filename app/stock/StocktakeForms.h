#pragma once
// What the two stocktake dialogs hold while the user types, and how it becomes a line or the document's changes.

#include "base/Json.h"
#include "stock/StocktakeLine.h"

#include <QDate>
#include <QString>

#include <optional>

namespace tinctoria {

class StocktakeDocument;

struct StocktakeLineForm {
    QString name;
    QString counted;
    QString price;
    QString notes;
    QString owner;
    bool foreign = false;
    bool priceConfirmed = false;

    // Filled from the line being edited, or empty for a paint added during the count.
    static StocktakeLineForm fromLine(const std::optional<StocktakeLine>& line);
    // The edited line, or for none a new added one. Throws FormatError for an unreadable quantity or price and
    // StateError for a missing name or owner of a foreign paint; the message is the text to show.
    StocktakeLine toLine(const std::optional<StocktakeLine>& line) const;
};

struct StocktakeHeaderForm {
    QString companyName;
    QString taxId;
    QString address;
    QString preparedBy;
    QDate day;
    QString priceBasis;

    static StocktakeHeaderForm fromDocument(const StocktakeDocument& document);
    // The document's new fields: the texts trimmed, and the physical confirmation cleared.
    Json changes() const;
};

// The three price bases the header dialog offers, in its order.
QStringList stocktakePriceBases();

} // namespace tinctoria
