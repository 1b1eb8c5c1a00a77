/*
 * Obtains a signed link for a stored photo, then opens a dialog that downloads and shows it.
 * showQualityPhoto() waits for the link first, and the dialog's constructor starts the download at
 * once, since the link is short-lived. Either wait can outlast the widgets involved, so both
 * coroutines hold them through QPointer and test them afterwards.
 */
#include "production/ui/centre/QualityPhotoDialog.h"

#include "backend/BackendClient.h"
#include "backend/StorageClient.h"
#include "base/StartDetached.h"
#include "production/centre/QualityChecks.h"
#include "shell/ui/DialogFrame.h"
#include "store/AppStore.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

constexpr int photoSide = 560;
constexpr int photoLinkSeconds = 60;

QCoro::Task<void> loadPicture(QPointer<QLabel> target, BackendClient* backend, QUrl link)
{
    QByteArray bytes;
    // A failed download leaves the bytes empty; they decode to a null image, so a network error
    // and a file that is no picture end in the same message.
    try {
        QCoro::Task<QByteArray> fetching = backend->fetch(link);
        bytes = co_await std::move(fetching);
    } catch (...) {
    }
    if (!target)
        co_return;
    const QImage image = QImage::fromData(bytes);
    if (image.isNull()) {
        target->setText(QStringLiteral("Nie udało się odczytać zdjęcia."));
        co_return;
    }
    // Fits the picture into a square of 560, keeping its proportions: 1120 by 840 becomes 560 by
    // 420, and a smaller 280 by 140 is enlarged to 560 by 280.
    target->setPixmap(
        QPixmap::fromImage(image.scaled(photoSide, photoSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

} // namespace

QualityPhotoDialog::QualityPhotoDialog(AppStore& store, const QString& link, QWidget* parent)
    : QDialog(parent)
    , m_picture(nullptr)
{
    setObjectName(QStringLiteral("quality-photo-dialog"));
    auto* frame = new DialogFrame(this, QStringLiteral("Zdjęcie kontroli"), photoSide);
    m_picture = new QLabel(QStringLiteral("Wczytywanie zdjęcia…"), frame->body());
    m_picture->setObjectName(QStringLiteral("quality-photo"));
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setMinimumHeight(160);
    frame->bodyLayout()->addWidget(m_picture);
    frame->addClose(QStringLiteral("quality-photo-close"));
    startDetached(loadPicture(m_picture, &store.backend(), QUrl(link)), this);
}

// The path is taken by value because the coroutine outlives the caller's expression. An error
// while signing is not caught here and reaches whoever awaits the task.
QCoro::Task<void> showQualityPhoto(QWidget* page, AppStore& store, QString path)
{
    QPointer<QWidget> shown(page);
    QCoro::Task<QString> signing =
        store.backend().storage().createSignedUrl(qualityPhotoBucket, path, photoLinkSeconds);
    const QString link = co_await std::move(signing);
    if (!shown)
        co_return;
    auto* dialog = new QualityPhotoDialog(store, link, shown->window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, so the task completes when the dialog is shown, not when it is
    // closed; the attribute above deletes the dialog on closing.
    dialog->open();
}

} // namespace tinctoria
