#pragma once

#include <QString>

#include <stdexcept>

namespace tinctoria::localbackend {

// A sales document that cannot go to KSeF as it stands; the detail is the Polish text the device shows as it is.
class KsefDocumentRefusal : public std::runtime_error {
public:
    explicit KsefDocumentRefusal(const QString& detail)
        : std::runtime_error(detail.toStdString())
        , m_detail(detail)
    {
    }
    const QString& detail() const noexcept { return m_detail; }

private:
    QString m_detail;
};

} // namespace tinctoria::localbackend
