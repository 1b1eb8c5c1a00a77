/*
 * Shows the settlements ledger as a page that keeps almost no data of its own and draws what
 * SettlementsLedgerState holds. Filters, bucket buttons and row signals call into the state; its
 * changed signal leads to render(), which writes everything back into the widgets with their
 * signals blocked where an echo would result. The rows go to one of two lists, table lines from a
 * width of 1000 and cards below it, and the other list is emptied. Crossing that width runs
 * placeLayout() and then render(), since each form needs its own row widgets.
 */
#include "register/ui/ledger/SettlementsLedgerScreen.h"

#include "base/StartDetached.h"
#include "register/ui/ledger/LedgerRowWidget.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/SteppedCardList.h"
#include "shell/ui/WrapLayout.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

constexpr int rowsPerStep = 60;

// An empty role leaves the textRole property unset. Wrapping is always on, so long warnings and
// errors grow downwards.
QLabel* ledgerText(const QString& text, const QString& name, QWidget* parent, const QString& role = {})
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setObjectName(name);
    if (!role.isEmpty())
        label->setProperty("textRole", role);
    return label;
}

// A list with its caption above it.
QWidget* captioned(const QString& caption, QWidget* field, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(ledgerText(caption, {}, box, QStringLiteral("fieldLabel")));
    // Adding the field to the layout moves it from its earlier parent into box, so caption and
    // field wrap and hide as one.
    column->addWidget(field);
    return box;
}

// The caption becomes the accessible name because the visible caption is a separate label. The
// items are added before the caller connects anything, so the first entry becoming current is not
// taken for a user's choice.
QComboBox* choiceList(const QString& name, const QString& caption, int width, const QStringList& items, QWidget* parent)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->setAccessibleName(caption);
    list->setFixedWidth(width);
    list->addItems(items);
    return list;
}

} // namespace

