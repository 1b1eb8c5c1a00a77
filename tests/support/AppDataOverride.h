#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace tinctoria::test {

// Sets or clears APPDATA for one test and puts the old value back.
class AppDataOverride {
public:
    explicit AppDataOverride(std::optional<QByteArray> value)
        : m_saved(qEnvironmentVariableIsSet("APPDATA") ? std::optional(qgetenv("APPDATA")) : std::nullopt)
    {
        apply(value);
    }
    ~AppDataOverride() { apply(m_saved); }

private:
    static void apply(const std::optional<QByteArray>& value)
    {
        if (value)
            qputenv("APPDATA", *value);
        else
            qunsetenv("APPDATA");
    }
    std::optional<QByteArray> m_saved;
};

} // namespace tinctoria::test
