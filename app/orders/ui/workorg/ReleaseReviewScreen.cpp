/*
 * Shows the orders that need attention, each with its reasons, and opens the one pressed. Data
 * passes through two steps: render() checks access and rebuilds m_list from the store, then
 * renderCards() filters that list by the search text into m_shown and fills the cards. Typing or
 * asking for more cards repeats only the second step, while a store change repeats both. Cards are
 * reused, so a card's order is known only from its latest setEntry().
 */
#include "orders/ui/workorg/ReleaseReviewScreen.h"

#include "base/StartDetached.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/RaisedCard.h"
#include "shell/ui/SteppedCardList.h"
#include "shell/ui/WrapWhenLong.h"
#include "store/AppStore.h"
#include "tracking/ui/ReleaseRulesSheet.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tinctoria {

// One listed order: its number and items, one line per reason and "Otwórz zlecenie". Cards are kept and shown
// again with another order as the list changes.
class ReleaseReviewScreen::Card : public QFrame {
public:
    explicit Card(QWidget* parent)
        : QFrame(parent)
        , m_title(new QLabel(this))
        , m_reasons(new QVBoxLayout)
        , m_open(new QPushButton(QStringLiteral("Otwórz zlecenie"), this))
    {
        makeCardWithoutShadow(*this);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(16, 12, 16, 12);
        column->setSpacing(6);
        m_title->setProperty("textRole", QStringLiteral("title"));
        m_title->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 16px;"));
        // The text comes from order data, and plain format shows characters such as "<" as they
        // are instead of reading them as markup.
        m_title->setTextFormat(Qt::PlainText);
        m_reasons->setSpacing(2);
        column->addWidget(m_title);
        column->addLayout(m_reasons);
        column->addWidget(m_open, 0, Qt::AlignLeft);
    }

    // Turns the card over to another order. Everything tied to the previous one has to be replaced
    // here, including the object names, which carry the order's id.
    void setEntry(const ReleaseReviewEntry& entry)
    {
        m_orderId = entry.order.id;
        setObjectName(QStringLiteral("blocker-") + entry.order.id);
        m_open->setObjectName(QStringLiteral("blocker-open-") + entry.order.id);
        setTextWrappingWhenLong(*m_title, entry.order.number + QStringLiteral(" • ") + entry.order.itemName);
        // Labels are added when there are too few and never removed; the loop below hides the
        // spare ones. A card going from 3 reasons to 1 hides two labels, and going on to 2 it
        // shows one of them again without making any.
        while (m_reasonLines.size() < entry.reasons.size()) {
            auto* line = new QLabel(this);
            line->setObjectName(QStringLiteral("blocker-reason"));
            line->setTextFormat(Qt::PlainText);
            m_reasons->addWidget(line);
            m_reasonLines.append(line);
        }
        for (qsizetype i = 0; i < m_reasonLines.size(); ++i) {
            QLabel* line = m_reasonLines.at(i);
            if (i >= entry.reasons.size()) {
                line->hide();
                continue;
            }
            // One line per reason: only a long one (a hold's own words) wraps.
            setTextWrappingWhenLong(*line, QStringLiteral("• ") + entry.reasons.at(i));
            line->show();
        }
    }

    const QString& orderId() const noexcept { return m_orderId; }
    QPushButton* openButton() const noexcept { return m_open; }
    // The reasons shown, in order.
    QStringList reasons() const
    {
        QStringList shown;
        for (QLabel* line : m_reasonLines) {
            // isHidden() tells whether the line itself was hidden. isVisible() would be false for
            // every line while the screen is not on display.
            if (!line->isHidden())
                shown.append(line->text());
        }
        return shown;
    }

private:
    // Read when the button is pressed, not when the card is made.
    QString m_orderId;
    QLabel* m_title;
    QVBoxLayout* m_reasons;
    // Can be longer than the current order's reasons; the labels past the end are hidden.
    QList<QLabel*> m_reasonLines;
    QPushButton* m_open;
};

