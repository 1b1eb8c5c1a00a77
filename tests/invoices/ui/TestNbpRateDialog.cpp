// "Kursy NBP — informacja" against a fixture NBP service.

#include "support/ScriptedHttpServer.h"
#include "support/TestSupport.h"
#include "support/WidgetDriving.h"

#include "base/Clock.h"
#include "invoices/ui/NbpRateDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace tinctoria {
namespace {

// Runs the dialog with a fixed clock and a local server, so that the proposed day and the
// requested dates are the same on every run.
class TestNbpRateDialog : public ::testing::Test {
protected:
    // The dialog proposes today as the transaction day, so this date decides both the button text
    // and the date range in the request.
    void SetUp() override { Clock::setFixed(Instant::fromLocalFields(2026, 3, 16, 9)); }
    void TearDown() override
    {
        test::closeOpenDialogs();
        // The fixed time is set through a static call and would otherwise carry over into later
        // tests.
        Clock::setFixed(std::nullopt);
    }

    test::ScriptedHttpServer m_nbp;
};

TEST_F(TestNbpRateDialog, LooksUpTheLastTableBeforeTheTransactionDay)
{
    NbpRateDialog dialog(QUrl(m_nbp.baseUrl()));
    dialog.show();
    auto* currency = test::control<QComboBox>(&dialog, "nbp-currency");
    QStringList codes;
    for (int i = 0; i < currency->count(); ++i)
        codes.append(currency->itemText(i));
    EXPECT_EQ(codes, (QStringList{"EUR", "USD", "GBP", "CHF", "CZK"}));
    EXPECT_EQ(currency->currentText(), QStringLiteral("EUR"));
    EXPECT_EQ(test::control<QPushButton>(&dialog, "nbp-day")->text(), QStringLiteral("Dzień transakcji: 2026-03-16"));

    currency->setCurrentIndex(1);
    // Sent by hand because setCurrentIndex() does not emit activated().
    emit currency->activated(1);
    // The reply is queued before the press so that it is ready when the request arrives.
    m_nbp.enqueue({200, R"({"rates":[{"no":"051/A/NBP/2026","effectiveDate":"2026-03-13","mid":3.9021}]})"});
    test::press(&dialog, "nbp-fetch");
    ASSERT_TRUE(test::waitUntil([&] { return !dialog.loading(); }));
    // The range ends the day before the transaction, 15 March, and begins on 2 March, 14 days
    // counting both ends. It spans the weekend before Monday the 16th, so Friday's table of the
    // 13th is found.
    EXPECT_EQ(m_nbp.received().first().target, "/api/exchangerates/rates/a/USD/2026-03-02/2026-03-15/?format=json");
    EXPECT_EQ(dialog.resultText(), QStringLiteral("1 USD = 3.9021 PLN\nTabela 051/A/NBP/2026 z 2026-03-13"));
    EXPECT_EQ(test::control<QLabel>(&dialog, "nbp-result")->text(), dialog.resultText());

    // Three failures with separate messages: a valid answer without rates, an HTTP error, and a
    // successful status whose body is not JSON. The same dialog serves them all, so each result
    // must replace the one before.
    const struct {
        test::ScriptedReply reply;
        const char* text;
    } failures[] = {
        {{200, R"({"rates":[]})"}, "Brak notowania."},
        {{404, "Not Found"}, "Nie udało się pobrać kursu NBP."},
        {{200, "nie JSON"}, "Nie udało się potwierdzić operacji. Odśwież dane i spróbuj ponownie."},
    };
    for (const auto& [reply, text] : failures) {
        m_nbp.enqueue(reply);
        test::press(&dialog, "nbp-fetch");
        ASSERT_TRUE(test::waitUntil([&] { return !dialog.loading(); }));
        EXPECT_EQ(dialog.resultText(), QString::fromUtf8(text));
    }

    // A refused connection needs its own dialog, since the address is given at construction.
    NbpRateDialog unreachable(QUrl(test::closedPortUrl()));
    unreachable.show();
    test::press(&unreachable, "nbp-fetch");
    ASSERT_TRUE(test::waitUntil([&] { return !unreachable.loading(); }));
    EXPECT_EQ(unreachable.resultText(),
              QStringLiteral("Brak połączenia. Szkice pozostają zapisane lokalnie. Odśwież "
                             "dane po połączeniu z internetem, aby sprawdzić wynik operacji."));
}

} // namespace
} // namespace tinctoria
