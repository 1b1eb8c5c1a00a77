// Invoices received through the local backend handed over as one package: the archive passes unzip's own test
// and the files it unpacks have the SHA-256 sums its manifest states, as sha256sum computes them.

#include "PackageReading.h"
#include "purchases/BackendPurchasesFixture.h"

#include "purchases/PurchaseInvoiceStore.h"
#include "purchases/PurchasePaymentStore.h"
#include "purchases/package/PurchaseInvoicesPackage.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

using namespace tinctoria;
using test::buyerNip;
using test::runTask;

namespace test_backend_purchase_package {

class TestBackendPurchasePackage : public test::BackendPurchasesFixture {
protected:
    // Runs a tool of the system in `folder`; its standard output, or a failure with what it said.
    static QByteArray run(const QString& tool, const QStringList& arguments, const QString& folder)
    {
        const QString program = QStandardPaths::findExecutable(tool);
        // A missing tool fails the test instead of skipping it, and the empty result then differs
        // from any output the caller expects.
        if (program.isEmpty()) {
            ADD_FAILURE() << tool.toStdString() << " is not installed (scripts/install-deps)";
            return {};
        }
        QProcess process;
        process.setWorkingDirectory(folder);
        process.start(program, arguments);
        // The limit is in milliseconds, two minutes here; a tool that overruns it gives a failure
        // and no output.
        if (!process.waitForFinished(120'000)) {
            ADD_FAILURE() << tool.toStdString() << " did not finish";
            return {};
        }
        const QByteArray output = process.readAllStandardOutput();
        // A non-zero exit code is recorded without stopping the test, and the output is still
        // returned for the caller to compare.
        EXPECT_EQ(process.exitCode(), 0) << tool.toStdString() << "\n"
                                         << output.toStdString() << process.readAllStandardError().toStdString();
        return output;
    }
};

TEST_F(TestBackendPurchasePackage, ThreeReceivedInvoicesPackIntoAnArchiveThatUnzipAndSha256sumConfirm)
{
    // Braces evaluate their elements from left to right, so the three invoices are sent in date
    // order, all within the March selected below.
    const QStringList numbers = {send(buyerNip, QStringLiteral("2025-03-10")),
                                 send(buyerNip, QStringLiteral("2025-03-12")),
                                 send(buyerNip, QStringLiteral("2025-03-14"))};
    AppStore& buyer = keep(makeStore());
    signIn(buyer);
    syncOnce(buyer);
    PurchasesState& state = openPurchases(buyer);
    selectMarch(state);
    runTask(state.downloadPeriod());
    ASSERT_EQ(state.errorText(), std::nullopt);
    const QList<PurchaseInvoiceMeta> rows = state.visibleList().rows;
    ASSERT_EQ(rows.size(), 3);
    QStringList packed;
    for (const PurchaseInvoiceMeta& row : rows)
        packed.append(row.ksefNumber());
    // Compared as sets, because the order of the visible list need not be the order of sending.
    EXPECT_EQ(QSet<QString>(packed.begin(), packed.end()), QSet<QString>(numbers.begin(), numbers.end()));

    // One document's saved XML is gone: the package fetches it again from the server, with the buyer's session.
    const QString refetched = packed.at(1);
    // The bytes are read before the file is removed, as the reference for the refetched copy at
    // the end. The lambda closes the file when it returns.
    const QByteArray original = [&] {
        QFile saved(state.invoiceStore().xmlFile(refetched));
        EXPECT_TRUE(saved.open(QIODevice::ReadOnly));
        return saved.readAll();
    }();
    ASSERT_TRUE(QFile::remove(state.invoiceStore().xmlFile(refetched)));

    QList<std::pair<int, int>> progress;
    // The client is passed because one of the three documents no longer has its XML on disk; the
    // other two can be read from the invoice store.
    const QByteArray archive = runTask(buildPurchaseInvoicesPackage(
        [] { return true; }, state.inputs().invoices, state.paymentStore().exportCsv(rows), rows, state.inputs().client,
        [&progress](int done, int total) {
            progress.append({done, total});
        }));
    // The refetched document counts like the saved ones: one report for each document, with the
    // total fixed at 3.
    EXPECT_EQ(progress, (QList<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    // Packing also puts the fetched XML back into the store, not just into the archive.
    ASSERT_TRUE(QFile::exists(state.invoiceStore().xmlFile(refetched)));

    const QString folder = m_folder.filePath(QStringLiteral("paczka"));
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        // The inner scope closes the file, which flushes it to disk before unzip opens it as
        // another process.
        QFile file(folder + QStringLiteral("/paczka.zip"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(archive);
    }
    // The first run only tests the entries against their CRCs; the second extracts them into the
    // working folder, where the checks below look for them.
    run(QStringLiteral("unzip"), {QStringLiteral("-t"), QStringLiteral("paczka.zip")}, folder);
    run(QStringLiteral("unzip"), {QStringLiteral("-q"), QStringLiteral("paczka.zip")}, folder);

    QFile manifestFile(folder + QStringLiteral("/manifest.json"));
    ASSERT_TRUE(manifestFile.open(QIODevice::ReadOnly));
    const Json manifest = json::parse(manifestFile.readAll());
    EXPECT_EQ(manifest.at("environment"), "PROD");
    EXPECT_EQ(manifest.at("buyerNip"), json::utf8(buyerNip));
    EXPECT_EQ(manifest.at("invoiceCount"), 3);
    const Json& sums = manifest.at("sha256");
    // Two CSV lists plus an XML and a PDF for each of three invoices: 2 + 3 * 2 = 8. The manifest
    // and the read-me have no sum here.
    ASSERT_EQ(sums.size(), 8U);
    QStringList names;
    for (const auto& item : sums.items())
        names.append(QString::fromStdString(item.key()));
    // sha256sum prints the digest, two spaces, the name and a newline for each file, in the order
    // of its arguments. The names and the expected lines come from the same walk through the
    // manifest, so the two texts match line by line.
    QByteArray expected;
    for (const auto& item : sums.items())
        expected += QByteArray::fromStdString(item.value().get<std::string>()) + "  "
                    + QByteArray::fromStdString(item.key()) + '\n';
    EXPECT_EQ(run(QStringLiteral("sha256sum"), names, folder), expected);

    // The document fetched again is packed byte for byte as the server sent it.
    QFile again(folder + QStringLiteral("/XML/") + refetched + QStringLiteral(".xml"));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), original);
}

} // namespace test_backend_purchase_package
