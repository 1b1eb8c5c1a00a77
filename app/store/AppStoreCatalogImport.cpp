// The catalogue import's one store operation: a card written straight to the backend, its answer kept locally.

#include "store/AppStore.h"

#include "backend/BackendClient.h"
#include "base/Errors.h"
#include "store/AppStoreRules.h"

#include <QCoroTimer>

#include <chrono>

namespace tinctoria {

namespace {

const QString importDeniedText = QStringLiteral("Import wymaga logowania oraz dostępu do magazynu i cen.");

// The server's refusals that the member can act on, by the code in their message.
QString catalogImportFailureText(const BackendError& error)
{
    const QString message = error.message();
    if (message.contains(QLatin1String("inventory_import_limit_1000")))
        return QStringLiteral("Osiągnięto limit 1000 kartotek farb. Pozostałych wierszy nie zapisano.");
    if (message.contains(QLatin1String("ambiguous_supplier_name")))
        return QStringLiteral("Kilku dostawców ma tę samą nazwę. Uporządkuj ich nazwy i ponów import.");
    return {};
}

} // namespace

QCoro::Task<bool> AppStore::importPowderCatalogRow(Powder powder, QString supplierName)
{
    if (!m_data.companyId || !hasSession() || !canAccessStocktake())
        throw StateError(importDeniedText);
    QPointer<AppStore> self(this);
    // The timer refreshes every 20 seconds: refusing a row while one runs would stop a long import each time.
    // A refresh ends on its own (it never waits for the member), so the row waits for it instead.
    while (m_refreshing) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(50));
        if (!self || isDisposed())
            throw StateError(storeClosedText);
    }
    if (!m_data.pendingOperations.isEmpty())
        throw StateError(QStringLiteral("Przed importem zakończ synchronizację oczekujących zmian magazynu."));
    if (!m_data.companyId || !hasSession() || !canAccessStocktake())
        throw StateError(importDeniedText);

    const QString companyId = *m_data.companyId;
    Json params = Json::object();
    params["target_company_id"] = json::utf8(companyId);
    params["paint_data"] = powder.toRow(companyId);
    params["supplier_name"] = json::utf8(supplierName);
    Json answer;
    try {
        QCoro::Task<Json> call = m_backend->rpc(QStringLiteral("import_powder_catalog_row"), params);
        answer = co_await std::move(call);
    } catch (const BackendError& error) {
        const QString text = catalogImportFailureText(error);
        if (text.isEmpty())
            throw;
        throw StateError(text);
    }
    if (!self || isDisposed())
        throw StateError(storeClosedText);
    if (m_data.companyId != companyId)
        throw StateError(QStringLiteral("Zmieniono lakiernię. Otwórz import ponownie."));

    json::requireMap(answer, "import_powder_catalog_row");
    const auto powderRow = answer.find("powder");
    if (powderRow == answer.end())
        throw FormatError(QStringLiteral("import_powder_catalog_row: missing powder"));
    const Powder saved = Powder::fromRow(*powderRow);
    std::optional<PaintSupplier> supplier;
    if (const auto found = answer.find("supplier"); found != answer.end() && found->is_object())
        supplier = PaintSupplier::fromRow(*found);
    const bool inserted = json::optBool(answer, "inserted");

    rules::removeRecord(m_data.powders, saved.id);
    m_data.powders.append(saved);
    rules::sortPowdersByRal(m_data.powders);
    if (supplier) {
        rules::removeRecord(m_data.paintSuppliers, supplier->id);
        m_data.paintSuppliers.append(*supplier);
    }
    QCoro::Task<void> save = saveLocalData();
    co_await std::move(save);
    co_return inserted;
}

} // namespace tinctoria
