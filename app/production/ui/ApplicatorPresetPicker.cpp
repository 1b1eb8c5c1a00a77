/*
 * Shows the presets as a grid of tiles and turns a click into a new register entry. The
 * constructor builds the tiles once; after that render() only refreshes their buttons, at the
 * start and on every change the store reports. A click runs addFromPreset() as a detached
 * coroutine, which accepts the dialog when the action reports no error.
 * showApplicatorPresetPicker() owns the dialog's life: it opens it, waits for it to finish and
 * deletes it.
 */
#include "production/ui/ApplicatorPresetPicker.h"

#include "base/Ids.h"
#include "base/StartDetached.h"
#include "production/ApplicatorActions.h"
#include "production/ApplicatorRegister.h"
#include "production/ui/ApplicatorPicture.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/RaisedCard.h"
#include "shell/ui/SnackBar.h"
#include "store/AppStore.h"

#include <QCoroSignal>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

constexpr int tileWidth = 330;
constexpr int tileHeight = 250;
constexpr int tileGap = 12;

} // namespace

ApplicatorPresetPicker::ApplicatorPresetPicker(AppStore& store, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
{
    setObjectName(QStringLiteral("applicator-preset-picker"));
    // Two tiles and the gap between them: 2 * 330 + 12 = 672.
    auto* frame = new DialogFrame(this, QStringLiteral("Wybierz aplikator"), 2 * tileWidth + tileGap);
    auto* grid = new QGridLayout;
    grid->setSpacing(tileGap);
    int index = 0;
    for (const ApplicatorPreset& preset : applicatorPresets()) {
        auto* tile = new QFrame(frame->body());
        tile->setObjectName(QStringLiteral("applicator-preset-") + preset.slug());
        tile->setMaximumSize(tileWidth, tileHeight);
        makeRaisedCard(*tile);
        auto* column = new QVBoxLayout(tile);
        column->setContentsMargins(10, 10, 10, 10);
        column->setSpacing(4);
        column->addWidget(applicatorPicture(preset, tileWidth - 20, 120, tile));
        auto* manufacturer = new QLabel(preset.manufacturer, tile);
        manufacturer->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px;"));
        column->addWidget(manufacturer);
        column->addWidget(new QLabel(preset.model, tile));
        column->addStretch(1);
        auto* add = new QPushButton(tile);
        add->setObjectName(QStringLiteral("applicator-preset-add-") + preset.slug());
        column->addWidget(add, 0, Qt::AlignLeft);
        // The preset is captured by value and passed by value again, so the coroutine works on its
        // own copy after the click handler has returned.
        connect(add, &QPushButton::clicked, this, [this, preset] {
            QCoro::Task<void> adding = addFromPreset(preset);
            startDetached(std::move(adding), this);
        });
        m_addButtons.append(add);
        // Two columns filled row by row: index 5 lands in row 2, column 1, and index 6 in row 3,
        // column 0.
        grid->addWidget(tile, index / 2, index % 2);
        ++index;
    }
    frame->bodyLayout()->addLayout(grid);
    frame->bodyLayout()->addStretch(1);
    frame->addClose(QStringLiteral("applicator-preset-close"));
    resize(720, 560);
    connect(&m_store, &AppStore::changed, this, &ApplicatorPresetPicker::render);
    render();
}

// Buttons and presets are matched by position alone, so m_addButtons must keep the order of
// applicatorPresets().
void ApplicatorPresetPicker::render()
{
    const QList<Applicator>& applicators = m_store.data().applicators;
    for (qsizetype i = 0; i < m_addButtons.size(); ++i) {
        const bool added = isPresetAdded(applicators, applicatorPresets().at(i));
        m_addButtons.at(i)->setText(added ? QStringLiteral("Dodany") : QStringLiteral("Dodaj"));
        m_addButtons.at(i)->setEnabled(!added);
        m_addButtons.at(i)->setProperty("variant", added ? QString() : QStringLiteral("filled"));
    }
}

QCoro::Task<void> ApplicatorPresetPicker::addFromPreset(ApplicatorPreset preset)
{
    // m_adding covers a second click in this dialog, actionBusy() an action already running in the
    // store; either way the click is dropped, not queued.
    if (m_adding || m_store.actionBusy())
        co_return;
    m_adding = true;
    QPointer<ApplicatorPresetPicker> self = this;
    QCoro::Task<std::optional<QString>> adding =
        addApplicatorAction(m_store, applicatorFromPreset(preset, generateUuid()));
    const std::optional<QString> error = co_await std::move(adding);
    // The dialog can be destroyed during the wait, so no member may be touched before this check.
    if (!self)
        co_return;
    m_adding = false;
    // Closed while the action ran: there is nothing left to accept, and an error is not shown.
    if (!isVisible())
        co_return;
    if (error)
        showSnackBar(this, *error, true);
    else
        accept();
}

QCoro::Task<void> showApplicatorPresetPicker(QWidget* page, AppStore& store)
{
    if (!page)
        co_return;
    QPointer<ApplicatorPresetPicker> picker = new ApplicatorPresetPicker(store, page->window());
    picker->open();
    auto finished = qCoro(picker.data(), &QDialog::finished);
    co_await std::move(finished);
    // The pointer is empty if the parent window took the dialog with it. Deletion is deferred
    // because accept() may still be running further up the stack, called from addFromPreset().
    if (picker)
        picker->deleteLater();
}

} // namespace tinctoria
