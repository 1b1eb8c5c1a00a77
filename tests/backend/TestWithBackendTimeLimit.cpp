/*
 * Drives withBackendTimeLimit with coroutines that stay suspended until a QTimer, the gate, fires,
 * so each test picks which of the two ends first. A gate started with 0 fires from the event loop,
 * and the answer or the BackendError comes through. A gate left stopped lets the 1ms limit run
 * out, which surfaces as a NetworkError. The tests of lateness start the gate only afterwards, and
 * the abandoned coroutine then still resumes. It holds plain pointers to the test's locals, so
 * these must live until it has ended.
 */
#include "support/TestSupport.h"

#include "backend/BackendTimeLimit.h"
#include "backend/NetworkErrors.h"

#include <QCoroSignal>

using namespace tinctoria;
using namespace std::chrono_literals;

namespace {

// Answers once the gate's timer fires; the test decides when.
QCoro::Task<int> answerAfter(QTimer* gate, int value, bool* finished)
{
    co_await qCoro(gate, &QTimer::timeout);
    *finished = true;
    co_return value;
}

QCoro::Task<int> failAfter(QTimer* gate)
{
    co_await qCoro(gate, &QTimer::timeout);
    throw BackendError(BackendErrorKind::Rest, 409, QStringLiteral("23505"), QStringLiteral("duplicate key"));
}

TEST(TestWithBackendTimeLimit, GivesAnAnswerThatArrivesInTime)
{
    QTimer gate;
    gate.setSingleShot(true);
    gate.start(0);
    bool finished = false;
    EXPECT_EQ(test::runTask(withBackendTimeLimit(answerAfter(&gate, 7, &finished))), 7);
    EXPECT_TRUE(finished);
}

TEST(TestWithBackendTimeLimit, PassesAFailureThatArrivesInTime)
{
    QTimer gate;
    gate.setSingleShot(true);
    gate.start(0);
    try {
        test::runTask(withBackendTimeLimit(failAfter(&gate)));
        FAIL() << "expected the refusal";
    } catch (const BackendError& error) {
        EXPECT_EQ(error.code(), QStringLiteral("23505"));
    }
}

TEST(TestWithBackendTimeLimit, TimesOutAndIgnoresTheLateAnswer)
{
    QTimer gate;
    gate.setSingleShot(true);
    bool finished = false;
    try {
        // The gate is not running yet, so nothing but the limit can end this wait.
        test::runTask(withBackendTimeLimit(answerAfter(&gate, 7, &finished), 1ms));
        FAIL() << "expected a time-out";
    } catch (const NetworkError& error) {
        EXPECT_EQ(error.kind(), NetworkErrorKind::Timeout);
        EXPECT_TRUE(isNetworkError(error));
    }
    EXPECT_FALSE(finished);
    // The request was not cancelled: it still ends, and its answer goes nowhere.
    gate.start(0);
    EXPECT_TRUE(test::waitUntil([&] { return finished; }));
}

TEST(TestWithBackendTimeLimit, LateFailureIsDroppedQuietly)
{
    QTimer gate;
    gate.setSingleShot(true);
    EXPECT_THROW(test::runTask(withBackendTimeLimit(failAfter(&gate), 1ms)), NetworkError);
    gate.start(0);
    // Connecting after start(0) is early enough: a zero timer fires from the event loop, never
    // inside start().
    test::SignalWaiter fired(&gate, &QTimer::timeout);
    EXPECT_TRUE(fired.waitFor(1));
}

} // namespace
