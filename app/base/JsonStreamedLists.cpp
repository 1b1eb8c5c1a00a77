#include "base/JsonStreamedLists.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace tinctoria::json {

namespace {

using Entries = Json::object_t;

// A map read with a key given twice holds it once, in the first one's place, with the later value: what
// json::parse builds. Maps are filled without looking for an earlier key at every key (for a record of n keys that
// is n² comparisons); this looks once, when the map is complete.
void keepLastOfRepeatedKeys(Json& map, std::vector<std::pair<std::string_view, std::size_t>>& scratch)
{
    // The map's entries as the list they are (its own [] looks a key up).
    Entries::Container& entries = map.get_ref<Entries&>();
    if (entries.size() < 2)
        return;
    scratch.clear();
    for (std::size_t i = 0; i < entries.size(); ++i)
        scratch.emplace_back(entries[i].first, i);
    std::sort(scratch.begin(), scratch.end());
    const auto repeated = std::adjacent_find(scratch.begin(), scratch.end(),
                                             [](const auto& a, const auto& b) { return a.first == b.first; });
    if (repeated == scratch.end())
        return;
    // Rare: rebuild in first-seen order, each key with its last value.
    Entries::Container rebuilt;
    rebuilt.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto first = std::lower_bound(scratch.begin(), scratch.end(),
                                            std::make_pair(std::string_view(entries[i].first), std::size_t(0)));
        if (first->second != i)
            continue; // not the first of its key
        auto last = first;
        while (last + 1 != scratch.end() && (last + 1)->first == first->first)
            ++last;
        rebuilt.emplace_back(entries[i].first, std::move(entries[last->second].second));
    }
    entries = std::move(rebuilt);
}

// The SAX handler: builds the top-level map and, separately, one element of a streamed list at a time. Without a
// map (`topList`), the document itself is the streamed list.
class Reader {
public:
    explicit Reader(const StreamedLists& lists, bool topList = false)
        : m_lists(lists)
        , m_topList(topList)
    {
    }

    bool complete() const { return m_complete; }
    std::optional<Json> take() { return m_complete ? std::optional<Json>(std::move(m_map)) : std::nullopt; }

    bool null() { return value(Json()); }
    bool boolean(bool flag) { return value(Json(flag)); }
    bool number_integer(Json::number_integer_t number) { return value(Json(number)); }
    bool number_unsigned(Json::number_unsigned_t number) { return value(Json(number)); }
    bool number_float(Json::number_float_t number, const Json::string_t&) { return value(Json(number)); }
    bool string(Json::string_t& text) { return value(Json(std::move(text))); }
    bool binary(Json::binary_t&) { return false; }

