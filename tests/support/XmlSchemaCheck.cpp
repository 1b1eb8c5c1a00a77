/*
 * Validates documents against an XSD through libxml2 and turns its error callbacks into plain text
 * lines. The constructor parses the schema once and keeps it with any reading errors; problems()
 * then builds a fresh validation context for each document over that shared schema. A failed
 * schema read does not throw: its messages are given as the problems of whatever document is
 * checked later.
 */
#include "support/XmlSchemaCheck.h"

#include <QFile>
#include <QFileInfo>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

namespace tinctoria::test {

namespace {

// Called by libxml2 once per error, with target being the list registered beside it. The text is
// trimmed because libxml2 ends its messages with a line break.
void collectProblem(void* target, xmlErrorPtr error)
{
    auto* problems = static_cast<QStringList*>(target);
    if (error && error->message)
        problems->append(
            QStringLiteral("line %1: %2").arg(error->line).arg(QString::fromUtf8(error->message).trimmed()));
}

} // namespace

struct XmlSchemaCheck::Parsed {
    xmlSchemaPtr schema = nullptr;
    QStringList readProblems;
};

QString ksefSchemaFolder()
{
    const QString folder = QString::fromUtf8(TINCTORIA_KSEF_SCHEMAS);
    // CMake stores a failed search as a value ending in "-NOTFOUND". The empty result turns the
    // paths below into ones like "/upo-v4-3.xsd", which the constructor reports as "no schema at".
    return folder.endsWith(QStringLiteral("-NOTFOUND")) ? QString() : folder;
}

QString fa3SchemaPath() { return ksefSchemaFolder() + QStringLiteral("/schemat_FA(3)_v1-0E.local.xsd"); }

QString upoSchemaPath() { return ksefSchemaFolder() + QStringLiteral("/upo-v4-3.xsd"); }

XmlSchemaCheck::XmlSchemaCheck(const QString& schemaPath)
    : m_parsed(std::make_unique<Parsed>())
{
    if (!QFileInfo::exists(schemaPath)) {
        m_parsed->readProblems.append(QStringLiteral("no schema at %1").arg(schemaPath));
        return;
    }
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(QFile::encodeName(schemaPath).constData());
    // Must come before xmlSchemaParse, or the errors of the parse would not reach readProblems.
    xmlSchemaSetParserStructuredErrors(parser, &collectProblem, &m_parsed->readProblems);
    m_parsed->schema = xmlSchemaParse(parser);
    xmlSchemaFreeParserCtxt(parser);
    if (!m_parsed->schema && m_parsed->readProblems.isEmpty())
        m_parsed->readProblems.append(QStringLiteral("the schema %1 did not read").arg(schemaPath));
}

XmlSchemaCheck::~XmlSchemaCheck()
{
    if (m_parsed->schema)
        xmlSchemaFree(m_parsed->schema);
}

bool XmlSchemaCheck::available() const { return m_parsed->schema != nullptr; }

QStringList XmlSchemaCheck::problems(const QByteArray& document) const
{
    if (!m_parsed->schema)
        return m_parsed->readProblems;
    QStringList problems;
    // No network and no entity expansion: the documents are checked as they are.
    xmlDocPtr parsed =
        xmlReadMemory(document.constData(), int(document.size()), "document.xml", nullptr, XML_PARSE_NONET);
    if (!parsed)
        return {QStringLiteral("the document is not well-formed XML")};
    xmlSchemaValidCtxtPtr validation = xmlSchemaNewValidCtxt(m_parsed->schema);
    xmlSchemaSetValidStructuredErrors(validation, &collectProblem, &problems);
    // Zero means valid, a positive value is an error code and -1 an internal failure. The last may
    // come without a message, hence the fallback line below.
    const int result = xmlSchemaValidateDoc(validation, parsed);
    xmlSchemaFreeValidCtxt(validation);
    xmlFreeDoc(parsed);
    if (result != 0 && problems.isEmpty())
        problems.append(QStringLiteral("the schema refused the document (code %1)").arg(result));
    return problems;
}

} // namespace tinctoria::test
