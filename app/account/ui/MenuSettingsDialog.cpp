/*
 * Edits a draft of the team's menu preferences and hands it to the store on save. Clicks on the
 * switches and the reset button change only m_edited, and render() then brings the widgets in line
 * with the draft, the owner's right and the save state. save() locks the dialog through m_saving,
 * waits for the store, and then either closes the dialog or shows the returned error and unlocks
 * it. The draft survives a failed save, so the user can try again without repeating the edits.
 */
#include "account/ui/MenuSettingsDialog.h"

#include "base/StartDetached.h"
#include "shell/ModuleIconKeys.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/ModuleIcon.h"
#include "store/AppStore.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

// m_edited is a copy made when the dialog opens. Later changes of the store's preferences do not
// flow into it, so edits in progress are not overwritten.
MenuSettingsDialog::MenuSettingsDialog(AppStore& store, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
    , m_edited(store.data().menuPreferences)
{
    setObjectName(QStringLiteral("menuSettingsDialog"));
    setModal(true);
    auto* frame = new DialogFrame(this, QStringLiteral("Wygląd menu"), 560);
    QWidget* body = frame->body();
    QVBoxLayout* column = frame->bodyLayout();
    auto* intro = new QLabel(QStringLiteral("Włącz pozycje, z których korzysta Twoja lakiernia. Ustawienie dotyczy "
                                            "komputerów i telefonów całego zespołu."),
                             body);
    intro->setWordWrap(true);
    auto* keeps = new QLabel(QStringLiteral("Ukrycie strony nie usuwa żadnych danych ani nie zmienia uprawnień "
                                            "pracowników. „Start”, „Konto” i „Pomoc” są zawsze dostępne."),
                             body);
    keeps->setWordWrap(true);
    keeps->setProperty("textRole", QStringLiteral("secondary"));
    column->addWidget(intro);
    column->addWidget(keeps);
    for (const HideableMenuPage& page : hideableMenuPages()) {
        // One row per page: its module icon, as the menu shows it, and the switch with its title.
        auto* row = new QWidget(body);
        row->setObjectName(QStringLiteral("menu-row-%1").arg(page.id));
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(12);
        rowLayout->addWidget(new ModuleIcon(moduleIconKeyForPage(page.id), 28, true, row));
        auto* box = new QCheckBox(page.title, row);
        box->setObjectName(QStringLiteral("menu-%1").arg(page.id));
        rowLayout->addWidget(box, 1);
        column->addWidget(row);
        m_switches.insert(page.id, box);
        // The page id is copied into the handler because `page` belongs to the loop.
        // withPageVisible returns a new value, which has to be assigned back to take effect.
        connect(box, &QCheckBox::clicked, this, [this, id = page.id](bool on) {
            m_edited = m_edited.withPageVisible(id, on);
            render();
        });
    }
    auto* rights = new QLabel(QStringLiteral("Włączona strona pojawia się w menu pracownika tylko wtedy, gdy pozwalają "
                                             "na to jego uprawnienia."),
                              body);
    rights->setWordWrap(true);
    rights->setProperty("textRole", QStringLiteral("secondary"));
    column->addWidget(rights);
    m_reset = new QPushButton(QStringLiteral("Przywróć pełne menu"), body);
    m_reset->setObjectName(QStringLiteral("menuReset"));
    // Replaces the draft with default preferences. The team's menu stays as it is until the save.
    connect(m_reset, &QPushButton::clicked, this, [this] {
        m_edited = MenuPreferences{};
        render();
    });
    auto* resetRow = new QHBoxLayout;
    resetRow->addWidget(m_reset);
    resetRow->addStretch(1);
    column->addLayout(resetRow);
    m_errorLabel = new QLabel(body);
    m_errorLabel->setObjectName(QStringLiteral("menuError"));
    m_errorLabel->setProperty("textRole", QStringLiteral("error"));
    m_errorLabel->setWordWrap(true);
    column->addWidget(m_errorLabel);
    column->addStretch(1);

    m_cancel = frame->addCancel(QStringLiteral("menuCancel"));
    m_save = frame->addMainAction(QStringLiteral("menuSave"), QStringLiteral("Zapisz menu"));
    connect(m_save, &QPushButton::clicked, this, [this] { startDetached(save(), this); });
    // The store's changes redraw the dialog because isOwner() is asked afresh each time: someone
    // who stops being the owner finds the switches disabled at once, with the draft kept.
    connect(&m_store, &AppStore::changed, this, &MenuSettingsDialog::render);
    render();
}

// The one condition for both enabling the controls and starting a save, so the two cannot drift
// apart.
bool MenuSettingsDialog::mayEdit() const { return m_store.isOwner() && !m_saving; }

// Cancel, Escape and closing the window all end up here in a QDialog, so this one check covers
// them. A successful save leaves through accept(), which it does not hold back.
void MenuSettingsDialog::reject()
{
    // While the save runs the dialog stays: its outcome has to be shown here.
    if (m_saving)
        return;
    QDialog::reject();
}

void MenuSettingsDialog::render()
{
    const bool editable = mayEdit();
    for (auto it = m_switches.cbegin(); it != m_switches.cend(); ++it) {
        it.value()->setChecked(m_edited.isPageVisible(it.key()));
        it.value()->setEnabled(editable);
    }
    m_reset->setEnabled(editable);
    // Cancel depends on the save alone, so a user who is not the owner can still leave the dialog.
    m_cancel->setEnabled(!m_saving);
    m_save->setEnabled(editable);
    m_save->setText(m_saving ? QStringLiteral("Zapisywanie…") : QStringLiteral("Zapisz menu"));
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorLabel->setVisible(m_error.has_value());
}

QCoro::Task<void> MenuSettingsDialog::save()
{
    if (!mayEdit())
        co_return;
    // Set before the first wait: from here mayEdit() is false, which stops a second save and edits
    // to the draft while the first save runs.
    m_saving = true;
    m_error.reset();
    render();
    // The dialog can be destroyed while the coroutine waits. The guard is a local, so it can still
    // be read afterwards, and no member may be touched before it has been checked.
    QPointer<MenuSettingsDialog> self(this);
    QCoro::Task<std::optional<QString>> saving = m_store.saveMenuPreferences(m_edited);
    const std::optional<QString> failure = co_await std::move(saving);
    if (!self)
        co_return;
    m_saving = false;
    if (!failure) {
        accept();
        co_return;
    }
    // With m_saving already cleared, this redraw shows the error and enables the controls again
    // for the owner.
    m_error = failure;
    render();
}

} // namespace tinctoria
