/*
 * Lets the owner switch three release requirements on or off and saves them through the store. The
 * constructor reads the current policy once to set the check boxes, and save() sends the state of
 * all three together, changed or not. setSaving() keeps m_saving and the controls in step during a
 * save, and m_saving in turn blocks reject() and a second save().
 */
#include "tracking/ui/ReleaseRulesSheet.h"

#include "base/StartDetached.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/DialogResult.h"
#include "shell/ui/DialogSave.h"
#include "store/AppStore.h"
#include "tracking/ui/CheckRow.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

ReleaseRulesSheet::ReleaseRulesSheet(AppStore& store, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
{
    setObjectName(QStringLiteral("release-rules-sheet"));
    setWindowModality(Qt::WindowModal);
    m_frame = new DialogFrame(this, QStringLiteral("Zasady wydania zlecenia"), 550);
    QWidget* body = m_frame->body();
    QVBoxLayout* column = m_frame->bodyLayout();
    auto* intro =
        new QLabel(QStringLiteral("Właściciel wybiera, co musi być uzupełnione przed oznaczeniem zlecenia jako "
                                  "wydane. Zasady dotyczą lakierni i są sprawdzane także na serwerze."),
                   body);
    intro->setWordWrap(true);
    column->addWidget(intro);
    // A reference into the store, used only while the boxes are filled; the sheet does not follow
    // later changes of the policy.
    const OrderReleaseRequirements& current = m_store.data().orderReleasePolicy;
    const auto rule = [body, column](const QString& text, const QString& objectName, bool on) {
        auto* row = new CheckRow(objectName, text, on, body);
        column->addWidget(row);
        return row->box();
    };
    m_quality = rule(QStringLiteral("Potwierdzona kontrola koloru, kompletu i pakowania"),
                     QStringLiteral("release-require-quality"), current.requireQuality);
    m_photo =
        rule(QStringLiteral("Zdjęcie po malowaniu"), QStringLiteral("release-require-photo"), current.requirePhoto);
    m_measurement = rule(QStringLiteral("Zapisany pomiar grubości powłoki"),
                         QStringLiteral("release-require-measurement"), current.requireMeasurement);
    auto* server = new QLabel(
        QStringLiteral("Przy włączonych wymaganiach ostateczne wydanie wymaga potwierdzenia przez serwer."), body);
    server->setWordWrap(true);
    server->setProperty("textRole", QStringLiteral("secondary"));
    column->addWidget(server);
    column->addStretch(1);

    m_frame->errorLine(QStringLiteral("release-rules-error"));
    m_cancel = m_frame->addCancel(QStringLiteral("release-rules-cancel"));
    m_save = m_frame->addMainAction(QStringLiteral("release-rules-save"), QStringLiteral("Zapisz zasady"));
    connect(m_save, &QPushButton::clicked, this, [this] { startDetached(save(), this); });
}

// Besides a direct call, Escape and closing the window lead here, so a running save holds the
// sheet open against those too.
void ReleaseRulesSheet::reject()
{
    if (m_saving)
        return;
    QDialog::reject();
}

// Flag and controls change in one place so that they cannot disagree. The five pointers have no
// default value in the class, so this may run only after the constructor has assigned them all.
void ReleaseRulesSheet::setSaving(bool saving)
{
    m_saving = saving;
    for (QWidget* control : std::initializer_list<QWidget*>{m_quality, m_photo, m_measurement, m_cancel, m_save})
        control->setEnabled(!saving);
}

QCoro::Task<void> ReleaseRulesSheet::save()
{
    // A second call gets a task that is already finished, so a caller can await it like a real
    // save.
    if (m_saving)
        return []() -> QCoro::Task<void> { co_return; }();
    // Read from the boxes up front and copied into the lambda below, because this local is gone
    // once save() returns while the task may still be running.
    OrderReleaseRequirements requirements;
    requirements.requireQuality = m_quality->isChecked();
    requirements.requirePhoto = m_photo->isChecked();
    requirements.requireMeasurement = m_measurement->isChecked();
    return saveAndClose(
        this, m_frame, [this](bool saving) { setSaving(saving); },
        [this, requirements] { return m_store.saveOrderReleaseRequirements(requirements); });
}

QCoro::Task<void> showReleaseRulesSheet(QWidget* parent, AppStore& store)
{
    return openUntilClosed(new ReleaseRulesSheet(store, parent));
}

} // namespace tinctoria
