#pragma once

#include <QList>
#include <QString>

#include <variant>

namespace tinctoria {

class XmlTree;

// One element of a parsed XML document, owned by its XmlTree. Names are compared by their local name, so a
// namespace prefix in the document does not matter.
class XmlElement {
public:
    // The name as written, prefix included.
    const QString& qualifiedName() const noexcept { return m_qualifiedName; }
    // The part after the first colon when the colon is not the first character; otherwise the whole name.
    const QString& localName() const noexcept { return m_localName; }
    // The direct child elements in document order.
    const QList<const XmlElement*>& children() const noexcept { return m_children; }
    // All text and character-data nodes inside the element, at any depth, in document order.
    QString textContent() const;

    static QString localNameOf(const QString& qualifiedName);

private:
    friend class XmlTree;

    QString m_qualifiedName;
    QString m_localName;
    QList<const XmlElement*> m_children;
    // Text pieces and child elements in the order they came.
    QList<std::variant<QString, const XmlElement*>> m_content;
};

// The first direct child of `element` whose local name is `name`, or none (also when `element` is none).
const XmlElement* xmlChild(const XmlElement* element, QStringView name);
// The text content of that child trimmed of white space at both ends; "" when there is none.
QString xmlChildText(const XmlElement* element, QStringView name);
// How many direct children of `element` have the local name.
int xmlChildCount(const XmlElement* element, QStringView name);

} // namespace tinctoria
