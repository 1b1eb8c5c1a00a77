/*
 * Adds one photo to an order by asking for its kind, letting the user pick a picture and uploading
 * it, with short notices along the way. The steps run in one coroutine, and the screen and the
 * store may disappear while it waits, so both are held through guarded pointers and checked again
 * before use. A dismissed step ends the action silently. An exception is kept until after the try
 * block and turned there into one message for the user.
 */
#include "orders/ui/OrderPhotoActions.h"

#include "base/Errors.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/SnackBar.h"
#include "store/AppStore.h"

#include <QCoroSignal>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace tinctoria {

namespace {

QPushButton* kindChoice(const QString& name, const QString& title, const QString& subtitle, QWidget* parent)
{
    auto* button = new QPushButton(title + QLatin1Char('\n') + subtitle, parent);
    button->setObjectName(name);
    button->setProperty("variant", QStringLiteral("outlined"));
    button->setMinimumHeight(56);
    button->setStyleSheet(QStringLiteral("text-align: left; padding: 8px 14px;"));
    return button;
}

// False for a deleted screen as well as for one that is merely hidden, so a notice does not appear
// after the user has moved on.
bool stillShown(const QPointer<QWidget>& screen) { return screen && screen->isVisible(); }

} // namespace

PhotoKindPicker::PhotoKindPicker(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("photo-kind-picker"));
    auto* frame = new DialogFrame(this, QStringLiteral("Rodzaj zdjęcia"), 320);
    QVBoxLayout* column = frame->bodyLayout();
    QPushButton* received = kindChoice(QStringLiteral("photo-kind-received"), QStringLiteral("Przed malowaniem"),
                                       QStringLiteral("Stan elementów przy przyjęciu"), this);
    QPushButton* completed = kindChoice(QStringLiteral("photo-kind-completed"), QStringLiteral("Po malowaniu"),
                                        QStringLiteral("Gotowe elementy lub kontrola jakości"), this);
    // done() closes the dialog and sends finished with the given code. The codes 10 and 11 stay
    // clear of QDialog's own Rejected (0) and Accepted (1), so a choice cannot be confused with a
    // cancel.
    connect(received, &QPushButton::clicked, this, [this] { done(kindReceived); });
    connect(completed, &QPushButton::clicked, this, [this] { done(kindCompleted); });
    column->addWidget(received);
    column->addWidget(completed);
    column->addStretch(1);
    frame->addCancel(QStringLiteral("photo-kind-cancel"));
}

QCoro::Task<std::optional<QString>> showPhotoKindPicker(QWidget* context)
{
    QPointer<PhotoKindPicker> picker = new PhotoKindPicker(context);
    picker->open();
    auto answered = qCoro(picker.data(), &QDialog::finished);
    const int answer = co_await std::move(answered);
    // The picker belongs to its context and may already have been destroyed along with it.
    if (picker)
        picker->deleteLater();
    // The integer sent by finished is the answer. A cancel gives 0, matches neither kind and falls
    // through to an empty result.
    if (answer == PhotoKindPicker::kindReceived)
        co_return QStringLiteral("received");
    if (answer == PhotoKindPicker::kindCompleted)
        co_return QStringLiteral("completed");
    co_return std::nullopt;
}

// The source and the order id are taken by value because the coroutine needs them after its caller
// has returned. The context and the store are not owned, which is why they get guards.
QCoro::Task<void> addOrderPhoto(QWidget* context, AppStore& store, PhotoSource source, QString orderId)
{
    QPointer<QWidget> screen(context);
    QPointer<AppStore> storeAlive(&store);
    std::exception_ptr failure;
    try {
        QCoro::Task<std::optional<QString>> choosing = showPhotoKindPicker(context);
        const std::optional<QString> kind = co_await std::move(choosing);
        if (!kind || !source.canPick())
            co_return;
        QCoro::Task<std::optional<PickedPhoto>> picking = source.pickImage();
        const std::optional<PickedPhoto> picked = co_await std::move(picking);
        // The store reference is used from here on, so it must be known to be alive after the wait
        // for the picture. No notice is shown when the user picked nothing or left the screen.
        if (!picked || !stillShown(screen) || !storeAlive)
            co_return;
        showSnackBar(screen, QStringLiteral("Wysyłam zdjęcie…"));
        // Looked up only after the picture was chosen, so the upload works with the order as the
        // store holds it now. An order that has gone in the meantime ends in the failure message.
        const std::optional<Order> order = store.orderById(orderId);
        if (!order)
            throw StateError(QStringLiteral("Nie udało się dodać zdjęcia."));
        // The picture, the order and the kind are locals of this coroutine and stay alive until
        // the upload has ended.
        QCoro::Task<void> uploading = store.uploadOrderPhoto(picked->bytes, picked->extension, *order, *kind);
        co_await std::move(uploading);
        if (stillShown(screen))
            showSnackBar(screen, QStringLiteral("Zdjęcie zostało zapisane."));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure || !stillShown(screen))
        co_return;
    QString text = QStringLiteral("Nie udało się dodać zdjęcia.");
    // Rethrown only to sort the failure by type. The specific types come before std::exception,
    // which would take them first if they derive from it. A FormatError with any other message
    // keeps the general text.
    try {
        std::rethrow_exception(failure);
    } catch (const StateError& error) {
        text = error.message();
    } catch (const FormatError& error) {
        // Only the picture's own refusals are meant for the user.
        if (error.message() == photoSizeText || error.message() == photoTypeText)
            text = error.message();
    } catch (const std::exception& error) {
        qWarning().noquote() << "Order photo not added:" << errorText(error);
    }
    showSnackBar(screen, text);
}

} // namespace tinctoria
