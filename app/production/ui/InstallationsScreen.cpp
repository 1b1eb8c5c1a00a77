/*
 * Lists installation appointments as a filtered column of cards and starts the editor, the order
 * view and the comparison with the server. A change in either store, in the search text or in a
 * chip ends in render(), which rebuilds m_view from the stores and m_filter and passes it on to
 * renderCards(). Showing more cards only raises m_cardLimit and calls renderCards(), since the
 * filtered list itself stays the same. Cards are kept by their place in the column and refilled,
 * so a card is not tied to one appointment.
 */
#include "production/ui/InstallationsScreen.h"

#include "base/Clock.h"
#include "base/StartDetached.h"
#include "production/InstallationEditorForm.h"
#include "production/ui/InstallationCard.h"
#include "production/ui/InstallationDialogs.h"
#include "production/ui/InstallationEditorScreen.h"
#include "shell/ui/FillWhileHidden.h"
#include "shell/ui/GrowOnScroll.h"
#include "shell/ui/PageLayout.h"
#include "shell/ui/SnackBar.h"
#include "shell/ui/WrapLayout.h"
#include "store/AppStore.h"
#include "store/InstallationStore.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tinctoria {

namespace {

// The chip only knows how to be checked or unchecked. Choosing one among several comes from the
// button group the caller adds it to, so a chip outside a group toggles on its own.
QPushButton* chip(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setCheckable(true);
    button->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #DBE0E4; border-radius: 14px; padding: 4px "
                                         "12px; background: white; }"
                                         "QPushButton:checked { background: #DCE6FC; border-color: #1656E8; }"));
    return button;
}

} // namespace

