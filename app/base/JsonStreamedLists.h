#pragma once
// Reading a large JSON map whose bulk lies in a few top-level lists without building the whole tree first: the
// elements of the chosen lists are handed over one at a time as they are read, each as a small tree of its own that
// goes as soon as it has been used.

#include "base/Json.h"

#include <QByteArray>

#include <functional>
#include <optional>
#include <string_view>

namespace tinctoria::json {

struct StreamedLists {
    // Whether the list under this top-level key is handed over element by element. A value of any other kind under
    // such a key stays in the map like any other value.
    std::function<bool(std::string_view key)> streamed;
    // One element of a streamed list and its position, in document order.
    std::function<void(std::string_view key, qsizetype index, Json element)> element;
    // Optional: a streamed list begins (an empty one hands over no element).
    std::function<void(std::string_view key)> started;
    // A streamed key met again: the later value replaces the earlier one, as in json::parse, so whatever was handed
    // over for the key so far no longer counts.
    std::function<void(std::string_view key)> restarted;
};

// The top-level map without the lists handed over (a streamed key whose value was no list keeps it), or none when the
// text is not a JSON map, is not valid JSON or nests deeper than maxDepth: the same texts json::parse refuses. Elements
// may have been handed over before a later syntax error is found, so the caller keeps them aside until the whole text
// has been read. Everything the tree would hold is the same as json::parse builds, a key given twice in a map
// included (the later value in the earlier key's place).
std::optional<Json> parseWithStreamedLists(const QByteArray& utf8Text, const StreamedLists& lists);

// A JSON list read the same way: each element handed over as it is read. False when the text is no JSON list, is
// not valid JSON or nests deeper than maxDepth (elements may have been handed over before that was found).
bool parseStreamedList(const QByteArray& utf8Text, const std::function<void(qsizetype index, Json element)>& element);

} // namespace tinctoria::json
