#include "base/JsonText.h"

namespace tinctoria::json {

JsonText::JsonText(std::string& out)
    : m_out(out)
    , m_encoder(nlohmann::detail::output_adapter<char>(out), ' ', Json::error_handler_t::replace)
{
}

void JsonText::beforeValue()
{
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_empty.empty())
        return;
    if (!m_empty.back())
        m_out += ',';
    m_empty.back() = false;
}

void JsonText::openMap()
{
    beforeValue();
    m_out += '{';
    m_empty.push_back(true);
}

void JsonText::closeMap()
{
    Q_ASSERT(!m_empty.empty() && !m_afterKey);
    m_empty.pop_back();
    m_out += '}';
}

void JsonText::openList()
{
    beforeValue();
    m_out += '[';
    m_empty.push_back(true);
}

void JsonText::closeList()
{
    Q_ASSERT(!m_empty.empty() && !m_afterKey);
    m_empty.pop_back();
    m_out += ']';
}

void JsonText::key(std::string_view name)
{
    Q_ASSERT(!m_empty.empty() && !m_afterKey);
    if (!m_empty.back())
        m_out += ',';
    m_empty.back() = false;
    m_encoder.dump(Json(name), false, false, 0);
    m_out += ':';
    m_afterKey = true;
}

void JsonText::value(const Json& value)
{
    beforeValue();
    m_encoder.dump(value, false, false, 0);
}

} // namespace tinctoria::json