    bool start_object(std::size_t) { return open(Json::value_t::object); }
    bool start_array(std::size_t) { return open(Json::value_t::array); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(Json::string_t& name)
    {
        if (m_depth == 1) {
            // A key of the top-level map: its value is placed (or streamed) when it comes.
            m_topKey = std::move(name);
            m_topKeyStreamed = m_lists.streamed && m_lists.streamed(m_topKey);
            if (m_topKeyStreamed) {
                if (std::find(m_streamedSeen.begin(), m_streamedSeen.end(), m_topKey) != m_streamedSeen.end()) {
                    m_lists.restarted(m_topKey);
                    m_map.erase(m_topKey);
                } else {
                    m_streamedSeen.push_back(m_topKey);
                }
            }
            return true;
        }
        Entries::Container& entries = m_open.back()->get_ref<Entries&>();
        entries.emplace_back(std::move(name), nullptr);
        m_slot = &entries.back().second;
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const Json::exception&) { return false; }

private:
    bool inStreamedListItself() const { return m_streaming && m_open.empty(); }

    // Where the next value goes, for a value that is not at the top level nor an element of a streamed list.
    Json& place(Json value)
    {
        Json& parent = *m_open.back();
        if (parent.is_object()) {
            *m_slot = std::move(value);
            return *m_slot;
        }
        auto& list = parent.get_ref<Json::array_t&>();
        list.push_back(std::move(value));
        return list.back();
    }

    bool value(Json value)
    {
        if (m_depth == 0)
            return false; // the document is no map
        if (inStreamedListItself()) {
            m_lists.element(m_topKey, m_index++, std::move(value));
            return true;
        }
        if (m_depth == 1) {
            m_map[m_topKey] = std::move(value);
            return true;
        }
        place(std::move(value));
        return true;
    }

    bool open(Json::value_t kind)
    {
        if (++m_depth > maxDepth)
            return false;
        if (m_depth == 1) {
            if (m_topList) {
                if (kind != Json::value_t::array)
                    return false;
                m_streaming = true;
                m_index = 0;
                return true;
            }
            if (kind != Json::value_t::object)
                return false;
            m_map = Json::object();
            return true;
        }
        if (m_depth == 2 && m_topKeyStreamed && kind == Json::value_t::array) {
            m_streaming = true;
            m_index = 0;
            if (m_lists.started)
                m_lists.started(m_topKey);
            return true;
        }
        Json container(kind);
        // Records of one list have about the same number of keys as the one before.
        const std::size_t level = std::size_t(m_depth);
        if (kind == Json::value_t::object && level < m_lastSizes.size() && m_lastSizes[level] > 0)
            container.get_ref<Entries&>().reserve(m_lastSizes[level]);
        if (inStreamedListItself()) {
            m_element = std::move(container);
            m_open.push_back(&m_element);
        } else if (m_depth == 2) {
            m_map[m_topKey] = std::move(container);
            m_open.push_back(&m_map[m_topKey]);
        } else {
            m_open.push_back(&place(std::move(container)));
        }
        return true;
    }

    bool close()
    {
        const int depth = m_depth--;
        if (depth == 1) {
            m_streaming = false;
            m_complete = true;
            return true;
        }
        if (m_streaming && m_open.empty()) {
            m_streaming = false; // the end of the streamed list
            return true;
        }
        Json& closed = *m_open.back();
        m_open.pop_back();
        if (closed.is_object()) {
            keepLastOfRepeatedKeys(closed, m_keyScratch);
            if (std::size_t(depth) >= m_lastSizes.size())
                m_lastSizes.resize(std::size_t(depth) + 1, 0);
            m_lastSizes[std::size_t(depth)] = closed.size();
        }
        if (m_streaming && m_open.empty())
            m_lists.element(m_topKey, m_index++, std::move(m_element));
        return true;
    }

    const StreamedLists& m_lists;
    const bool m_topList;
    Json m_map;
    Json m_element;
    std::vector<Json*> m_open; // the open maps and lists, innermost last (those of the map or of one element)
    Json* m_slot = nullptr;    // the value of the key just read in the innermost map
    std::string m_topKey;
    bool m_topKeyStreamed = false;
    std::vector<std::string> m_streamedSeen;
    bool m_streaming = false;
    qsizetype m_index = 0;
    int m_depth = 0;
    bool m_complete = false;
    std::vector<std::size_t> m_lastSizes;
    std::vector<std::pair<std::string_view, std::size_t>> m_keyScratch;
};

} // namespace

std::optional<Json> parseWithStreamedLists(const QByteArray& utf8Text, const StreamedLists& lists)
{
    Reader reader(lists);
    if (!Json::sax_parse(utf8Text.constBegin(), utf8Text.constEnd(), &reader))
        return std::nullopt;
    return reader.take();
}

bool parseStreamedList(const QByteArray& utf8Text, const std::function<void(qsizetype index, Json element)>& element)
{
    StreamedLists lists;
    lists.element = [&element](std::string_view, qsizetype index, Json value) { element(index, std::move(value)); };
    Reader reader(lists, true);
    return Json::sax_parse(utf8Text.constBegin(), utf8Text.constEnd(), &reader) && reader.complete();
}

} // namespace tinctoria::json
