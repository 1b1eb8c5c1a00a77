/*
 * Builds a tree of elements from XML text in one streaming pass. A stack of open elements marks
 * the position: the first start tag becomes the root, later elements and text are attached to the
 * top of the stack. Elements refer to each other by plain pointers into the tree's own storage, so
 * they are valid only while the returned shared tree is held.
 */
#include "einvoicing/XmlTree.h"

#include "base/Errors.h"

#include <QXmlStreamReader>

namespace tinctoria {

std::shared_ptr<const XmlTree> XmlTree::parse(const QString& text)
{
    // The constructor is private, which rules out std::make_shared here.
    std::shared_ptr<XmlTree> tree(new XmlTree());
    QXmlStreamReader reader(text);
    // Prefixes are kept as written: the invoice readers match local names and never look at namespaces.
    reader.setNamespaceProcessing(false);
    QList<XmlElement*> open;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            // Checked before the push: with 64 elements open, the next start tag is refused.
            if (open.size() >= maxDepth)
                throw FormatError(QStringLiteral("Dokument XML jest zbyt głęboko zagnieżdżony."));
            // A deque does not move its elements when it grows at the end, so the pointers held by
            // the stack, the parents and m_root stay valid; a vector would break them.
            XmlElement& element = tree->m_elements.emplace_back();
            element.m_qualifiedName = reader.qualifiedName().toString();
            element.m_localName = XmlElement::localNameOf(element.m_qualifiedName);
            if (open.isEmpty()) {
                if (tree->m_root)
                    throw FormatError(QStringLiteral("Dokument XML ma więcej niż jeden element główny."));
                tree->m_root = &element;
            } else {
                // The child is recorded twice: m_children serves lookups by name, while m_content
                // keeps its place among the text pieces for textContent.
                open.back()->m_children.append(&element);
                open.back()->m_content.append(static_cast<const XmlElement*>(&element));
            }
            open.append(&element);
            break;
        }
        case QXmlStreamReader::EndElement:
            open.removeLast();
            break;
        case QXmlStreamReader::Characters:
            // Characters outside the root have no element to belong to and are dropped.
            if (!open.isEmpty())
                open.back()->m_content.append(reader.text().toString());
            break;
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            throw FormatError(QStringLiteral("Dokument XML zawiera deklaracje typu lub encje."));
        case QXmlStreamReader::NoToken:
        case QXmlStreamReader::Invalid:
        case QXmlStreamReader::StartDocument:
        case QXmlStreamReader::EndDocument:
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            break;
        }
    }
    if (reader.hasError())
        throw FormatError(QStringLiteral("Nieprawidłowy dokument XML: ") + reader.errorString());
    if (!tree->m_root)
        throw FormatError(QStringLiteral("Dokument XML nie zawiera elementu."));
    return tree;
}

} // namespace tinctoria
