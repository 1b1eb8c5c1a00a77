/*
 * Turns the text of REST query parameters into select items, filter trees, order terms and column
 * lists. Select lists and logic trees nest, so they go through a Reader that moves one position
 * forward through the text while selectItems and logicGroup call themselves for inner levels. Flat
 * lists are cut by splitTopLevel instead. Single conditions, whether standing alone or inside a
 * logic tree, end in parseCondition. Unreadable text leaves through fail, which throws, so no
 * partial result is returned.
 */
#include "PostgrestSyntax.h"

#include "RestError.h"

#include <QRegularExpression>

namespace tinctoria::localbackend::postgrest {

namespace {

[[noreturn]] void fail(const QString& what, const QString& text)
{
    throw RestError::badRequest(QStringLiteral("\"failed to parse %1\"").arg(what), text);
}

// Splits at commas that are outside parentheses and double quotes.
QStringList splitTopLevel(const QString& text, const QString& what)
{
    // The text a,"b,c",f(d,e) gives three parts. Quotes and backslashes stay in the parts for
    // unquote to remove, and empty text gives one empty part.
    QStringList parts;
    QString current;
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            current += c;
            // The escaped character is taken along at once, so that \" does not end the quoted
            // stretch.
            if (c == u'\\' && i + 1 < text.size()) {
                current += text[++i];
            } else if (c == u'"') {
                quoted = false;
            }
            continue;
        }
        if (c == u'"') {
            quoted = true;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            if (--depth < 0)
                fail(what, text);
        } else if (c == u',' && depth == 0) {
            parts.append(current);
            current.clear();
            continue;
        }
        current += c;
    }
    if (quoted || depth != 0)
        fail(what, text);
    parts.append(current);
    return parts;
}

// Text not enclosed in quotes comes back unchanged. Otherwise the outer quotes go and a backslash
// yields the character after it: "a\"b" becomes a"b.
QString unquote(const QString& value)
{
    if (value.size() < 2 || !value.startsWith(u'"') || !value.endsWith(u'"'))
        return value;
    QString result;
    const QString inner = value.mid(1, value.size() - 2);
    for (qsizetype i = 0; i < inner.size(); ++i) {
        if (inner[i] == u'\\' && i + 1 < inner.size())
            ++i;
        result += inner[i];
    }
    return result;
}

// "(a,b)" → "a,b"; fails when the text is not enclosed in one pair of parentheses.
QString inner(const QString& text, const QString& what)
{
    if (!text.startsWith(u'(') || !text.endsWith(u')'))
        fail(what, text);
    return text.mid(1, text.size() - 2);
}

const QStringList comparisonOperators = {QStringLiteral("eq"),   QStringLiteral("neq"),  QStringLiteral("gt"),
                                         QStringLiteral("gte"),  QStringLiteral("lt"),   QStringLiteral("lte"),
                                         QStringLiteral("like"), QStringLiteral("ilike")};

} // namespace

bool isIdentifier(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return pattern.match(name).hasMatch();
}

namespace {

// Reads a select list or a logic tree in one pass over the text, so the time grows with its length only; nesting
// deeper than maxNesting is refused before it can exhaust the stack.
class Reader {
public:
    Reader(const QString& text, const QString& what)
        : m_text(text)
        , m_what(what)
    {
    }

    // The qualifier is needed, because a plain fail would name this member, which takes no
    // arguments.
    [[noreturn]] void fail() const { postgrest::fail(m_what, m_text); }
    bool atEnd() const { return m_pos >= m_text.size(); }
    // Past the end this is a null character, which lets callers compare without testing atEnd()
    // first and makes expect() fail there.
    QChar peek() const { return atEnd() ? QChar() : m_text[m_pos]; }
    void skipSpaces()
    {
        while (!atEnd() && m_text[m_pos].isSpace())
            ++m_pos;
    }
    void expect(QChar c)
    {
        if (peek() != c)
            fail();
        ++m_pos;
    }
    bool startsWith(QLatin1String prefix) const { return QStringView(m_text).mid(m_pos).startsWith(prefix); }
    // Does no bounds check: callers move only over characters they have just matched with peek()
    // or startsWith().
    void advance(qsizetype count) { m_pos += count; }

    void enter()
    {
        // Level 16 is accepted and level 17 refused. Each enter() needs its leave(), or siblings
        // would add up as if they were nested.
        if (++m_depth > maxNesting)
            fail();
    }
    void leave() { --m_depth; }

