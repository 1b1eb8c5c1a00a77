/*
 * Shows the company's members as rows and runs the changes made to them through the store.
 * openStaffManagement() reads the list first and opens the dialog with it; render() turns each
 * member into a row whose buttons depend on what staffRowFor() allows. Removing a member and
 * changing access both pass their store task to applyAndReload(), which reads the list again after
 * success and rebuilds the rows through setMembers(). The rows are therefore not patched in place.
 */
#include "account/ui/StaffListDialog.h"

#include "account/MemberAccess.h"
#include "account/ui/MemberAccessDialog.h"
#include "base/StartDetached.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/SnackBar.h"
#include "store/AppStore.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tinctoria {

const QString StaffListDialog::emptyText = QStringLiteral("Brak pracowników do wyświetlenia.");
const QString StaffListDialog::codeCopiedText = QStringLiteral("Skopiowano kod logowania pracownika.");

namespace {

// The button has no text, so its tooltip also serves as the name that screen readers announce.
QToolButton* rowAction(QWidget* parent, const QString& icon, const QString& tooltip)
{
    auto* button = new QToolButton(parent);
    button->setIcon(appIcon(icon, QColor(0x17, 0x1E, 0x26)));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setIconSize(QSize(20, 20));
    return button;
}

} // namespace

StaffListDialog::StaffListDialog(AppStore& store, QList<Json> members, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
    , m_members(std::move(members))
{
    setObjectName(QStringLiteral("staffListDialog"));
    setModal(true);
    auto* frame = new DialogFrame(this, QStringLiteral("Pracownicy i dostęp"), 620);
    m_rows = frame->body();
    m_rowsLayout = frame->bodyLayout();
    // Rows bring their own vertical margins and are parted by divider lines, so the layout adds no
    // gaps.
    m_rowsLayout->setSpacing(0);
    QPushButton* close = frame->addMainAction(QStringLiteral("staffListClose"), QStringLiteral("Zamknij"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    render();
}

void StaffListDialog::setMembers(QList<Json> members)
{
    m_members = std::move(members);
    render();
}

void StaffListDialog::render()
{
    // Empties the layout before the rebuild. takeAt() hands over the item but not its widget, so
    // each is disposed of separately; the trailing stretch is an item without a widget.
    // deleteLater() lets a widget finish any event it is still handling.
    while (QLayoutItem* item = m_rowsLayout->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    if (m_members.isEmpty()) {
        auto* empty = new QLabel(emptyText, m_rows);
        empty->setObjectName(QStringLiteral("staffListEmpty"));
        m_rowsLayout->addWidget(empty);
    }
    const QString me = m_store.currentUserId();
    for (qsizetype i = 0; i < m_members.size(); ++i) {
        // A copy, not a reference: the access handler below captures it and must keep working on
        // its own data when setMembers() replaces m_members.
        const Json member = m_members[i];
        const StaffRow row = staffRowFor(member, me);
        // The divider goes before each row but the first, so three members get two dividers and
        // none hangs at the end.
        if (i > 0) {
            auto* divider = new QFrame(m_rows);
            divider->setFrameShape(QFrame::HLine);
            divider->setStyleSheet(QStringLiteral("color: #DBE0E4;"));
            m_rowsLayout->addWidget(divider);
        }
        auto* tile = new QWidget(m_rows);
        tile->setObjectName(QStringLiteral("staffRow-%1").arg(i));
        auto* tileLayout = new QHBoxLayout(tile);
        tileLayout->setContentsMargins(4, 10, 4, 10);
        tileLayout->setSpacing(12);
        auto* icon = new QLabel(tile);
        // The pixmap is made for the screen's pixel ratio, so the icon stays sharp on scaled
        // displays.
        icon->setPixmap(iconPixmap(row.owner ? QStringLiteral("badge") : QStringLiteral("person"),
                                   QColor(0x51, 0x5B, 0x64), 24, devicePixelRatioF()));
        tileLayout->addWidget(icon, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* title = new QLabel(row.title, tile);
        title->setObjectName(QStringLiteral("staffRowTitle"));
        auto* subtitle = new QLabel(row.subtitle, tile);
        subtitle->setObjectName(QStringLiteral("staffRowSubtitle"));
        subtitle->setProperty("textRole", QStringLiteral("secondary"));
        subtitle->setTextInteractionFlags(Qt::TextSelectableByMouse);
        texts->addWidget(title);
        texts->addWidget(subtitle);
        tileLayout->addLayout(texts, 1);
        if (row.canCopyCode) {
            QToolButton* copy = rowAction(tile, QStringLiteral("key"), QStringLiteral("Kopiuj kod logowania"));
            // The code is copied into the handler, since `row` ends with this pass of the loop.
            connect(copy, &QToolButton::clicked, this, [this, code = row.loginCode] {
                QApplication::clipboard()->setText(code);
                showSnackBar(this, codeCopiedText);
            });
            tileLayout->addWidget(copy);
        }
        if (row.canChangeAccess) {
            QToolButton* change = rowAction(tile, QStringLiteral("person"), QStringLiteral("Zmień dostęp"));
            connect(change, &QToolButton::clicked, this, [this, member] { changeAccess(member); });
            tileLayout->addWidget(change);
        }
        if (row.canRemove) {
            QToolButton* remove = rowAction(tile, QStringLiteral("person-off"), QStringLiteral("Usuń z zespołu"));
            // The row stays in place until the store has confirmed the removal and the new list
            // has been read.
            connect(remove, &QToolButton::clicked, this, [this, userId = row.userId] {
                startDetached(applyAndReload(m_store.removeCompanyMember(userId)), this);
            });
            tileLayout->addWidget(remove);
        }
        m_rowsLayout->addWidget(tile);
    }
    m_rowsLayout->addStretch(1);
}

// Opens the access dialog in its editing form, as a member row is passed, and returns at once; the
// result arrives through finished.
void StaffListDialog::changeAccess(const Json& member)
{
    auto* dialog = new MemberAccessDialog(member, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The id is read now because `member` refers to the copy held by the button's handler, which
    // goes away when render() replaces the rows.
    const QString userId = json::optString(member, "user_id");
    connect(dialog, &QDialog::finished, this, [this, dialog, userId](int result) {
        if (result != QDialog::Accepted)
            return;
        // Copied while the dialog still exists: it deletes itself after closing, whereas the
        // store's update runs on.
        const AccessChoice choice = dialog->choice();
        startDetached(applyAndReload(m_store.updateCompanyMember(userId, choice.role, choice.rights)), this);
    });
    dialog->open();
}

QCoro::Task<void> StaffListDialog::applyAndReload(QCoro::Task<std::optional<QString>> change)
{
    QPointer<StaffListDialog> self(this);
    AppStore* store = &m_store;
    // A refusal stays in the store's action error; the list stays as it was.
    const std::optional<QString> failure = co_await std::move(change);
    // A value in `failure` means the change was refused, so there is nothing new to read. The
    // dialog may also have been closed during the wait.
    if (failure || !self)
        co_return;
    QCoro::Task<QList<Json>> reading = store->listCompanyMembersForManagement();
    QList<Json> members = co_await std::move(reading);
    // Checked a second time because the dialog can close during this read as well.
    if (self)
        self->setMembers(std::move(members));
}

QCoro::Task<void> openStaffManagement(QWidget* context, AppStore& store)
{
    QPointer<QWidget> page(context);
    QCoro::Task<QList<Json>> reading = store.listCompanyMembersForManagement();
    QList<Json> members = co_await std::move(reading);
    // The context may be gone once the read ends, and it is needed as the dialog's parent. Nothing
    // is shown before this point, so the dialog opens with its rows in place.
    if (!page)
        co_return;
    auto* dialog = new StaffListDialog(store, std::move(members), page);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

} // namespace tinctoria
