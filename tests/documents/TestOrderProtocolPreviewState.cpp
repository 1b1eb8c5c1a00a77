// The protocol preview's state with scripted builders, print dialogs and save dialogs: the file name, what the user
// reads after each outcome, one operation at a time and nothing changed once the page has closed.

#include "support/TestSupport.h"

#include "base/Errors.h"
#include "documents/OrderProtocolPreviewState.h"
#include "sync/FileError.h"

#include <QCoroSignal>
#include <QTimer>

#include <functional>

namespace tinctoria::test {
namespace {

// The fixed text shown when the builder throws. The builder's own message, "Brak czcionki." below,
// must not reach the user.
const QString preparationFailed = QStringLiteral("Nie udało się przygotować protokołu. Spróbuj ponownie.");
const QByteArray pdfBytes = QByteArrayLiteral("%PDF-1.4 protokół");

// Sets just the id and the number; the number is what the file name is made from.
Order orderNumbered(const QString& number)
{
    Order order;
    order.id = QStringLiteral("order-7");
    order.number = number;
    return order;
}

// A print or save that waits for `gate` (when set) before it answers.
template<typename T>
QCoro::Task<T> answerAfter(QTimer* gate, std::function<T()> answer)
{
    // With no gate the coroutine never suspends and answers within the call. With one it stays
    // pending until the timer fires, and the timer must outlive it because it is held by plain
    // pointer. The answer runs after the wait, so an exception it throws reaches whoever awaits
    // the task, as a real dialog's failure would.
    if (gate) {
        auto released = qCoro(gate, &QTimer::timeout);
        co_await std::move(released);
    }
    co_return answer();
}

// Filled by the lambdas of servicesFor, which hold it by reference, so it has to be declared
// before the state that owns those services.
struct Recorder {
    int builds = 0;
    int prints = 0;
    int saves = 0;
    QString jobName;
    QString suggestedName;
    QStringList extensions;
    QByteArray printed;
};

// Builds the services from scripted answers. An empty print or save function leaves that service
// unset, which is how a device without printing or saving is played. The gate delays printing and
// saving but not building, so prepare() can finish before the gate is started.
OrderProtocolPreviewServices servicesFor(Recorder& recorder, std::function<QByteArray()> build,
                                         std::function<bool()> print, std::function<std::optional<QString>()> save,
                                         QTimer* gate = nullptr)
{
    OrderProtocolPreviewServices services;
    services.build = [&recorder, build] {
        ++recorder.builds;
        return answerAfter<QByteArray>(nullptr, build);
    };
    if (print) {
        services.print = [&recorder, print, gate](QByteArray pdf, QString jobName) {
            // Counted when the service is called, not when it answers, so a print still waiting at
            // the gate already shows as 1.
            ++recorder.prints;
            recorder.printed = pdf;
            recorder.jobName = jobName;
            return answerAfter<bool>(gate, print);
        };
    }
    if (save) {
        services.save = [&recorder, save, gate](QStringList extensions, QByteArray, QString name) {
            ++recorder.saves;
            recorder.extensions = extensions;
            recorder.suggestedName = name;
            return answerAfter<std::optional<QString>>(gate, save);
        };
    }
    return services;
}

TEST(TestOrderProtocolPreviewState, FileNameOfEachProtocol)
{
    // Outside ASCII letters and digits, "-" and "_" are kept and the other characters here become
    // one underscore each: in "ZL 12/ąę-x_y" the blank gives one, and "/", "ą" and "ę" give the
    // three in a row.
    const struct {
        const char* number;
        bool release;
        const char* name;
    } rows[] = {
        {"ZL/2025/0007", true, "Protokol_wydania_ZL_2025_0007.pdf"},
        {"ZL/2025/0007", false, "Protokol_przyjecia_ZL_2025_0007.pdf"},
        {"ZL 12/ąę-x_y", false, "Protokol_przyjecia_ZL_12___-x_y.pdf"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(orderProtocolFileName(orderNumbered(QString::fromUtf8(row.number)), row.release),
                  QString::fromLatin1(row.name))
            << row.number;
    }
}

TEST(TestOrderProtocolPreviewState, PreparesAndKeepsWhatItHadWhenPreparingAgainFails)
{
    Recorder recorder;
    bool fails = false;
    // The builder reads `fails` by reference, so the same state can be prepared once with success
    // and once with failure. Neither print nor save is given, since only preparing is under test.
    OrderProtocolPreviewState state(orderNumbered(QStringLiteral("ZL/2025/0007")), true,
                                    servicesFor(recorder,
                                                [&fails] {
                                                    if (fails)
                                                        throw FormatError(QStringLiteral("Brak czcionki."));
                                                    return pdfBytes;
                                                },
                                                {}, {}));
    // A new state counts as preparing before prepare() is even called, so the page has no moment
    // in which it looks ready without a PDF.
    EXPECT_TRUE(state.preparing());
    EXPECT_FALSE(state.canPrintOrSave());
    runTask(state.prepare());
    EXPECT_FALSE(state.preparing());
    EXPECT_EQ(state.pdfBytes(), pdfBytes);
    EXPECT_EQ(state.errorText(), std::nullopt);
    EXPECT_TRUE(state.canPrintOrSave());

    fails = true;
    // The second failure sets the error but leaves the earlier PDF in place, and `preparing` must
    // drop back to false on this path too.
    runTask(state.prepare());
    EXPECT_EQ(state.errorText(), std::optional<QString>(preparationFailed));
    EXPECT_EQ(state.pdfBytes(), pdfBytes);
    EXPECT_FALSE(state.preparing());
    EXPECT_EQ(recorder.builds, 2);
}

TEST(TestOrderProtocolPreviewState, WhatTheUserReadsAfterEachOutcome)
{
    const QString printFailed =
        QStringLiteral("Nie udało się wydrukować protokołu. Sprawdź drukarkę albo wybierz „Zapisz jako”.");
    const QString saveFailed =
        QStringLiteral("Nie udało się zapisać protokołu. Wybierz inny folder lub sprawdź dostęp do plików.");
    // The texts thrown here are deliberately different from printFailed and saveFailed: a row
    // passes only if the state replaces them with its own advice.
    const auto refuse = []() -> bool { throw StateError(QStringLiteral("Drukarka odrzuciła dokument.")); };
    const auto unwritable = []() -> std::optional<QString> {
        throw FileError(QStringLiteral("Nie można zapisać pliku"), QStringLiteral("/x"), std::error_code());
    };
    const auto at = [](const char* location) {
        return [location] { return std::optional<QString>(QString::fromLatin1(location)); };
    };
    // `print` picks the way that is taken, and the answer for the other way stays empty. Result
    // and error exclude each other: each row expects one of them and leaves the other unset. A
    // location is shown as a path when it is one or when a file address can be decoded to one
    // (%C3%B3 is "ó", %C5%82 is "ł"); a content address has no readable path, so a general
    // sentence is shown.
    const struct {
        const char* name;
        bool print;
        std::function<bool()> printAnswer;
        std::function<std::optional<QString>()> saveAnswer;
        std::optional<QString> result;
        std::optional<QString> error;
    } rows[] = {
        {"printed", true, [] { return true; }, {}, QStringLiteral("Dokument przekazano do drukowania."), {}},
        {"print cancelled", true, [] { return false; }, {}, QStringLiteral("Anulowano drukowanie."), {}},
        {"printer refused", true, refuse, {}, {}, printFailed},
        {"no printing on this device", true, {}, {}, {}, printFailed},
        {"save cancelled",
         false,
         {},
         [] { return std::optional<QString>(); },
         QStringLiteral("Anulowano zapis. Możesz wybrać folder ponownie."),
         {}},
        {"saved to a path",
         false,
         {},
         at("/home/anna/Protokol_wydania_ZL_2025_0007.pdf"),
         QStringLiteral("Zapisano: /home/anna/Protokol_wydania_ZL_2025_0007.pdf"),
         {}},
        {"saved to a file address",
         false,
         {},
         at("file:///home/anna/Protok%C3%B3%C5%82.pdf"),
         QStringLiteral("Zapisano: /home/anna/Protokół.pdf"),
         {}},
        {"saved elsewhere",
         false,
         {},
         at("content://documents/42"),
         QStringLiteral("Protokół zapisany w wybranym miejscu."),
         {}},
        {"save failed", false, {}, unwritable, {}, saveFailed},
        {"no saving on this device", false, {}, {}, {}, saveFailed},
    };
    for (const auto& row : rows) {
        // A fresh recorder and state for each row, so no message can be left over from the row
        // before.
        Recorder recorder;
        OrderProtocolPreviewState state(orderNumbered(QStringLiteral("ZL/2025/0007")), true,
                                        servicesFor(
                                            recorder, [] { return pdfBytes; }, row.printAnswer, row.saveAnswer));
        // Needed first: without a prepared PDF printOrSave does nothing, and the rows would find
        // neither result nor error.
        runTask(state.prepare());
        runTask(state.printOrSave(row.print));
        EXPECT_EQ(state.resultText(), row.result) << row.name;
        EXPECT_EQ(state.errorText(), row.error) << row.name;
        EXPECT_FALSE(state.busy()) << row.name;
        EXPECT_EQ(state.pdfBytes(), pdfBytes) << row.name << ": a failed way leaves the PDF for the other";
    }
}

TEST(TestOrderProtocolPreviewState, PrintsAndSavesUnderTheFileName)
{
    Recorder recorder;
    OrderProtocolPreviewState state(
        orderNumbered(QStringLiteral("ZL/2025/0007")), true,
        servicesFor(
            recorder, [] { return pdfBytes; }, [] { return true; }, [] { return std::optional<QString>(); }));
    // Called before prepare() on purpose; it has to return without reaching the print service.
    runTask(state.printOrSave(true));
    EXPECT_EQ(recorder.prints, 0) << "nothing to print before the protocol is ready";
    runTask(state.prepare());
    runTask(state.printOrSave(true));
    // Runs after the print has ended, so it is not turned away as a second operation. A cancelled
    // save is enough here, since the suggested name and extensions are recorded before the answer.
    runTask(state.printOrSave(false));
    EXPECT_EQ(recorder.printed, pdfBytes);
    EXPECT_EQ(recorder.jobName, QStringLiteral("Protokol_wydania_ZL_2025_0007.pdf"));
    EXPECT_EQ(recorder.suggestedName, QStringLiteral("Protokol_wydania_ZL_2025_0007.pdf"));
    EXPECT_EQ(recorder.extensions, QStringList{QStringLiteral("pdf")});
}

TEST(TestOrderProtocolPreviewState, OneOperationAtATime)
{
    Recorder recorder;
    QTimer gate;
    // One shot, so the gate opens once and does not keep firing while the event loop runs. It is
    // declared before the state and so is destroyed after it.
    gate.setSingleShot(true);
    OrderProtocolPreviewState state(orderNumbered(QStringLiteral("ZL/2025/0007")), true,
                                    servicesFor(
                                        recorder, [] { return pdfBytes; }, [] { return true; },
                                        [] { return std::optional<QString>(QStringLiteral("/tmp/p.pdf")); }, &gate));
    runTask(state.prepare());
    // A QCoro task starts running at once, so by the time this call returns it has reached the
    // gate and the state is busy, with no event loop needed.
    QCoro::Task<void> printing = state.printOrSave(true);
    EXPECT_TRUE(state.busy());
    EXPECT_FALSE(state.canPrintOrSave());
    // Both calls must come back at once. If one of them got as far as its service, it would wait
    // for a gate that has not been started yet.
    runTask(state.printOrSave(true));
    runTask(state.printOrSave(false));
    EXPECT_EQ(recorder.prints, 1);
    EXPECT_EQ(recorder.saves, 0);
    // The timeout is delivered only once runTask runs the event loop, and by then the pending
    // print is already waiting for the signal.
    gate.start(0);
    runTask(std::move(printing));
    EXPECT_FALSE(state.busy());
    EXPECT_EQ(state.resultText(), std::optional<QString>(QStringLiteral("Dokument przekazano do drukowania.")));
}

TEST(TestOrderProtocolPreviewState, ClosedPageIsLeftAsItWas)
{
    Recorder recorder;
    QTimer gate;
    gate.setSingleShot(true);
    OrderProtocolPreviewState state(orderNumbered(QStringLiteral("ZL/2025/0007")), true,
                                    servicesFor(
                                        recorder, [] { return pdfBytes; }, [] { return true; }, {}, &gate));
    runTask(state.prepare());
    QCoro::Task<void> printing = state.printOrSave(true);
    int changes = 0;
    // Connected after printing began, so the change announced by its start is not counted and 0
    // means that nothing was announced after the page closed.
    QObject::connect(&state, &OrderProtocolPreviewState::changed, [&changes] { ++changes; });
    state.close();
    gate.start(0);
    runTask(std::move(printing));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(state.resultText(), std::nullopt);
    // Still busy, because after close() the finished print writes nothing back: no result, no
    // signal and no reset of this flag.
    EXPECT_TRUE(state.busy());
}

} // namespace
} // namespace tinctoria::test