// Builds the widgets, connects them and renders last, because render() uses the labels, buttons
// and page assigned throughout this body; an earlier call would read pointers that are not set
// yet.
InstallationsScreen::InstallationsScreen(AppStore& store, std::function<void()> openOwnProduction, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_openOwnProduction(std::move(openOwnProduction))
{
    setObjectName(QStringLiteral("installations-screen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_noAccess = new QLabel(QStringLiteral("Brak dostępu do montażów."), this);
    m_noAccess->setObjectName(QStringLiteral("installations-no-access"));
    m_noAccess->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_noAccess);

    auto* actions = new QWidget(this);
    auto* actionRow = new WrapLayout(8, 8, actions);
    m_new = new QPushButton(QStringLiteral("Umów montaż"), actions);
    m_new->setObjectName(QStringLiteral("new-installation"));
    m_new->setProperty("variant", QStringLiteral("filled"));
    actionRow->addWidget(m_new);
    auto* ownProduction = new QPushButton(QStringLiteral("Produkcja własna"), actions);
    ownProduction->setObjectName(QStringLiteral("installations-own-production"));
    actionRow->addWidget(ownProduction);
    m_refresh = new QPushButton(QStringLiteral("Odśwież"), actions);
    m_refresh->setObjectName(QStringLiteral("installations-refresh"));
    actionRow->addWidget(m_refresh);

    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_progress = new QProgressBar(body);
    m_progress->setObjectName(QStringLiteral("installations-progress"));
    // An equal minimum and maximum of 0 makes Qt draw a busy bar without a percentage, as the sync
    // gives no measure of its progress here.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(4);
    column->addWidget(m_progress);
    m_pending = new QLabel(body);
    m_pending->setObjectName(QStringLiteral("installations-pending"));
    m_pending->setStyleSheet(QStringLiteral("font-weight: 700;"));
    m_pending->setWordWrap(true);
    column->addWidget(m_pending);
    m_syncMessage = new QLabel(body);
    m_syncMessage->setObjectName(QStringLiteral("installations-sync-message"));
    m_syncMessage->setProperty("textRole", QStringLiteral("error"));
    m_syncMessage->setWordWrap(true);
    column->addWidget(m_syncMessage);
    m_search = new QLineEdit(body);
    m_search->setObjectName(QStringLiteral("installation-search"));
    m_search->setPlaceholderText(QStringLiteral("Szukaj montażu"));
    m_search->setClearButtonEnabled(true);
    column->addWidget(m_search);

    auto* chips = new QWidget(body);
    auto* chipRow = new WrapLayout(8, 8, chips);
    m_chips = new QButtonGroup(this);
    m_chips->setExclusive(true);
    // The key travels as a property of the button, so one handler serves the whole group. The chip
    // whose key equals the filter's initial key starts checked, which keeps the chips and the
    // first list in agreement.
    const auto addChip = [&](const QString& text, const QString& key) {
        QPushButton* button = chip(text, QStringLiteral("installation-filter-") + key, chips);
        button->setProperty("filterKey", key);
        m_chips->addButton(button);
        chipRow->addWidget(button);
        button->setChecked(key == m_filter.key);
    };
    addChip(QStringLiteral("Do wykonania"), QStringLiteral("active"));
    addChip(QStringLiteral("Wszystkie"), QStringLiteral("all"));
    // A status chip uses the status's name() as its key. These keys share one space with "active"
    // and "all", so no status may carry either of those names.
    for (const InstallationStatus status : allValues<InstallationStatus>())
        addChip(label(status), name(status));
    // This chip stays out of m_chips: the group is exclusive, so joining it would uncheck the
    // chosen key. It sets todayOnly beside the key instead.
    m_today = chip(QStringLiteral("Dzisiaj"), QStringLiteral("installation-filter-today"), chips);
    chipRow->addWidget(m_today);
    column->addWidget(chips);

    m_summary = new QLabel(body);
    m_summary->setObjectName(QStringLiteral("installations-summary"));
    m_summary->setProperty("textRole", QStringLiteral("secondary"));
    column->addWidget(m_summary);
    m_empty = new QLabel(body);
    m_empty->setObjectName(QStringLiteral("installations-empty"));
    m_empty->setWordWrap(true);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setMinimumHeight(80);
    column->addWidget(m_empty);
    m_cards = new QWidget(body);
    m_cardColumn = new QVBoxLayout(m_cards);
    m_cardColumn->setContentsMargins(0, 0, 0, 0);
    m_cardColumn->setSpacing(12);
    column->addWidget(m_cards);
    m_more = new QPushButton(QStringLiteral("Pokaż kolejne montaże"), body);
    m_more->setObjectName(QStringLiteral("installations-more"));
    column->addWidget(m_more, 0, Qt::AlignHCenter);
    column->addStretch(1);

    m_page = new PageLayout(
        QStringLiteral("Montaże"),
        QStringLiteral("Terminy montażu własnych produktów u klientów. Status montażu jest niezależny od malowania."),
        body, actions, this);
    layout->addWidget(m_page);

    connect(m_new, &QPushButton::clicked, this,
            [this] { startDetached(openInstallationEditor(this, m_store, std::nullopt), this); });
    connect(ownProduction, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so the button does nothing when no callback was
        // given.
        if (m_openOwnProduction)
            m_openOwnProduction();
    });
    connect(m_refresh, &QPushButton::clicked, this,
            [this] { startDetached(m_store.installationsWorkspace().syncExclusive(), this); });
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_filter.search = text;
        // A new search starts again at one page; otherwise a limit already grown to 18 would fill
        // up to 18 cards on each typed letter.
        m_cardLimit = cardsPerPage;
        render();
    });
    // buttonClicked comes from a press, not from setChecked(). It also comes when the checked chip
    // is pressed again, which takes the list back to its first page.
    connect(m_chips, &QButtonGroup::buttonClicked, this,
            [this](QAbstractButton* button) { setFilterKey(button->property("filterKey").toString()); });
    connect(m_today, &QPushButton::toggled, this, [this](bool on) {
        m_filter.todayOnly = on;
        m_cardLimit = cardsPerPage;
        render();
    });
    // Adds one page without filtering again. With 20 appointments the limit goes 6, 12, 18, 24,
    // and renderCards() caps the last step at 20.
    const auto showMore = [this] {
        m_cardLimit += cardsPerPage;
        renderCards();
    };
    connect(m_more, &QPushButton::clicked, this, showMore);
    // The condition tells the scroll helper whether appointments remain beyond the limit; with 12
    // shown and a limit of 12 it is false.
    growOnScroll(
        *m_page->scrollArea(), *this, [this] { return m_view.shown.size() > m_cardLimit; }, showMore);
    connect(&m_store, &AppStore::changed, this, &InstallationsScreen::render);
    connect(&m_store.installationsWorkspace(), &InstallationStore::changed, this, &InstallationsScreen::render);
    render();
}

