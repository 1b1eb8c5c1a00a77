/*
 * Reads values out of one JSON block without letting a bad one stop the rest. Each reader looks
 * its key up through present(), checks the type, and on a mismatch records a problem and returns
 * the default.
 */
#include "store/SubStoreBlockReader.h"

namespace tinctoria {

// Absent and null look the same to the callers and leave no problem behind. The pointer leads into
// the caller's block, which must outlive this reader.
const Json* SubStoreBlockReader::present(const char* key) const
{
    const auto it = m_block.find(key);
    return it == m_block.end() || it->is_null() ? nullptr : &*it;
}

void SubStoreBlockReader::note(const QString& where, const QString& problem)
{
    m_problems.append(where + QStringLiteral(": ") + problem);
}

void SubStoreBlockReader::note(const QString& where, const std::exception& error)
{
    // An AppError carries its own text; other exceptions offer only what(), read here as UTF-8.
    const auto* appError = dynamic_cast<const AppError*>(&error);
    note(where, appError ? appError->text() : QString::fromUtf8(error.what()));
}

std::optional<QString> SubStoreBlockReader::optionalText(const char* key)
{
    const Json* value = present(key);
    if (!value)
        return std::nullopt;
    if (!value->is_string()) {
        note(QString::fromLatin1(key), QStringLiteral("oczekiwano tekstu"));
        return std::nullopt;
    }
    return json::qstr(value->get<std::string>());
}

Json SubStoreBlockReader::optionalObject(const char* key)
{
    const Json* value = present(key);
    if (!value)
        return nullptr;
    if (!value->is_object()) {
        note(QString::fromLatin1(key), QStringLiteral("oczekiwano obiektu"));
        return nullptr;
    }
    return *value;
}

bool SubStoreBlockReader::flag(const char* key)
{
    const Json* value = present(key);
    if (!value)
        return false;
    // There is no conversion: a 1 or a "true" in quotes is noted as a problem and read as false.
    if (!value->is_boolean()) {
        note(QString::fromLatin1(key), QStringLiteral("oczekiwano wartości logicznej"));
        return false;
    }
    return value->get<bool>();
}

void SubStoreBlockReader::eachElement(const char* key, const std::function<void(const Json&)>& add)
{
    const Json* value = present(key);
    if (!value)
        return;
    if (!value->is_array()) {
        note(QString::fromLatin1(key), QStringLiteral("oczekiwano listy"));
        return;
    }
    qsizetype index = 0;
    for (const Json& element : *value) {
        try {
            add(element);
        } catch (const std::exception& error) {
            note(QStringLiteral("%1[%2]").arg(QLatin1String(key)).arg(index), error);
        }
        // Failed elements count too, so the number in a problem is the element's place in the
        // list: if the second of three fails, it is named [1].
        ++index;
    }
}

} // namespace tinctoria