ReleaseReviewScreen::ReleaseReviewScreen(AppStore& store, WorkOrganizationServices services, QWidget* window)
    : OverlayPage(window, QStringLiteral("Co blokuje zlecenia?"))
    , m_store(store)
    , m_services(std::move(services))
{
    setObjectName(QStringLiteral("release-review-screen"));
    m_sync = new QToolButton(this);
    m_sync->setObjectName(QStringLiteral("release-review-sync"));
    m_sync->setIcon(appIcon(QStringLiteral("refresh"), colors::primary));
    m_sync->setToolTip(QStringLiteral("Synchronizuj"));
    m_sync->setAutoRaise(true);
    addTitleAction(m_sync);
    m_rules = new QToolButton(this);
    m_rules->setObjectName(QStringLiteral("release-review-rules"));
    m_rules->setIcon(appIcon(QStringLiteral("checklist"), colors::primary));
    m_rules->setToolTip(QStringLiteral("Zasady wydania"));
    m_rules->setAutoRaise(true);
    addTitleAction(m_rules);

    QVBoxLayout* page = bodyLayout();
    m_noAccess = new QLabel(QStringLiteral("Brak dostępu do przeglądu zespołu."), body());
    m_noAccess->setObjectName(QStringLiteral("release-review-no-access"));
    m_noAccess->setAlignment(Qt::AlignCenter);
    m_noAccess->setMinimumHeight(200);
    page->addWidget(m_noAccess);

    m_content = new QWidget(body());
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_count = new QLabel(m_content);
    m_count->setObjectName(QStringLiteral("release-review-count"));
    m_count->setStyleSheet(QStringLiteral("font-weight: 700;"));
    column->addWidget(m_count);
    m_search = new QLineEdit(m_content);
    m_search->setObjectName(QStringLiteral("order-blockers-search"));
    m_search->setPlaceholderText(QStringLiteral("Szukaj zlecenia lub przyczyny"));
    m_search->addAction(appIcon(QStringLiteral("search"), colors::secondaryText), QLineEdit::LeadingPosition);
    m_search->setClearButtonEnabled(true);
    column->addWidget(m_search);
    auto* note = new QLabel(QStringLiteral("Przegląd zleceń zsynchronizowanych na tym urządzeniu. Zestawienie może nie "
                                           "obejmować całej historii; odśwież dane przed planowaniem. Braki farb "
                                           "zbiorczo sprawdzisz także w pełnej liście „Brakujące farby”."),
                            m_content);
    note->setWordWrap(true);
    note->setProperty("textRole", QStringLiteral("secondary"));
    column->addWidget(note);
    m_empty = new QLabel(QStringLiteral("Brak pozycji dla wybranego wyszukiwania."), m_content);
    m_empty->setObjectName(QStringLiteral("release-review-empty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setMinimumHeight(80);
    column->addWidget(m_empty);
    // Holds the cards and shows them in steps; the screen supplies the entries and the way to make
    // a card.
    m_cards = new SteppedCardList(cardsPerStep, QStringLiteral("Pokaż kolejne zlecenia"),
                                  QStringLiteral("release-review-more"), m_content);
    column->addWidget(m_cards);
    page->addWidget(m_content);
    page->addStretch(1);

    connect(m_sync, &QToolButton::clicked, this, [this] { startDetached(m_store.refreshAll(), this); });
    connect(m_rules, &QToolButton::clicked, this,
            [this] { startDetached(showReleaseRulesSheet(this, m_store), this); });
    // A new search starts again from the first step, so the cards opened up for the previous text
    // do not carry over. The restart comes before the filling, which works with the number of
    // steps then in force.
    connect(m_search, &QLineEdit::textChanged, this, [this] {
        m_cards->restart();
        renderCards();
    });
    // When the list grows, the same filling runs again and gives the added cards their entries.
    connect(m_cards, &SteppedCardList::grown, this, &ReleaseReviewScreen::renderCards);
    m_cards->growWithScrolling(*scrollArea());
    connect(&m_store, &AppStore::changed, this, &ReleaseReviewScreen::render);
    render();
}

// Runs at the start and on each store change, so gaining or losing access takes effect while the
// screen is open.
void ReleaseReviewScreen::render()
{
    const bool access = m_store.mayManageEmployees();
    m_noAccess->setVisible(!access);
    m_content->setVisible(access);
    m_sync->setVisible(access);
    // Synchronizing is held back while the store is busy with an action or already refreshing.
    m_sync->setEnabled(!m_store.actionBusy() && !m_store.refreshing());
    m_rules->setVisible(access && m_store.isOwner());
    if (!access) {
        // Without access the gathered entries are dropped, not just hidden. m_shown holds pointers
        // obtained from m_list, so the two are emptied together.
        m_list = ReleaseReviewList();
        m_shown.clear();
        return;
    }
    // The pointers in m_shown belong to the list before the rebuild, so renderCards() has to
    // follow at once and replace them.
    m_list.rebuild(m_store);
    renderCards();
}

void ReleaseReviewScreen::renderCards()
{
    m_shown = m_list.matching(m_search->text());
    // Counts all the matches, including those whose cards have not been opened up yet, and so
    // changes with the search text.
    m_count->setText(QStringLiteral("Zlecenia wymagające uwagi: %1").arg(m_shown.size()));
    m_empty->setVisible(m_shown.isEmpty());
    // The first function makes a card when one is lacking, the second puts the entry of a given
    // place into it. The cast holds because makeCard() is the only source of these widgets.
    m_cards->fill(
        m_shown.size(), [this](QWidget* parent) { return makeCard(parent); },
        [this](QWidget* card, qsizetype index) { static_cast<Card*>(card)->setEntry(*m_shown.at(index)); });
}

ReleaseReviewScreen::Card* ReleaseReviewScreen::makeCard(QWidget* parent)
{
    auto* card = new Card(parent);
    // The card in this place may show another order by the time it is pressed; it is asked then.
    connect(card->openButton(), &QPushButton::clicked, this,
            [this, card] { startDetached(openOrder(card->orderId()), this); });
    return card;
}

// The id is taken by value: the coroutine outlives the click, and the card may be given another
// order while the dialog is open.
QCoro::Task<void> ReleaseReviewScreen::openOrder(QString orderId)
{
    OrderCardDialogOptions options;
    options.width = 950;
    options.heightShare = 0.9;
    options.unavailableText = QStringLiteral("Zlecenie nie jest już dostępne.");
    // An ordinary order is open to anyone who reaches this screen. An internal one needs the owner
    // or the right to manage internal production, so for a member without that right the dialog
    // has the unavailable text instead.
    options.available = [](const AppStore& store, const Order& order) {
        return !order.isInternal || store.isOwner() || store.data().canManageInternalProduction;
    };
    QCoro::Task<void> dialog =
        showOrderCardDialog(this, m_store, std::move(orderId), options, m_services.contact, m_services.wiring);
    co_await std::move(dialog);
}

} // namespace tinctoria
