#pragma once

#include "base/Json.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>

namespace tinctoria {

// Reads a sub-store's block of the data file one value and one list element at a time, as the data file's own
// keys are read: a value that cannot be read takes its default, an element that cannot be read is left out, and
// each is named in problems() ("records[2]: ..."). So one damaged queued write does not cost the others.
class SubStoreBlockReader {
public:
    explicit SubStoreBlockReader(const Json& block)
        : m_block(block)
    {
    }

    // None when absent, null or not a text.
    std::optional<QString> optionalText(const char* key);
    // Null when absent, null or not an object.
    Json optionalObject(const char* key);
    // False when absent, null or not a boolean.
    bool flag(const char* key);
    // Calls `add` for each element of the list under the key; a throw from `add` leaves that element out.
    void eachElement(const char* key, const std::function<void(const Json&)>& add);

    const QStringList& problems() const noexcept { return m_problems; }

private:
    const Json* present(const char* key) const;
    void note(const QString& where, const QString& problem);
    void note(const QString& where, const std::exception& error);

    const Json& m_block;
    QStringList m_problems;
};

} // namespace tinctoria
