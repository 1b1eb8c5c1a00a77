#pragma once

#include "einvoicing/XmlElement.h"

#include <QString>

#include <deque>
#include <memory>

namespace tinctoria {

// An XML document read into elements, for documents from outside that are read many times once parsed (received
// invoices). Namespaces are not resolved: an undeclared prefix is read like a declared one. Type declarations and
// entities other than the five predefined ones are refused by the parser; callers that must never let a parser see
// them check the text first.
class XmlTree {
public:
    // The deepest nesting read; documents of the invoice schemas are a dozen levels deep.
    static constexpr int maxDepth = 64;

    // Throws FormatError for text that is not well-formed XML, has no element or nests deeper than maxDepth.
    static std::shared_ptr<const XmlTree> parse(const QString& text);

    // The document's first element.
    const XmlElement* root() const noexcept { return m_root; }

private:
    XmlTree() = default;

    std::deque<XmlElement> m_elements;
    const XmlElement* m_root = nullptr;
};

} // namespace tinctoria
