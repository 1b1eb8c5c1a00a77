/*
 * Shows the workshop's suppliers as a filtered list of cards that grows as the user scrolls. The
 * search text, the category chips and store changes all end in render(), which filters the store's
 * list into m_listed and gives showCards() a target count; scrolling calls showCards() directly
 * with one more step. Cards are pooled: cardAt() makes one when its position is first needed, and
 * later fills give it another firm or hide it. Signals of the cards lead to the editor, to a
 * confirmed deletion or to the opening of a contact link.
 */
#include "stock/ui/SuppliersScreen.h"

#include "base/StartDetached.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/ConfirmDeleteDialog.h"
#include "shell/ui/EmptyStateView.h"
#include "shell/ui/FillWhileHidden.h"
#include "shell/ui/GrowOnScroll.h"
#include "shell/ui/PageLayout.h"
#include "shell/ui/SnackBar.h"
#include "stock/WorkshopSupplierDirectory.h"
#include "stock/ui/WorkshopSupplierCard.h"
#include "stock/ui/WorkshopSupplierEditor.h"
#include "store/AppStore.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

const QString chipStyle =
    QStringLiteral("QPushButton { border: 1px solid #DBE0E4; border-radius: 16px; padding: 6px 14px; background: white;"
                   " color: #171E26; font-weight: 600; }"
                   "QPushButton:checked { background: #1656E8; border-color: #1656E8; color: white; }");

} // namespace

