// What of the production records may reach a log line.
#include "store/ProductionStore.h"

namespace tinctoria {

QString ProductionStore::withoutControllerAddresses(QString text) const
{
    for (const ProductionRecord& record : m_block.records) {
        if (record.kind() != u"resource")
            continue;
        const QString address = record.text("endpoint").trimmed();
        if (!address.isEmpty())
            text.replace(address, QStringLiteral("[adres sterownika]"));
    }
    return text;
}

} // namespace tinctoria
