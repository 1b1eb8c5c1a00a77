/*
 * Edits one AccessChoice value through a profile box and one switch per right. Each user action
 * builds a new value with withProfile or withFlag, stores it in m_choice and calls render(), which
 * writes the whole value back to the widgets. The widgets therefore only display m_choice and are
 * not read for the result. Nothing is sent from here: the caller takes choice() once the dialog is
 * accepted.
 */
#include "account/ui/MemberAccessDialog.h"

#include "shell/ui/DialogFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tinctoria {

MemberAccessDialog::MemberAccessDialog(const std::optional<Json>& memberRow, QWidget* parent)
    : QDialog(parent)
    , m_choice(memberRow ? accessFromMemberRow(*memberRow) : AccessChoice{})
{
    setObjectName(QStringLiteral("memberAccessDialog"));
    setModal(true);
    auto* frame = new DialogFrame(
        this, memberRow ? QStringLiteral("Uprawnienia pracownika") : QStringLiteral("Dostęp nowego pracownika"), 480);
    QWidget* body = frame->body();
    QVBoxLayout* column = frame->bodyLayout();
    auto* profileLabel = new QLabel(QStringLiteral("Profil dostępu"), body);
    profileLabel->setProperty("textRole", QStringLiteral("fieldLabel"));
    m_profile = new QComboBox(body);
    m_profile->setObjectName(QStringLiteral("memberAccessProfile"));
    m_profile->addItem(QStringLiteral("Pracownik"), QStringLiteral("worker"));
    m_profile->addItem(QStringLiteral("Kierownik"), QStringLiteral("manager"));
    column->addWidget(profileLabel);
    column->addWidget(m_profile);
    // The activated signal comes only from a user's pick, so the index set in render() cannot
    // start this handler. Picking a profile builds the choice from the profile's id alone, so
    // switches changed by hand before are dropped.
    connect(m_profile, &QComboBox::activated, this, [this](int index) {
        m_choice = withProfile(m_profile->itemData(index).toString());
        render();
    });

    for (MemberFlag flag : memberFlagsInOrder()) {
        auto* row = new QWidget(body);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 4, 0, 4);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* title = new QLabel(memberFlagTitle(flag), row);
        auto* subtitle = new QLabel(memberFlagSubtitle(flag), row);
        subtitle->setProperty("textRole", QStringLiteral("secondary"));
        subtitle->setWordWrap(true);
        texts->addWidget(title);
        texts->addWidget(subtitle);
        rowLayout->addLayout(texts, 1);
        auto* box = new QCheckBox(row);
        box->setObjectName(QStringLiteral("memberFlag-%1").arg(static_cast<int>(flag)));
        box->setAccessibleName(memberFlagTitle(flag));
        rowLayout->addWidget(box, 0, Qt::AlignVCenter);
        column->addWidget(row);
        m_switches.insert(flag, box);
        // A full redraw follows each click, because whether a switch may be edited is asked of the
        // whole choice, not of its own flag.
        connect(box, &QCheckBox::clicked, this, [this, flag](bool on) {
            m_choice = withFlag(m_choice, flag, on);
            render();
        });
    }
    column->addStretch(1);

    frame->addCancel(QStringLiteral("memberAccessCancel"));
    QPushButton* confirm =
        frame->addMainAction(QStringLiteral("memberAccessConfirm"),
                             memberRow ? QStringLiteral("Zapisz") : QStringLiteral("Utwórz zaproszenie"));
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
    render();
}

void MemberAccessDialog::render()
{
    const QSignalBlocker blocker(m_profile);
    // The indexes follow the order of the addItem calls: 1 is "manager", and 0 is shown for
    // "worker" and for any other role. Reordering the items means changing this line too.
    m_profile->setCurrentIndex(m_choice.role == QLatin1StringView("manager") ? 1 : 0);
    for (auto it = m_switches.cbegin(); it != m_switches.cend(); ++it) {
        it.value()->setChecked(memberFlag(m_choice.rights, it.key()));
        it.value()->setEnabled(memberFlagEditable(m_choice, it.key()));
    }
}

} // namespace tinctoria