SuppliersScreen::SuppliersScreen(AppStore& store, std::function<bool(const QUrl&)> openUrl, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_openUrl(std::move(openUrl))
    , m_category(allSupplierCategories)
{
    setObjectName(QStringLiteral("suppliers-screen"));
    auto* add = new QPushButton(appIcon(QStringLiteral("add"), Qt::white), QStringLiteral("Dodaj dostawcę"));
    add->setObjectName(QStringLiteral("suppliers-add"));
    add->setProperty("variant", QStringLiteral("filled"));

    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_searchField = new QLineEdit(body);
    m_searchField->setObjectName(QStringLiteral("suppliers-search"));
    m_searchField->setPlaceholderText(QStringLiteral("Szukaj po nazwie, kontakcie lub asortymencie"));
    m_searchField->addAction(appIcon(QStringLiteral("search"), colors::secondaryText), QLineEdit::LeadingPosition);
    m_searchField->setClearButtonEnabled(true);
    column->addWidget(m_searchField);

    auto* chipsScroll = new QScrollArea(body);
    chipsScroll->setObjectName(QStringLiteral("suppliers-categories"));
    chipsScroll->setFrameShape(QFrame::NoFrame);
    chipsScroll->setWidgetResizable(true);
    chipsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* chipsRow = new QWidget(chipsScroll);
    auto* chipsLayout = new QHBoxLayout(chipsRow);
    chipsLayout->setContentsMargins(0, 0, 0, 4);
    chipsLayout->setSpacing(8);
    m_chips = new QButtonGroup(this);
    // Exclusive, so a click on the chip already checked leaves it checked and one category stays
    // chosen.
    m_chips->setExclusive(true);
    int index = 0;
    for (const QString& category : supplierCategories()) {
        auto* chip = new QPushButton(category, chipsRow);
        chip->setObjectName(QStringLiteral("suppliers-category-%1").arg(index++));
        chip->setCheckable(true);
        chip->setChecked(category == m_category);
        chip->setStyleSheet(chipStyle);
        // The row scrolls sideways rather than squeezing the labels of a narrow window.
        chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_chips->addButton(chip);
        chipsLayout->addWidget(chip);
    }
    chipsLayout->addStretch(1);
    // The theme's smallest button width would let a squeezed row cut the labels instead of scrolling: the row
    // keeps the width its chips ask for.
    chipsLayout->setSizeConstraint(QLayout::SetFixedSize);
    chipsScroll->setWidget(chipsRow);
    // Measured only now because the hint depends on the chips already in the row. A row hint of 36
    // pixels gives a scroll area 50 high.
    chipsScroll->setFixedHeight(chipsRow->sizeHint().height() + 14);
    column->addWidget(chipsScroll);

    m_empty = new EmptyStateView(QStringLiteral("truck"), QStringLiteral("Brak dostawców w tej kategorii."), body);
    auto* emptyHint = new QLabel(QStringLiteral("Dodaj firmę, aby szybko znaleźć kontakt i potrzebne materiały."));
    emptyHint->setObjectName(QStringLiteral("suppliers-empty-hint"));
    emptyHint->setProperty("textRole", QStringLiteral("secondary"));
    emptyHint->setAlignment(Qt::AlignCenter);
    emptyHint->setWordWrap(true);
    m_empty->layout()->addWidget(emptyHint);
    column->addWidget(m_empty);

    m_cardsBox = new QWidget(body);
    m_cardsBox->setObjectName(QStringLiteral("suppliers-cards"));
    m_cardsColumn = new QVBoxLayout(m_cardsBox);
    m_cardsColumn->setContentsMargins(0, 0, 0, 0);
    m_cardsColumn->setSpacing(12);
    column->addWidget(m_cardsBox);
    column->addStretch(1);

    m_page = new PageLayout(QStringLiteral("Dostawcy"),
                            QStringLiteral("Zawieszki, taśmy, maskowanie, części i pozostałe wyposażenie lakierni."),
                            body, add, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);

    // No firm is passed here, unlike the edit request of a card, which hands over the firm it
    // shows.
    connect(add, &QPushButton::clicked, this, [this] {
        QCoro::Task<void> editor = openWorkshopSupplierEditor(this, m_store, std::nullopt);
        startDetached(std::move(editor), this);
    });
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_search = text;
        render(false);
    });
    connect(m_chips, &QButtonGroup::buttonClicked, this, [this](QAbstractButton* chip) {
        // The label of the chip is the filter value itself, so a change to the wording of a label
        // also changes what filterWorkshopSuppliers() is asked for.
        m_category = chip->text();
        render(false);
    });
    // The first function tells whether firms remain beyond the cards in view, the second adds a
    // step without passing the end of the list. With 14 firms and steps of 6 the count goes 6, 12,
    // 14.
    growOnScroll(
        *m_page->scrollArea(), *this, [this] { return m_shown < m_listed.size(); },
        [this] { showCards(int(std::min<qsizetype>(m_listed.size(), m_shown + cardsPerStep))); });
    connect(&m_store, &AppStore::changed, this, [this] { render(true); });
    render(false);
}

// m_cards can be longer than m_shown, because cards no longer needed are hidden and kept. Only the
// first m_shown of them are in view.
QList<WorkshopSupplierCard*> SuppliersScreen::shownCards() const { return m_cards.mid(0, m_shown); }

void SuppliersScreen::render(bool keepScrolledCards)
{
    // The search texts are made once per list the store holds, not once per keystroke.
    const QList<WorkshopSupplier>& firms = m_store.data().workshopSuppliers;
    // isSharedWith() compares the shared data block and not the firms, so the test costs the same
    // for any length. Holding a copy in m_searchedFirms keeps that block alive, which makes a
    // change to the store's list move it to a new block. The size test keeps one search text per
    // firm.
    if (!m_searchedFirms.isSharedWith(firms) || m_searchedFirms.size() != m_haystacks.size()) {
        m_searchedFirms = firms;
        m_haystacks = supplierHaystacks(firms);
    }
    m_listed = filterWorkshopSuppliers(firms, m_haystacks, m_category, m_search);
    m_empty->setVisible(m_listed.isEmpty());
    // A new search or category starts again from the top with one step of cards (a list left scrolled to its end
    // would ask for the next step at once); a store change keeps as many as were in view.
    if (!keepScrolledCards)
        m_page->scrollArea()->verticalScrollBar()->setValue(0);
    // With 12 cards in view and 9 firms left after a store change, 9 are shown. If the list was
    // empty before, m_shown is 0 and the maximum raises the target to one step, so newly added
    // firms appear.
    const int wanted = keepScrolledCards ? std::max(m_shown, cardsPerStep) : cardsPerStep;
    showCards(int(std::min<qsizetype>(m_listed.size(), wanted)));
    m_cardsBox->setVisible(!m_listed.isEmpty());
}

