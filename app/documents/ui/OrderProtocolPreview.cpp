/*
 * Shows an order's protocol as a PDF inside an overlay page and offers to print or save it. The
 * work is held by the state object: buttons start its tasks, its changed signal leads to render,
 * and render sets every visible part from the state again. Finished bytes pass from the state
 * through a buffer into the PDF document and on to the view, and this chain has to be taken apart
 * from the view's end first. Closing is refused while the state is busy.
 */
#include "documents/ui/OrderProtocolPreview.h"

#include "base/StartDetached.h"
#include "documents/pdf/OrderProtocolPdf.h"
#include "engine/Printing.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/SaveBytesAs.h"
#include "shell/ui/WrapLayout.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tinctoria {

namespace {

// The pages are shown at most this wide, however wide the window.
constexpr double maxPageWidth = 850.0;

// The values are indexes into the stacked area, so they must follow the order in which the
// constructor adds its widgets; a page inserted in one place only would show the wrong one.
enum AreaPage { preparingPage, retryPage, viewerPage, unavailablePage };

// Equal stretches above and below keep the content in the middle at its own height. Without the
// horizontal alignment the layout would be free to widen it to the whole area.
QWidget* centred(QWidget* content, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* layout = new QVBoxLayout(holder);
    layout->addStretch(1);
    layout->addWidget(content, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return holder;
}

QPushButton* button(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* control = new QPushButton(text, parent);
    control->setObjectName(objectName);
    return control;
}

} // namespace

// The returned functions run later, after this call has ended. The build function therefore
// captures its own copies of the name, customer and order, while the print and save functions keep
// the bare pointers, which must outlive them. A null pointer leaves its function empty.
OrderProtocolPreviewServices orderProtocolServices(const QString& companyName, const Customer& customer,
                                                   const Order& order, bool isRelease, engine::Printing* printing,
                                                   engine::FileDialogs* fileDialogs)
{
    OrderProtocolPreviewServices services;
    services.build = [companyName, customer, order, isRelease] {
        return buildOrderProtocolPdf(companyName, customer, order, isRelease);
    };
    if (printing) {
        services.print = [printing](QByteArray pdf, QString jobName) {
            // The protocol sets its own A4 page with its margins inside it.
            return printing->printWithDialog(
                engine::PrintJob{std::move(pdf), std::move(jobName), QSizeF(210, 297), QMarginsF()});
        };
    }
    if (fileDialogs) {
        services.save = [fileDialogs](QStringList extensions, QByteArray bytes, QString name) {
            return saveBytesAs(*fileDialogs, std::move(extensions), std::move(bytes), std::move(name));
        };
    }
    return services;
}

// Builds the widgets, connects the signals and only then starts the preparation, so a change
// reported early already reaches render. The state, the stacked area and the document are children
// of this page or its body, and the view is a child of the area; Qt's ownership frees them, except
// for the document, which the destructor deletes itself.
OrderProtocolPreview::OrderProtocolPreview(QWidget* window, const Order& order, const Customer& customer,
                                           bool isRelease, OrderProtocolPreviewServices services)
    : OverlayPage(window, isRelease ? QStringLiteral("Protokół wydania") : QStringLiteral("Protokół przyjęcia"))
    , m_state(new OrderProtocolPreviewState(order, isRelease, std::move(services), this))
    , m_area(new QStackedWidget(body()))
    , m_document(new QPdfDocument(this))
    , m_view(new QPdfView(m_area))
    , m_busyBar(new QProgressBar(body()))
    , m_error(new QLabel(body()))
    , m_result(new QLabel(body()))
    , m_close(button(QStringLiteral("Zamknij"), QStringLiteral("protocol-close"), body()))
    , m_save(button(QStringLiteral("Zapisz jako…"), QStringLiteral("protocol-save"), body()))
    , m_print(button(QStringLiteral("Drukuj"), QStringLiteral("protocol-print"), body()))
{
    setObjectName(QStringLiteral("protocol-preview"));
    auto* heading = new QLabel(order.number + QStringLiteral(" • ") + customer.name, body());
    heading->setObjectName(QStringLiteral("protocol-heading"));
    heading->setWordWrap(true);
    heading->setStyleSheet(QStringLiteral("font-family: \"TinctoriaSegoeBold\"; font-weight: 700; font-size: 16px;"));

    m_area->setObjectName(QStringLiteral("protocol-area"));
    auto* progress = new QProgressBar;
    progress->setObjectName(QStringLiteral("protocol-preparing"));
    // A range from 0 to 0 makes the bar a moving busy indicator, as no measure of progress is
    // available here.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedWidth(220);
    // The four addWidget calls on the area follow the order of AreaPage: preparing, retry, viewer,
    // unavailable.
    m_area->addWidget(centred(progress, m_area));
    // Created without a parent because centred puts it into a layout, which gives it to the holder
    // widget.
    auto* retry = button(QStringLiteral("Przygotuj ponownie"), QStringLiteral("protocol-retry"), nullptr);
    retry->setIcon(appIcon(QStringLiteral("refresh"), colors::primary));
    m_area->addWidget(centred(retry, m_area));
    m_view->setObjectName(QStringLiteral("protocol-view"));
    m_view->setPageMode(QPdfView::PageMode::MultiPage);
    m_view->setStyleSheet(QStringLiteral("background: #E8EBEE;"));
    // The viewport, not the view: it has its new size only after the view's own resize has laid it out.
    m_view->viewport()->installEventFilter(this);
    m_area->addWidget(m_view);
    auto* unavailable =
        new QLabel(QStringLiteral("Podgląd jest niedostępny. Możesz nadal wydrukować lub zapisać gotowy PDF."));
    unavailable->setObjectName(QStringLiteral("protocol-unavailable"));
    unavailable->setWordWrap(true);
    unavailable->setAlignment(Qt::AlignCenter);
    m_area->addWidget(centred(unavailable, m_area));

    m_busyBar->setObjectName(QStringLiteral("protocol-busy"));
    m_busyBar->setRange(0, 0);
    m_busyBar->setTextVisible(false);
    m_busyBar->setFixedHeight(4);
    m_error->setObjectName(QStringLiteral("protocol-error"));
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(colors::error.name()));
    m_result->setObjectName(QStringLiteral("protocol-result"));
    m_result->setWordWrap(true);
    auto* hint = new QLabel(QStringLiteral("Wybierz drukarkę lub folder zapisu pliku PDF."), body());
    hint->setObjectName(QStringLiteral("protocol-hint"));
    hint->setWordWrap(true);
    hint->setProperty("textRole", QStringLiteral("secondary"));
    m_save->setIcon(appIcon(QStringLiteral("save-as"), colors::primary));
    m_print->setIcon(appIcon(QStringLiteral("print"), Qt::white));
    m_print->setProperty("variant", QStringLiteral("filled"));
    auto* buttons = new QWidget(body());
    auto* wrap = new WrapLayout(8, 8, buttons);
    wrap->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* action : {m_close, m_save, m_print})
        wrap->addWidget(action);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(buttons, 0);
    buttonRow->addStretch(1);

    QVBoxLayout* layout = bodyLayout();
    layout->addWidget(heading);
    layout->addWidget(m_area, 1);
    layout->addWidget(m_busyBar);
    layout->addWidget(m_error);
    layout->addWidget(m_result);
    layout->addWidget(hint);
    layout->addLayout(buttonRow);

    connect(m_state, &OrderProtocolPreviewState::changed, this, &OrderProtocolPreview::render);
    // Closing the overlay by whichever way emits closed, so the state hears of it here and not in
    // closePage.
    connect(this, &OverlayPage::closed, m_state, &OrderProtocolPreviewState::close);
    connect(retry, &QPushButton::clicked, this, [this] { startDetached(m_state->prepare(), this); });
    connect(m_save, &QPushButton::clicked, this, [this] { startDetached(m_state->printOrSave(false), this); });
    connect(m_print, &QPushButton::clicked, this, [this] { startDetached(m_state->printOrSave(true), this); });
    connect(m_close, &QPushButton::clicked, this, &OrderProtocolPreview::closePage);
    // The first call shows the state as it stands before any change has been signalled; the
    // preparation comes last, when all connections exist.
    render();
    startDetached(m_state->prepare(), this);
}

