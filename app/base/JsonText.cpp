/*
 * Appends compact JSON to the caller's string as maps, lists, keys and values are announced. A
 * stack with one flag per open container decides where commas go, and a second flag marks that a
 * key awaits its value. Whole values are walked here, so that plain texts can be copied in one
 * piece, while the rest goes to nlohmann's encoder, which writes to the same string. Callers must
 * pair each open with its close and follow each key with one value; only debug assertions check
 * part of this.
 */
#include "base/JsonText.h"

#include <QByteArrayView>

namespace tinctoria::json {

namespace {

// Whether the encoder would write the text between its quotes byte for byte: no control character, quote or
// backslash to escape and no invalid UTF-8 to replace. Most texts of a workshop's records are such, and appending
// them whole spares the encoder's byte-by-byte pass.
bool writtenAsItIs(std::string_view text)
{
    bool ascii = true;
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == '"' || byte == '\\')
            return false;
        ascii = ascii && byte < 0x80;
    }
    return ascii || QByteArrayView(text.data(), qsizetype(text.size())).isValidUtf8();
}

} // namespace

JsonText::JsonText(std::string& out)
    : m_out(out)
    , m_encoder(nlohmann::detail::output_adapter<char>(out), ' ', Json::error_handler_t::replace)
{
}

void JsonText::beforeValue()
{
    // The comma was written before the key, so none may follow the colon.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    // The document itself stands in no container and takes no comma.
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
    // Pushed after beforeValue(), which must see the parent's flag and not the new map's.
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

// Writes its own comma, then sets m_afterKey to hold back the value's. For {"a":1,"b":2} the comma
// comes from key("b"), as the flag is already false by then.
void JsonText::key(std::string_view name)
{
    Q_ASSERT(!m_empty.empty() && !m_afterKey);
    if (!m_empty.back())
        m_out += ',';
    m_empty.back() = false;
    writeText(name);
    m_out += ':';
    m_afterKey = true;
}

void JsonText::value(const Json& value)
{
    beforeValue();
    write(value);
}

// Recurses once per level and tracks commas locally; m_empty knows only the containers opened by
// the caller.
void JsonText::write(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::object: {
        m_out += '{';
        bool first = true;
        for (const auto& [name, element] : value.get_ref<const Json::object_t&>()) {
            if (!first)
                m_out += ',';
            first = false;
            writeText(name);
            m_out += ':';
            write(element);
        }
        m_out += '}';
        return;
    }
    case Json::value_t::array: {
        m_out += '[';
        bool first = true;
        for (const Json& element : value.get_ref<const Json::array_t&>()) {
            if (!first)
                m_out += ',';
            first = false;
            write(element);
        }
        m_out += ']';
        return;
    }
    case Json::value_t::string:
        writeText(value.get_ref<const std::string&>());
        return;
    case Json::value_t::null:
    case Json::value_t::boolean:
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
    case Json::value_t::binary:
    case Json::value_t::discarded:
        m_encoder.dump(value, false, false, 0);
        return;
    }
}

void JsonText::writeText(std::string_view text)
{
    if (!writtenAsItIs(text)) {
        // The encoder adds the quotes itself, so this path returns before the ones below.
        m_encoder.dump(Json(text), false, false, 0);
        return;
    }
    m_out += '"';
    m_out.append(text);
    m_out += '"';
}

} // namespace tinctoria::json
