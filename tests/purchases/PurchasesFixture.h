#pragma once
// A purchases screen's state over the two stores of a fresh folder, with rows, XML documents and own payments put
// in as a download and the payment register would leave them.

#include "support/FaXmlFixture.h"
#include "support/LocalZone.h"
#include "support/TestSupport.h"

#include "base/Clock.h"
#include "purchases/PurchaseInvoiceStore.h"
#include "purchases/PurchasePaymentStore.h"
#include "purchases/PurchasesState.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace tinctoria::test {

class PurchasesFixture : public ::testing::Test {
protected:
    static constexpr const char* workshopNip = "7792389217";

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Clock::setFixed(*Instant::fromLocalFields(2025, 3, 20, 10));
        m_invoices = std::make_shared<PurchaseInvoiceStore>(m_dir.path(), QStringLiteral("firma-1"),
                                                            QString::fromLatin1(workshopNip));
        m_payments = std::make_shared<PurchasePaymentStore>(m_dir.path(), QStringLiteral("firma-1"),
                                                            QString::fromLatin1(workshopNip));
        runTask(m_invoices->load());
        runTask(m_payments->load());
    }
    void TearDown() override { Clock::setFixed(std::nullopt); }

    // The state of a screen opened now (this month's period), its first load done.
    PurchasesState& openState()
    {
        PurchasesState::Inputs inputs;
        inputs.invoices = m_invoices;
        inputs.payments = m_payments;
        inputs.hasAccess = [this] { return m_access; };
        m_state = std::make_unique<PurchasesState>(inputs);
        runTask(m_state->loadStores());
        return *m_state;
    }

    static QString numberOf(int n)
    {
        return QStringLiteral("5261041727-202503%1-0A1B2C3D4E%2-9A")
            .arg(n % 28 + 1, 2, 10, QLatin1Char('0'))
            .arg(n, 2, 16, QLatin1Char('0'))
            .toUpper();
    }

    // A metadata row as the query returns it.
    static PurchaseInvoiceMeta row(const QString& number, const QString& issueDate, const QString& gross,
                                   const QString& currency = QStringLiteral("PLN"),
                                   const QString& seller = QStringLiteral("Farby Sp. z o.o."),
                                   const QString& invoiceNumber = QStringLiteral("1/2025"))
    {
        Json object = {{"ksefNumber", number.toStdString()},
                       {"invoiceNumber", invoiceNumber.toStdString()},
                       {"issueDate", issueDate.toStdString()},
                       {"seller", seller.toStdString()},
                       {"sellerNip", "5261041727"},
                       {"grossAmount", gross.toStdString()},
                       {"currency", currency.toStdString()}};
        return PurchaseInvoiceMeta::fromJson(object);
    }

    void put(const QList<PurchaseInvoiceMeta>& rows) { runTask(m_invoices->putRows(rows)); }

    // The document's XML in the archive, read by the next first load.
    void archive(const QString& number, const FaXmlFixture& fixture)
    {
        runTask(m_invoices->writeXml(number, fixture.bytes()));
    }

    // A mark conflict as a saved file leaves it: the device's mark waiting to be sent on `deviceRevision`, the
    // server's version beside it. The archive is read again from that file.
    void seedConflict(const QString& number, const PurchaseInvoiceMark& device, const PurchaseInvoiceMarkRecord& server,
                      qint64 deviceRevision)
    {
        runTask(m_invoices->setMark(number, device));
        Json index = json::parse(m_invoices->encodeIndex());
        index["revisions"][number.toStdString()] = deviceRevision;
        index["conflicts"][number.toStdString()] = server.toJson();
        QFile file(m_invoices->indexFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray::fromStdString(index.dump()));
        file.close();
        m_invoices = std::make_shared<PurchaseInvoiceStore>(m_dir.path(), QStringLiteral("firma-1"),
                                                            QString::fromLatin1(workshopNip));
        runTask(m_invoices->load());
    }

    void pay(const QString& number, const PurchasePaymentBasis& basis, const char* amount, const char* method = "bank")
    {
        PurchasePaymentEntry::Fields f;
        f.kind = QStringLiteral("payment");
        f.amount = QString::fromLatin1(amount);
        f.method = QString::fromLatin1(method);
        record(number, basis, f);
    }

    // Commits an own entry of any kind on the basis; the id, the basis and (when empty) the date are filled in, and
    // an amount beyond the document's is let through. Gives the entry's id.
    QString record(const QString& number, const PurchasePaymentBasis& basis, PurchasePaymentEntry::Fields f)
    {
        runTask(m_payments->setBasis(number, basis));
        f.id = QStringLiteral("00000000-0000-4000-8000-%1").arg(++m_entries, 12, 10, QLatin1Char('0'));
        if (f.paidOn.isEmpty())
            f.paidOn = QStringLiteral("2025-03-12");
        f.basis = basis;
        f.allowOverpayment = true;
        runTask(m_payments->addPending(number, PurchasePaymentEntry::create(f), [] { return true; }));
        return f.id;
    }

    QStringList visibleNumbers() const
    {
        QStringList out;
        for (const PurchaseInvoiceMeta& meta : m_state->visibleRows())
            out.append(meta.ksefNumber());
        return out;
    }

    const LocalZone m_zone;
    QTemporaryDir m_dir;
    std::shared_ptr<PurchaseInvoiceStore> m_invoices;
    std::shared_ptr<PurchasePaymentStore> m_payments;
    std::unique_ptr<PurchasesState> m_state;
    bool m_access = true;
    int m_entries = 0;
};

} // namespace tinctoria::test