OrderProtocolPreview::~OrderProtocolPreview()
{
    // The view renders pages on a thread of its own: it lets go of the document, and the document of the buffer
    // it reads, before the buffer (a member, so otherwise gone before the children) goes.
    m_view->setDocument(nullptr);
    // Deleting the child here also removes it from this page's children, so the base destructor
    // does not delete it a second time.
    delete m_document;
}

// Shared by the close button and the Escape key, so both obey the same rule: during a print or
// save the request is dropped, not postponed.
void OrderProtocolPreview::closePage()
{
    if (m_state->busy())
        return;
    finish();
}

// Escape is taken here and not passed to the base class, so that it goes through the busy check of
// closePage. It is accepted even when the page stays open, which stops it from travelling on to a
// parent widget.
void OrderProtocolPreview::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        closePage();
        event->accept();
        return;
    }
    OverlayPage::keyPressEvent(event);
}

bool OrderProtocolPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::Resize)
        fitPagesToWidth();
    return OverlayPage::eventFilter(watched, event);
}

// Runs on each render in which bytes exist, so it returns at once when they are those already
// shown; reloading them would disturb the reader's place for a mere change of a message. The bytes
// are remembered before loading, so a document that failed to load is not tried again until the
// bytes differ.
void OrderProtocolPreview::showDocument()
{
    if (m_shownBytes == m_state->pdfBytes())
        return;
    m_shownBytes = m_state->pdfBytes();
    // The order matters: the view releases the document, the document releases the buffer, and the
    // buffer is closed because QBuffer refuses setData while open.
    m_view->setDocument(nullptr);
    m_document->close();
    m_buffer.close();
    m_buffer.setData(m_shownBytes);
    m_buffer.open(QIODevice::ReadOnly);
    m_document->load(&m_buffer);
    // When loading fails or yields no pages, the view stays without a document, and render takes
    // that as the sign to show the unavailable page. Printing and saving do not depend on it.
    if (m_document->status() == QPdfDocument::Status::Ready && m_document->pageCount() > 0) {
        m_view->setDocument(m_document);
        fitPagesToWidth();
    }
}

