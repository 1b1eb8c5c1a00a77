/*
 * Shows a text in a dialog, with its QR code if asked, and copies it on request. showCopyDialog()
 * creates the dialog, opens it without blocking, waits for it to finish and then schedules its
 * deletion. The dialog is a child of the page's window, so either may vanish during the wait, and
 * guarded pointers cover both page and dialog.
 */
#include "production/ui/centre/ProductionCopyDialog.h"

#include "shell/ui/DialogFrame.h"
#include "shell/ui/SnackBar.h"

#include <QClipboard>
#include <QCoroSignal>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

constexpr int copyDialogWidth = 480;
constexpr int copyDialogQrSide = 220;

} // namespace

ProductionCopyDialog::ProductionCopyDialog(const QString& title, const QString& text, bool withQr,
                                           const ProductionCentreServices& services, QWidget* page)
    : QDialog(page ? page->window() : nullptr)
    , m_text(text)
    , m_page(page)
{
    setObjectName(QStringLiteral("production-copy-dialog"));
    auto* frame = new DialogFrame(this, title, copyDialogWidth);
    QVBoxLayout* column = frame->bodyLayout();
    column->setSpacing(12);
    // Where the service cannot draw QR codes, the dialog opens with the text alone.
    if (withQr && services.qrCode) {
        QWidget* code = services.qrCode(text, copyDialogQrSide, 12);
        // The service's widget is placed under the dialog's body, which then owns and deletes it.
        code->setParent(frame->body());
        code->setObjectName(QStringLiteral("copy-dialog-qr"));
        column->addWidget(code, 0, Qt::AlignHCenter);
    }
    auto* shown = new QLabel(text, frame->body());
    shown->setObjectName(QStringLiteral("copy-dialog-text"));
    shown->setWordWrap(true);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    column->addWidget(shown);
    QPushButton* copy = frame->addAction(QStringLiteral("copy-dialog-copy"), QStringLiteral("Kopiuj"));
    frame->addClose(QStringLiteral("copy-dialog-close"));
    connect(copy, &QPushButton::clicked, this, [this] {
        QGuiApplication::clipboard()->setText(m_text);
        // If the page is gone by now, the message appears over the dialog itself.
        showSnackBar(m_page ? m_page.data() : this, QStringLiteral("Skopiowano."));
    });
}

QCoro::Task<void> showCopyDialog(QWidget* page, ProductionCentreServices services, QString title, QString text,
                                 bool withQr)
{
    if (!page)
        co_return;
    QPointer<ProductionCopyDialog> dialog = new ProductionCopyDialog(title, text, withQr, services, page);
    // open() returns at once, so the end has to be awaited through the finished signal, which
    // accepting and rejecting both emit.
    dialog->open();
    auto finished = qCoro(dialog.data(), &QDialog::finished);
    co_await std::move(finished);
    // Null if the dialog was destroyed along with its window. Deletion is deferred because the
    // coroutine may be resumed from the dialog's own signal, where deleting it directly would
    // destroy the sender.
    if (dialog)
        dialog->deleteLater();
}

} // namespace tinctoria