    // Text up to the next one of `stops` outside parentheses and double quotes (not consumed).
    QString until(QLatin1String stops)
    {
        const qsizetype begin = m_pos;
        int depth = 0;
        bool quoted = false;
        for (; m_pos < m_text.size(); ++m_pos) {
            const QChar c = m_text[m_pos];
            if (quoted) {
                // Skips the escaped character together with the loop's own step. A backslash at
                // the very end leaves quoted set, so the check after the loop refuses the text.
                if (c == u'\\')
                    ++m_pos;
                else if (c == u'"')
                    quoted = false;
                continue;
            }
            if (c == u'"') {
                quoted = true;
            } else if (depth == 0 && stops.contains(c)) {
                break;
            } else if (c == u'(') {
                ++depth;
            } else if (c == u')') {
                if (--depth < 0)
                    fail();
            }
        }
        if (quoted || depth != 0)
            fail();
        return m_text.mid(begin, m_pos - begin);
    }

private:
    // A reference, so the text must outlive the reader.
    const QString& m_text;
    QString m_what;
    qsizetype m_pos = 0;
    int m_depth = 0;
};

// Takes the head apart from the outside in: "client:customers!fk" gives the alias client, the hint
// fk and the name customers. The embed flag says that a "(" followed the head, and only then is a
// hint allowed.
SelectItem selectItem(Reader& reader, QString head, bool embed)
{
    SelectItem item;
    head = head.trimmed();
    if (head.isEmpty())
        reader.fail();
    // The untouched item already has the kind All.
    if (head == u"*" && !embed)
        return item;
    const qsizetype colon = head.indexOf(u':');
    if (colon > 0) {
        // A double colon is a cast such as total::text, which is refused rather than read as an
        // alias.
        if (head.mid(colon, 2) == u"::")
            reader.fail();
        item.alias = head.left(colon).trimmed();
        head = head.mid(colon + 1).trimmed();
        if (!isIdentifier(item.alias))
            reader.fail();
    }
    item.kind = embed ? SelectItem::Kind::Embed : SelectItem::Kind::Column;
    const qsizetype bang = head.indexOf(u'!');
    if (bang >= 0) {
        if (!embed)
            reader.fail();
        item.hint = head.mid(bang + 1).trimmed();
        head = head.left(bang).trimmed();
        if (!isIdentifier(item.hint))
            reader.fail();
    }
    item.name = head;
    if (!isIdentifier(item.name))
        reader.fail();
    return item;
}

// Items up to the end of the text (top level) or up to and including the ")" that closes an embed.
QList<SelectItem> selectItems(Reader& reader, bool nested)
{
    QList<SelectItem> items;
    for (;;) {
        // For "id,customer(name)" this stops at the comma and gives the column id, then at "("
        // with the head customer, whose children the recursive call reads up to its ")". An empty
        // head, as in "a,,b" or "customer()", fails in selectItem.
        const QString head = reader.until(QLatin1String(",()"));
        if (reader.peek() == u'(') {
            reader.advance(1);
            reader.enter();
            SelectItem item = selectItem(reader, head, true);
            item.children = selectItems(reader, true);
            reader.leave();
            items.append(item);
            // For a plain column the spaces before a comma belong to the head and are trimmed
            // there, but after an embed's ")" they must be skipped here.
            reader.skipSpaces();
        } else {
            items.append(selectItem(reader, head, false));
        }
        if (reader.peek() == u',') {
            reader.advance(1);
            continue;
        }
        // The nested flag fixes which ending is legal: a stray ")" at the top level and a missing
        // one inside an embed both fail.
        if (nested && reader.peek() == u')') {
            reader.advance(1);
            return items;
        }
        if (!nested && reader.atEnd())
            return items;
        reader.fail();
    }
}

// "(element,element,…)" after an and/or; the reader stands on the "(".
FilterNode logicGroup(Reader& reader, FilterNode::Kind kind, bool negated)
{
    FilterNode node;
    node.kind = kind;
    node.negated = negated;
    reader.expect(u'(');
    reader.enter();
    for (;;) {
        reader.skipSpaces();
        bool childNegated = false;
        // The "(" is part of the match, so a column named "or" in or.eq.1 is still read as a
        // condition. A negated condition puts its "not." after the column instead, where
        // parseCondition handles it.
        if (reader.startsWith(QLatin1String("not.and(")) || reader.startsWith(QLatin1String("not.or("))) {
            childNegated = true;
            reader.advance(4);
        }
        if (reader.startsWith(QLatin1String("and("))) {
            // Moves past the word only, because the recursive call expects to stand on the "(".
            reader.advance(3);
            node.children.append(logicGroup(reader, FilterNode::Kind::And, childNegated));
        } else if (reader.startsWith(QLatin1String("or("))) {
            reader.advance(2);
            node.children.append(logicGroup(reader, FilterNode::Kind::Or, childNegated));
        } else {
            const QString part = reader.until(QLatin1String(",)")).trimmed();
            const qsizetype dot = part.indexOf(u'.');
            // Refuses a missing column name, and with it the empty group "()".
            if (dot <= 0)
                reader.fail();
            FilterNode child;
            child.condition = parseCondition(part.left(dot), part.mid(dot + 1), true);
            node.children.append(child);
        }
        reader.skipSpaces();
        if (reader.peek() == u',') {
            reader.advance(1);
            continue;
        }
        reader.expect(u')');
        break;
    }
    reader.leave();
    return node;
}

} // namespace

