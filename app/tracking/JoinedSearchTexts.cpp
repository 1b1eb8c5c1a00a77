/*
 * Stores the lower-cased texts of items back to back in blocks and searches each block with one
 * shared matcher. add lowers a text as it goes in, and containing maps a match position back to
 * its item through the block's `starts`. Item numbers run on across blocks in the order of the add
 * calls.
 */
#include "tracking/JoinedSearchTexts.h"

#include "tracking/LowerCase.h"

#include <QStringMatcher>

namespace tinctoria {

namespace {

constexpr std::size_t itemsPerBlock = 256;

} // namespace

void JoinedSearchTexts::add(std::initializer_list<QStringView> pieces)
{
    if (m_blocks.empty() || m_blocks.back().starts.size() == itemsPerBlock)
        m_blocks.emplace_back();
    Block& block = m_blocks.back();
    const qsizetype start = block.text.size();
    block.starts.push_back(start);
    bool first = true;
    for (const QStringView piece : pieces) {
        if (!first)
            block.text += u' ';
        block.text += piece;
        first = false;
    }
    const QStringView added = QStringView(block.text).sliced(start);
    if (lowersInPlace(added)) {
        lowerInPlace(block.text.data() + start, added.size());
    } else {
        // A character whose lower case is longer ("İ") changes the length: lower the whole text instead.
        const QString lowered = lowerCased(added.toString());
        block.text.truncate(start);
        block.text += lowered;
    }
    block.text += QChar(0);
    ++m_count;
}

std::vector<bool> JoinedSearchTexts::containing(QStringView lowerQuery) const
{
    std::vector<bool> found(std::size_t(m_count), lowerQuery.isEmpty());
    if (lowerQuery.isEmpty())
        return found;
    const QStringMatcher matcher(lowerQuery);
    std::size_t firstOfBlock = 0;
    for (const Block& block : m_blocks) {
        const QStringView text(block.text);
        std::size_t item = 0;
        qsizetype from = 0;
        for (qsizetype at = matcher.indexIn(text, from); at >= 0; at = matcher.indexIn(text, from)) {
            // Match positions grow within a block, so `item` only moves forward. For "ab" and "cd"
            // the block holds "ab", zero, "cd", zero, with starts 0 and 3: a match at 3 moves on
            // to item 1, whose end is 5.
            while (item + 1 < block.starts.size() && block.starts[item + 1] <= at)
                ++item;
            // The item's text ends where its closing zero stands.
            const qsizetype end = item + 1 < block.starts.size() ? block.starts[item + 1] - 1 : text.size() - 1;
            // One match settles an item, so the search resumes behind its closing zero. A match
            // running past the end, possible when the query itself holds a zero unit, does not
            // count, and the search resumes one unit further.
            if (at + lowerQuery.size() <= end) {
                found[firstOfBlock + item] = true;
                from = end + 1;
            } else {
                from = at + 1;
            }
            if (from >= text.size())
                break;
        }
        firstOfBlock += block.starts.size();
    }
    return found;
}

} // namespace tinctoria