// The base class is initialised before m_state, so scheduleMode is read for the title before
// std::move hands the inputs on. The body then builds all widgets first, because render() and
// placeLayout() use them without null checks.
SettlementsLedgerScreen::SettlementsLedgerScreen(QWidget* window, SettlementsLedgerState::Inputs inputs)
    : OverlayPage(window, inputs.scheduleMode ? QStringLiteral("Terminarz płatności")
                                              : QStringLiteral("Rozrachunki kontrahentów"))
    , m_state(new SettlementsLedgerState(std::move(inputs), this))
{
    setObjectName(QStringLiteral("settlements-ledger"));
    m_refresh = new QToolButton(this);
    m_refresh->setObjectName(QStringLiteral("ledger-refresh"));
    m_refresh->setIcon(appIcon(QStringLiteral("refresh"), colors::primary));
    m_refresh->setIconSize(QSize(24, 24));
    m_refresh->setAutoRaise(true);
    m_refresh->setToolTip(QStringLiteral("Odśwież rozrachunki"));
    m_refresh->setAccessibleName(QStringLiteral("Odśwież rozrachunki"));
    addTitleAction(m_refresh);
    // The click only starts the reload. Redrawing is left to the state's changed signal.
    connect(m_refresh, &QToolButton::clicked, this, [this] { startDetached(m_state->reload(), this); });

    // Sits next to m_content in the body rather than inside it, so render() can show one and hide
    // the other.
    m_denied =
        ledgerText(QStringLiteral("Brak dostępu do faktur tej lakierni."), QStringLiteral("ledger-denied"), body());
    m_denied->setAlignment(Qt::AlignCenter);
    bodyLayout()->addWidget(m_denied);

    m_content = new QWidget(body());
    // Together with the centred alignment in the body layout this keeps the content in the middle
    // of a very wide window instead of stretching it.
    m_content->setMaximumWidth(1440);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    m_filtersToggle = new QToolButton(m_content);
    m_filtersToggle->setObjectName(QStringLiteral("ledger-filters-toggle"));
    m_filtersToggle->setCheckable(true);
    m_filtersToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_filtersToggle->setIcon(appIcon(QStringLiteral("search"), colors::primary));
    m_filtersToggle->setAutoRaise(true);
    column->addWidget(m_filtersToggle);

    m_filters = new QWidget(m_content);
    m_filters->setObjectName(QStringLiteral("ledger-filters"));
    auto* wrap = new WrapLayout(10, 8, m_filters);
    wrap->setContentsMargins(0, 0, 0, 0);
    m_search = new QLineEdit(m_filters);
    m_search->setObjectName(QStringLiteral("ledger-search"));
    m_search->setPlaceholderText(QStringLiteral("Numer, kontrahent lub NIP"));
    m_search->setAccessibleName(QStringLiteral("Numer, kontrahent lub NIP"));
    m_search->addAction(appIcon(QStringLiteral("search"), colors::secondaryText), QLineEdit::LeadingPosition);
    m_search->setClearButtonEnabled(true);
    wrap->addWidget(captioned(QStringLiteral("Numer, kontrahent lub NIP"), m_search, m_filters));
    m_direction = choiceList(QStringLiteral("ledger-direction"), QStringLiteral("Kierunek rozliczenia"), 210,
                             SettlementsLedgerState::directionChoices(), m_filters);
    wrap->addWidget(captioned(QStringLiteral("Kierunek rozliczenia"), m_direction, m_filters));
    m_dueState = choiceList(QStringLiteral("ledger-state"), QStringLiteral("Termin / stan"), 210,
                            SettlementsLedgerState::stateChoices(), m_filters);
    wrap->addWidget(captioned(QStringLiteral("Termin / stan"), m_dueState, m_filters));
    m_counterparty = choiceList(QStringLiteral("ledger-counterparty"), QStringLiteral("Kontrahent"), 260,
                                {QStringLiteral("Wszyscy kontrahenci")}, m_filters);
    m_counterparty->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    wrap->addWidget(captioned(QStringLiteral("Kontrahent"), m_counterparty, m_filters));
    m_showAll = new QPushButton(QStringLiteral("Wszystkie rozliczenia"), m_filters);
    m_showAll->setObjectName(QStringLiteral("ledger-show-all"));
    m_showAll->setProperty("variant", QStringLiteral("text"));
    wrap->addWidget(m_showAll);
    column->addWidget(m_filters);

    // In the wide layout the filters stay visible whatever the toggle says. Its checked state is
    // still kept, and placeLayout() reads it when the window turns narrow again.
    connect(m_filtersToggle, &QToolButton::toggled, this, [this](bool open) {
        if (!m_wide)
            m_filters->setVisible(open);
    });
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) { m_state->setSearch(text); });
    connect(m_direction, &QComboBox::currentTextChanged, this,
            [this](const QString& text) { m_state->setDirectionFilter(text); });
    connect(m_dueState, &QComboBox::currentTextChanged, this,
            [this](const QString& text) { m_state->setStateFilter(text); });
    // The activated signal comes only from the user, so setCurrentIndex in renderChoices() does
    // not set the filter again. Entry 0 means all counterparties and entry n stands for m_choices
    // at n - 1: with three choices, entry 3 picks position 2, and an index of 4 would clear the
    // filter.
    connect(m_counterparty, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (index <= 0 || index > m_choices.size())
            m_state->setCounterpartyFilter(std::nullopt);
        else
            m_state->setCounterpartyFilter(m_choices.at(index - 1).key);
    });
    connect(m_showAll, &QPushButton::clicked, this, [this] { m_state->showAll(); });

    m_progress = new QProgressBar(m_content);
    m_progress->setObjectName(QStringLiteral("ledger-progress"));
    // An empty range makes the bar a moving busy indicator, as there is no measured progress to
    // show.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(4);
    column->addWidget(m_progress);
    m_error = ledgerText({}, QStringLiteral("ledger-error"), m_content, QStringLiteral("error"));
    column->addWidget(m_error);
    m_warning = ledgerText({}, QStringLiteral("ledger-warning"), m_content, QStringLiteral("secondary"));
    column->addWidget(m_warning);
    m_count = ledgerText({}, QStringLiteral("ledger-count"), m_content, QStringLiteral("secondary"));
    column->addWidget(m_count);

    m_bucketRow = new QWidget(m_content);
    auto* buckets = new WrapLayout(8, 8, m_bucketRow);
    buckets->setContentsMargins(0, 0, 0, 0);
    // Buttons are appended in the order of scheduleBuckets(), and render() matches them to their
    // buckets by the same position. The click handler copies the bucket name, since the loop
    // variable is gone by then. It sets the same state filter that m_dueState sets.
    for (qsizetype at = 0; at < SettlementsLedgerState::scheduleBuckets().size(); ++at) {
        const QString bucket = SettlementsLedgerState::scheduleBuckets().at(at);
        auto* button = new QPushButton(bucket, m_bucketRow);
        button->setObjectName(QStringLiteral("ledger-bucket-%1").arg(at));
        connect(button, &QPushButton::clicked, this, [this, bucket] { m_state->setStateFilter(bucket); });
        buckets->addWidget(button);
        m_bucketButtons.append(button);
    }
    column->addWidget(m_bucketRow);

    m_empty = ledgerText({}, QStringLiteral("ledger-empty"), m_content, QStringLiteral("secondary"));
    m_empty->setAlignment(Qt::AlignCenter);
    column->addWidget(m_empty);

    m_heading = ledgerTableHeading(m_content);
    column->addWidget(m_heading);
    m_tableRows =
        new SteppedCardList(rowsPerStep, QStringLiteral("Pokaż kolejne…"), QStringLiteral("ledger-more"), m_content);
    column->addWidget(m_tableRows);
    m_cards = new SteppedCardList(rowsPerStep, QStringLiteral("Pokaż kolejne…"), QStringLiteral("ledger-more-cards"),
                                  m_content);
    column->addWidget(m_cards);
    // Both lists follow the page's scroll area. When one has grown, render() runs again and hands
    // it fresh callbacks for the rows it now shows.
    for (SteppedCardList* list : {m_tableRows, m_cards}) {
        list->growWithScrolling(*scrollArea());
        connect(list, &SteppedCardList::grown, this, &SettlementsLedgerScreen::render);
    }

    auto* footer = new QFrame(m_content);
    footer->setObjectName(QStringLiteral("ledger-totals"));
    footer->setProperty("card", true);
    // Only the layout is kept; renderTotals() gets back to the footer through its parentWidget().
    m_totals = new QVBoxLayout(footer);
    m_totals->setContentsMargins(16, 12, 16, 12);
    m_totals->setSpacing(4);
    column->addWidget(footer);
    column->addStretch();
    bodyLayout()->addWidget(m_content, 0, Qt::AlignHCenter);

    // Connected before start(), so a change reported during the start is drawn. The closing
    // render() covers a start that reports none.
    connect(m_state, &SettlementsLedgerState::changed, this, &SettlementsLedgerScreen::render);
    // Closing disposes of the state, and the destructor does so again, so dispose() has to
    // tolerate a second call.
    connect(this, &OverlayPage::closed, m_state, &SettlementsLedgerState::dispose);
    placeLayout();
    m_state->start();
    render();
}