// Expects a key as stored on a chip. It does not check the chip, since the group has done that by
// the time of the press; a caller from elsewhere would have to check it too.
void InstallationsScreen::setFilterKey(const QString& key)
{
    m_filter.key = key;
    m_cardLimit = cardsPerPage;
    render();
}

// Brings the whole page in line with the stores. Without access it stops after swapping the page
// for the notice, so m_view and the cards are not updated until a render with access.
void InstallationsScreen::render()
{
    const bool access = m_store.canAccessInternalProduction();
    m_noAccess->setVisible(!access);
    m_page->setVisible(access);
    if (!access)
        return;
    InstallationStore& installations = m_store.installationsWorkspace();
    m_new->setEnabled(m_store.canEditInternalProduction());
    m_refresh->setEnabled(!installations.isSyncing());
    m_progress->setVisible(installations.isSyncing());
    const int pending = installations.pendingCount();
    m_pending->setVisible(pending > 0);
    m_pending->setText(QStringLiteral("Na tym urządzeniu: %1 zmian oczekuje na synchronizację.").arg(pending));
    m_syncMessage->setVisible(installations.syncMessage().has_value());
    m_syncMessage->setText(installations.syncMessage().value_or(QString()));

    // The orders are looked up by id for every appointment; the index is made again only when the list changed, and
    // the copy kept beside it keeps the orders it points to alive.
    const QList<Order>& orders = m_store.data().orders;
    // QList shares its data between copies, so an equal pointer and size mean the same list
    // without comparing orders. Holding m_orders also makes the store's list move to a new block
    // when it is modified, so the change shows up here.
    if (orders.constData() != m_orders.constData() || orders.size() != m_orders.size()) {
        // This can free the old orders while m_ordersById still points to them, so the index must
        // be rebuilt before anything reads it.
        m_orders = orders;
        m_ordersById = ordersById(m_orders);
    }
    // The summary, the empty text and renderCards() below all read m_view, so it has to be rebuilt
    // before them.
    m_view =
        buildInstallationList(installations.appointmentsForVisibleOrders(), m_ordersById, m_filter, Clock::nowUtc());
    m_summary->setText(installationSummaryText(m_view));
    m_empty->setVisible(m_view.shown.isEmpty());
    m_empty->setText(installationEmptyText(m_view));
    renderCards();
}

// Fills the cards for the start of m_view. It also runs without render() when more cards are asked
// for, so it reads the rights, the sync message and the time for itself.
void InstallationsScreen::renderCards()
{
    InstallationStore& installations = m_store.installationsWorkspace();
    const bool canEdit = m_store.canEditInternalProduction();
    const bool conflict = installations.syncMessage().has_value();
    const Instant now = Clock::nowUtc();
    // The type is spelled out because size() and the limit have different integer types. With a
    // limit of 6, 4 appointments give 4 cards and 20 give 6.
    const qsizetype count = std::min<qsizetype>(m_view.shown.size(), m_cardLimit);
    fillWhileHidden(*m_cards, [&] {
        for (qsizetype i = 0; i < count; ++i) {
            const InstallationAppointment& appointment = m_view.shown.at(i);
            InstallationCard::Buttons buttons;
            buttons.edit = canEdit;
            // Comparing needs three things at once: the right to edit, a sync message, and an
            // unsent change for this very order. Cards of other orders therefore stay without the
            // button during a conflict.
            buttons.compare = canEdit && conflict && installations.hasPendingFor(appointment.orderId);
            InstallationCard* card = cardAt(i);
            // value() gives a null pointer when the order is not in the index, so the card must
            // cope with an appointment without its order.
            card->setAppointment(appointment, m_ordersById.value(appointment.orderId), buttons, now);
            card->show();
        }
        // After a narrower search leaves 5 of 18 made cards in use, places 5 to 17 are hidden here
        // and wait for reuse.
        for (qsizetype i = count; i < m_cardWidgets.size(); ++i)
            m_cardWidgets.at(i)->hide();
    });
    m_cards->setVisible(count > 0);
    m_more->setVisible(m_view.shown.size() > count);
}

