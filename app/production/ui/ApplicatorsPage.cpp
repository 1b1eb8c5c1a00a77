/*
 * Shows the applicator register as cards with buttons for adding, and starts the dialogs and
 * actions behind them. The constructor builds the fixed parts; render() fills in whatever depends
 * on the store, once at the end of construction and again on each change signal. Handlers do not
 * update the cards themselves: they start a coroutine that works on the store, and the resulting
 * change signal leads back to render(). Dialogs run detached, so a coroutine that outlives the
 * page has to check for that before using it.
 */
#include "production/ui/ApplicatorsPage.h"

#include "base/StartDetached.h"
#include "production/ApplicatorActions.h"
#include "production/ApplicatorRegister.h"
#include "production/ui/ApplicatorCard.h"
#include "production/ui/ApplicatorEditorDialog.h"
#include "production/ui/ApplicatorPresetPicker.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/ConfirmDeleteDialog.h"
#include "shell/ui/EmptyStateView.h"
#include "shell/ui/PageLayout.h"
#include "shell/ui/SnackBar.h"
#include "shell/ui/WrapLayout.h"
#include "store/AppStore.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

constexpr int cardGap = 12;

// The manuals belong to the knowledge pages, which are not part of the program yet.
const QString manualsInPreparationText = QStringLiteral("Ta część programu jest w przygotowaniu.");

} // namespace

ApplicatorsPage::ApplicatorsPage(AppStore& store, std::function<bool(const QUrl&)> openUrl, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_openUrl(std::move(openUrl))
{
    setObjectName(QStringLiteral("applicators-page"));
    auto* actions = new QWidget(this);
    auto* actionRow = new WrapLayout(8, 8, actions);
    auto* manuals = new QPushButton(appIcon(QStringLiteral("book"), colors::primary),
                                    QStringLiteral("Dokumentacja modeli"), actions);
    manuals->setObjectName(QStringLiteral("applicators-manuals"));
    actionRow->addWidget(manuals);
    m_pick = new QPushButton(appIcon(QStringLiteral("spray-gun"), colors::primary), QStringLiteral("Wybierz model"),
                             actions);
    m_pick->setObjectName(QStringLiteral("applicators-pick"));
    actionRow->addWidget(m_pick);
    // Created without a text, because render() sets one that depends on the current entries.
    m_own = new QPushButton(appIcon(QStringLiteral("add"), Qt::white), QString(), actions);
    m_own->setObjectName(QStringLiteral("applicators-own"));
    m_own->setProperty("variant", QStringLiteral("filled"));
    actionRow->addWidget(m_own);

    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    m_empty =
        new EmptyStateView(QStringLiteral("spray-gun"), QStringLiteral("Dodaj aplikator używany w lakierni."), body);
    column->addWidget(m_empty);
    m_cards = new QWidget(body);
    m_cards->setObjectName(QStringLiteral("applicators-cards"));
    // The layout belongs to m_cards from here on; render() reaches it through m_cards->layout().
    new WrapLayout(cardGap, cardGap, m_cards);
    column->addWidget(m_cards);
    column->addStretch(1);

    m_page = new PageLayout(QStringLiteral("Aplikatory"),
                            QStringLiteral("Urządzenia używane do nakładania farby proszkowej."), body, actions, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);

    connect(manuals, &QPushButton::clicked, this, &ApplicatorsPage::showManuals);
    connect(m_pick, &QPushButton::clicked, this, [this] {
        QCoro::Task<void> picker = showApplicatorPresetPicker(this, m_store);
        startDetached(std::move(picker), this);
    });
    connect(m_own, &QPushButton::clicked, this, [this] {
        QCoro::Task<void> editor = showApplicatorForm(this, m_store, std::nullopt);
        startDetached(std::move(editor), this);
    });
    connect(&m_store, &AppStore::changed, this, &ApplicatorsPage::render);
    // The signal only reports later changes, so the first state has to be drawn by hand, after all
    // the widgets render() uses exist.
    render();
}

// Brings the page in line with the store: both adding buttons follow mayAddApplicator(), exactly
// one of the empty state and the card area is visible, and the cards are replaced as a whole.
void ApplicatorsPage::render()
{
    const QList<Applicator>& applicators = m_store.data().applicators;
    const bool mayAdd = mayAddApplicator(applicators);
    m_pick->setEnabled(mayAdd);
    m_own->setEnabled(mayAdd);
    m_own->setText(ownApplicatorActionText(applicators));
    m_empty->setVisible(applicators.isEmpty());
    m_cards->setVisible(!applicators.isEmpty());

    // At most six cards, so they are simply made again.
    QLayout* flow = m_cards->layout();
    // takeAt() hands over the layout item but not the widget, so each is disposed of separately.
    // The loop ends when takeAt() returns null. Cards go through deleteLater() because a card's
    // own signal may still be on the stack when the store changes.
    while (QLayoutItem* item = flow->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    for (const Applicator& applicator : applicators) {
        auto* card = new ApplicatorCard(applicator, m_cards);
        // The lambdas keep a copy of the entry, since a reference into the store's list could
        // dangle once that list changes. A changed entry arrives with a new card, so the copy is
        // as old as the card showing it.
        connect(card, &ApplicatorCard::menuAction, this,
                [this, applicator](const QString& value) { onMenuAction(value, applicator); });
        connect(card, &ApplicatorCard::callRequested, this, [this, applicator] { callService(applicator); });
        connect(card, &ApplicatorCard::manualRequested, this, &ApplicatorsPage::showManuals);
        flow->addWidget(card);
    }
}

// The reference may point into a lambda owned by a card's connection, which goes away when
// render() replaces the card. Both branches therefore hand the entry on by value, and an open
// dialog keeps its own copy.
void ApplicatorsPage::onMenuAction(const QString& value, const Applicator& applicator)
{
    if (value == QLatin1String("edit")) {
        QCoro::Task<void> editor = showApplicatorForm(this, m_store, applicator);
        startDetached(std::move(editor), this);
    } else if (value == QLatin1String("delete")) {
        QCoro::Task<void> removal = deleteWithConfirmation(applicator);
        startDetached(std::move(removal), this);
    }
}

void ApplicatorsPage::callService(const Applicator& applicator)
{
    // A value in the optional is the message to show; an empty one means there is nothing to
    // report. A hidden page stays silent.
    if (const std::optional<QString> failure = callServiceTechnician(m_openUrl, applicator); failure && isVisible())
        showSnackBar(this, *failure, true);
}

void ApplicatorsPage::showManuals() { showSnackBar(this, manualsInPreparationText); }

// Asks first, then deletes through the store; the card disappears through render() when the store
// signals the change. The entry is a by-value parameter, so it lives in the coroutine across both
// waits.
QCoro::Task<void> ApplicatorsPage::deleteWithConfirmation(Applicator applicator)
{
    QPointer<ApplicatorsPage> self = this;
    QCoro::Task<bool> asking = confirmDeleteDialog(this, QStringLiteral("Usunąć aplikator?"), applicator.name);
    const bool confirmed = co_await std::move(asking);
    // The page is checked before m_store is used, because the confirmation can stay open longer
    // than the page exists.
    if (!self || !confirmed)
        co_return;
    QCoro::Task<std::optional<QString>> removal = m_store.deleteApplicator(std::move(applicator));
    const std::optional<QString> error = co_await std::move(removal);
    // The deletion was another wait, so the page is checked once more before the error is shown on
    // it.
    if (self && error && self->isVisible())
        showSnackBar(this, *error, true);
}

} // namespace tinctoria
