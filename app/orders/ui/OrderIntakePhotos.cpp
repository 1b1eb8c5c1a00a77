/*
 * Edits the list of intake photos handed in by the caller: picking appends to it, a thumbnail's
 * delete button removes from it, and photos recovered after an interrupted capture are offered
 * once. Each change ends in refresh(), which compares the list with the copy last drawn, rebuilds
 * the thumbnails if they differ and then updates the controls. Picking and recovery are coroutines
 * that mark the widget busy, tell the owner through a callback, and check that the widget still
 * exists after each wait.
 */
#include "orders/ui/OrderIntakePhotos.h"

#include "base/StartDetached.h"
#include "orders/ui/PhotoPictures.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/ConfirmDialog.h"
#include "shell/ui/WrapLayout.h"

#include <QCoroSignal>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

constexpr int thumbWidth = 100;
constexpr int thumbHeight = 90;
// Three times thumbWidth, which leaves enough pixels for sharp thumbnails on dense screens: at a
// device pixel ratio of 2 a thumbnail is 200 pixels wide, at 3 it is 300.
constexpr int decodeWidth = 300;
const QColor inkColour(0x17, 0x1E, 0x26);

} // namespace

// The list is taken by non-const reference because the widget edits it for the caller, so it has
// to outlive the widget.
OrderIntakePhotos::OrderIntakePhotos(QList<PickedPhoto>& photos, std::function<void(bool)> busyChanged,
                                     PhotoSource source, QWidget* parent)
    : QWidget(parent)
    , m_photos(photos)
    , m_busyChanged(std::move(busyChanged))
    , m_source(std::move(source))
{
    setObjectName(QStringLiteral("intake-photos"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("intake-photos-heading"));
    m_heading->setProperty("textRole", QStringLiteral("section"));
    column->addWidget(m_heading);

    auto* help = new QLabel(
        QStringLiteral(
            "Stan elementów przed malowaniem. Zdjęcia zapiszą się razem ze zleceniem, również bez internetu."),
        this);
    help->setWordWrap(true);
    help->setProperty("textRole", QStringLiteral("secondary"));
    column->addWidget(help);

    m_pick = new QPushButton(QStringLiteral("Wybierz zdjęcie"), this);
    m_pick->setObjectName(QStringLiteral("intake-gallery"));
    m_pick->setIcon(appIcon(QStringLiteral("photo-library"), inkColour));
    m_pick->setProperty("variant", QStringLiteral("outlined"));
    connect(m_pick, &QPushButton::clicked, this, [this] { startDetached(addPhoto(), this); });
    auto* pickRow = new QHBoxLayout;
    pickRow->addWidget(m_pick);
    pickRow->addStretch(1);
    column->addLayout(pickRow);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("intake-photos-progress"));
    // An empty range makes Qt show a moving busy indicator, as the length of a pick is not known.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(4);
    m_progress->hide();
    column->addWidget(m_progress);

    m_errorLine = new QLabel(this);
    m_errorLine->setObjectName(QStringLiteral("intake-photos-error"));
    m_errorLine->setProperty("textRole", QStringLiteral("error"));
    m_errorLine->setWordWrap(true);
    m_errorLine->hide();
    column->addWidget(m_errorLine);

    m_thumbnails = new QWidget(this);
    m_flow = new WrapLayout(8, 8, m_thumbnails);
    m_flow->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_thumbnails);

    refresh();
}

void OrderIntakePhotos::refresh()
{
    // Rebuilding decodes every photo again, so it is skipped when only the busy state or the error
    // has changed.
    if (m_shown != m_photos)
        rebuildThumbnails();
    updateControls();
}

void OrderIntakePhotos::rebuildThumbnails()
{
    while (QLayoutItem* item = m_flow->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Deleted later: the pressed delete button may be among them.
            widget->hide();
            // Detached at once, so that an old cell waiting for its deletion is no longer a child
            // of m_thumbnails beside a new one with the same object name.
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // takeAt() hands the layout item to the caller, and deleting the item does not delete its
        // widget; hence the two separate deletions.
        delete item;
    }
    // Cleared together with the cells, because updateControls() walks these pointers and the old
    // buttons are about to be deleted.
    m_deleteButtons.clear();
    m_shown = m_photos;
    const qreal ratio = devicePixelRatioF();
    for (qsizetype index = 0; index < m_shown.size(); ++index) {
        auto* cell = new QWidget(m_thumbnails);
        cell->setObjectName(QStringLiteral("intake-photo-%1").arg(index + 1));
        auto* cellColumn = new QVBoxLayout(cell);
        cellColumn->setContentsMargins(0, 0, 0, 0);
        cellColumn->setSpacing(2);
        auto* picture = new QLabel(cell);
        picture->setObjectName(QStringLiteral("intake-photo-picture"));
        picture->setFixedSize(thumbWidth, thumbHeight);
        picture->setAlignment(Qt::AlignCenter);
        const QImage image = decodePhoto(m_shown.at(index).bytes, decodeWidth);
        // A photo that cannot be decoded gets a text tile but stays in the list and can still be
        // deleted.
        if (image.isNull()) {
            picture->setText(QStringLiteral("Zdjęcie"));
            picture->setStyleSheet(QStringLiteral("background: #EEF1F4; border-radius: 8px;"));
        } else {
            picture->setPixmap(filledPhoto(image, QSize(thumbWidth, thumbHeight), 8, ratio));
        }
        cellColumn->addWidget(picture);
        auto* remove = new QToolButton(cell);
        remove->setObjectName(QStringLiteral("intake-photo-delete"));
        remove->setIcon(appIcon(QStringLiteral("delete"), inkColour));
        remove->setToolTip(QStringLiteral("Usuń zdjęcie %1").arg(index + 1));
        remove->setAutoRaise(true);
        // The captured index stays right because a removal rebuilds all cells: after deleting
        // index 0 of three photos, the remaining two get new buttons for 0 and 1. The checks cover
        // a click that arrives while the widget is busy or disabled, or after the list has become
        // shorter.
        connect(remove, &QToolButton::clicked, this, [this, index] {
            if (m_busy || !isEnabled() || index >= m_photos.size())
                return;
            m_photos.removeAt(index);
            refresh();
        });
        cellColumn->addWidget(remove, 0, Qt::AlignHCenter);
        m_deleteButtons.append(remove);
        m_flow->addWidget(cell);
    }
    m_thumbnails->setVisible(!m_shown.isEmpty());
}

