#pragma once
// Validation of XML against a W3C schema with libxml2, for the tests of the documents sent to KSeF. The schemas are
// the Ministry's own files, read where the shared folder lies (never copied into the project).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace tinctoria::test {

// The folder of the Ministry's KSeF schemas, found at configure time; empty when it was not found.
QString ksefSchemaFolder();
// The FA(3) schema that validates without a network, and the UPO v4-3 schema, in that folder.
QString fa3SchemaPath();
QString upoSchemaPath();

class XmlSchemaCheck {
public:
    // Reads the schema; a schema that cannot be read leaves problems() of every document naming that failure.
    explicit XmlSchemaCheck(const QString& schemaPath);
    ~XmlSchemaCheck();
    XmlSchemaCheck(const XmlSchemaCheck&) = delete;
    XmlSchemaCheck& operator=(const XmlSchemaCheck&) = delete;

    // Whether the schema was found and read. A checkout without the shared folder (a clean clone elsewhere) has no
    // schemas: the tests then check everything but the validation.
    bool available() const;

    // What the schema finds wrong with the document, one line per problem; empty when it is valid.
    QStringList problems(const QByteArray& document) const;

private:
    struct Parsed;
    std::unique_ptr<Parsed> m_parsed;
};

} // namespace tinctoria::test