QList<SelectItem> parseSelect(const QString& text)
{
    Reader reader(text, QStringLiteral("select parameter"));
    return selectItems(reader, false);
}

// For "not.in.(1,2)" the prefix sets negated, the operator is "in" and the values are 1 and 2.
// Only the first dot after the prefix separates, so "eq.1.5" keeps the value 1.5.
FilterCondition parseCondition(const QString& column, const QString& text, bool quotedValues)
{
    FilterCondition condition;
    condition.column = column;
    QString rest = text;
    if (rest.startsWith(QLatin1String("not."))) {
        condition.negated = true;
        rest = rest.mid(4);
    }
    const qsizetype dot = rest.indexOf(u'.');
    if (dot <= 0)
        fail(QStringLiteral("filter (%1)").arg(column), text);
    condition.op = rest.left(dot);
    const QString value = rest.mid(dot + 1);
    if (condition.op == u"in") {
        const QString list = inner(value, QStringLiteral("filter (%1)").arg(column));
        // Without this test "in.()" would yield one empty string instead of no values.
        if (!list.isEmpty()) {
            for (const QString& item : splitTopLevel(list, QStringLiteral("filter (%1)").arg(column)))
                condition.values.append(unquote(item));
        }
    } else if (condition.op == u"is") {
        condition.value = value.toLower();
        static const QStringList allowed = {QStringLiteral("null"), QStringLiteral("not_null"), QStringLiteral("true"),
                                            QStringLiteral("false"), QStringLiteral("unknown")};
        if (!allowed.contains(condition.value))
            fail(QStringLiteral("filter (%1)").arg(column), text);
    } else if (comparisonOperators.contains(condition.op)) {
        // Inside a logic tree quotes protect commas and parentheses and are removed. In a plain
        // filter they are part of the value.
        condition.value = quotedValues ? unquote(value) : value;
    } else {
        fail(QStringLiteral("filter (%1)").arg(column), text);
    }
    return condition;
}

FilterNode parseLogic(FilterNode::Kind kind, bool negated, const QString& text)
{
    // Held in a local variable because the reader keeps a reference to it.
    const QString trimmed = text.trimmed();
    Reader reader(trimmed, QStringLiteral("logic tree"));
    FilterNode node = logicGroup(reader, kind, negated);
    reader.skipSpaces();
    // Text after the closing parenthesis, as in "(a.eq.1)x", is an error rather than ignored.
    if (!reader.atEnd())
        reader.fail();
    return node;
}

// For "created.desc.nullslast" the term descends with nullsFirst false. Without a nulls word
// nullsFirst stays unset, which differs from false, and of two contradicting words the later one
// wins. The column name is not checked here.
QList<OrderTerm> parseOrder(const QString& text)
{
    QList<OrderTerm> terms;
    for (const QString& part : splitTopLevel(text, QStringLiteral("order parameter"))) {
        const QStringList pieces = part.trimmed().split(u'.');
        OrderTerm term;
        term.column = pieces.value(0);
        for (qsizetype i = 1; i < pieces.size(); ++i) {
            const QString& piece = pieces[i];
            if (piece == u"asc")
                term.descending = false;
            else if (piece == u"desc")
                term.descending = true;
            else if (piece == u"nullsfirst")
                term.nullsFirst = true;
            else if (piece == u"nullslast")
                term.nullsFirst = false;
            else
                fail(QStringLiteral("order parameter"), text);
        }
        terms.append(term);
    }
    return terms;
}

QStringList parseColumns(const QString& text)
{
    QStringList columns;
    for (const QString& part : splitTopLevel(text, QStringLiteral("columns"))) {
        // Trimmed first, since unquote needs the quotes at both ends. Empty names are dropped, so
        // "a,,b" gives two columns.
        const QString name = unquote(part.trimmed());
        if (!name.isEmpty())
            columns.append(name);
    }
    return columns;
}

} // namespace tinctoria::localbackend::postgrest