// Returns the card for a place, making it on first use. Only one card is appended per call, so
// places must be asked for in order from 0, as renderCards() does. Signals are connected only when
// a card is made, so refilling never doubles them.
InstallationCard* InstallationsScreen::cardAt(qsizetype index)
{
    if (index < m_cardWidgets.size())
        return m_cardWidgets.at(index);
    auto* card = new InstallationCard(m_cards);
    m_cardColumn->addWidget(card);
    m_cardWidgets.append(card);
    // The card in this place may show another appointment by the time a button is pressed; it is asked then.
    connect(card, &InstallationCard::orderRequested, this, [this, card] {
        if (const std::optional<Order>& order = card->order())
            startDetached(showInstallationOrder(this, *order), this);
    });
    connect(card, &InstallationCard::editRequested, this,
            [this, card] { startDetached(openInstallationEditor(this, m_store, card->order()), this); });
    connect(card, &InstallationCard::compareRequested, this,
            [this, card] { startDetached(compareWithServer(card->appointment()), this); });
    return card;
}

// Fetches the company's appointments, shows the local and server copies together and takes the
// server's if the user chooses it. The appointment is passed by value because the card it came
// from may be refilled during the waits.
QCoro::Task<void> InstallationsScreen::compareWithServer(InstallationAppointment local)
{
    // A copy, so that the company in the store after the fetch can be compared with the one that
    // was asked for.
    const std::optional<QString> company = m_store.data().companyId;
    if (!company)
        co_return;
    // The screen may be destroyed during any wait below; this pointer then becomes null, and no
    // member may be touched.
    QPointer<InstallationsScreen> self(this);
    InstallationStore& installations = m_store.installationsWorkspace();
    try {
        QCoro::Task<QList<InstallationAppointment>> fetch = installations.backend().fetchAll(*company);
        const QList<InstallationAppointment> fetched = co_await std::move(fetch);
        // The self test must come first, as the others read m_store through the screen. They drop
        // an answer that arrives after a change of company or the loss of the right to edit.
        if (!self || m_store.data().companyId != company || !m_store.canEditInternalProduction())
            co_return;
        // Stays empty when the server has no appointment for this order, and the comparison text
        // is then made from that empty value.
        std::optional<InstallationAppointment> server;
        for (const InstallationAppointment& candidate : fetched) {
            if (candidate.orderId == local.orderId)
                server = candidate;
        }
        QCoro::Task<bool> question =
            askInstallationQuestion(this, QStringLiteral("installation-compare"), QStringLiteral("Porównaj montaż"),
                                    installationComparisonText(local, server), QStringLiteral("Zachowaj lokalne"),
                                    QStringLiteral("Pobierz zapis serwera"));
        const bool takeServer = co_await std::move(question);
        if (!self || !takeServer)
            co_return;
        // The revision is that of the copy the user compared, even if the store's appointment has
        // changed while the question was open.
        QCoro::Task<void> taking = installations.useServerVersion(local.orderId, local.revision);
        co_await std::move(taking);
        // Success has to return here, since running on past the try block would show the failure
        // message.
        co_return;
    } catch (const std::exception&) {
        // The comparison's one message stands for every failure of its steps.
    }
    // Only the catch block leads here, as each path through the try block returns. The screen may
    // have gone before the failure arrived.
    if (self)
        showSnackBar(this, QStringLiteral("Nie udało się pobrać montażu. Spróbuj ponownie."), true);
}

} // namespace tinctoria
