#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <utility>

namespace tinctoria {

// A map that keeps its keys in the order they were first inserted, as the stored files list them. Replacing the
// value of a known key keeps its place.
template<typename Value>
class KeyedList {
public:
    bool contains(const QString& key) const { return m_index.contains(key); }
    qsizetype size() const { return m_keys.size(); }
    bool isEmpty() const { return m_keys.isEmpty(); }
    const QList<QString>& keys() const noexcept { return m_keys; }

    // The value of a known key (the key must be there).
    const Value& at(const QString& key) const { return m_values.at(m_index.value(key)); }
    const Value* find(const QString& key) const
    {
        const auto it = m_index.constFind(key);
        return it == m_index.constEnd() ? nullptr : &m_values.at(*it);
    }
    const Value& valueAt(qsizetype position) const { return m_values.at(position); }
    // The position of the key, or -1.
    qsizetype indexOf(const QString& key) const { return m_index.value(key, -1); }

    void insert(const QString& key, Value value)
    {
        const auto it = m_index.constFind(key);
        if (it != m_index.constEnd()) {
            m_values[*it] = std::move(value);
            return;
        }
        m_index.insert(key, m_keys.size());
        m_keys.append(key);
        m_values.append(std::move(value));
    }

    void remove(const QString& key)
    {
        const auto it = m_index.constFind(key);
        if (it == m_index.constEnd())
            return;
        const qsizetype position = *it;
        m_keys.removeAt(position);
        m_values.removeAt(position);
        m_index.remove(key);
        for (qsizetype i = position; i < m_keys.size(); ++i)
            m_index[m_keys.at(i)] = i;
    }

    void clear()
    {
        m_keys.clear();
        m_values.clear();
        m_index.clear();
    }

    void reserve(qsizetype count)
    {
        m_keys.reserve(count);
        m_values.reserve(count);
        m_index.reserve(count);
    }

private:
    QList<QString> m_keys;
    QList<Value> m_values;
    QHash<QString, qsizetype> m_index;
};

} // namespace tinctoria
