/*
 * Builds a card of labels about the automatic backups and keeps their texts in step with the store
 * and the backup controller. The constructor creates the fixed texts once and connects both
 * changed() signals to render(). render() reads everything afresh from the two sources and keeps
 * no copy of the state, so it can run at any time and in any number. The controller is optional
 * and may be destroyed before the card.
 */
#include "backup/ui/AutoBackupStatusCard.h"

#include "store/AppStore.h"
#include "sync/AutoBackupController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

// Formats in the device's local zone. In the pattern "MM" is the month and "mm" the minutes, so
// swapping their case would show wrong values.
QString localTime(const Instant& instant)
{
    return instant.toLocal().toDateTime().toString(QStringLiteral("dd.MM.yyyy, HH:mm"));
}

// The parent owns the label, so callers need not delete it. Word wrap lets long sentences and
// folder paths break instead of widening the card.
QLabel* wrappedLabel(const QString& objectName, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    return label;
}

} // namespace

AutoBackupStatusCard::AutoBackupStatusCard(AppStore& store, AutoBackupController* controller, QWidget* parent)
    : QFrame(parent)
    , m_store(store)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("autoBackupStatusCard"));
    setFrameShape(QFrame::StyledPanel);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("autoBackupIcon"));
    icon->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(24, 24));
    auto* title = new QLabel(QStringLiteral("Automatyczne kopie co 6 godzin"), this);
    title->setObjectName(QStringLiteral("autoBackupTitle"));
    // font() gives a copy, so the changed font has to be set back on the label.
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* header = new QHBoxLayout;
    header->addWidget(icon);
    header->addWidget(title, 1);

    m_last = wrappedLabel(QStringLiteral("autoBackupLast"), this);
    m_next = wrappedLabel(QStringLiteral("autoBackupNext"), this);
    m_error = wrappedLabel(QStringLiteral("autoBackupError"), this);
    m_error->setProperty("error", true);
    m_error->setStyleSheet(QStringLiteral("color: #b3261e;"));
    m_folderLabel = new QLabel(QStringLiteral("Folder kopii na tym urządzeniu:"), this);
    m_folderLabel->setObjectName(QStringLiteral("autoBackupFolderLabel"));
    m_folder = wrappedLabel(QStringLiteral("autoBackupFolder"), this);
    // Lets the user select and copy the folder path by mouse or keyboard.
    m_folder->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    auto* note = wrappedLabel(QStringLiteral("autoBackupNote"), this);
    note->setText(QStringLiteral(
        "Kopia powstaje na urządzeniu właściciela, gdy Tinctoria działa. Po zamknięciu programu lub uśpieniu "
        "urządzenia zaległa kopia wykona się po powrocie do aplikacji. Zachowujemy 28 ostatnich kopii."));
    auto* scope = wrappedLabel(QStringLiteral("autoBackupScope"), this);
    scope->setText(QStringLiteral("Zakres JSON: klienci, zlecenia, farby, aplikatory i zapis malowania. Nie obejmuje "
                                  "zdjęć, faktur ani całej bazy serwera. Nie jest wysyłana do Google."));
    QFont small = scope->font();
    // Scales the current size instead of fixing one, so a 10 point font becomes 8.5 points.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    scope->setFont(small);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(m_last);
    layout->addWidget(m_next);
    layout->addWidget(m_error);
    layout->addWidget(m_folderLabel);
    layout->addWidget(m_folder);
    layout->addWidget(note);
    layout->addWidget(scope);

    connect(&m_store, &AppStore::changed, this, &AutoBackupStatusCard::render);
    // The card works without a controller, and connecting a null sender would only produce a Qt
    // warning.
    if (m_controller)
        connect(m_controller.data(), &AutoBackupController::changed, this, &AutoBackupStatusCard::render);
    // The signals report later changes only, so the first state has to be filled in here.
    render();
}

// Updates visibility and text of each changing label. With no controller, whether none was given
// or it has since been destroyed, the state, error and folder are all empty, which leaves only the
// fixed texts and the "first copy" sentence.
void AutoBackupStatusCard::render()
{
    setVisible(m_store.isOwner());
    // The QPointer turns null when the controller is destroyed, so it is read anew on each call.
    const AutoBackupController* controller = m_controller.data();
    const std::optional<AutoBackupState> state = controller ? controller->state() : std::nullopt;
    // A state may exist before a copy has completed. Then the "first copy" sentence stays while
    // the next due time below is already shown.
    if (state && state->lastCompletedAt)
        m_last->setText(QStringLiteral("Ostatnia kopia: ") + localTime(*state->lastCompletedAt));
    else
        m_last->setText(QStringLiteral("Pierwsza kopia wykona się po wczytaniu danych właściciela."));
    m_next->setVisible(state.has_value());
    if (state)
        m_next->setText(QStringLiteral("Następna: ") + localTime(state->nextDueAt()));
    // The label is hidden and emptied together when there is no error, so an old failure does not
    // linger once the controller has cleared it.
    const std::optional<QString> error = controller ? controller->errorText() : std::nullopt;
    m_error->setVisible(error.has_value());
    m_error->setText(error.value_or(QString()));
    const std::optional<QString> folder = controller ? controller->folderPath() : std::nullopt;
    // The caption and the path are separate labels and must be shown or hidden together, or a
    // caption would stand without its path.
    m_folderLabel->setVisible(folder.has_value());
    m_folder->setVisible(folder.has_value());
    m_folder->setText(folder.value_or(QString()));
}

} // namespace tinctoria