// The view's own fit-to-width has no upper bound: a page wider than 850 pixels is shown at 850.
void OrderProtocolPreview::fitPagesToWidth()
{
    if (!m_view->document() || m_document->pageCount() <= 0)
        return;
    const QMargins margins = m_view->documentMargins();
    const double available = m_view->viewport()->width() - margins.left() - margins.right();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Page sizes come in points, 72 to the inch, and are turned into screen pixels. At 96 dots per
    // inch the ratio is 1.333, so a page 595 points wide measures about 793 pixels.
    const double pixelsPerPoint = (screen ? screen->logicalDotsPerInch() : 72.0) / 72.0;
    // The first page sets the zoom for the whole document; wider pages further on would not be
    // fitted.
    const double pageWidth = m_document->pagePointSize(0).width() * pixelsPerPoint;
    if (available <= 0 || pageWidth <= 0)
        return;
    // The factor counts only in custom mode. For a page of 793 pixels, 600 available pixels give
    // about 0.76, while 1000 are capped at 850 and give about 1.07.
    m_view->setZoomMode(QPdfView::ZoomMode::Custom);
    m_view->setZoomFactor(std::min(available, maxPageWidth) / pageWidth);
}

// Sets everything from the state and keeps no record of what changed, so it may be called at any
// time and repeatedly. Preparation is tested first, so bytes from an earlier run are not shown
// while new ones are being made.
void OrderProtocolPreview::render()
{
    const OrderProtocolPreviewState& state = *m_state;
    if (state.preparing()) {
        m_area->setCurrentIndex(preparingPage);
    } else if (state.pdfBytes().isEmpty()) {
        m_area->setCurrentIndex(retryPage);
    } else {
        showDocument();
        // Read only after showDocument, which decides whether the view has a document.
        m_area->setCurrentIndex(m_view->document() ? viewerPage : unavailablePage);
    }
    m_busyBar->setVisible(state.busy());
    m_error->setText(state.errorText().value_or(QString()));
    m_error->setVisible(state.errorText().has_value());
    m_result->setText(state.resultText().value_or(QString()));
    m_result->setVisible(state.resultText().has_value());
    m_close->setEnabled(!state.busy());
    m_save->setEnabled(state.canPrintOrSave());
    m_print->setEnabled(state.canPrintOrSave());
    // The back button is not a member here and is looked up by its object name; if none is found,
    // only this step is skipped. Disabling it closes another way out during a print or save.
    if (auto* back = findChild<QAbstractButton*>(QStringLiteral("overlay-back")))
        back->setEnabled(!state.busy());
}

// The parameters are taken by value because a coroutine keeps its own copies across a suspension,
// whereas references could outlive what the caller passed.
QCoro::Task<void> showOrderProtocolPreview(QWidget* page, QString companyName, Customer customer, Order order,
                                           bool isRelease, engine::Printing* printing, engine::FileDialogs* fileDialogs)
{
    auto* preview =
        new OrderProtocolPreview(page->window(), order, customer, isRelease,
                                 orderProtocolServices(companyName, customer, order, isRelease, printing, fileDialogs));
    // Gives the preview the keyboard, so that Escape arrives in its keyPressEvent.
    preview->setFocus();
    QCoro::Task<void> shown = showOverlayPage(preview);
    co_await std::move(shown);
}

} // namespace tinctoria
