// The printed documents: the protocol preview in its four states (preparing, failed, ready, printing), and the
// pages themselves as pictures: a draft invoice, a PLN invoice with its transfer code, an EUR correction, a
// protocol, and the previews of a received e-invoice (with and without its KSeF number, without lines, with an
// order).

#include "GalleryFixture.h"

#include "support/FaXmlFixture.h"
#include "support/FakePrinting.h"
#include "support/InvoiceFixtures.h"

#include "base/Clock.h"
#include "base/Errors.h"
#include "documents/pdf/InvoicePdf.h"
#include "documents/pdf/KsefInvoicePreviewPdf.h"
#include "documents/pdf/OrderProtocolPdf.h"
#include "documents/pdf/PdfPageImage.h"
#include "documents/ui/OrderProtocolPreview.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

namespace tinctoria::test {
namespace {

// The order behind both the protocol preview and the protocol page, with sandblasting and primer
// switched on next to painting so that all three services have a rate.
Order protocolOrder()
{
    Order order;
    order.id = QStringLiteral("5c2e7a10-3b4d-4f6a-9c8e-1d2f3a4b5c6d");
    order.number = QStringLiteral("ZL/2026/0142");
    order.requiresSandblasting = true;
    order.sandblastingPricePerM2 = 25.0;
    order.requiresPrimer = true;
    order.primerPricePerM2 = 12.0;
    order.paintingPricePerM2 = 45.0;
    order.weightKg = 86.5;
    order.notes = QStringLiteral("Rysa na skrzydle bramy od strony zawiasów, widoczna przed malowaniem.");
    order.items = {
        OrderItem{QStringLiteral("i1"), QStringLiteral("Brama dwuskrzydłowa"), 1, 9.6, QStringLiteral("RAL 7016")},
        OrderItem{QStringLiteral("i2"), QStringLiteral("Furtka"), 1, 2.1, QStringLiteral("RAL 7016")},
        OrderItem{QStringLiteral("i3"), QStringLiteral("Przęsła ogrodzenia"), 6, 14.4, QStringLiteral("RAL 7016")},
    };
    // Set by hand and equal to the sum of the items: 9.6 + 2.1 + 14.4 = 26.1. Change an item's
    // area and this has to follow.
    order.areaM2 = 26.1;
    return order;
}

Customer protocolCustomer()
{
    Customer customer;
    customer.name = QStringLiteral("Przedsiębiorstwo Handlowo-Usługowe Żółkiewski i Wspólnicy");
    customer.phone = QStringLiteral("600 100 200");
    customer.taxId = QStringLiteral("6772477922");
    customer.address = QStringLiteral("ul. Zielona 14, 31-422 Kraków");
    return customer;
}

QByteArray protocolPdf()
{
    // Runs the coroutine to its end and hands back the finished bytes, so callers can use the PDF
    // like any ordinary value.
    return runTask(
        buildOrderProtocolPdf(QStringLiteral("Lakiernia Proszkowa Orzeł"), protocolCustomer(), protocolOrder(), false));
}

// The common base of the draft, the PLN invoice and the correction. Each caller gets its own copy
// and changes only what its picture needs.
Invoice galleryInvoice()
{
    Invoice document = sampleInvoice(QStringLiteral("9d0c3f5e-7b1a-4c2d-8e6f-0a1b2c3d4e5f"));
    document.seller =
        partyMap("Lakiernia Proszkowa Orzeł Sp. z o.o.", "ul. Przemysłowa 12\n30-701 Kraków", "5260250995");
    document.buyer = partyMap("Auto-Felgi Nowak", "ul. Długa 2\n30-001 Kraków", "1234567802");
    document.orderNumber = QStringLiteral("ZL/2026/0142");
    // Quantities are in thousandths and prices in hundredths: 14400 at 2500 is 14.4 units at
    // 25.00, or 360.00. The last line is priced gross, so its 123.00 already includes the 23% tax
    // and leaves 100.00 net.
    document.lines = {
        invoiceLine(QStringLiteral("Malowanie proszkowe bramy dwuskrzydłowej, RAL 7016 struktura"), 1000, 145000),
        invoiceLine(QStringLiteral("Piaskowanie elementów ogrodzenia"), 14400, 2500),
        invoiceLine(QStringLiteral("Podkład epoksydowy"), 26100, 1200, QStringLiteral("23"), QStringLiteral("net"),
                    500),
        invoiceLine(QStringLiteral("Transport"), 1000, 12300, QStringLiteral("23"), QStringLiteral("gross")),
    };
    return document;
}

// The fake print dialog, its answer held back for as long as the window it belongs to lives.
struct FakePrintingHolder : QObject {
    explicit FakePrintingHolder(QObject* parent)
        : QObject(parent)
        , gate(this)
    {
        // The fake keeps a plain pointer to the gate. The holder is a QObject and cannot be copied
        // or moved, so that address stays valid for as long as the holder lives.
        printing.gate = &gate;
    }
    // Not started here, so nothing in the holder opens the gate. It is declared before printing
    // and therefore destroyed after it. As a member it is gone before the QObject base deletes its
    // children, so having the holder as parent does not delete it twice.
    QTimer gate;
    FakePrinting printing;
};

// Offers two routes to a picture: savePage turns a page of a finished PDF straight into an image
// file, while previewPage makes a factory for render, which then shows the preview window at both
// sizes.
class GalleryDocuments : public GalleryFixture {
protected:
    // The page `page` of the PDF as build/gallery/<name>.png.
    static void savePage(const QByteArray& pdf, const QString& name, int page = 0)
    {
        const QImage image = pdf::renderPdfPage(pdf, page, 110, QStringLiteral("Nie udało się narysować strony."));
        // A page of a single colour counts as empty, so a blank rendering fails the test even
        // though an image was produced.
        EXPECT_TRUE(hasContent(image)) << name.toStdString();
        EXPECT_TRUE(image.save(QStringLiteral(TINCTORIA_GALLERY_DIR "/") + name + QStringLiteral(".png")))
            << name.toStdString();
    }