void SuppliersScreen::showCards(int count)
{
    // A keystroke that keeps the same firms in view changes nothing on the page.
    bool same = count == m_shown;
    // The loop runs only when count equals m_shown, and at least that many cards exist, so the
    // index is in range. Firms are compared by value, so a changed firm at the same position can
    // still be noticed.
    for (int i = 0; same && i < count; ++i)
        same = m_cards.at(i)->supplier() == m_listed.at(i);
    if (same)
        return;
    fillWhileHidden(*m_cardsBox, [&] {
        for (int i = 0; i < count; ++i) {
            WorkshopSupplierCard* card = cardAt(i);
            card->setSupplier(m_listed.at(i));
            card->show();
        }
        // Cards beyond the count keep their old firm but are hidden, ready to be refilled when the
        // list grows again.
        for (qsizetype i = count; i < m_cards.size(); ++i)
            m_cards.at(i)->hide();
    });
    // Set last, since the comparison at the top needs the count of the previous fill.
    m_shown = count;
}

// Returns the card at a position, making it if the pool ends just there. The index may be at most
// m_cards.size(), because only one card is appended; showCards() keeps to this by counting up from
// 0. The signals are connected once, at creation, and carry the firm the card shows at the time,
// so a refilled card needs no new connections.
WorkshopSupplierCard* SuppliersScreen::cardAt(int index)
{
    if (index < m_cards.size())
        return m_cards.at(index);
    auto* card = new WorkshopSupplierCard(m_cardsBox);
    m_cardsColumn->addWidget(card);
    m_cards.append(card);
    connect(card, &WorkshopSupplierCard::editRequested, this, [this](const WorkshopSupplier& supplier) {
        QCoro::Task<void> editor = openWorkshopSupplierEditor(this, m_store, supplier);
        startDetached(std::move(editor), this);
    });
    connect(card, &WorkshopSupplierCard::deleteRequested, this, [this](const WorkshopSupplier& supplier) {
        QCoro::Task<void> removal = deleteWithConfirmation(supplier);
        startDetached(std::move(removal), this);
    });
    connect(card, &WorkshopSupplierCard::contactRequested, this, &SuppliersScreen::contact);
    return card;
}

// Only a failed outcome is reported; the others pass silently. The message is also dropped when
// this page is not visible.
void SuppliersScreen::contact(const QString& value, SupplierContactScheme scheme)
{
    if (openSupplierContact(m_openUrl, value, scheme) == SupplierContactOutcome::Failed && isVisible())
        showSnackBar(this, supplierContactFailedText, true);
}

// The firm is taken by value because the card that sent it may be refilled with another firm while
// the question is open.
QCoro::Task<void> SuppliersScreen::deleteWithConfirmation(WorkshopSupplier supplier)
{
    QPointer<SuppliersScreen> self = this;
    QCoro::Task<bool> asking = confirmDeleteDialog(this, QStringLiteral("Usunąć dostawcę?"),
                                                   QStringLiteral("Firma „") + supplier.name
                                                       + QStringLiteral("” zostanie usunięta z kartoteki."));
    const bool confirmed = co_await std::move(asking);
    // The page is tested before m_store is used, as the store is reached through a member of the
    // page. Once the removal is awaited nothing of the page is touched, so no second test is
    // needed.
    if (!self || !confirmed)
        co_return;
    // A failure stays as the store's last error; this page says nothing of its own about a deletion.
    QCoro::Task<std::optional<QString>> removal = m_store.deleteWorkshopSupplier(std::move(supplier));
    co_await std::move(removal);
}

} // namespace tinctoria
