#pragma once

#include <QString>
#include <QStringView>

#include <initializer_list>
#include <vector>

namespace tinctoria {

// The lower-case search texts of many items, one after another in a few blocks, so that a query is looked for in
// one pass over each block rather than once per item: with ten thousand items the setting up of each search cost
// more than the searching. Blocks stay small enough that building them does not ask the system for fresh pages.
class JoinedSearchTexts {
public:
    // Adds the next item's text: the pieces joined by single spaces, in lower case as QString::toLower() makes it.
    void add(std::initializer_list<QStringView> pieces);

    qsizetype size() const noexcept { return m_count; }

    // For each item in the order they were added, whether its text holds the query (already in lower case); an
    // empty query is in every text. A match never reaches from one item's text into the next.
    std::vector<bool> containing(QStringView lowerQuery) const;

private:
    struct Block {
        QString text;
        // Where each item's text begins; each is closed by a zero unit.
        std::vector<qsizetype> starts;
    };

    std::vector<Block> m_blocks;
    qsizetype m_count = 0;
};

} // namespace tinctoria
