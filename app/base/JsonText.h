#pragma once
// JSON text written piece by piece, for documents too large to build as one tree first: lists of many records are
// written one record at a time, each encoded and dropped before the next. The text is exactly what json::dump
// gives for the same document (compact, UTF-8 kept as it is, invalid UTF-8 replaced).

#include "base/Json.h"

#include <string>
#include <string_view>
#include <vector>

namespace tinctoria::json {

class JsonText {
public:
    // Appends to `out`, which must outlive the writer.
    explicit JsonText(std::string& out);

    void openMap();
    void closeMap();
    void openList();
    void closeList();
    // The next key of the open map; its value follows.
    void key(std::string_view name);
    // A whole value: after a key, as a list element or as the document.
    void value(const Json& value);

private:
    void beforeValue();
    void write(const Json& value);
    // A text in quotes, escaped as the encoder escapes it.
    void writeText(std::string_view text);

    std::string& m_out;
    // nlohmann's own encoder, kept for the whole document, spells numbers and the texts that need escaping or
    // replacing: json::dump uses the same one, so every value is spelled the same way, and making one per value would
    // cost a buffer and a locale lookup each time.
    nlohmann::detail::serializer<Json> m_encoder;
    // One entry per open map or list: whether nothing has been written in it yet.
    std::vector<bool> m_empty;
    bool m_afterKey = false;
};

} // namespace tinctoria::json
