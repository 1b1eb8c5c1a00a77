// The NBP client against a fixture server on the loopback: what it asks for and how it reads what it gets.

#include "support/ScriptedHttpServer.h"
#include "support/TestSupport.h"
#include "support/ThrownMessage.h"

#include "invoices/lookups/NbpRateClient.h"

#include <QNetworkAccessManager>

namespace tinctoria {
namespace {

using test::ScriptedHttpServer;
using test::ScriptedReply;

// Puts comma-separated quotation entries into an otherwise fixed answer. An empty argument gives
// an empty "rates" list, the case of no quotation.
QByteArray ratesAnswer(const QByteArray& rates)
{
    return R"({"table":"A","currency":"euro","code":"EUR","rates":[)" + rates + "]}";
}

class TestNbpRateClient : public ::testing::Test {
protected:
    // Builds a new client for each request and runs it to the end, so the local client outlives
    // its task. Failures leave as exceptions. The default limit is long enough that only the
    // timeout test, which passes its own, is meant to reach it.
    NbpRate fetch(const QString& currency, const QString& day,
                  std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        NbpRateClient client(m_http, QUrl(m_server.baseUrl()), limit);
        return test::runTask(client.fetchRate(currency, day));
    }
    QString failure(const QString& currency, const QString& day)
    {
        return test::thrownMessage([&] { fetch(currency, day); });
    }

