/*
 * Draws the KSeF connection screen and the send panel against a scripted server that hands out
 * queued replies. Each page is made by a factory that queues the reply for the first read, shows
 * the widget, waits until its state is no longer busy and only then goes on. Later steps, such as
 * a check, a preview or a send, queue their own reply right before they run. All pages of a test
 * draw on the same queue, so a reply queued too early or left unused would be handed to the wrong
 * request.
 */
#include "GalleryFixture.h"

#include "../einvoicing/KsefScriptedServer.h"

#include "support/InvoiceFixtures.h"

#include "einvoicing/KsefConnectionState.h"
#include "einvoicing/KsefSendPanelState.h"
#include "einvoicing/ui/KsefConnectionScreen.h"
#include "einvoicing/ui/KsefSendPanel.h"

namespace tinctoria::test {
namespace {

const QByteArray notConnected = R"({"environment":"PROD","sendingEnabled":false,"configured":false,)"
                                R"("companyNip":"5260250995","revision":0,"identityMatches":true})";
// Compared with the body above, this one is configured, has moved from revision 0 to 1, and
// carries the time of a check and two permissions.
const QByteArray connected = R"({"environment":"PROD","sendingEnabled":false,"configured":true,)"
                             R"("companyNip":"5260250995","revision":1,"checkedAt":"2026-12-18T09:05:00Z",)"
                             R"("permissions":["InvoiceRead","InvoiceWrite"],"identityMatches":true})";
const QByteArray notSent = R"({"state":"not_sent","environment":"PROD"})";
// The number has to agree with the one given to the document in sendPage, since both describe the
// same invoice.
const QByteArray previewed = R"({"revision":3,"number":"FV/0007/12/2026","nip":"5260250995",)"
                             R"("grossCents":1845000,"currency":"PLN","environment":"PROD"})";
const QByteArray accepted = R"({"state":"accepted","ksefNumber":"5260250995-20261218-4F2A9C1B7E3D-5A",)"
                            R"("detail":"Dokument przyjęty przez KSeF.","environment":"PROD"})";

class GalleryKsef : public GalleryFixture {
protected:
    void SetUp() override
    {
        GalleryFixture::SetUp();
        loadWorkshop();
    }

    // The connection screen over a window of the gallery's size, once the settings given are read; `after`, when
    // given, is the answer of a check of the saved token.
    std::function<QWidget*()> connectionPage(QByteArray settings, std::optional<QByteArray> after = std::nullopt)
    {
        // The bodies are captured by value because the factory runs later, inside render, when the
        // arguments of this method are gone. The fixture itself is captured by pointer and
        // outlives the render.
        return [this, settings, after] {
            auto* window = new QWidget;
            window->resize(wide);
            // The reply is queued before the screen exists, so the first read of the settings
            // finds it whether it starts on construction or on show.
            m_ksef.server.enqueue(ScriptedReply{200, settings});
            auto* screen = new KsefConnectionScreen(*m_ksef.backend, QStringLiteral("c1"),
                                                    QStringLiteral("Lakiernia Proszkowa Orzeł"),
                                                    m_ksef.connectAddress(), window, m_ksef.sessions());
            screen->show();
            waitUntil([screen] { return !screen->state().busy(); });
            // The second reply is queued only once the first read is over; otherwise the two could
            // not be told apart by the server. Without `after` the page is left as the settings
            // alone make it.
            if (after) {
                m_ksef.server.enqueue(ScriptedReply{200, *after});
                runTask(screen->state().run(QStringLiteral("check")));
            }
            // Changes of state may still have updates waiting in the event queue, so these are
            // worked off before the window is drawn.
            processPendingEvents();
            return window;
        };
    }

    // The send panel of an issued invoice over a window of the gallery's size, once its state is read; `prepare`
    // then acts on it.
    std::function<QWidget*()> sendPage(QByteArray status, std::function<void(KsefSendPanel*)> prepare = {})
    {
        return [this, status, prepare] {
            auto* window = new QWidget;
            window->resize(wide);
            // The sample is turned into an issued invoice with a number and a buyer of its own, so
            // the panel has a finished document to send.
            Invoice document = sampleInvoice(QStringLiteral("7f3a"), QStringLiteral("invoice"), QStringLiteral("c1"));
            document.state = QStringLiteral("issued");
            document.number = QStringLiteral("FV/0007/12/2026");
            document.buyer =
                partyMap("Konstrukcje Stalowe Gdańsk Sp. z o.o.", "ul. Portowa 12, 80-001 Gdańsk", "5840012345");
            m_ksef.server.enqueue(ScriptedReply{200, status});
            KsefSendPanelServices services;
            services.sessions = m_ksef.sessions();
            auto* panel = new KsefSendPanel(*m_ksef.backend, QStringLiteral("c1"), m_ksef.productionAddress(), document,
                                            std::move(services), window);
            panel->show();
            waitUntil([panel] { return !panel->state().busy(); });
            // An empty `prepare` counts as false and is skipped, as for the accepted invoice. When
            // given, it starts from an idle panel, so the replies it queues cannot be taken by the
            // status read.
            if (prepare)
                prepare(panel);
            processPendingEvents();
            return window;
        };
    }

    // The preview card shown and its confirmation ticked.
    void preview(KsefSendPanel* panel)
    {
        // The confirmation follows the finished preview, because it is the previewed document that
        // the user confirms. send() is called only after this method.
        m_ksef.server.enqueue(ScriptedReply{200, previewed});
        runTask(panel->state().requestPreview());
        panel->state().setConfirmed(true);
    }

    KsefScriptedServer m_ksef;
};

TEST_F(GalleryKsef, ConnectionScreen)
{
    render(QStringLiteral("ksef-connection-new"), connectionPage(notConnected));
    // The same body answers the first read and the check, so the check leaves the settings as they
    // were and adds only its own result to the page.
    render(QStringLiteral("ksef-connection-connected"), connectionPage(connected, connected));
}

TEST_F(GalleryKsef, SendPanel)
{
    render(QStringLiteral("ksef-send-preview"), sendPage(notSent, [this](KsefSendPanel* panel) { preview(panel); }));
    // The send's answer is lost on the way: the panel holds the document until a fresh status.
    render(QStringLiteral("ksef-send-locked"), sendPage(notSent, [this](KsefSendPanel* panel) {
               preview(panel);
               ScriptedReply lost;
               // A dropped reply ends the request without an answer, so the panel cannot know
               // whether the document arrived. That differs from a refusal, which would be an
               // answer.
               lost.drop = true;
               m_ksef.server.enqueue(lost);
               runTask(panel->state().send());
           }));
    render(QStringLiteral("ksef-send-accepted"), sendPage(accepted));
}

} // namespace
} // namespace tinctoria::test
