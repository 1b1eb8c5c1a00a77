#include "einvoicing/XmlElement.h"

namespace tinctoria {

QString XmlElement::localNameOf(const QString& qualifiedName)
{
    const qsizetype colon = qualifiedName.indexOf(u':');
    return colon > 0 ? qualifiedName.mid(colon + 1) : qualifiedName;
}

void XmlElement::appendText(QString& out) const
{
    for (const auto& piece : m_content) {
        if (const QString* text = std::get_if<QString>(&piece))
            out += *text;
        else
            std::get<const XmlElement*>(piece)->appendText(out);
    }
}

QString XmlElement::textContent() const
{
    QString out;
    appendText(out);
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
