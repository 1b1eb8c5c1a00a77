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
    QStringList parts;
    QString current;
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            current += c;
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

const QStringList comparisonOperators = {QStringLiteral("eq"),  QStringLiteral("neq"),  QStringLiteral("gt"),
                                         QStringLiteral("gte"), QStringLiteral("lt"),   QStringLiteral("lte"),
                                         QStringLiteral("like"), QStringLiteral("ilike")};

} // namespace

bool isIdentifier(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return pattern.match(name).hasMatch();
}

QList<SelectItem> parseSelect(const QString& text)
{
    QList<SelectItem> items;
    for (QString part : splitTopLevel(text, QStringLiteral("select parameter"))) {
        part = part.trimmed();
        if (part.isEmpty())
            fail(QStringLiteral("select parameter"), text);
        SelectItem item;
        if (part == u"*") {
            items.append(item);
            continue;
        }
        const qsizetype paren = part.indexOf(u'(');
        const qsizetype colon = part.indexOf(u':');
        if (colon > 0 && (paren < 0 || colon < paren)) {
            if (part.mid(colon, 2) == u"::")
                fail(QStringLiteral("select parameter"), text);
            item.alias = part.left(colon).trimmed();
            part = part.mid(colon + 1).trimmed();
            if (!isIdentifier(item.alias))
                fail(QStringLiteral("select parameter"), text);
        }
        QString head = part;
        if (paren >= 0) {
            const qsizetype open = part.indexOf(u'(');
            head = part.left(open).trimmed();
            item.kind = SelectItem::Kind::Embed;
            item.children = parseSelect(inner(part.mid(open), QStringLiteral("select parameter")));
        } else {
            item.kind = SelectItem::Kind::Column;
        }
        const qsizetype bang = head.indexOf(u'!');
        if (bang >= 0) {
            if (item.kind != SelectItem::Kind::Embed)
                fail(QStringLiteral("select parameter"), text);
            item.hint = head.mid(bang + 1).trimmed();
            head = head.left(bang).trimmed();
            if (!isIdentifier(item.hint))
                fail(QStringLiteral("select parameter"), text);
        }
        item.name = head;
        if (!isIdentifier(item.name))
            fail(QStringLiteral("select parameter"), text);
        items.append(item);
    }
    return items;
}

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
        if (!list.isEmpty()) {
            for (const QString& item : splitTopLevel(list, QStringLiteral("filter (%1)").arg(column)))
                condition.values.append(unquote(item));
        }
    } else if (condition.op == u"is") {
        condition.value = value.toLower();
        static const QStringList allowed = {QStringLiteral("null"), QStringLiteral("not_null"),
                                            QStringLiteral("true"), QStringLiteral("false"),
                                            QStringLiteral("unknown")};
        if (!allowed.contains(condition.value))
            fail(QStringLiteral("filter (%1)").arg(column), text);
    } else if (comparisonOperators.contains(condition.op)) {
        condition.value = quotedValues ? unquote(value) : value;
    } else {
        fail(QStringLiteral("filter (%1)").arg(column), text);
    }
    return condition;
}

FilterNode parseLogic(FilterNode::Kind kind, bool negated, const QString& text)
{
    static const QRegularExpression nested(QStringLiteral("^(not\\.)?(and|or)(\\(.*\\))$"),
                                           QRegularExpression::DotMatchesEverythingOption);
    FilterNode node;
    node.kind = kind;
    node.negated = negated;
    const QString list = inner(text.trimmed(), QStringLiteral("logic tree"));
    for (QString part : splitTopLevel(list, QStringLiteral("logic tree"))) {
        part = part.trimmed();
        const auto match = nested.match(part);
        if (match.hasMatch()) {
            node.children.append(parseLogic(match.captured(2) == u"and" ? FilterNode::Kind::And
                                                                        : FilterNode::Kind::Or,
                                            !match.captured(1).isEmpty(), match.captured(3)));
            continue;
        }
        const qsizetype dot = part.indexOf(u'.');
        if (dot <= 0)
            fail(QStringLiteral("logic tree"), text);
        FilterNode child;
        child.condition = parseCondition(part.left(dot), part.mid(dot + 1), true);
        node.children.append(child);
    }
    if (node.children.isEmpty())
        fail(QStringLiteral("logic tree"), text);
    return node;
}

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

} // namespace tinctoria::localbackend::postgrest
