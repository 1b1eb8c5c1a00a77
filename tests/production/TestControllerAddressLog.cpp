// A station's controller address ("Adres sterownika (bez hasła)") is shown to every member of the production
// centre, so it must never reach a log line, not even when the backend's refusal quotes it.

#include "support/ProductionStoreFixture.h"
#include "support/RunTask.h"
#include "support/ScriptedHttpServer.h"
#include "support/TestSupport.h"

#include "backend/BackendClient.h"

namespace tinctoria::test {
namespace {

const QString address = QStringLiteral("opc.tcp://10.0.0.7:4840/linia");

QStringList* capturedLines = nullptr;

void capture(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (capturedLines)
        capturedLines->append(message);
}

Json station()
{
    return Json{{"name", "Linia 1"},      {"type", "line"},    {"endpoint", json::utf8(address)},
                {"capacityMinutes", 480}, {"currentHours", 0}, {"serviceEveryHours", 0},
                {"lastServiceHours", 0}};
}

TEST(TestControllerAddressLog, ARefusalQuotingTheAddressIsLoggedWithoutIt)
{
    ScriptedHttpServer server;
    // The access, then a refusal of the batch that quotes the record it was sent.
    server.enqueue({200, R"({"read": true, "edit": true})"});
    const Json refusal{{"message", "invalid_production_change"},
                       {"code", "22023"},
                       {"details", json::utf8(QStringLiteral("Failing row contains (linia, %1)").arg(address))},
                       {"hint", nullptr}};
    server.enqueue({400, json::dump(refusal)});
    BackendClient backend(BackendSettings{server.baseUrl(), QStringLiteral("test-key")});
    ProductionAccount account;
    account.backend = &backend;

    QStringList lines;
    capturedLines = &lines;
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    {
        // The save starts the pass that meets the refusal.
        std::unique_ptr<ProductionStore> device = makeProductionStore(account);
        runTask(device->saveRecord(QStringLiteral("resource"), station()));
        ASSERT_TRUE(waitUntil([&] { return !device->isSyncBusy() && device->syncMessage().has_value(); }));
    }
    qInstallMessageHandler(previous);
    capturedLines = nullptr;

    const QString all = lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QStringLiteral("Sync error:"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("[adres sterownika]"))) << all.toStdString();
    EXPECT_FALSE(all.contains(address)) << all.toStdString();
    // The request itself carried the address: only the log leaves it out.
    ASSERT_GE(server.received().size(), 2);
    EXPECT_TRUE(server.received()[1].body.contains("opc.tcp://10.0.0.7:4840"));
}

TEST(TestControllerAddressLog, EveryStationsAddressIsTakenOut)
{
    ProductionAccount account;
    std::unique_ptr<ProductionStore> store = makeProductionStore(account);
    runTask(store->saveRecord(QStringLiteral("resource"), station()));
    Json other = station();
    other["endpoint"] = "192.168.1.5";
    runTask(store->saveRecord(QStringLiteral("resource"), other));
    EXPECT_EQ(store->withoutControllerAddresses(QStringLiteral("a %1 b 192.168.1.5 c").arg(address)),
              QStringLiteral("a [adres sterownika] b [adres sterownika] c"));
    EXPECT_EQ(store->withoutControllerAddresses(QStringLiteral("nic")), QStringLiteral("nic"));
}

} // namespace
} // namespace tinctoria::test