// The state is a child object, deleted by the QObject base after this body has run, so the pointer
// is still valid here.
SettlementsLedgerScreen::~SettlementsLedgerScreen() { m_state->dispose(); }

// Acts only when the limit is crossed: 999 is narrow, 1000 is wide, and resizing from 1200 to 1100
// rebuilds nothing. The page begins as narrow, so a first size of 1000 or more switches it.
void SettlementsLedgerScreen::resizeEvent(QResizeEvent* event)
{
    OverlayPage::resizeEvent(event);
    const bool wide = width() >= wideFrom;
    if (wide != m_wide) {
        m_wide = wide;
        placeLayout();
        render();
    }
}

// Sets only what depends on the width alone. The heading and the two lists also depend on the rows
// and are left to render(), so a change of width has to call both.
void SettlementsLedgerScreen::placeLayout()
{
    m_search->setFixedWidth(m_wide ? 290 : 260);
    m_filtersToggle->setVisible(!m_wide);
    m_filters->setVisible(m_wide || m_filtersToggle->isChecked());
    m_content->setMinimumWidth(0);
}

// Draws the whole page from the state and may run at any time after construction. Without read
// access it stops after the denied notice and the refresh button, which stays usable when not busy
// so that the user can try again.
void SettlementsLedgerScreen::render()
{
    const bool access = m_state->canRead();
    m_denied->setVisible(!access);
    m_content->setVisible(access);
    const bool busy = m_state->busy();
    m_refresh->setEnabled(!busy);
    if (!access)
        return;

    m_filtersToggle->setText(QStringLiteral("Filtry i kontrahent")
                             + (m_state->filtersActive() ? QStringLiteral(" · aktywne") : QString()));
    // The field is written only when it differs, because setText would move the cursor to the end
    // while someone is typing. The blocker keeps the written text from coming back as a new
    // search.
    if (m_search->text() != m_state->search()) {
        const QSignalBlocker quiet(m_search);
        m_search->setText(m_state->search());
    }
    {
        // The inner braces end both blockers right after the two lists are set. Without them
        // setCurrentText would call the filter setters from inside a render.
        const QSignalBlocker quietDirection(m_direction);
        const QSignalBlocker quietState(m_dueState);
        m_direction->setCurrentText(m_state->directionFilter());
        m_dueState->setCurrentText(m_state->stateFilter());
    }
    m_direction->setEnabled(!busy);
    m_dueState->setEnabled(!busy);
    renderChoices();

    m_progress->setVisible(busy);
    m_error->setVisible(m_state->error().has_value());
    m_error->setText(m_state->error().value_or(QString()));
    // Before any data is there the warning counts as empty and its label stays hidden.
    const QString warning = m_state->data() ? m_state->data()->warning : QString();
    m_warning->setVisible(!warning.isEmpty());
    m_warning->setText(warning);

    // One result feeds the count, the rows and the totals, so the three agree within a render.
    const LedgerRows rows = m_state->visibleRows();
    m_count->setText(QString::number(rows.size())
                     + QStringLiteral(" dokumentów · rozliczenia według zapisanych wpłat; szczegóły i historia po "
                                      "otwarciu dokumentu."));
    m_bucketRow->setVisible(m_state->scheduleMode());
    if (m_state->scheduleMode()) {
        for (qsizetype at = 0; at < m_bucketButtons.size(); ++at) {
            const QString bucket = SettlementsLedgerState::scheduleBuckets().at(at);
            // A bucket holding 3 documents gets its name followed by (3).
            m_bucketButtons.at(at)->setText(bucket + QStringLiteral(" (")
                                            + QString::number(m_state->bucketCount(bucket)) + QLatin1Char(')'));
            m_bucketButtons.at(at)->setEnabled(!busy);
        }
    }
    m_empty->setVisible(rows.isEmpty());
    // An empty list while busy means that reading is still going on, not that the filters match
    // nothing.
    m_empty->setText(busy ? QStringLiteral("Odczytywanie dokumentów…")
                          : QStringLiteral("Brak dokumentów dla wybranych filtrów."));
    m_heading->setVisible(m_wide && !rows.isEmpty());
    // Must come before renderRows(), which stores the new count. A render caused by growing finds
    // the same count and does not restart the lists, while a filter that cuts 200 rows to 12 does.
    // Other rows in the same number do not trigger it either.
    if (rows.size() != m_shownCount) {
        m_tableRows->restart();
        m_cards->restart();
    }
    renderRows(rows);
    renderTotals(rows);
}