    // The preview over a window of the gallery's size; `build` makes its PDF, `prepare` acts on it once shown.
    static std::function<QWidget*()> previewPage(std::function<QCoro::Task<QByteArray>(QObject*)> build,
                                                 std::function<void(OrderProtocolPreview*, QObject*)> prepare = {})
    {
        // Captures by value because render calls this after previewPage has returned and its
        // parameters are gone. It is called once per size, so each picture has its own window,
        // fake printer and preview.
        return [build, prepare] {
            auto* window = new QWidget;
            // Only a starting size: the window is not a dialog, so render resizes it to the size
            // of the picture afterwards.
            window->resize(wide);
            // Owned by the window, which keeps the fake printer alive after this factory returns;
            // the services hold only its address.
            auto* printing = new FakePrintingHolder(window);
            OrderProtocolPreviewServices services =
                orderProtocolServices(QStringLiteral("Lakiernia Proszkowa Orzeł"), protocolCustomer(), protocolOrder(),
                                      false, &printing->printing, nullptr);
            // Replaces the usual builder with the one under test before the services are moved
            // into the preview. The window is passed along as an owner for whatever the build has
            // to keep alive.
            services.build = [build, window] { return build(window); };
            auto* preview =
                new OrderProtocolPreview(window, protocolOrder(), protocolCustomer(), false, std::move(services));
            // A build that finishes or fails ends the wait early. The preparing picture never gets
            // there, so for it the 300 ms simply run out and the window is drawn as it stands.
            waitUntil([preview] { return !preview->state().preparing(); }, std::chrono::milliseconds(300));
            if (prepare)
                prepare(preview, printing);
            processPendingEvents();
            return window;
        };
    }
};

TEST_F(GalleryDocuments, ProtocolPreviewStates)
{
    loadWorkshop();
    // Preparing: a build that waits for a signal that never comes while the picture is taken.
    render(QStringLiteral("protocol-preview-preparing"), previewPage([](QObject* owner) -> QCoro::Task<QByteArray> {
               // A timer that is never started, so its timeout never comes and the build stays
               // suspended at the co_await. The window owns it and removes it when the picture is
               // done.
               auto* never = new QTimer(owner);
               auto waiting = qCoro(never, &QTimer::timeout);
               co_await std::move(waiting);
               co_return QByteArray();
           }));
    render(QStringLiteral("protocol-preview-failed"), previewPage([](QObject*) -> QCoro::Task<QByteArray> {
               throw FormatError(QStringLiteral("Nie udało się wczytać czcionki dokumentu."));
               // Never reached, but it makes the lambda a coroutine. Without it the exception
               // would leave the call itself instead of being stored in the task and rethrown to
               // whoever awaits it.
               co_return QByteArray();
           }));
    // Built once and shared by the three previews below, which differ only in what is clicked
    // afterwards.
    const QByteArray pdf = protocolPdf();
    const auto ready = [pdf](QObject*) -> QCoro::Task<QByteArray> { co_return pdf; };
    render(QStringLiteral("protocol-preview"), previewPage(ready), &waitForRenderedPdfPage);
    render(QStringLiteral("protocol-preview-printing"),
           previewPage(ready,
                       [](OrderProtocolPreview* preview, QObject*) {
                           // The click comes after the preview has finished preparing. The fake
                           // holds its answer behind the gate, so the preview is still printing
                           // when the picture is taken.
                           preview->findChild<QPushButton*>(QStringLiteral("protocol-print"))->click();
                       }),
           &waitForRenderedPdfPage);
    render(QStringLiteral("protocol-preview-save-failed"),
           previewPage(ready,
                       [](OrderProtocolPreview* preview, QObject*) {
                           // Without a save dialog the save fails: the message under the prepared protocol.
                           preview->findChild<QPushButton*>(QStringLiteral("protocol-save"))->click();
                       }),
           &waitForRenderedPdfPage);
}

TEST_F(GalleryDocuments, DocumentPages)
{
    // Pins the current time to noon on 20 March 2026, so anything taken from the clock is the same
    // in every run.
    Clock::setFixed(*Instant::fromLocalFields(2026, 3, 20, 12));
    savePage(protocolPdf(), QStringLiteral("document-protocol"));

    Invoice draft = galleryInvoice();
    savePage(runTask(buildInvoicePdf(draft)), QStringLiteral("document-invoice-draft"));

    Invoice pln = galleryInvoice();
    pln.state = QStringLiteral("issued");
    pln.number = QStringLiteral("FV/142/2026");
    pln.payments.push_back(paymentEntry(QStringLiteral("p1"), 50000, QStringLiteral("2026-03-16"),
                                        Json{{"note", "Zaliczka gotówką przy przyjęciu"}}));
    pln.notes = QStringLiteral("Gwarancja na powłokę 24 miesiące.");
    savePage(runTask(buildInvoicePdf(pln)), QStringLiteral("document-invoice-pln-qr"));

    Invoice correction = galleryInvoice();
    correction.kind = QStringLiteral("correction");
    correction.state = QStringLiteral("issued");
    correction.number = QStringLiteral("FK/7/2026");
    correction.originalNumber = QStringLiteral("FV/120/2026");
    correction.originalIssueDate = QStringLiteral("2026-02-27");
    correction.reason = QStringLiteral("Rabat za opóźnienie realizacji");
    correction.method = QStringLiteral("Przelew");
    // The correction line is the difference between the other two: 95.00 - 120.00 = -25.00 each,
    // times 4 pieces, is -100.00 net. With 23% tax that is -123.00, the amount of the offset
    // payment below, so these figures must change together.
    correction.lines = {invoiceLine(QStringLiteral("Malowanie proszkowe felg — korekta ceny"), 4000, -2500)};
    correction.originalLines = {invoiceLine(QStringLiteral("Malowanie proszkowe felg"), 4000, 12000)};
    correction.replacementLines = {invoiceLine(QStringLiteral("Malowanie proszkowe felg"), 4000, 9500)};
    // The rate is in millionths: 4215300 stands for 4.2153. Its date is the day before the fixed
    // clock.
    correction.extras = Json{{"currency", "EUR"},
                             {"fxRateMicros", 4215300},
                             {"fxTable", "055/A/NBP/2026"},
                             {"fxDate", "2026-03-19"},
                             {"language", "pl-en"}};
    correction.payments.push_back(
        paymentEntry(QStringLiteral("o1"), -12300, QStringLiteral("2026-03-20"), Json{{"type", "offset"}}));
    savePage(runTask(buildInvoicePdf(correction)), QStringLiteral("document-invoice-eur-correction"));
    // The fixed time is static and outlives the fixture, so it is cleared here for the tests that
    // run later in the same process.
    Clock::setFixed(std::nullopt);
}

TEST_F(GalleryDocuments, ReceivedInvoicePreviews)
{
    FaXmlFixture fixture;
    fixture.number = QStringLiteral("FV/2025/03/17");
    const QString withLines = fixture.text();
    const QString number = QStringLiteral("5261041727-20250310-0A1B2C3D4E5F-9A");
    // Parses the text afresh on each call, so the altered copies below go through the same reading
    // as the untouched invoice.
    const auto preview = [](const QString& text, const std::optional<QString>& ksefNumber) {
        return runTask(buildKsefInvoicePreviewPdf(FaXmlInvoice::parse(text), ksefNumber));
    };
    savePage(preview(withLines, number), QStringLiteral("document-ksef-preview"));
    savePage(preview(withLines, std::nullopt), QStringLiteral("document-ksef-preview-unverified"));

    QString withoutLines = withLines;
    // The greedy pattern runs from the first opening tag to the last closing one, so several lines
    // go in a single match. The dot does not match a line break, so this works only while the
    // lines stand on one line of text.
    withoutLines.remove(QRegularExpression(QStringLiteral("<FaWiersz>.*</FaWiersz>")));
    savePage(preview(withoutLines, number), QStringLiteral("document-ksef-preview-no-lines"));

    // Starts from the text without lines, so the order's own line is the only one left to show.
    QString advance = withoutLines;
    advance.replace(QStringLiteral("<RodzajFaktury>VAT</RodzajFaktury>"),
                    QStringLiteral("<RodzajFaktury>ZAL</RodzajFaktury>"));
    // The figures agree with each other: 2 pieces at 2000.00 make 4000.00 net, plus 920.00 tax
    // gives the order value of 4920.00, of which the advance of 1230.00 is a quarter.
    advance.replace(QStringLiteral("</Fa>"),
                    QStringLiteral("<ZaliczkaCzesciowa><P_6Z>2025-03-05</P_6Z><P_15Z>1230.00</P_15Z>"
                                   "</ZaliczkaCzesciowa><Zamowienie><WartoscZamowienia>4920.00</WartoscZamowienia>"
                                   "<ZamowienieWiersz><NrWierszaZam>1</NrWierszaZam><P_7Z>Malowanie proszkowe bramy "
                                   "przesuwnej RAL 7016</P_7Z><P_8AZ>szt.</P_8AZ><P_8BZ>2</P_8BZ><P_9AZ>2000.00</P_9AZ>"
                                   "<P_11NettoZ>4000.00</P_11NettoZ><P_11VatZ>920.00</P_11VatZ><P_12Z>23</P_12Z>"
                                   "</ZamowienieWiersz></Zamowienie></Fa>"));
    savePage(preview(advance, number), QStringLiteral("document-ksef-preview-order"));
}

} // namespace
} // namespace tinctoria::test
