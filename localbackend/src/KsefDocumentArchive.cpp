#include "KsefDocumentArchive.h"

namespace tinctoria::localbackend {

std::optional<nlohmann::ordered_json> KsefDocumentArchive::file(Database& database, const QByteArray& xml,
                                                                const Filed& filed)
{
    const QDateTime storedAt = filed.permanentStorageAt.value_or(QDateTime::currentDateTimeUtc()).toUTC();
    // A refusal of the document is an error of the statement: a savepoint keeps the caller's transaction usable.
    // The caller holds a transaction.
    database.execOnce(QStringLiteral("savepoint ksef_file"));
    try {
        const nlohmann::ordered_json row = database.json(
            QStringLiteral("select ksef.file_document(?, nullif(?, '')::uuid, nullif(?, ''), ?::timestamptz)"),
            {QString::fromUtf8(xml), filed.sellerCompanyId, filed.invoiceId, storedAt.toString(Qt::ISODateWithMs)});
        database.execOnce(QStringLiteral("release savepoint ksef_file"));
        return row;
    } catch (const DatabaseError& error) {
        database.execOnce(QStringLiteral("rollback to savepoint ksef_file"));
        // Data errors (class 22): not XML, no invoice, a field of the wrong form.
        if (error.failure().code.startsWith(u"22"))
            return std::nullopt;
        throw;
    }
}

QString KsefDocumentArchive::companyNip(Database& database, const QString& companyId)
{
    return database.scalar(QStringLiteral("select ksef.company_nip(?::uuid)"), {companyId}).value_or(QString());
}

} // namespace tinctoria::localbackend