// Rebuilds the entries only when a key, a label or the order differs, so the frequent renders
// leave the list alone. The selected entry is set again every time.
void SettlementsLedgerScreen::renderChoices()
{
    const QList<LedgerCounterparty> choices = m_state->counterpartyChoices();
    const QSignalBlocker quiet(m_counterparty);
    // The sizes are compared first because this form of std::equal reads as many elements from
    // m_choices as choices has.
    if (choices.size() != m_choices.size()
        || !std::equal(choices.cbegin(), choices.cend(), m_choices.cbegin(),
                       [](const LedgerCounterparty& a, const LedgerCounterparty& b) {
                           return a.key == b.key && a.label == b.label;
                       })) {
        m_choices = choices;
        m_counterparty->clear();
        m_counterparty->addItem(QStringLiteral("Wszyscy kontrahenci"));
        const QFontMetrics metrics(m_counterparty->font());
        for (const LedgerCounterparty& choice : m_choices) {
            // Labels are cut to 220 pixels to fit the list of 260, and the full one goes into the
            // tooltip of the entry just added.
            m_counterparty->addItem(metrics.elidedText(choice.label, Qt::ElideRight, 220));
            m_counterparty->setItemData(m_counterparty->count() - 1, choice.label, Qt::ToolTipRole);
        }
    }
    // Stays 0, the entry for all, when there is no filter or its key is not among the choices. A
    // match at position 2 gives entry 3, the reverse of the step in the activated handler.
    int current = 0;
    if (const std::optional<QString>& filter = m_state->counterpartyFilter()) {
        for (qsizetype at = 0; at < m_choices.size(); ++at)
            if (m_choices.at(at).key == *filter)
                current = int(at) + 1;
    }
    m_counterparty->setCurrentIndex(current);
}

