#pragma once

#include "base/Instant.h"
#include "base/Json.h"

#include <QString>

#include <memory>
#include <optional>

namespace tinctoria {

// Whether the text is a KSeF number: ten digits, a dash, eight digits, a dash, twelve and then two hexadecimal
// digits of either case ("5260250274-20250301-0A1B2C3D4E5F-9A").
bool isKsefNumber(const QString& text);

// One metadata row of a received invoice, kept exactly as the purchases endpoint returned it: every key is kept and
// written back. The values the lists and filters read are taken once, as texts ("" when a key is absent).
class PurchaseInvoiceMeta {
public:
    // Takes a copy of the object. A "ksefNumber" that is no KSeF number throws StateError "Nieprawidłowy numer
    // dokumentu KSeF."; a value that is no object throws FormatError.
    static PurchaseInvoiceMeta fromJson(Json object);

    const Json& toJson() const { return m_data->row; }
    const QString& ksefNumber() const noexcept { return m_data->ksefNumber; }
    const QString& invoiceNumber() const noexcept { return m_data->invoiceNumber; }
    const QString& issueDate() const noexcept { return m_data->issueDate; }
    const QString& seller() const noexcept { return m_data->seller; }
    const QString& sellerNip() const noexcept { return m_data->sellerNip; }
    const QString& currency() const noexcept { return m_data->currency; }
    const QString& grossAmount() const noexcept { return m_data->grossAmount; }
    // Any other key as text ("" when absent).
    QString text(std::string_view key) const;
    // The issue date as a local wall-clock time (see wallClockOf; a date alone is its midnight, a time with a zone is
    // taken to local time first); none when the text is empty or no date.
    std::optional<qint64> issueWallClock() const noexcept { return m_data->issueWallClock; }
    // A moment as the local calendar shows it, in microseconds from the start of the Julian day count: comparing
    // two of these compares local dates and times without any zone arithmetic.
    static qint64 wallClockOf(const Instant& moment);

    friend bool operator==(const PurchaseInvoiceMeta& a, const PurchaseInvoiceMeta& b)
    {
        return a.m_data == b.m_data || a.m_data->row == b.m_data->row;
    }

private:
    // Shared by every copy: lists of thousands of rows are copied on every redraw.
    struct Data {
        Json row;
        QString ksefNumber;
        QString invoiceNumber;
        QString issueDate;
        QString seller;
        QString sellerNip;
        QString currency;
        QString grossAmount;
        std::optional<qint64> issueWallClock;
    };

    PurchaseInvoiceMeta() = default;

    std::shared_ptr<const Data> m_data;
};

} // namespace tinctoria
