/*
 * Builds the settings page once and refills its changing parts from the production store. The
 * constructor creates the buttons and the card list, connects the store's change signal to
 * render() and calls render() for the first time. Each render() reads ownership, editing rights,
 * records and synchronisation state afresh, so no copy of them is kept between calls. Forms and
 * dialogs are coroutines started by the click handlers, and resolveConflictFromTeam() is the one
 * that drops local changes, after a question.
 */
#include "production/ui/centre/ProductionSettingsArea.h"

#include "base/Clock.h"
#include "base/StartDetached.h"
#include "production/centre/SettingsCards.h"
#include "production/ui/CentreParts.h"
#include "production/ui/centre/CentreCardList.h"
#include "production/ui/centre/ProductionAccessDialog.h"
#include "production/ui/centre/ProductionRecordForm.h"
#include "shell/ui/ConfirmDialog.h"
#include "shell/ui/WrapLayout.h"
#include "store/AppStore.h"
#include "store/ProductionStore.h"

#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

// The argument is moved into m_context, so the body must read the member and not the parameter.
ProductionSettingsArea::ProductionSettingsArea(CentreContext context, QWidget* parent)
    : QWidget(parent)
    , m_context(std::move(context))
{
    setObjectName(QStringLiteral("production-settings"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(centreSectionHeader(
        QStringLiteral("Receptury, przeglądy i dostęp zespołu"),
        QStringLiteral("Receptura to zatwierdzona instrukcja zakładowa, a nie automatycznie przesyłany program "
                       "sterownika."),
        this));

    // The three buttons share one parent widget, which lets render() show or hide them together
    // with a single call.
    m_ownerButtons = new QWidget(this);
    auto* row = new WrapLayout(8, 8, m_ownerButtons);
    QPushButton* addRecipe = centreButton(QStringLiteral("Dodaj recepturę"), QStringLiteral("add"),
                                          QStringLiteral("settings-add-recipe"), m_ownerButtons, true);
    QPushButton* addPlan = centreButton(QStringLiteral("Zaplanuj przegląd"), QStringLiteral("production/calendar"),
                                        QStringLiteral("settings-add-maintenance"), m_ownerButtons);
    QPushButton* access = centreButton(QStringLiteral("Dostęp pracowników"), QStringLiteral("people"),
                                       QStringLiteral("settings-access"), m_ownerButtons);
    row->addWidget(addRecipe);
    row->addWidget(addPlan);
    row->addWidget(access);
    column->addWidget(m_ownerButtons);

    m_cards = new CentreCardList(m_context.scroll, this);
    column->addWidget(m_cards);

    // This button stands outside m_ownerButtons because its visibility follows the synchronisation
    // state, not ownership.
    m_resolve = new QPushButton(QStringLiteral("Rozwiąż konflikt: pobierz wersję zespołu"), this);
    m_resolve->setObjectName(QStringLiteral("settings-resolve-conflict"));
    m_resolve->setProperty("variant", QStringLiteral("text"));
    column->addWidget(m_resolve, 0, Qt::AlignLeft);

    // The click handlers copy this lambda, since the local one ends with the constructor. The kind
    // becomes a QString before the coroutine starts, so the form does not depend on the character
    // pointer.
    const auto openForm = [this](const char* kind) {
        startDetached(openRecordForm(m_context.page, m_context.store, m_context.services, QString::fromLatin1(kind)),
                      this);
    };
    connect(addRecipe, &QPushButton::clicked, this, [openForm] { openForm("recipe"); });
    connect(addPlan, &QPushButton::clicked, this, [openForm] { openForm("maintenance"); });
    connect(access, &QPushButton::clicked, this, [this] {
        // The page travels as a QPointer, which turns null if the page is destroyed before the
        // action gets to run; the store travels as a plain pointer and must outlive the action.
        m_context.run([page = QPointer<QWidget>(m_context.page), store = &m_context.store]() -> QCoro::Task<void> {
            QCoro::Task<void> showing = showAccessDialog(page, *store);
            co_await std::move(showing);
        });
    });
    connect(m_resolve, &QPushButton::clicked, this, [this] {
        // A page that has gone by the time this runs arrives as null, and
        // resolveConflictFromTeam() then returns without asking.
        m_context.run([page = QPointer<QWidget>(m_context.page), store = &m_context.store]() -> QCoro::Task<void> {
            QCoro::Task<void> resolving = resolveConflictFromTeam(page, *store);
            co_await std::move(resolving);
        });
    });
    connect(&m_context.store.productionWorkspace(), &ProductionStore::changed, this, &ProductionSettingsArea::render);
    render();
}

// Runs on every change of the store as well as once at construction, so it may be called any
// number of times and replaces the cards each time.
void ProductionSettingsArea::render()
{
    ProductionStore& production = m_context.store.productionWorkspace();
    const bool owner = m_context.store.isOwner();
    const bool editor = production.canEdit();
    m_ownerButtons->setVisible(owner);
    // Both conditions are needed: a synchronisation message with nothing pending leaves nothing to
    // give up, and pending changes without a message are merely waiting to be sent.
    m_resolve->setVisible(production.syncMessage().has_value() && !production.pending().isEmpty());

    QList<ProductionRecord> cards = production.recordsOfKind(QStringLiteral("recipe"));
    // Counted before the maintenance plans are appended, because this number is the border between
    // the two kinds. With 3 recipes and 2 plans, cards 0 to 2 are recipes and 3 to 4 are plans.
    const qsizetype recipes = cards.size();
    cards += production.recordsOfKind(QStringLiteral("maintenance"));
    const Instant now = Clock::nowUtc();
    // The builder captures the list by value, so it stays usable after render() has returned. The
    // single instant taken above means that all maintenance cards are judged against the same
    // time.
    m_cards->setCards(int(cards.size()), [this, cards, recipes, owner, editor, now](int i) -> QWidget* {
        const ProductionRecord& record = cards[i];
        const CentreCardText text = i < recipes
                                        ? recipeCardText(record)
                                        : maintenanceCardText(record, m_context.store.productionWorkspace(), now);
        QList<QPushButton*> buttons;
        if (owner) {
            QPushButton* edit =
                centreButton(QStringLiteral("Edytuj"), QStringLiteral("edit"), QStringLiteral("card-edit"), nullptr);
            // Ownership decides whether the button exists at all, the right to edit whether it can
            // be pressed.
            edit->setEnabled(editor);
            // Capturing the reference by value copies the record, so the handler opens the form
            // with the record as this card shows it and does not point into the list.
            connect(edit, &QPushButton::clicked, this, [this, record] {
                startDetached(
                    openRecordForm(m_context.page, m_context.store, m_context.services, record.kind(), record), this);
            });
            buttons.append(edit);
        }
        // The object name joins kind and id, for example "recipe-card-" followed by the record's
        // id, which keeps a recipe and a plan with equal ids apart.
        return centreRecordCard(text.title, text.body, buttons, nullptr,
                                record.kind() + QStringLiteral("-card-") + record.id());
    });
}

// The page is used just to place the dialog, before the first wait; the store is used after the
// answer and must therefore outlive the coroutine.
QCoro::Task<void> resolveConflictFromTeam(QWidget* page, AppStore& store)
{
    if (!page)
        co_return;
    ConfirmAnswers answers;
    answers.confirmName = QStringLiteral("conflict-confirm");
    answers.confirmText = QStringLiteral("Pobierz wersję zespołu");
    answers.cancelName = QStringLiteral("conflict-cancel");
    QPointer<ConfirmDialog> dialog = new ConfirmDialog(
        page->window(), QStringLiteral("production-conflict-dialog"), QStringLiteral("Pobrać wersję zespołu?"),
        QStringLiteral("Niewysłane zmiany lokalne zostaną odrzucone. Najpierw zachowaj eksport danych."), {}, answers);
    QCoro::Task<bool> asking = askToConfirm(dialog);
    // Without a yes the coroutine ends here and the unsent changes stay as they were.
    if (!co_await std::move(asking))
        co_return;
    QCoro::Task<void> discarding = store.productionWorkspace().discardLocalChanges();
    co_await std::move(discarding);
}

} // namespace tinctoria
