/*
 * Shows a finished PDF over the window and lets the user print it or save it as a file. The
 * constructor loads the bytes through a buffer into a document that the view displays; the same
 * bytes later go unchanged to the printing or saving service. Both actions are coroutines that
 * lock the two buttons while they run and report failures in a snack bar. Closing only hides the
 * page and emits a signal; the coroutine that opened the page waits for that signal and then
 * disposes of it.
 */
#include "stock/ui/StocktakePdfPage.h"

#include "base/Errors.h"
#include "base/StartDetached.h"
#include "engine/Printing.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/SnackBar.h"
#include "shell/ui/WrapLayout.h"

#include <QCoroSignal>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

StocktakePdfPage::StocktakePdfPage(QByteArray pdf, QString fileName, StocktakeServices services, QWidget* window)
    : WindowOverlay(QStringLiteral("stocktake-pdf-page"), QStringLiteral("Remanent — PDF / drukuj"), window)
    , m_pdf(std::move(pdf))
    , m_fileName(std::move(fileName))
    , m_services(std::move(services))
    , m_document(new QPdfDocument(this))
    , m_view(new QPdfView(this))
    , m_print(new QPushButton(QStringLiteral("Drukuj"), this))
    , m_save(new QPushButton(QStringLiteral("Zapisz PDF"), this))
{
    // The document reads through the buffer, so the buffer has to be filled and opened before
    // load() and must outlive the document.
    m_buffer.setData(m_pdf);
    m_buffer.open(QIODevice::ReadOnly);
    m_document->load(&m_buffer);
    m_view->setObjectName(QStringLiteral("stocktake-pdf-view"));
    m_view->setDocument(m_document);
    m_view->setPageMode(QPdfView::PageMode::MultiPage);
    m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_view->setStyleSheet(QStringLiteral("background: #E8EBEE;"));

    auto* name = new QLabel(m_fileName, this);
    name->setObjectName(QStringLiteral("stocktake-pdf-name"));
    name->setProperty("textRole", QStringLiteral("secondary"));
    m_print->setObjectName(QStringLiteral("stocktake-pdf-print"));
    m_print->setIcon(appIcon(QStringLiteral("receipt"), colors::primary));
    m_save->setObjectName(QStringLiteral("stocktake-pdf-save"));
    m_save->setIcon(appIcon(QStringLiteral("document-out"), Qt::white));
    m_save->setProperty("variant", QStringLiteral("filled"));
    // The buttons follow the file name and go to a line of their own on a narrow window, uncut.
    m_print->ensurePolished();
    // Read after ensurePolished(), so the hint already includes the font and padding of the style.
    name->setMinimumHeight(m_print->sizeHint().height()); // level with the buttons
    auto* actions = new QWidget(this);
    auto* row = new WrapLayout(8, 8, actions);
    row->setContentsMargins(20, 8, 20, 8);
    row->addWidget(name);
    row->addWidget(m_print);
    row->addWidget(m_save);
    contentLayout()->addWidget(actions);
    contentLayout()->addWidget(m_view, 1);

    connect(this, &WindowOverlay::backRequested, this, &StocktakePdfPage::close);
    connect(m_print, &QPushButton::clicked, this, [this] { startDetached(print(), this); });
    connect(m_save, &QPushButton::clicked, this, [this] { startDetached(save(), this); });
}

StocktakePdfPage::~StocktakePdfPage()
{
    // The view renders pages on a thread of its own: it must stop and let go of the document before the document
    // (an older child, so otherwise deleted first) goes.
    m_view->setDocument(nullptr);
    // The view goes first, then the document. The buffer is a member and is destroyed only after
    // this body, so it is still there while the document is being deleted.
    delete m_view;
    delete m_document;
}

// A second call does nothing, so closed() is emitted at most once. The page is not deleted here;
// that is left to whoever waits for the signal.
void StocktakePdfPage::close()
{
    if (m_closed)
        return;
    m_closed = true;
    hide();
    emit closed();
}

void StocktakePdfPage::setBusy(bool busy)
{
    m_print->setEnabled(!busy);
    m_save->setEnabled(!busy);
}

// The page may be deleted while the print dialog is open. After the wait each use of the page is
// therefore guarded by self, which becomes null when the page goes.
QCoro::Task<void> StocktakePdfPage::print()
{
    QPointer<StocktakePdfPage> self = this;
    setBusy(true);
    try {
        // Thrown inside the try block, so a missing service is reported in the same way as a
        // failed print and the buttons are enabled again below.
        if (!m_services.printing)
            throw StateError(QStringLiteral("Drukowanie nie jest dostępne na tym urządzeniu."));
        // The document sets its own page: A4 landscape, drawn edge to edge of its margins.
        engine::PrintJob job{m_pdf, m_fileName, QSizeF(297, 210), QMarginsF()};
        QCoro::Task<bool> printing = m_services.printing->printWithDialog(std::move(job));
        co_await std::move(printing);
    } catch (const engine::PluginError&) {
        // The plug-in's own words are for the log; the user reads what to do.
        if (self)
            showSnackBar(self, QStringLiteral("Nie udało się wydrukować remanentu. Sprawdź drukarkę albo zapisz PDF."),
                         true);
    } catch (const std::exception& error) {
        if (self)
            showSnackBar(self, errorText(error), true);
    }
    // Reached after success and after a handled error alike; without it the buttons would stay
    // disabled.
    if (self)
        setBusy(false);
}

// Runs like print(), with the same guard after the wait. The service receives the allowed
// extension, the bytes and the suggested file name.
QCoro::Task<void> StocktakePdfPage::save()
{
    QPointer<StocktakePdfPage> self = this;
    setBusy(true);
    try {
        if (!m_services.saveBytesAs)
            throw StateError(QStringLiteral("Zapisywanie plików nie jest dostępne na tym urządzeniu."));
        QCoro::Task<std::optional<QString>> saving = m_services.saveBytesAs({QStringLiteral("pdf")}, m_pdf, m_fileName);
        const std::optional<QString> path = co_await std::move(saving);
        // Without a path no message appears, so the user is told of a saved file only when the
        // service returned one.
        if (self && path)
            showSnackBar(self, QStringLiteral("Plik zapisany."));
    } catch (const std::exception& error) {
        if (self)
            showSnackBar(self, errorText(error), true);
    }
    if (self)
        setBusy(false);
}

// The page covers the whole top-level window of the given widget, not just that widget. The
// services are taken by value and moved into the page, which uses its own copy while it is open.
QCoro::Task<void> showStocktakePdfPage(QWidget* page, QByteArray pdf, QString fileName, StocktakeServices services)
{
    QPointer<StocktakePdfPage> pdfPage =
        new StocktakePdfPage(std::move(pdf), std::move(fileName), std::move(services), page->window());
    pdfPage->show();
    pdfPage->raise();
    auto closed = qCoro(pdfPage.data(), &StocktakePdfPage::closed);
    co_await std::move(closed);
    // Deletion is deferred because closed() is emitted from within the page's own close(), which
    // may still be running.
    if (pdfPage)
        pdfPage->deleteLater();
}

} // namespace tinctoria