// The unused list is hidden and given zero rows, so only the list for the current width holds row
// widgets to fill. The first callback makes a row widget and wires its signals to the state; the
// second fills it for a given index.
void SettlementsLedgerScreen::renderRows(const LedgerRows& rows)
{
    m_shownCount = rows.size();
    const bool busy = m_state->busy();
    const auto selected = m_state->selectedRow();
    SteppedCardList* shown = m_wide ? m_tableRows : m_cards;
    SteppedCardList* hidden = m_wide ? m_cards : m_tableRows;
    hidden->setVisible(false);
    hidden->fill(0, {}, {});
    shown->setVisible(true);
    const bool wide = m_wide;
    shown->fill(
        rows.size(),
        [this, wide](QWidget* parent) -> QWidget* {
            auto* made = new LedgerRowWidget(wide, parent);
            // Opening and settling take the same path, openRow(), and differ only in its flag.
            connect(made, &LedgerRowWidget::openRequested, this,
                    [this](const SettlementEntry& row) { startDetached(m_state->openRow(row, false), this); });
            connect(made, &LedgerRowWidget::settleRequested, this,
                    [this](const SettlementEntry& row) { startDetached(m_state->openRow(row, true), this); });
            connect(made, &LedgerRowWidget::selectRequested, this,
                    [this](const SettlementEntry& row) { m_state->select(row); });
            return made;
        },
        [&rows, busy, &selected](QWidget* card, qsizetype index) {
            const LedgerRow& row = *rows.at(index);
            // Both the side and the document id have to match, as a purchase and a sale may carry
            // the same id.
            const bool isSelected =
                selected && selected->first == row.entry.isPurchase && selected->second == row.entry.documentId;
            // The cast relies on the callback above making nothing but LedgerRowWidget. Indexes 1,
            // 3, 5 get the alternate shade, which starts with the second line.
            static_cast<LedgerRowWidget*>(card)->setRow(row, busy, isSelected, index % 2 == 1);
        });
}

// The labels are thrown away and made anew on each render. Deleting a widget also takes it out of
// its layout, and clearing the list at once leaves no dangling pointers behind.
void SettlementsLedgerScreen::renderTotals(const LedgerRows& rows)
{
    qDeleteAll(m_totalLabels);
    m_totalLabels.clear();
    // Summed over the visible rows, so the totals follow the filters.
    const QList<LedgerTotal> totals = SettlementsLedgerState::totalsOf(rows);
    QWidget* footer = m_totals->parentWidget();
    if (totals.isEmpty()) {
        m_totalLabels.append(ledgerText(QStringLiteral("Brak potwierdzonych otwartych rozrachunków."),
                                        QStringLiteral("ledger-total-none"), footer));
    }
    for (qsizetype at = 0; at < totals.size(); ++at) {
        const LedgerTotal& total = totals.at(at);
        QLabel* line = ledgerText(total.key + QStringLiteral(": ") + formatLedgerAmount(total.sum, total.currency),
                                  QStringLiteral("ledger-total-%1").arg(at), footer);
        QFont bold = line->font();
        bold.setBold(true);
        line->setFont(bold);
        m_totalLabels.append(line);
    }
    // Adds only the notice; nothing here leaves rows out of the sums. It can also appear below the
    // line that says there are no totals.
    if (std::any_of(rows.cbegin(), rows.cend(), [](const LedgerRow* row) { return row->entry.needsReview; }))
        m_totalLabels.append(ledgerText(QStringLiteral("Pozycje wymagające sprawdzenia nie są wliczone."),
                                        QStringLiteral("ledger-total-review"), footer, QStringLiteral("secondary")));
    for (QLabel* label : m_totalLabels)
        m_totals->addWidget(label);
}

} // namespace tinctoria