    // Declared before the network manager and therefore destroyed after it, so the server is still
    // there while the manager shuts down.
    ScriptedHttpServer m_server;
    QNetworkAccessManager m_http;
};

TEST_F(TestNbpRateClient, AsksForTheTwoWeeksBeforeTheBasisDayAndTakesTheLatestQuotation)
{
    // The service lists its quotations in its own order; the latest one counts, whatever its place.
    m_server.enqueue({200, ratesAnswer(R"({"no":"008/A/NBP/2025","effectiveDate":"2025-01-14","mid":4.2120},)"
                                       R"({"no":"006/A/NBP/2025","effectiveDate":"2025-01-10","mid":4.2198},)"
                                       R"({"no":"007/A/NBP/2025","effectiveDate":"2025-01-13","mid":4.2445})")});
    const NbpRate rate = fetch("EUR", "2025-01-15");
    ASSERT_EQ(m_server.received().size(), 1);
    EXPECT_EQ(m_server.received().first().method, "GET");
    // The window runs from 14 days before the basis day to the day before it. For 15 January that
    // is 1 to 14 January, and the basis day itself is left out.
    EXPECT_EQ(m_server.received().first().target, "/api/exchangerates/rates/a/EUR/2025-01-01/2025-01-14/?format=json");
    // The latest quotation stands first in the list, so taking the last entry would give 4.2445
    // instead. The rate is rebuilt from the number, which is why 4.2120 comes back as "4.212".
    EXPECT_EQ(rate, (NbpRate{"EUR", "2025-01-14", "008/A/NBP/2025", "4.212"}));
}

TEST_F(TestNbpRateClient, TheWindowCrossesMonthsYearsAndTheSpringClockChange)
{
    // Fourteen calendar days back from 1 March 2025 is 15 February, and from 3 January 2024 it is
    // 20 December 2023. Clocks in Poland went forward on 30 March 2025, so 24 hours before
    // midnight on the 31st is 23:00 on the 29th; the days must be counted by calendar and not in
    // hours.
    const struct {
        const char* basis;
        const char* path;
    } cases[] = {
        {"2025-03-01", "/api/exchangerates/rates/a/USD/2025-02-15/2025-02-28/"},
        {"2024-01-03", "/api/exchangerates/rates/a/USD/2023-12-20/2024-01-02/"},
        {"2025-03-31", "/api/exchangerates/rates/a/USD/2025-03-17/2025-03-30/"},
    };
    for (const auto& [basis, path] : cases) {
        // One answer serves all cases, although it names EUR and a date outside the three windows.
        // The client takes it as it is, so these cases test only the address it asks for.
        m_server.enqueue({200, ratesAnswer(R"({"no":"1","effectiveDate":"2025-01-01","mid":4})")});
        fetch("USD", QString::fromLatin1(basis));
        EXPECT_EQ(m_server.received().last().target, QByteArray(path) + "?format=json") << basis;
    }
}

TEST_F(TestNbpRateClient, TheRateKeepsItsDigitsAndNeverTakesAnExponent)
{
    // Formatting with six significant digits would turn 12345.678912 into 12345.7 and 0.00001 into
    // an exponent. The text must keep the digits and write 1e-5 out as 0.00001.
    const struct {
        const char* mid;
        const char* rate;
    } cases[] = {{"4.2512", "4.2512"},
                 {"4", "4"},
                 {"0.00001", "0.00001"},
                 {"1e-5", "0.00001"},
                 {"12345.678912", "12345.678912"}};
    for (const auto& [mid, rate] : cases) {
        m_server.enqueue(
            {200, ratesAnswer(R"({"no":"1","effectiveDate":"2025-01-02","mid":)" + QByteArray(mid) + "}")});
        EXPECT_EQ(fetch("CHF", "2025-01-03").rate, QString::fromLatin1(rate)) << mid;
    }
}

TEST_F(TestNbpRateClient, RefusalsAndEmptyAnswersHaveTheirOwnMessages)
{
    // A successful answer with no entries is a case of its own, with a message apart from that of
    // a failed request.
    m_server.enqueue({200, ratesAnswer("")});
    EXPECT_EQ(failure("EUR", "2025-01-15"), QStringLiteral("Brak notowania."));
    // The body is a valid quotation each time, so the status alone causes the refusal. Even 201 is
    // refused, although it is a success code.
    for (int status : {404, 400, 500, 201}) {
        m_server.enqueue({status, ratesAnswer(R"({"no":"1","effectiveDate":"2025-01-02","mid":4})")});
        EXPECT_EQ(failure("EUR", "2025-01-15"), QStringLiteral("Nie udało się pobrać kursu NBP.")) << status;
    }
}

TEST_F(TestNbpRateClient, CurrenciesOutsideTheTableAreRefusedWithoutARequest)
{
    // Codes are compared as written, so lower-case "eur" is refused as well. An unsupported code
    // is turned down before any request is sent, which the empty list of received requests
    // confirms.
    for (const char* currency : {"PLN", "SEK", "eur", ""})
        EXPECT_EQ(failure(QString::fromLatin1(currency), "2025-01-15"), QStringLiteral("Nieobsługiwana waluta."))
            << currency;
    EXPECT_TRUE(m_server.received().isEmpty());
}

TEST_F(TestNbpRateClient, AnswersThatAreNotTheServicesJsonAreFormatErrors)
{
    // One kind of damage per body: no JSON at all, "rates" as an object, an entry that is a
    // string, "mid" as text, a missing date, bytes that are not UTF-8, and brackets nested 600
    // deep. All must end as FormatError and not as an exception of the JSON parser.
    const QByteArray bodies[] = {
        "<html>przerwa techniczna</html>",
        R"({"rates":{"no":"1"}})",
        R"({"rates":["4.21"]})",
        R"({"rates":[{"no":"1","effectiveDate":"2025-01-02","mid":"4.21"}]})",
        R"({"rates":[{"no":"1","mid":4.21}]})",
        "{\"rates\":[{\"no\":\"\xff\xfe\",\"effectiveDate\":\"2025-01-02\",\"mid\":4}]}",
        QByteArray(600, '[') + QByteArray(600, ']'),
    };
    for (const QByteArray& body : bodies) {
        m_server.enqueue({200, body});
        EXPECT_THROW(fetch("EUR", "2025-01-15"), FormatError) << body.left(60).toStdString();
    }
}

TEST_F(TestNbpRateClient, ReadingStopsPastOneMillionBytes)
{
    // Long enough to pass the limit while being perfectly valid JSON.
    const QByteArray padding(NbpRateClient::maxAnswerBytes, ' ');
    // The blanks stand inside the "rates" array, where JSON allows them, so length is the one
    // thing wrong. They fill the limit by themselves, and the text around them goes past it.
    m_server.enqueue({200, ratesAnswer(R"({"no":"1","effectiveDate":"2025-01-02","mid":4})" + padding)});
    EXPECT_THROW(fetch("EUR", "2025-01-15"), FormatError);
    // Just under it the answer reads.
    const QByteArray within(NbpRateClient::maxAnswerBytes - 200, ' ');
    // The text around the blanks takes 102 bytes, so leaving out 200 keeps the whole answer under
    // the limit.
    m_server.enqueue({200, ratesAnswer(R"({"no":"1","effectiveDate":"2025-01-02","mid":4})" + within)});
    EXPECT_EQ(fetch("EUR", "2025-01-15").rate, QStringLiteral("4"));
}

TEST_F(TestNbpRateClient, NoAnswerIsANetworkErrorOfItsKind)
{
    // A head that promises a body which never comes: the call gives up at its time limit.
    m_server.enqueue({.raw = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n{"});
    // The kind of the error matters here, not just its type, so the exception is caught by hand.
    // ADD_FAILURE covers a call that returns normally, which would otherwise pass unnoticed.
    try {
        fetch("EUR", "2025-01-15", std::chrono::milliseconds(300));
        ADD_FAILURE() << "no failure";
    } catch (const NetworkError& error) {
        EXPECT_EQ(error.kind(), NetworkErrorKind::Timeout);
    }

    // Nothing listens at this address, so the connection itself fails. That has to be told apart
    // from a server that accepts and then falls silent.
    NbpRateClient closed(m_http, QUrl(test::closedPortUrl()));
    try {
        test::runTask(closed.fetchRate("EUR", "2025-01-15"));
        ADD_FAILURE() << "no failure";
    } catch (const NetworkError& error) {
        EXPECT_EQ(error.kind(), NetworkErrorKind::Socket);
    }
}

} // namespace
} // namespace tinctoria
