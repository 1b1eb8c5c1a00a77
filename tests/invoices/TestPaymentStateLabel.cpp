// The payment state the register and the printouts show, the first of its rules that applies.

#include "support/InvoiceFixtures.h"
#include "support/TestSupport.h"

#include "base/Clock.h"
#include "invoices/model/PaymentStateLabel.h"

namespace tinctoria::test {
namespace {

class TestPaymentStateLabel : public testing::Test {
protected:
    // Today is 15.03.2026, late in the day: a document due today is not late yet.
    void SetUp() override { Clock::setFixed(*Instant::fromLocalFields(2026, 3, 15, 22, 30)); }
    void TearDown() override { Clock::setFixed(std::nullopt); }

    // An issued document of 123,00 gross (one line of 100,00 at 23 %) with the payments given.
    static Invoice issued(const QList<qint64>& payments, const QString& dueDate)
    {
        Invoice document = sampleInvoice(QStringLiteral("d"));
        document.state = QStringLiteral("issued");
        document.number = QStringLiteral("FV/1/2026");
        document.dueDate = dueDate;
        for (qsizetype i = 0; i < payments.size(); ++i)
            document.payments.push_back(paymentEntry(QStringLiteral("p%1").arg(i), payments[i]));
        return document;
    }
};

TEST_F(TestPaymentStateLabel, FirstStateThatApplies)
{
    const struct {
        const char* name;
        QList<qint64> payments;
        const char* dueDate;
        const char* label;
    } rows[] = {
        {"settled in full, even late", {12300}, "2026-03-01", "Rozliczona"},
        {"settled in two payments", {10000, 2300}, "2026-03-29", "Rozliczona"},
        {"overpaid", {12350}, "2026-03-29", "Do zwrotu"},
        {"past its due date", {5000}, "2026-03-14", "Po terminie"},
        {"due today is not late", {}, "2026-03-15", "Do zapłaty"},
        {"nothing paid", {}, "2026-03-29", "Do zapłaty"},
        {"a payment and its refund leave nothing", {5000, -5000}, "2026-03-29", "Do zapłaty"},
        {"part paid", {1}, "2026-03-29", "Częściowo opłacona"},
        {"a due date that does not read is none", {}, "", "Do zapłaty"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(paymentStateLabel(issued(row.payments, QString::fromLatin1(row.dueDate))),
                  QString::fromUtf8(row.label))
            << row.name;
    }
}

TEST_F(TestPaymentStateLabel, DraftComesFirst)
{
    Invoice draft = issued({12300}, QStringLiteral("2026-03-01"));
    draft.state = QStringLiteral("draft");
    EXPECT_EQ(paymentStateLabel(draft), QStringLiteral("Szkic"));
}

} // namespace
} // namespace tinctoria::test