void OrderIntakePhotos::updateControls()
{
    m_heading->setText(QStringLiteral("Zdjęcia przy przyjęciu (%1/%2)").arg(m_photos.size()).arg(maxPhotos));
    m_pick->setEnabled(!m_busy && m_photos.size() < maxPhotos && m_source.canPick());
    for (QWidget* button : std::as_const(m_deleteButtons))
        button->setEnabled(!m_busy);
    m_progress->setVisible(m_busy);
    m_errorLine->setText(m_error.value_or(QString()));
    m_errorLine->setVisible(m_error.has_value());
}

// Sets the busy state and its controls; with `tell` false the owner is not informed and keeps the
// state it was last told.
void OrderIntakePhotos::setBusy(bool busy, bool tell)
{
    m_busy = busy;
    updateControls();
    if (tell && m_busyChanged)
        m_busyChanged(busy);
}

QCoro::Task<void> OrderIntakePhotos::addPhoto()
{
    // Repeats the conditions of the pick button, since a call may come by another way than a click
    // on the enabled button.
    if (m_busy || !isEnabled() || m_photos.size() >= maxPhotos || !m_source.canPick())
        co_return;
    m_error.reset();
    setBusy(true, true);
    QPointer<OrderIntakePhotos> self(this);
    std::exception_ptr failure;
    std::optional<PickedPhoto> picked;
    try {
        QCoro::Task<std::optional<PickedPhoto>> picking = m_source.pickImage();
        picked = co_await std::move(picking);
        // A photo that fails validation ends in the catch below like a failed pick, so it never
        // reaches the list.
        if (self && picked)
            validatePickedPhoto(*picked);
    } catch (...) {
        // Kept for later, because m_error may be written only once the widget is known to have
        // survived the wait.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        m_error = intakePhotoFailureText(failure);
    else if (picked && m_photos.size() < maxPhotos)
        m_photos.append(*picked);
    // The list is drawn before the owner hears that the work has ended, so its callback finds the
    // final photos; the rebuilt delete buttons are enabled by setBusy().
    refresh();
    setBusy(false, true);
}

QCoro::Task<void> OrderIntakePhotos::recoverLostPhotos()
{
    if (!m_source.retrieveLostPhotos)
        co_return;
    setBusy(true, true);
    QPointer<OrderIntakePhotos> self(this);
    try {
        QCoro::Task<QList<PickedPhoto>> retrieving = m_source.retrieveLostPhotos();
        const QList<PickedPhoto> lost = co_await std::move(retrieving);
        if (self && !lost.isEmpty()) {
            // Stops the progress bar while the question is open, but the owner still counts the
            // widget as busy until the last line of this method.
            setBusy(false, false);
            ConfirmAnswers answers;
            answers.confirmName = QStringLiteral("attach");
            answers.confirmText = QStringLiteral("Dołącz");
            answers.cancelName = QStringLiteral("skip");
            answers.cancelText = QStringLiteral("Pomiń");
            QCoro::Task<bool> asking = askToConfirm(new ConfirmDialog(
                this, QStringLiteral("intake-photos-recovered"), QStringLiteral("Odzyskane zdjęcie"),
                QStringLiteral("Telefon przerwał poprzednie użycie aparatu. Dołączyć odzyskane zdjęcie do tego "
                               "zlecenia? Sprawdź też pozostałe dane formularza."),
                {}, answers));
            const bool attach = co_await std::move(asking);
            if (self && attach) {
                // Photos are taken in order until the limit: with one free place and two recovered
                // photos, the first is attached and the second is dropped.
                for (const PickedPhoto& photo : lost) {
                    if (m_photos.size() >= maxPhotos)
                        break;
                    m_photos.append(photo);
                }
            }
        }
    } catch (...) {
        if (self)
            m_error = QStringLiteral("Nie udało się odzyskać zdjęcia. Możesz zrobić je ponownie.");
    }
    if (!self)
        co_return;
    refresh();
    setBusy(false, true);
}

void OrderIntakePhotos::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A widget gets a show event each time it reappears, but the recovery runs only at the first
    // one.
    if (m_recoveryStarted)
        return;
    m_recoveryStarted = true;
    // After the first frame, so the editor is on screen before anything may ask about a lost capture.
    QTimer::singleShot(0, this, [this] { startDetached(recoverLostPhotos(), this); });
}

void OrderIntakePhotos::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Qt also sends this event when a parent is enabled or disabled, so the controls are refreshed
    // then too.
    if (event->type() == QEvent::EnabledChange)
        updateControls();
}

} // namespace tinctoria
