#include "einvoicing/XmlElement.h"

#include <QVarLengthArray>

namespace tinctoria {

QString XmlElement::localNameOf(const QString& qualifiedName)
{
    const qsizetype colon = qualifiedName.indexOf(u':');
    return colon > 0 ? qualifiedName.mid(colon + 1) : qualifiedName;
}

QString XmlElement::textContent() const
{
    // Walked with a stack of its own: the text of an element is read for every field of a document from outside,
    // and its depth must never decide how deep the call stack goes.
    QString out;
    struct Position {
        const XmlElement* element;
        qsizetype next;
    };
    QVarLengthArray<Position, 16> stack;
    stack.append({this, 0});
    while (!stack.isEmpty()) {
        Position& top = stack.last();
        if (top.next == top.element->m_content.size()) {
            stack.removeLast();
            continue;
        }
        const auto& piece = top.element->m_content.at(top.next++);
        if (const QString* text = std::get_if<QString>(&piece))
            out += *text;
        else
            stack.append({std::get<const XmlElement*>(piece), 0});
    }
    return out;
}

const XmlElement* xmlChild(const XmlElement* element, QStringView name)
{
    if (!element)
        return nullptr;
    for (const XmlElement* child : element->children()) {
        if (child->localName() == name)
            return child;
    }
    return nullptr;
}

QString xmlChildText(const XmlElement* element, QStringView name)
{
    const XmlElement* child = xmlChild(element, name);
    return child ? child->textContent().trimmed() : QString();
}

int xmlChildCount(const XmlElement* element, QStringView name)
{
    if (!element)
        return 0;
    int count = 0;
    for (const XmlElement* child : element->children()) {
        if (child->localName() == name)
            ++count;
    }
    return count;
}

} // namespace tinctoria
